// The mediation agent against a scripted SDK: start-up, load retries with their growing waits,
// one event per show request, the ad analytics events, the banner.
#include "services/ads/mediation_ad_agent.h"
#include "scripted_sdk.h"

#include "platform/analytics/engine_analytics_service.h"
#include "services/analytics/analytics_manager.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace adstest;

struct AdEvent {
  std::string name;
  nlohmann::json properties;
};

// Joins the agent to a scripted SDK and a real analytics store in a temporary folder. Tests play
// the SDK's part by calling sdk.listener, then compare the game's callbacks, the SDK calls and the
// stored events.
class MediationAgentTest : public ::testing::Test {
 protected:
  MediationAgentTest() {
    // Long enough to pass as a key. The unit ids differ by platform and kind, so a mix-up shows in
    // the recorded calls.
    settings.mediation.sdkKey = std::string(86, 'k');
    settings.mediation.androidInterstitialAdUnitId = "and-I";
    settings.mediation.androidRewardedAdUnitId = "and-RV";
    settings.mediation.androidBbannerAdUnitId = "and-B";
    settings.mediation.iOSInterstitialAdUnitId = "ios-I";
  }
  void SetUp() override { Tolvek::AnalyticsManager::Connect(&analytics, nullptr); }
  // The manager is reached through static calls and was given a pointer to this fixture's service,
  // so it must let go before the service is destroyed.
  void TearDown() override { Tolvek::AnalyticsManager::Disconnect(); }

  // Builds a new agent and brings it to the ready state. Tests that change the settings or the
  // SDK's start-up behaviour do so before calling this.
  MediationAdAgent& Ready() {
    agent = std::make_unique<MediationAdAgent>(sdk, settings, [this] { return online; });
    agent->Initialize([this](bool ready) { readyReports.push_back(ready); });
    sdk.FireInitialized();
    return *agent;
  }
  // Advances game and real time together in steps of 1/64 s, which add up without rounding.
  void GameSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 64.0f + 0.5f); ++i) agent->Tick(1.0f / 64.0f, 1.0f / 64.0f);
  }
  std::vector<AdEvent> Events() const {
    std::vector<AdEvent> events;
    for (const auto& row : analytics.ReadAll()) events.push_back({row.name, nlohmann::json::parse(row.propertiesJson)});
    return events;
  }
  std::function<void(RewardedVideoEvent)> RecordRewarded() {
    return [this](RewardedVideoEvent event) { rewarded.push_back(event); };
  }

  // Declared before analytics, which keeps its file in here: members are destroyed in reverse
  // order, so the service goes before the folder.
  testsupport::TempFolder folder;
  engine::EngineAnalyticsService analytics{folder.File("analytics.db"), [] { return 1.0; }};
  AdAgentSettings settings;
  ScriptedSdk sdk;
  // The agent gets a function that reads this, so a test can go offline after start-up.
  bool online = true;
  std::unique_ptr<MediationAdAgent> agent;
  std::vector<bool> readyReports;
  std::vector<RewardedVideoEvent> rewarded;
  std::vector<InterstitialEvent> interstitials;
  AdInfo info{"and-RV", "RV_LosePopUp_Retry"};
};

TEST_F(MediationAgentTest, StartUpGivesTheConfiguredKeyLoadsBothKindsAndStartsThePacingClock) {
  // Does not use Ready(), because the state between Initialize and the SDK's answer is checked as
  // well.
  agent = std::make_unique<MediationAdAgent>(sdk, settings, [] { return true; });
  EXPECT_EQ(agent->interstitialAdUnitId(), "and-I") << "the Android units are the ones in use";
  EXPECT_EQ(agent->bannerAdUnitId(), "and-B");
  agent->Initialize([this](bool ready) { readyReports.push_back(ready); });
  EXPECT_EQ(sdk.key, settings.mediation.sdkKey);
  EXPECT_TRUE(readyReports.empty()) << "ready only once the SDK says so";
  EXPECT_FALSE(agent->isInitialized());
  sdk.FireInitialized();
  EXPECT_EQ(readyReports, std::vector<bool>{true});
  EXPECT_EQ(sdk.Count("loadI:and-I"), 1);
  EXPECT_EQ(sdk.Count("loadRV:and-RV"), 1);
  EXPECT_EQ(sdk.Count("bannerCreate:and-B"), 1);
  EXPECT_EQ(sdk.Count("banner+"), 0) << "the banner shows only when asked";
  EXPECT_TRUE(agent->isInitialized());
  EXPECT_FLOAT_EQ(agent->timeSinceLastAd(), 0.0f);
}

