// The simulated ad screens: the interstitial closes only after its countdown, the rewarded video
// tells whether it was watched to the end, both count real time (the game is frozen under them),
// and a banner keeps its edge free for the interface.
#include "ui/screens/ads/editor_ad_screens.h"

#include "platform/time/time.h"
#include "ui/support/ui_env.h"

#include <gtest/gtest.h>

namespace {

using namespace Tolvek;

class AdScreensTest : public ::testing::Test {
 protected:
  uitest::UIEnv env;
};

TEST_F(AdScreensTest, InterstitialClosesOnlyAfterItsCountdownOnRealTime) {
  int closes = 0;
  engine::Time::Get().timeScale = 0.0f;
  EditorInterstitial* ad = CreateEditorInterstitial(env.scene(), "Placement: I_end_game", 2.0f, [&] { ++closes; });
  engine::Ref<EditorInterstitial> live(ad);
  env.Frames(2);
  EXPECT_EQ(ad->m_label->text(), "Placement: I_end_game");
  EXPECT_FALSE(ad->m_closeAdBtn->node().activeSelf()) << "no close button during the countdown";
  ad->Close();
  EXPECT_EQ(closes, 0) << "it cannot be closed early";
  env.Seconds(1.0f);
  EXPECT_EQ(ad->m_countdownText->text(), "1");
  env.Seconds(1.1f);
  EXPECT_TRUE(ad->m_closeAdBtn->node().activeSelf());
  ad->m_closeAdBtn->InvokeOnClick();
  ad->Close();  // a second close of the same screen reports nothing more
  EXPECT_EQ(closes, 1);
  env.Frames(1);
  EXPECT_FALSE(live) << "the screen is gone";
  engine::Time::Get().timeScale = 1.0f;
}

TEST_F(AdScreensTest, RewardedVideoReportsWhetherItWasWatchedToTheEnd) {
  struct Case {
    const char* name;
    float watch;
    bool skip;
    bool expected;
  } cases[] = {{"skipped at once", 0.1f, true, false}, {"skipped near the end", 2.8f, true, false}, {"watched", 3.2f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> ends;
    EditorRewardedVideo* video =
        CreateEditorRewardedVideo(env.scene(), "Placement: RV_FreeUpgrade", 3.0f, [&](bool watched) { ends.push_back(watched); });
    env.Seconds(c.watch);
    EXPECT_EQ(video->m_closeAdBtn->node().activeSelf(), c.expected) << "the claim button comes at the end";
    EXPECT_EQ(video->m_skipAdBtn->node().activeSelf(), !c.expected);
    if (c.skip) {
      video->m_skipAdBtn->InvokeOnClick();
    } else {
      video->m_closeAdBtn->InvokeOnClick();
    }
    video->Skip();  // a second way out of the same video reports nothing more
    EXPECT_EQ(ends, std::vector<bool>{c.expected});
    env.Frames(1);
  }
}

TEST_F(AdScreensTest, BannersKeepTheirEdgeFreeWhileShown) {
  std::vector<glm::vec2> insets;
  auto subscription = EditorBanner::onInsetChanged.Subscribe([&](glm::vec2 inset) { insets.push_back(inset); });
  EXPECT_EQ(CreateEditorBanner(env.scene(), "EditorNoSuchBanner"), nullptr);
  EditorBanner* bottom = CreateEditorBanner(env.scene(), "EditorPhoneBannerBottom");
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(EditorBanner::currentInset(), glm::vec2(0.0f, 130.0f));
  engine::Destroy(bottom->nodePtr());
  env.Frames(1);
  EXPECT_EQ(EditorBanner::currentInset(), glm::vec2(0.0f));
  EditorBanner* top = CreateEditorBanner(env.scene(), "EditorTabletSmartBannerTop");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(EditorBanner::currentInset(), glm::vec2(150.0f, 0.0f));
  engine::Destroy(top->nodePtr());
  env.Frames(1);
  EXPECT_EQ(insets, (std::vector<glm::vec2>{{0.0f, 130.0f}, {0.0f, 0.0f}, {150.0f, 0.0f}, {0.0f, 0.0f}}));
}

}  // namespace
