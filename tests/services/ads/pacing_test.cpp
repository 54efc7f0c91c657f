// The interstitial pacing both agents share: the level rule, the time rule, the count rule, and
// how they combine. Driven through the desktop agent, whose readiness is the pacing alone.
#include "services/ads/editor_ad_agent.h"

#include <gtest/gtest.h>

namespace {

using namespace AdsManagement;

// A ready agent with `pacing`, its clock advanced by `seconds` of game time.
struct Paced {
  // Only the pacing is set, the other settings stay empty. Initialize is what starts the pacing
  // clock: an agent without it reports a time of -1 and is not ready.
  explicit Paced(const InterstitialPacing& pacing)
      : agent(AdAgentSettings{.pacing = pacing, .mediation = {}, .desktop = {}, .warnings = {}}) {
    agent.Initialize(nullptr);
  }
  // Game time and real time advance together here. The added 0.5 rounds to the nearest whole
  // frame: 29.5 s gives 1888 frames, so a following 0.5 s (32 frames) lands on exactly 30 s and
  // limits can be tested at their edge.
  void Seconds(float seconds) {
    // Frames of 1/64 s: short like the game's, and summed without rounding.
    for (int i = 0; i < static_cast<int>(seconds * 64.0f + 0.5f); ++i) agent.Tick(1.0f / 64.0f, 1.0f / 64.0f);
  }
  // Asking is not free of effects: each query raises the interstitial counter, so an extra call in
  // a test can change the answer of a later one.
  bool Ask(int levels) { return agent.IsInterstitialReady("I_end_game", levels); }
  // An interstitial shown and closed: the desktop agent restarts the pacing on close.
  void ShowAndClose() {
    EditorAdScreens screens;
    std::function<void()> close;
    // Keeps the agent's close callback instead of running it, so that the helper decides when the
    // interstitial ends. The lambda refers to a local, which is why each call installs its own
    // screens.
    screens.openInterstitial = [&close](const std::string&, const std::string&, float, std::function<void()> onClose) {
      close = std::move(onClose);
      return true;
    };
    agent.SetScreens(screens);
    agent.ShowInterstitial([](InterstitialEvent) {}, "I_end_game");
    // Real time alone passes, which is enough for the screen to open without moving the pacing
    // clock, since that runs on game time.
    agent.Tick(0.0f, 0.6f);
    ASSERT_TRUE(close);
    close();
  }
  EditorAdAgent agent;
};

TEST(InterstitialPacing, DefaultsWaitForTwoLevelsAndThirtySecondsAfterReadyAndAfterEachInterstitial) {
  Paced paced{InterstitialPacing{}};
  // The clock starts at the delay minus the time before the first interstitial, by default 30 - 30
  // = 0.
  EXPECT_FLOAT_EQ(paced.agent.timeSinceLastAd(), 0.0f);
  paced.Seconds(29.0f);
  EXPECT_FALSE(paced.Ask(5)) << "within 30 s of the agent being ready";
  // 29 + 1 = 30 s: the limit itself already satisfies the time rule, so the refusals that follow
  // come from the level count alone.
  paced.Seconds(1.0f);
  EXPECT_FALSE(paced.Ask(0));
  EXPECT_FALSE(paced.Ask(1)) << "fewer than two finished levels";
  EXPECT_TRUE(paced.Ask(2));

  paced.ShowAndClose();
  EXPECT_FLOAT_EQ(paced.agent.timeSinceLastAd(), 0.0f);
  // Closing resets the query count as well as the clock, although four queries were made above.
  EXPECT_EQ(paced.agent.interstitialCounter(), 0);
  paced.Seconds(29.5f);
  EXPECT_FALSE(paced.Ask(3)) << "within 30 s of the previous interstitial";
  paced.Seconds(0.5f);
  EXPECT_TRUE(paced.Ask(3));
}

TEST(InterstitialPacing, TheClockStandsStillWhileGameTimeIsFrozen) {
  Paced paced{InterstitialPacing{}};
  // 3600 frames of 1/60 s are a minute of real time, twice the default delay, but the game time
  // passed is zero.
  for (int i = 0; i < 3600; ++i) paced.agent.Tick(0.0f, 1.0f / 60.0f);
  EXPECT_FALSE(paced.Ask(5));
  EXPECT_FLOAT_EQ(paced.agent.timeSinceLastAd(), 0.0f);
}

TEST(InterstitialPacing, EveryQueryCountsEvenWhenTheLevelRuleRefusesIt) {
  InterstitialPacing pacing;
  pacing.m_intervalBetweenInterstitials = 3;
  Paced paced{pacing};
  // No time passes in this test, so the time rule never holds and the last query can succeed
  // through the count rule alone.
  EXPECT_FALSE(paced.Ask(0));
  EXPECT_FALSE(paced.Ask(1));
  EXPECT_EQ(paced.agent.interstitialCounter(), 2);
  // The third query reaches the count although the first two were refused by the level rule.
  EXPECT_TRUE(paced.Ask(2));
  EXPECT_EQ(paced.agent.interstitialCounter(), 3);
}

TEST(InterstitialPacing, EitherRuleSufficesUnlessBothAreRequired) {
  InterstitialPacing either;
  either.m_intervalBetweenInterstitials = 3;
  {
    SCOPED_TRACE("either rule: the third query after an interstitial shows one before 30 s");
    Paced paced{either};
    paced.Seconds(31.0f);
    // The close zeroes both clock and counter, so the queries below count 1, 2, 3 and the third
    // passes at only 5 s.
    paced.ShowAndClose();
    paced.Seconds(5.0f);
    EXPECT_FALSE(paced.Ask(4));
    EXPECT_FALSE(paced.Ask(4));
    EXPECT_TRUE(paced.Ask(4));
  }
  InterstitialPacing both = either;
  both.m_useTimeAndInterval = true;
  {
    SCOPED_TRACE("both rules: three queries are not enough before 30 s, nor 30 s before three queries");
    Paced paced{both};
    paced.Seconds(31.0f);
    paced.ShowAndClose();
    paced.Seconds(5.0f);
    // From the third query on the count of 3 is reached, so the refusals of queries 3 to 5 show
    // that the 5 s elapsed hold them back.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(paced.Ask(4)) << "query " << i + 1;
    // The show goes ahead although the pacing has just refused: pacing answers the query and does
    // not block the show itself. Afterwards 40 s satisfy the time rule, and the count decides
    // again.
    paced.ShowAndClose();
    paced.Seconds(40.0f);
    EXPECT_FALSE(paced.Ask(4));
    EXPECT_FALSE(paced.Ask(4));
    EXPECT_TRUE(paced.Ask(4));
  }
}

// Zero switches a rule off and a negative value makes it hold at once. A rule that is off neither
// allows nor blocks while the other is on: with a delay of 30 and no interval, 51 queries at 10 s
// are still refused. With both off, an interstitial is ready at any time.
TEST(InterstitialPacing, RuleSettingsTable) {
  struct Case {
    const char* name;
    int32_t delay, interval;
    bool both;
    float seconds;  // after the agent became ready (time before first = delay)
    int queriesBefore;
    bool expected;
  } cases[] = {
      {"no rules: any time", 0, 0, false, 0.0f, 0, true},
      {"no rules, both required: any time", 0, 0, true, 0.0f, 0, true},
      {"negative delay: the time rule always holds", -1, 5, false, 0.0f, 0, true},
      {"no time rule, count not reached", 0, 3, false, 100.0f, 0, false},
      {"no time rule, count reached", 0, 3, false, 0.0f, 2, true},
      {"count rule off and time short", 30, 0, false, 10.0f, 50, false},
      {"both required, count rule off, time reached", 30, 0, true, 30.0f, 0, true},
      {"both required, time rule off, count reached", 0, 2, true, 0.0f, 1, true},
      {"negative interval: either rule holds", 30, -1, false, 1.0f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterstitialPacing pacing;
    pacing.m_delayBetweenInterstitials = c.delay;
    // Equal values start the clock at 0, so the seconds of a case are exactly the time the rule
    // sees.
    pacing.m_timeBeforeFirstInterstitial = c.delay;
    pacing.m_intervalBetweenInterstitials = c.interval;
    pacing.m_useTimeAndInterval = c.both;
    Paced paced{pacing};
    paced.Seconds(c.seconds);
    // These are refused for having no finished levels, yet they count. The final query counts too,
    // so two before it reach an interval of 3.
    for (int i = 0; i < c.queriesBefore; ++i) paced.Ask(0);
    EXPECT_EQ(paced.Ask(2), c.expected);
  }
}

TEST(InterstitialPacing, TimeBeforeFirstShiftsOnlyTheFirstInterstitial) {
  InterstitialPacing pacing;
  pacing.m_timeBeforeFirstInterstitial = 10;
  Paced paced{pacing};
  // The clock gets a head start of 30 - 10 = 20 s, so 9.5 s give 29.5 and a refusal, and 10 s give
  // the 30 needed.
  EXPECT_FLOAT_EQ(paced.agent.timeSinceLastAd(), 20.0f);
  paced.Seconds(9.5f);
  EXPECT_FALSE(paced.Ask(2));
  paced.Seconds(0.5f);
  EXPECT_TRUE(paced.Ask(2));
  paced.ShowAndClose();
  // After a close the clock restarts from 0 without the head start, so it stands at 10 of 30 s.
  paced.Seconds(10.0f);
  EXPECT_FALSE(paced.Ask(2)) << "later interstitials wait the full delay";
}

TEST(InterstitialPacing, BeforeTheAgentIsReadyTheClockDoesNotRun) {
  EditorAdAgent agent;
  // -1 marks a clock that has not started. Even a tick of 100 s leaves it there, and enough
  // finished levels do not make up for it.
  EXPECT_FLOAT_EQ(agent.timeSinceLastAd(), -1.0f);
  agent.Tick(100.0f, 100.0f);
  EXPECT_FLOAT_EQ(agent.timeSinceLastAd(), -1.0f);
  EXPECT_FALSE(agent.IsInterstitialReady("I_end_game", 10));
}

}  // namespace