// The wait is 2 to the power of the failure count: 2, 4, 8 and so on up to 64 s at the sixth
// failure, where it stays.
TEST_F(MediationAgentTest, FailedLoadsRetryAfterTwoFourEightSecondsOfGameTimeCappedAndResetByALoad) {
  Ready();
  struct Step {
    int failures;
    float wait;
  } steps[] = {{1, 2.0f}, {2, 4.0f}, {3, 8.0f}, {4, 16.0f}, {5, 32.0f}, {6, 64.0f}, {7, 64.0f}, {12, 64.0f}};
  int failures = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.failures);
    // The failures in the table are running totals, so this adds just the missing ones. The last
    // step sends five in a row; each sets the wait anew, so they lead to one retry after 64 s and
    // not to five.
    while (failures < step.failures) {
      sdk.listener.onInterstitialLoadFailed({"and-I", ""});
      ++failures;
    }
    EXPECT_EQ(agent->interstitialRetryAttempt(), step.failures);
    EXPECT_FLOAT_EQ(agent->interstitialRetryIn(), step.wait);
    const int loadsBefore = sdk.Count("loadI:and-I");
    // Frozen game time (an ad on screen) does not bring the retry closer.
    agent->Tick(0.0f, 100.0f);
    GameSeconds(step.wait - 0.25f);
    EXPECT_EQ(sdk.Count("loadI:and-I"), loadsBefore) << "too early";
    GameSeconds(0.25f);
    EXPECT_EQ(sdk.Count("loadI:and-I"), loadsBefore + 1);
    // A negative value means that no retry is waiting.
    EXPECT_LT(agent->interstitialRetryIn(), 0.0f);
  }
  sdk.listener.onInterstitialLoaded({"and-I", ""});
  EXPECT_EQ(agent->interstitialRetryAttempt(), 0);
  sdk.listener.onInterstitialLoadFailed({"and-I", ""});
  EXPECT_FLOAT_EQ(agent->interstitialRetryIn(), 2.0f) << "a successful load starts the waits again";

  // The rewarded kind keeps its own count.
  sdk.listener.onRewardedLoadFailed(info);
  sdk.listener.onRewardedLoadFailed(info);
  EXPECT_EQ(agent->rewardedRetryAttempt(), 2);
  EXPECT_FLOAT_EQ(agent->rewardedRetryIn(), 4.0f);
  // The two rewarded failures left the interstitial's wait as it was.
  EXPECT_FLOAT_EQ(agent->interstitialRetryIn(), 2.0f);
}

// One request gets one answer: after Rewarded the hide reports nothing to the game, whereas the
// desktop agent adds a Closed.
TEST_F(MediationAgentTest, RewardedVideoWatchedToTheEndReportsRewardedOnceAndNothingMore) {
  Ready();
  sdk.rewardedLoaded = true;
  agent->ShowRewardedVideo(RecordRewarded(), "RV_LosePopUp_Retry");
  EXPECT_EQ(sdk.Count("showRV:RV_LosePopUp_Retry"), 1);
  sdk.listener.onRewardedDisplayed(info);
  sdk.listener.onRewardReceived(info);
  sdk.listener.onRewardedHidden(info);
  EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Rewarded});
  // The first of the two loads was made at start-up.
  EXPECT_EQ(sdk.Count("loadRV:and-RV"), 2) << "a new video loads after the hide";

  const auto events = Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, "video_ads_available");
  EXPECT_EQ(events[0].properties,
            (nlohmann::json{{"ad_type", "rewarded"}, {"placement", "RV_LosePopUp_Retry"}, {"result", "success"}, {"connection", true}}));
  EXPECT_EQ(events[1].name, "video_ads_started");
  EXPECT_EQ(events[1].properties["result"], "start");
  EXPECT_EQ(events[2].name, "video_ads_watch");
  EXPECT_TRUE(events[2].properties.empty()) << "the reward's own event has no parameters";
  EXPECT_EQ(events[3].name, "video_ads_watch");
  EXPECT_EQ(events[3].properties["result"], "watched");
}

