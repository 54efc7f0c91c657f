// The desktop agent: its screens open half a second of real time after a request, even while the
// game is frozen; a rewarded video pays only when watched to the end; the banner variant follows
// the window.
#include "services/ads/editor_ad_agent.h"

#include <gtest/gtest.h>

namespace {

using namespace AdsManagement;

// Stands in for the game's ad screens. The fake functions record what was opened and keep the
// callback, so a test decides when a screen closes or how a video ends.
class EditorAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens.openInterstitial = [this](const std::string& resource, const std::string& label, float seconds,
                                      std::function<void()> onClose) {
      opened.push_back(resource + "|" + label);
      lastSeconds = seconds;
      closeInterstitial = std::move(onClose);
      return true;
    };
    screens.openRewardedVideo = [this](const std::string& resource, const std::string& label, float seconds,
                                       std::function<void(bool)> onEnd) {
      opened.push_back(resource + "|" + label);
      lastSeconds = seconds;
      endVideo = std::move(onEnd);
      return true;
    };
    screens.openBanner = [this](const std::string& resource) {
      opened.push_back(resource);
      return true;
    };
    screens.closeBanner = [this] { ++bannerCloses; };
    // Reads the member on each call, so a test can change the window size after SetUp.
    screens.screenSize = [this] { return size; };
    agent.SetScreens(screens);
    agent.Initialize([this](bool ready) { readyReports.push_back(ready); });
  }
  // Real time passes while game time is frozen, as under an ad.
  void RealSeconds(float seconds) {
    // 1/64 is exact in binary floating point, so 32 ticks add up to exactly half a second and the
    // opening moment does not depend on rounding. The first argument of Tick is game time, the
    // second real time.
    for (int i = 0; i < static_cast<int>(seconds * 64.0f + 0.5f); ++i) agent.Tick(0.0f, 1.0f / 64.0f);
  }

  EditorAdAgent agent;
  EditorAdScreens screens;
  std::vector<std::string> opened;
  std::function<void()> closeInterstitial;
  std::function<void(bool)> endVideo;
  int bannerCloses = 0;
  float lastSeconds = 0.0f;
  std::pair<int, int> size{1080, 1920};
  std::vector<bool> readyReports;
  std::vector<RewardedVideoEvent> rewarded;
};

TEST_F(EditorAgentTest, ReadyAtOnceWithThePacingClockStarted) {
  // SetUp runs no tick, so the single report must have come during Initialize.
  EXPECT_EQ(readyReports, std::vector<bool>{true});
  EXPECT_TRUE(agent.isInitialized());
  EXPECT_FLOAT_EQ(agent.timeSinceLastAd(), 0.0f);
  EXPECT_TRUE(agent.IsRewardedAdReady("RV_FreeUpgrade"));
}

TEST_F(EditorAgentTest, InterstitialOpensAfterHalfASecondOfRealTimeAndClosingReportsClosedAndRestartsPacing) {
  std::vector<InterstitialEvent> events;
  // Moves the pacing clock to 40 s of game time without any real time, so that the 0 read after
  // closing can only come from a restart of the clock.
  agent.Tick(40.0f, 0.0f);
  agent.ShowInterstitial([&events](InterstitialEvent e) { events.push_back(e); }, "I_end_game");
  RealSeconds(0.25f);
  EXPECT_TRUE(opened.empty());
  // Completes the 0.5 s that began with the request; the first quarter alone must open nothing.
  RealSeconds(0.25f);
  ASSERT_EQ(opened, std::vector<std::string>{"EditorIniterstitial|Placement: I_end_game"});
  EXPECT_EQ(agent.currentInterstitial(), "EditorIniterstitial");
  EXPECT_FLOAT_EQ(lastSeconds, 5.0f) << "the shipped countdown";
  EXPECT_TRUE(events.empty()) << "nothing is reported while the screen is up";
  // Plays the user closing the screen, which reports Closed and clears the name of the current
  // interstitial.
  closeInterstitial();
  EXPECT_EQ(events, std::vector<InterstitialEvent>{InterstitialEvent::Closed});
  EXPECT_FLOAT_EQ(agent.timeSinceLastAd(), 0.0f);
  EXPECT_TRUE(agent.currentInterstitial().empty());
}

