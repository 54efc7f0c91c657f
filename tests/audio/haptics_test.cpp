// Haptic rate limiting: the global interval shared by every rate-limited haptic, per-player
// intervals, instant plays, and the global switch.
#include "audio/audio_services.h"
#include "audio/haptic_player.h"
#include "config/game_config.h"
#include "audio/feedback.h"
#include "platform/haptics/haptics_device.h"
#include "platform/scene/headless_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tolvek;

namespace {

// Sends haptics through the player, the service and Feedback, and checks which of them reach the
// device. A recorder installed as the haptics device keeps the kind of each play that gets
// through, so a dropped haptic shows as a missing entry. The limits run on game time, which moves
// on only when a test runs frames, so calls with no wait between them fall at the same moment. The
// device, the switch and the global interval are class-wide, so the fixture sets them up and puts
// them back around each test.
class RecordingDevice final : public engine::HapticsDevice {
 public:
  void Play(engine::HapticKind kind) override { played.push_back(kind); }
  std::vector<engine::HapticKind> played;
};

class HapticsTest : public ::testing::Test {
 protected:
  HapticsTest() {
    HapticPlayer::ResetClassWideState();
    engine::Haptics::SetDevice(device);
    engine::Haptics::SetHapticsActive(true);
  }
  // Tests here switch vibration off and connect to GameConfig and Feedback. That state outlives
  // the fixture, so the next test would inherit it without these resets.
  ~HapticsTest() override {
    HapticPlayer::ResetClassWideState();
    engine::Haptics::SetDevice(nullptr);
    engine::Haptics::SetHapticsActive(true);
    GameConfig::ResetClassWideState();
    Feedback::Reset();
  }
  // Game time moves on in frames of 0.05 s.
  void Wait(float seconds) { driver.RunFrames(static_cast<int>(seconds / 0.05f + 0.5f)); }
  size_t played() const { return device->played.size(); }

  engine::HeadlessDriver driver{0.05f};
  std::shared_ptr<RecordingDevice> device = std::make_shared<RecordingDevice>();
};

TEST_F(HapticsTest, TheConfigurationSetsTheGlobalInterval) {
  ConnectHapticSettings();
  GameConfig config;
  config.game.hapticMinInterval = 0.35f;
  config.Initialize();
  EXPECT_FLOAT_EQ(HapticPlayer::globalMinInterval(), 0.35f);

  // HapticPlayer is not reset between the two rounds and still holds 0.35, so reading 0.2 below
  // shows that the second round wrote the default over it.
  GameConfig::ResetClassWideState();
  ConnectHapticSettings();
  GameConfig defaults;
  defaults.Initialize();
  EXPECT_FLOAT_EQ(HapticPlayer::globalMinInterval(), 0.2f);
}

TEST_F(HapticsTest, TwoCurrencyGainsATenthOfASecondApartGiveOneHaptic) {
  HapticPlayer::SetGlobalMinInterval(0.2f);
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, false);
  Wait(0.1f);
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, false);
  EXPECT_EQ(played(), 1u);
  Wait(0.15f);  // 0.25 s after the first
  // The dropped play did not restart the interval: it came only 0.15 s ago, less than 0.2 s, and
  // this one still goes through.
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, false);
  EXPECT_EQ(played(), 2u);
}

TEST_F(HapticsTest, AnInstantHapticVibratesAndRestartsTheGlobalInterval) {
  HapticPlayer::SetGlobalMinInterval(0.2f);
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, false);  // currency
  Wait(0.05f);
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, true);  // bomb placed
  EXPECT_EQ(played(), 2u);
  Wait(0.1f);  // 0.15 s after the currency haptic, 0.1 s after the bomb
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, false);
  EXPECT_EQ(played(), 2u) << "dropped: the bomb restarted the interval";
  // Brings the time since the bomb to 0.25 s, past the 0.2 s interval.
  Wait(0.15f);
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, false);
  EXPECT_EQ(played(), 3u);
}

TEST_F(HapticsTest, APlayerHasItsOwnIntervalOnTopOfTheGlobalOne) {
  HapticPlayer::SetGlobalMinInterval(0.1f);
  HapticPlayer slow(0.5f);
  HapticPlayer other(0.0f);
  EXPECT_TRUE(slow.CanPlay());
  slow.PlayHaptic(HapticType::MediumImpact, false);
  EXPECT_FALSE(HapticPlayer::CanPlayGlobal()) << "a player's play counts globally";
  Wait(0.2f);
  EXPECT_FALSE(slow.CanPlay());
  // 0.2 s after the first play the global 0.1 s has passed but slow's own 0.5 s has not, so slow
  // is dropped. The drop leaves the global clock alone, or other could not play next.
  slow.PlayHaptic(HapticType::MediumImpact, false);
  other.PlayHaptic(HapticType::HeavyImpact, false);
  ASSERT_EQ(played(), 2u);
  EXPECT_EQ(device->played[1], engine::HapticKind::HeavyImpact);

  other.PlayHaptic(HapticType::HeavyImpact, false);  // the global interval holds it back
  EXPECT_EQ(played(), 2u);
  slow.PlayHaptic(HapticType::Warning, true);  // instant goes through and restarts both clocks
  EXPECT_EQ(played(), 3u);
  // Now 0.55 s after slow's first play but 0.35 s after its instant one. Only a restarted clock
  // keeps it waiting.
  Wait(0.35f);
  EXPECT_FALSE(slow.CanPlay());
  Wait(0.2f);
  EXPECT_TRUE(slow.CanPlay());
}

TEST_F(HapticsTest, DirectPlaysBypassTheRateLimit) {
  ConnectHapticSettings();
  // No frame runs in this test, so with 10 s each rate-limited play after the first is dropped.
  HapticPlayer::SetGlobalMinInterval(10.0f);
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, false);
  Feedback::PlayHapticDirect(HapticType::Success);
  Feedback::PlayHapticDirect(HapticType::Failure);
  Feedback::PlayGlobalHaptic(HapticType::LightImpact, false);  // dropped
  Feedback::PlayGlobalHaptic(HapticType::MediumImpact, true);
  EXPECT_EQ(device->played, (std::vector<engine::HapticKind>{engine::HapticKind::LightImpact, engine::HapticKind::Success,
                                                               engine::HapticKind::Failure,
                                                               engine::HapticKind::MediumImpact}));
}

TEST_F(HapticsTest, WithVibrationSwitchedOffNoPathVibrates) {
  ConnectHapticSettings();
  HapticService::SetHapticsActive(false);
  EXPECT_FALSE(HapticService::hapticsActive());
  HapticPlayer player(0.0f);
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, false);
  HapticPlayer::PlayGlobalHaptic(HapticType::LightImpact, true);
  player.PlayHaptic(HapticType::MediumImpact, true);
  HapticService::Haptic(HapticType::Selection);
  Feedback::PlayHapticDirect(HapticType::Success);
  Feedback::PlayGlobalHaptic(HapticType::MediumImpact, true);
  EXPECT_EQ(played(), 0u);

  HapticService::SetHapticsActive(true);
  // A play that gets through here shows that the silence above came from the switch and not from a
  // lost device.
  HapticService::Haptic(HapticType::Selection);
  EXPECT_EQ(played(), 1u);
}

}  // namespace