// A hide without a reward before it counts as Failed for the game and as canceled in the
// analytics.
TEST_F(MediationAgentTest, RewardedVideoClosedEarlyReportsFailedAndCanceled) {
  Ready();
  sdk.rewardedLoaded = true;
  // Shows that the connection property follows the online function and is not fixed at start-up.
  online = false;
  agent->ShowRewardedVideo(RecordRewarded(), "RV_LosePopUp_Retry");
  sdk.listener.onRewardedDisplayed(info);
  sdk.listener.onRewardedHidden(info);
  EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
  const auto events = Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "video_ads_watch");
  EXPECT_EQ(events.back().properties["result"], "canceled");
  EXPECT_EQ(events.back().properties["connection"], false);
  // A late reward for the closed video reaches nobody.
  sdk.listener.onRewardReceived(info);
  // The request was answered by the hide, so its callback is no longer held for the late reward.
  EXPECT_EQ(rewarded.size(), 1u);
}

// The click is remembered until the hide, where it takes the place of "watched" as the result.
TEST_F(MediationAgentTest, ClickedRewardedVideoIsReportedAsClickedAfterTheReward) {
  Ready();
  sdk.rewardedLoaded = true;
  agent->ShowRewardedVideo(RecordRewarded(), "RV_FreeUpgrade");
  sdk.listener.onRewardedClicked(info);
  sdk.listener.onRewardReceived(info);
  sdk.listener.onRewardedHidden(info);
  EXPECT_EQ(Events().back().properties["result"], "clicked");
}

TEST_F(MediationAgentTest, NothingLoadedFailsAtOnceAndSaysNotAvailable) {
  Ready();
  agent->ShowRewardedVideo(RecordRewarded(), "RV_FreeUpgrade");
  agent->ShowInterstitial([this](InterstitialEvent e) { interstitials.push_back(e); }, "I_end_game");
  EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
  EXPECT_EQ(interstitials, std::vector<InterstitialEvent>{InterstitialEvent::Failed});
  // The missing ad is noticed before the SDK is asked to show anything.
  EXPECT_EQ(sdk.Count("showRV:RV_FreeUpgrade") + sdk.Count("showI:I_end_game"), 0);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  for (const auto& event : events) {
    EXPECT_EQ(event.name, "video_ads_available");
    EXPECT_EQ(event.properties["result"], "not_available");
  }
  EXPECT_EQ(events[1].properties["ad_type"], "interstitial");
  EXPECT_EQ(events[1].properties["placement"], "I_end_game");
}

// The request is still waiting for its display when the load fails. Without this answer the game
// would wait for an event that does not come.
TEST_F(MediationAgentTest, LoadFailureWhileAVideoIsAskedForFailsThePendingRequest) {
  Ready();
  sdk.rewardedLoaded = true;
  agent->ShowRewardedVideo(RecordRewarded(), "RV_LosePopUp_Skip");
  sdk.listener.onRewardedLoadFailed(info);
  EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
}

TEST_F(MediationAgentTest, DisplayFailureReloadsBothKindsAndFails) {
  Ready();
  sdk.rewardedLoaded = true;
  agent->ShowRewardedVideo(RecordRewarded(), "RV_LosePopUp_Skip");
  sdk.listener.onRewardedDisplayFailed(info);
  EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
  // One load from start-up and one after the failure, for each kind, although just the video
  // failed to display.
  EXPECT_EQ(sdk.Count("loadI:and-I"), 2);
  EXPECT_EQ(sdk.Count("loadRV:and-RV"), 2);
  EXPECT_EQ(Events().back().properties["result"], "failed");
}

// The exception must not leave ShowRewardedVideo. The game sees an ordinary Failed, and the cause
// goes to the error log.
TEST_F(MediationAgentTest, AShowThatThrowsFailsTheRequestAndTheGameGoesOn) {
  Ready();
  testsupport::LogLines log;
  sdk.rewardedLoaded = true;
  sdk.throwOnShow = true;
  EXPECT_NO_THROW(agent->ShowRewardedVideo(RecordRewarded(), "RV_FreeUpgrade"));
  EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
  EXPECT_TRUE(log.Has(testsupport::LogLines::Level::Error, {"Rewarded video show failed", "no activity"}));
}

