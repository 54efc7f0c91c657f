// The win panel's unlock gauge: one step per win stored in the player data, completion when the
// float sum reaches 1 (unlocking the previewed item and starting again from 0), and a saved fill
// past the end.
#include "ui/meta/item_unlock_gauge.h"
#include "meta_fixture.h"

#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"

namespace metatest {
namespace {

// Builds a gauge by hand around a reward that is still locked, and records each end of animation
// as true for a completed gauge or false for a partial fill.
class UnlockGauge : public MetaTest {
 protected:
  UnlockGauge() {
    UnlockableContentInfo skins;
    skins.unlockableContentType = UnlockableContentType::CHARACTER_SKIN;
    // The reward is the last of these three skins, index 2, so unlocking by a wrong default index
    // of 0 would show up.
    for (int i = 0; i < 3; ++i) {
      auto item = std::make_shared<UnlockableContent>();
      item->index = i;
      skins.unlockableContentArray.push_back(item);
    }
    assets.unlockableContentInfoArray = {skins};
    datas.savedDatas().unlockableContentDataList.resize(1);

    using namespace engine::ui;
    engine::Node* root = CreateUiNode(*canvasRoot, "ItemUnlockGauge", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {700, 200});
    // The track is 100 wide, so the bar's width can be read directly as a percentage.
    engine::Node* track = CreateUiNode(*root, "Track", {0.0f, 0.5f}, {0.0f, 0.5f}, {0, 0}, {100, 40});
    engine::Node* bar = CreateUiNode(*track, "Bar", {0.0f, 0.5f}, {0.0f, 0.5f}, {0, 0}, {0, 40});
    engine::Node* glow = CreateUiNode(*track, "Glow", {0.0f, 0.5f}, {0.0f, 0.5f}, {0, 0}, {100, 40});
    engine::Node* percent = CreateUiNode(*root, "Percent", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {200, 60});
    notComplete = CreateUiNode(*root, "Locked", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {60, 60});
    completed = CreateUiNode(*root, "Unlocked", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {60, 60});
    gauge = root->AddComponent<ItemUnlockGauge>();
    gauge->m_parentRectTfm = root->GetComponent<RectTransform>();
    gauge->m_gaugeRectTfm = bar->GetComponent<RectTransform>();
    gauge->m_innerGaugeRawImg = AddImage(*glow, glm::vec4(1.0f));
    gauge->m_completionPercentTxt = AddText(*percent, "", 40, glm::vec4(1.0f));
    gauge->m_notCompleteGOArray = {notComplete};
    gauge->m_completedGOArray = {completed};
    gauge->m_rewardContent = assets.unlockableContentInfoArray[0].unlockableContentArray[2];
    finished = ItemUnlockGauge::onAnimationFinishAction.Subscribe([this](bool done) { results.push_back(done); });
  }

  // One win: prepare, fill, and let every animation end.
  void Win() {
    // Preparing reads the saved fill and works out the target, so it has to come before the
    // animation on every win.
    gauge->SetInstantInitValue(nullptr);
    gauge->AnimateGauge();
    Seconds(gauge->m_gaugeTimer + 2.0f);
  }
  float BarWidth() const { return gauge->m_gaugeRectTfm->sizeDelta().x; }
  std::string Percent() const { return gauge->m_completionPercentTxt->text(); }

