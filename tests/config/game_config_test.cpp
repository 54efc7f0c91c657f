// Initialisation of the configuration: the class-wide flag, the waiting callbacks and their order.
#include "config/game_config.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tolvek {
namespace {

// The initialised flag and the waiting callbacks belong to the GameConfig class, not to `config`,
// so they would carry over from one test to the next. The fixture resets them on both sides of
// each test.
class GameConfigInit : public ::testing::Test {
 protected:
  void SetUp() override { GameConfig::ResetClassWideState(); }
  void TearDown() override {
    // Callbacks registered here capture the fixture, so none may stay waiting after it is
    // destroyed.
    GameConfig::ResetClassWideState();
    engine::log::SetObserver(nullptr, nullptr);
  }
  // Registers a callback that records `name` when it runs.
  void Register(const std::string& name) {
    // The name is captured by copy because the callback may run long after this call has returned.
    GameConfig::RegisterOnInitializedCallback([this, name] { calls.push_back(name); });
  }
  std::vector<std::string> calls;
  GameConfig config;
};

TEST_F(GameConfigInit, CallbacksWaitForInitialisationAndRunOnceInRegistrationOrder) {
  Register("game manager");
  Register("main scene manager");
  Register("notifications");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(GameConfig::s_isInitialized);

  config.Initialize();
  EXPECT_TRUE(GameConfig::s_isInitialized);
  EXPECT_EQ(calls, (std::vector<std::string>{"game manager", "main scene manager", "notifications"}));
  // The waiting list is used up by the round, which is why the second initialisation below adds no
  // calls.
  EXPECT_TRUE(GameConfig::s_onInitialized.empty());

  // Initialising again runs the step again, but the callbacks of the first round are gone.
  config.Initialize();
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(GameConfigInit, ACallbackRegisteredAfterInitialisationRunsAtOnce) {
  config.Initialize();
  Register("audio listener");
  EXPECT_EQ(calls, std::vector<std::string>{"audio listener"});
  // Once the flag is set a callback is run directly and not stored.
  EXPECT_TRUE(GameConfig::s_onInitialized.empty());
}

TEST_F(GameConfigInit, ACallbackRegisteredByACallbackRunsAtOnceWithinTheRound) {
  GameConfig::RegisterOnInitializedCallback([this] {
    calls.push_back("first");
    // The flag is already set while the round is running, so this one runs on the spot. Had it
    // joined the waiting list, the order would be first, second, nested.
    Register("nested");
  });
  Register("second");
  config.Initialize();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "second"}));
}

TEST_F(GameConfigInit, ReinitialisingFromACallbackDoesNotRunTheRoundTwice) {
  GameConfig::RegisterOnInitializedCallback([this] {
    calls.push_back("reinit");
    // The callbacks must have left the waiting list before they run; otherwise this inner call
    // would start "reinit" again and never end.
    config.Initialize();
  });
  Register("after");
  config.Initialize();
  EXPECT_EQ(calls, (std::vector<std::string>{"reinit", "after"}));
}

TEST_F(GameConfigInit, TheStepAloneDoesNothingOnceInitialised) {
  config.Initialize();
  config.application.cohortGameplayVersion = 1;
  // A cohort of 1 would give a levelArrayUse of 1, but the step returns early once the flag is
  // set. A later cohort change needs another Initialize to take effect.
  config.OnRemoteSettingsUpdate();
  EXPECT_EQ(config.application.levelArrayUse, 0);
}

TEST_F(GameConfigInit, LevelArrayUseFollowsTheGameplayCohort) {
  struct Row {
    int32_t cohort;
    int32_t expected;
  };
  for (const Row row : {Row{0, 0}, Row{1, 1}, Row{2, 0}, Row{-1, 0}}) {
    SCOPED_TRACE(row.cohort);
    // The flag stays set from the previous row, so this also shows that Initialize runs the step
    // for a further configuration object.
    GameConfig c;
    c.application.cohortGameplayVersion = row.cohort;
    // Neither result is 7, so a row expecting 0 proves that the step wrote the value and did not
    // just leave the default.
    c.application.levelArrayUse = 7;
    c.Initialize();
    EXPECT_EQ(c.application.levelArrayUse, row.expected);
  }
}

TEST_F(GameConfigInit, HapticIntervalIsAppliedBeforeTheCallbacksAndTheStepIsLogged) {
  std::vector<std::string> order;
  // The sink, the callback and the log observer all append to one vector, which makes their
  // relative order visible.
  GameConfig::SetHapticMinIntervalSink([&](float interval) { order.push_back("haptic " + std::to_string(interval)); });
  GameConfig::RegisterOnInitializedCallback([&] { order.push_back("callback"); });
  engine::log::SetObserver(
      [](engine::log::Level, std::string_view line, void* user) {
        // The observer has no captures, so the vector reaches it through the user pointer. The
        // line is copied because a string_view does not own its text.
        static_cast<std::vector<std::string>*>(user)->push_back(std::string(line));
      },
      &order);

  // 0.5 is exact as a float, and std::to_string writes six decimals, hence "0.500000" below.
  config.game.hapticMinInterval = 0.5f;
  config.Initialize();
  EXPECT_EQ(order, (std::vector<std::string>{"haptic 0.500000", "GameConfig - OnRemoteSettingsUpdate()", "callback"}));
}

}  // namespace
}  // namespace Tolvek