// The payment is a separate event sent before Closed, so a video left early differs just by
// lacking Rewarded.
TEST_F(EditorAgentTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    bool watched;
    std::vector<RewardedVideoEvent> expected;
  } cases[] = {
      {true, {RewardedVideoEvent::Rewarded, RewardedVideoEvent::Closed}},
      {false, {RewardedVideoEvent::Closed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watched ? "watched to the end" : "left early");
    // Both cases share the fixture's list, so the events of the first must go.
    rewarded.clear();
    agent.ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); }, "RV_LosePopUp_Retry");
    RealSeconds(0.5f);
    ASSERT_TRUE(endVideo);
    EXPECT_EQ(opened.back(), "EditorRewardedVideo|Placement: RV_LosePopUp_Retry");
    EXPECT_EQ(agent.currentRewardedVideo(), "EditorRewardedVideo");
    // True means watched to the end.
    endVideo(c.watched);
    EXPECT_EQ(rewarded, c.expected);
    EXPECT_TRUE(agent.currentRewardedVideo().empty());
  }
}

TEST_F(EditorAgentTest, WithoutItsScreensAShowFailsAtOnce) {
  // Replaces the recording functions with empty ones, so there is nothing that could open a
  // screen.
  agent.SetScreens({});
  std::vector<InterstitialEvent> interstitials;
  // Interstitials and videos share one waiting request. The video asked for next takes its place,
  // and this callback is not called.
  agent.ShowInterstitial([&](InterstitialEvent e) { interstitials.push_back(e); }, "I_end_game");
  agent.ShowRewardedVideo([this](RewardedVideoEvent e) { rewarded.push_back(e); }, "RV_FreeUpgrade");
  RealSeconds(0.5f);
  // The second request replaced the first before either opened: only the video is answered.
  EXPECT_TRUE(interstitials.empty());
  EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
  // Alone this time, the interstitial gets its own Failed.
  agent.ShowInterstitial([&](InterstitialEvent e) { interstitials.push_back(e); }, "I_end_game");
  RealSeconds(0.5f);
  EXPECT_EQ(interstitials, std::vector<InterstitialEvent>{InterstitialEvent::Failed});
}

// The variant depends on the shape of the window: 1080x1920 counts as a phone, the squarer
// 1536x2048 as a tablet, and a wide 1920x1080 as a phone again.
TEST_F(EditorAgentTest, BannerVariantFollowsTheWindowAndOnlyOneShows) {
  struct Case {
    std::pair<int, int> size;
    AAdsAgent::BannerPosition position;
    const char* expected;
  } cases[] = {
      {{1080, 1920}, AAdsAgent::BannerPosition::BOTTOM, "EditorPhoneBannerBottom"},
      {{1080, 1920}, AAdsAgent::BannerPosition::TOP, "EditorPhoneBannerTop"},
      {{1536, 2048}, AAdsAgent::BannerPosition::BOTTOM, "EditorTabletBannerBottom"},
      {{1920, 1080}, AAdsAgent::BannerPosition::BOTTOM, "EditorPhoneBannerBottom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(EditorAdAgent::BannerResource(c.size.first, c.size.second, c.position), c.expected);
  }
  const auto& names = EditorAdAgent::ScreenResources();
  EXPECT_EQ(names.size(), 10u);
  // ShowBanner asks for the size when it opens the banner, so this change decides the variant.
  size = {1536, 2048};
  agent.ShowBanner();
  // With a banner already up, the second call opens nothing, and the second hide below likewise
  // closes nothing.
  agent.ShowBanner();
  EXPECT_EQ(opened, std::vector<std::string>{"EditorTabletBannerBottom"});
  agent.HideBanner();
  agent.HideBanner();
  EXPECT_EQ(bannerCloses, 1);
  agent.ShowBanner();
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