  ItemUnlockGauge* gauge = nullptr;
  engine::Node* notComplete = nullptr;
  engine::Node* completed = nullptr;
  std::vector<bool> results;
  // The event is static and its callback writes to results. As the last member, this is destroyed
  // before the vector is.
  engine::Subscription finished;
};

TEST_F(UnlockGauge, PreparingShowsTheSavedFillAtOnce) {
  datas.SetLevelGiftProgression(0.5f);
  // Switched on beforehand, so the check below proves that preparing switches it off again.
  completed->SetActive(true);
  gauge->SetInstantInitValue(nullptr);
  EXPECT_FLOAT_EQ(BarWidth(), 50.0f);
  EXPECT_EQ(Percent(), "50%");
  // A quarter per win, so a saved 0.5 aims for 0.75.
  EXPECT_FLOAT_EQ(gauge->gaugeInc(), 0.25f);
  EXPECT_FLOAT_EQ(gauge->targetProgression(), 0.75f);
  EXPECT_TRUE(notComplete->activeSelf());
  EXPECT_FALSE(completed->activeSelf());
  EXPECT_FLOAT_EQ(gauge->m_innerGaugeRawImg->color().a, 0.0f);
}

TEST_F(UnlockGauge, FourWinsFillAQuarterEachAndTheFourthUnlocksTheItem) {
  struct Step {
    float stored;
    const char* percent;
    bool completed;
  };
  // On the fourth win the stored fill is already back to 0 while the text still reads 100%. The
  // panel keeps showing the full gauge until the next win prepares a new one.
  const Step steps[] = {{0.25f, "25%", false}, {0.5f, "50%", false}, {0.75f, "75%", false}, {0.0f, "100%", true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.percent);
    results.clear();
    Win();
    EXPECT_EQ(results, std::vector<bool>{step.completed});
    EXPECT_FLOAT_EQ(datas.levelGiftProgression(), step.stored);
    EXPECT_EQ(Percent(), step.percent);
    EXPECT_EQ(completed->activeSelf(), step.completed);
    EXPECT_EQ(datas.IsContentUnlocked(UnlockableContentType::CHARACTER_SKIN, 2), step.completed);
  }
  EXPECT_GE(env.recorded.saves, 4) << "every fill asks for a save";
  // The next win starts a new gauge from 0.
  results.clear();
  // Preparing also has to put the completed marker away, as the fourth win left it on.
  Win();
  EXPECT_FLOAT_EQ(datas.levelGiftProgression(), 0.25f);
  EXPECT_FALSE(completed->activeSelf());
}

TEST_F(UnlockGauge, TheFillAnimatesOverTheGaugeTimeWithTheGlow) {
  gauge->SetInstantInitValue(nullptr);
  gauge->AnimateGauge();
  // Partway through the fill, so the bar must be strictly between its start at 0 and its end at
  // 25.
  Seconds(0.5f);
  EXPECT_GT(BarWidth(), 0.0f);
  EXPECT_LT(BarWidth(), 25.0f);
  EXPECT_GT(gauge->m_innerGaugeRawImg->color().a, 0.9f) << "the glow is up while it fills";
  EXPECT_TRUE(results.empty());
  EXPECT_FLOAT_EQ(datas.levelGiftProgression(), 0.0f) << "stored once the fill ends";
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(BarWidth(), 25.0f);
  EXPECT_FLOAT_EQ(gauge->m_innerGaugeRawImg->color().a, 0.0f);
  EXPECT_EQ(results, std::vector<bool>{false});
}

// The float sum decides: thirds reach 1 on the third win; twelfths fall just short on the twelfth.
TEST_F(UnlockGauge, WinsPerCompletionFollowTheFloatSum) {
  struct Case {
    int32_t levels;
    int wins;
  };
  // Twelve steps of one twelfth add up to slightly less than 1 in float, so a thirteenth win is
  // needed. Zero and negative level counts complete on the first win, like a count of 1.
  for (const Case c : {Case{3, 3}, Case{5, 5}, Case{10, 10}, Case{12, 13}, Case{1, 1}, Case{0, 1}, Case{-4, 1}}) {
    SCOPED_TRACE(c.levels);
    // Set before the first win of the case, because preparing takes the step size from it.
    env.config.meta.levelCountToUnlockBonus = c.levels;
    datas.SetLevelGiftProgression(0.0f);
    results.clear();
    int wins = 0;
    // The limit turns a gauge that never completes into a failed expectation instead of an endless
    // loop.
    while (wins < 20) {
      ++wins;
      Win();
      if (!results.empty() && results.back()) break;
    }
    EXPECT_EQ(wins, c.wins);
    EXPECT_FLOAT_EQ(datas.levelGiftProgression(), 0.0f);
  }
}

TEST_F(UnlockGauge, AFillPastTheEndCompletesAtOnceAndNeverDrawsPastTheBar) {
  // Saved under a longer gauge, read under a shorter one.
  datas.SetLevelGiftProgression(0.9f);
  gauge->SetInstantInitValue(nullptr);
  gauge->AnimateGauge();
  Seconds(3.0f);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(BarWidth(), 100.0f);
  EXPECT_EQ(Percent(), "100%");
  EXPECT_FLOAT_EQ(datas.levelGiftProgression(), 0.0f);
  EXPECT_TRUE(datas.IsContentUnlocked(UnlockableContentType::CHARACTER_SKIN, 2));
}

TEST_F(UnlockGauge, PercentsRoundHalvesToEven) {
  // 0.125 is exact in float, so 12.5 is a true tie and goes down to the even 12, where rounding
  // halves up would give 13.
  EXPECT_EQ(ItemUnlockGauge::PercentText(0.125f), "12%");
  EXPECT_EQ(ItemUnlockGauge::PercentText(0.135f), "14%");
  EXPECT_EQ(ItemUnlockGauge::PercentText(1.0f / 3.0f), "33%");
  // Negative fills are clamped, so no minus sign reaches the text.
  EXPECT_EQ(ItemUnlockGauge::PercentText(-0.2f), "0%");
}

}  // namespace
}  // namespace metatest