TEST_F(MediationAgentTest, InterstitialDisplayRestartsThePacingAndHideReportsClosedOnce) {
  // Removes the wait before the first interstitial, so that the 40 s played below are enough for
  // one to be ready.
  settings.pacing.m_timeBeforeFirstInterstitial = 0;
  Ready();
  sdk.interstitialLoaded = true;
  GameSeconds(40.0f);
  ASSERT_TRUE(agent->IsInterstitialReady("I_end_game", 2));
  agent->ShowInterstitial([this](InterstitialEvent e) { interstitials.push_back(e); }, "I_end_game");
  sdk.listener.onInterstitialDisplayed({"and-I", "I_end_game"});
  // The clock restarts when the ad is displayed, not when it closes; no hide has been reported
  // yet.
  EXPECT_FLOAT_EQ(agent->timeSinceLastAd(), 0.0f);
  EXPECT_EQ(agent->interstitialCounter(), 0);
  sdk.listener.onInterstitialHidden({"and-I", "I_end_game"});
  // A repeated hide finds no request left to answer.
  sdk.listener.onInterstitialHidden({"and-I", "I_end_game"});
  EXPECT_EQ(interstitials, std::vector<InterstitialEvent>{InterstitialEvent::Closed});
  EXPECT_FALSE(agent->IsInterstitialReady("I_end_game", 2)) << "30 s must pass again";
  const auto events = Events();
  ASSERT_GE(events.size(), 3u);
  // The first two events are the availability and the start of the ad.
  EXPECT_EQ(events[2].name, "video_ads_watch");
  EXPECT_EQ(events[2].properties["result"], "watched");
  EXPECT_EQ(events[2].properties["ad_type"], "interstitial");
}

// Each pass makes a new agent with its own pacing clock, and the setting is changed before that
// agent is built.
TEST_F(MediationAgentTest, APaidRewardedVideoRestartsThePacingOnlyWhenSetTo) {
  for (const bool resets : {false, true}) {
    SCOPED_TRACE(resets);
    settings.pacing.m_rewardedResetsInterTimers = resets;
    settings.pacing.m_timeBeforeFirstInterstitial = 0;
    Ready();
    sdk.rewardedLoaded = true;
    GameSeconds(31.0f);
    agent->ShowRewardedVideo(RecordRewarded(), "RV_FreeUpgrade");
    sdk.listener.onRewardReceived(info);
    // No tick runs after the reward, so a restarted clock reads exactly 0 and an untouched one
    // about 31 s. The reward alone restarts it; the video has not been hidden yet.
    EXPECT_EQ(agent->timeSinceLastAd() == 0.0f, resets);
  }
}

TEST_F(MediationAgentTest, BannerAskedForBeforeTheSdkIsReadyShowsWhenItIsCreated) {
  agent = std::make_unique<MediationAdAgent>(sdk, settings, [] { return true; });
  // A null ready callback is accepted.
  agent->Initialize(nullptr);
  // The banner does not exist yet, so the wish to show it is kept until the SDK reports ready and
  // the banner is created.
  agent->ShowBanner();
  EXPECT_EQ(sdk.Count("banner+"), 0);
  testsupport::LogLines log;
  sdk.FireInitialized();
  EXPECT_EQ(sdk.Count("banner+"), 1);
  EXPECT_TRUE(agent->isBannerShowing());
  EXPECT_TRUE(log.Has(testsupport::LogLines::Level::Info, {"Showing Banner init"}));
  agent->HideBanner();
  EXPECT_EQ(sdk.Count("banner-"), 1);
  EXPECT_FALSE(agent->isBannerShowing());
}

TEST_F(MediationAgentTest, BannerThatCannotBeCreatedIsLoggedAndTheRestStillStarts) {
  // Set before Ready(), because the banner is created as soon as the SDK reports that it has
  // started.
  sdk.throwOnBannerCreate = true;
  testsupport::LogLines log;
  Ready();
  EXPECT_TRUE(log.Has(testsupport::LogLines::Level::Error, {"Failed Create Banner : Please Check Ad Unit"}));
  EXPECT_TRUE(agent->isInitialized());
  agent->ShowBanner();
  EXPECT_EQ(sdk.Count("banner+"), 0) << "no banner exists to show";
}

}  // namespace
