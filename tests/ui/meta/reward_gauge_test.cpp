/*
 * Tests the reward gauge, whose cursor sweeps over zones with different multipliers until a press
 * stops it. The zone rules are checked first as plain functions, without a scene. The line gauge
 * is then run frame by frame: the cursor position gives a zone, the zone gives the multiplier, and
 * a change raises the update action that the fixture counts. Further tests cover what lets the
 * sweep start, when the veil shows, and whether the gauge from the builder keeps the array sizes
 * and order that the zone lookup relies on.
 */
#include "ui/meta/reward_gauge_builder.h"
#include "ui/meta/reward_gauge_multiplier.h"
#include "meta_fixture.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "ui/framework/push_button_builder.h"

namespace metatest {
namespace {

TEST(RewardGaugeZones, LineCountsStepsAtOrBelowTheCursorAndArcStepsStrictlyBelowTheRatio) {
  const std::vector<float> lineSteps{-150.0f, -50.0f, 50.0f, 150.0f};
  const std::vector<int> values{2, 3, 5, 3, 2};
  struct Case {
    float x;
    int zone;
    const char* why;
  };
  const Case lineCases[] = {
      {-300.0f, 0, "the start of the sweep"},
      {-150.0f, 1, "exactly on the first step: the upper zone"},
      {-150.1f, 0, "just below the first step"},
      {-50.0f, 2, "on the middle zone's left border: x5"},
      {-50.1f, 1, "just below it: x3"},
      {50.0f, 3, "on the middle zone's right border: already out of it"},
      {150.0f, 4, "on the last step"},
      {300.0f, 4, "the end of the sweep"},
  };
  for (const Case& c : lineCases) {
    SCOPED_TRACE(c.why);
    const int zone = LineRewardGaugeMultiplier::ZoneIndex(lineSteps, c.x);
    EXPECT_EQ(zone, c.zone);
    EXPECT_EQ(values[zone], values[c.zone]);
  }
  const std::vector<float> ratioSteps{0.2f, 0.4f, 0.6f, 0.8f};
  const Case arcCases[] = {
      {0.0f, 0, "ratio 0"},
      {0.4f, 1, "exactly on a step: the lower zone"},
      {0.41f, 2, "just above it"},
      {0.8f, 3, "on the last step"},
      {1.0f, 4, "ratio 1"},
  };
  for (const Case& c : arcCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ArcRewardGaugeMultiplier::ZoneIndex(ratioSteps, c.x), c.zone);
  }
}

// A line gauge as authored in the game's edge cases: x0 = -300, steps -150, -50, 50, 150 and
// multipliers 2, 3, 5, 3, 2, with its two multiply buttons.
class LineGaugeTest : public MetaTest {
 protected:
  LineGaugeTest() {
    // With the free multiply off, the sweep depends on the button, which is what most of these
    // tests need.
    env.config.application.enableFakeRV = false;
    engine::Node* root = engine::ui::CreateUiNode(*canvasRoot, "Gauge", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {700, 100});
    // The node stays inactive until the cursor, steps, multipliers and button are wired, so
    // activation finds the arrays filled.
    root->SetActive(false);
    engine::Node* cursor = engine::ui::CreateUiNode(*root, "Cursor", glm::vec2(0.5f), glm::vec2(0.5f), {-300.0f, 0.0f});
    veil = engine::ui::CreateUiNode(*root, "Veil");
    veil->SetActive(false);
    gauge = root->AddComponent<LineRewardGaugeMultiplier>();
    gauge->m_cursorRectTfm = cursor->GetComponent<engine::ui::RectTransform>();
    for (int i = 0; i < 5; ++i) {
      engine::Node* label = engine::ui::CreateUiNode(*root, "Label" + std::to_string(i));
      gauge->m_multiplierTextRectArray.emplace_back(label->GetComponent<engine::ui::RectTransform>());
    }
    gauge->m_xPosStepValuesArray = {-150.0f, -50.0f, 50.0f, 150.0f};
    gauge->m_multiplierValueArray = {2, 3, 5, 3, 2};
    gauge->m_activeGOArray.emplace_back(cursor);
    gauge->m_blackVeilGOArray.emplace_back(veil);
    rv = CreatePushButton(*canvasRoot, "RVMultiplyCollectBtn", {0, -300}, {300, 120}, "CLAIM");
    gauge->m_RV_PushBtn = rv;
    // Counts the changes of multiplier, which tells an update per zone from an update per frame.
    gauge->onMultiplierUpdateAction.AddListener([this] { ++updates; });
    root->SetActive(true);
  }

  LineRewardGaugeMultiplier* gauge = nullptr;
  PushButton* rv = nullptr;
  engine::Node* veil = nullptr;
  int updates = 0;
};

TEST_F(LineGaugeTest, TheMultiplierChangesOnlyWhenTheZoneDoesAndStaysWhereThePressStopsIt) {
  gauge->StartCursorLoop();
  Frames(1);
  EXPECT_TRUE(gauge->isLooping());
  EXPECT_EQ(updates, 1) << "the first frame takes the zone under the cursor";
  EXPECT_EQ(gauge->currentMultiplier, 2);
  // One crossing (0.9 s) passes the four steps: four more changes, not one per frame.
  Seconds(0.85f);
  // One update for the first zone plus four for the steps crossed, as the multiplier goes 2, 3, 5,
  // 3, 2.
  EXPECT_EQ(updates, 5);
  EXPECT_GT(gauge->cursorX(), 150.0f);
  EXPECT_EQ(gauge->currentMultiplier, 2);
  // Back to the middle zone, then the press.
  Seconds(0.45f);
  gauge->StopLoopOnClick();
  const float stoppedAt = gauge->cursorX();
  // The zone is worked out from where the cursor really stopped, so the check does not depend on
  // how the waits round to frames.
  const int zone = LineRewardGaugeMultiplier::ZoneIndex(gauge->m_xPosStepValuesArray, stoppedAt);
  EXPECT_EQ(gauge->currentMultiplier, gauge->m_multiplierValueArray[zone]);
  const int updatesAtStop = updates;
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(gauge->cursorX(), stoppedAt) << "the cursor stays where it stopped";
  EXPECT_EQ(gauge->currentMultiplier, gauge->m_multiplierValueArray[zone]);
  EXPECT_EQ(updates, updatesAtStop);
  // SetCursorMovement(true) would otherwise set the cursor going again; the clicked flag has to
  // win over it.
  gauge->alreadyClicked = true;
  gauge->SetCursorMovement(true);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(gauge->cursorX(), stoppedAt) << "a pressed gauge does not resume";
}

TEST_F(LineGaugeTest, ThePressPaysTheZoneTheCursorStandsOnAfterTheSweepMovedItPastTheFramesCheck) {
  gauge->StartCursorLoop();
  Frames(1);
  ASSERT_EQ(gauge->currentMultiplier, 2);
  // The sweep moved the cursor after this frame's zone check, onto the middle zone.
  gauge->m_cursorRectTfm->SetAnchoredPosition({0.0f, 0.0f});
  gauge->StopLoopOnClick();
  EXPECT_EQ(gauge->currentMultiplier, 5) << "the highlighted, paid zone is the one under the cursor";
}

TEST_F(LineGaugeTest, WaitsForAnInteractableButtonUnlessTheFreeMultiplyIsStillToBeUsed) {
  rv->SetIsInteractable(false);
  gauge->StartCursorLoop();
  Seconds(0.5f);
  EXPECT_FALSE(gauge->isLooping()) << "no usable multiply button: the cursor waits";
  // The waiting start is still pending, so the sweep begins within two frames without a second
  // StartCursorLoop.
  rv->SetIsInteractable(true);
  Frames(2);
  EXPECT_TRUE(gauge->isLooping());

  // Ends the sweep from the first half, so that the second start is judged from rest. The free
  // multiply must be enabled in the configuration and still unused in the player data.
  gauge->ResetCursor();
  rv->SetIsInteractable(false);
  env.config.application.enableFakeRV = true;
  datas.SetFakeRVclaimMultiplierUsed(false);
  gauge->StartCursorLoop();
  Frames(1);
  EXPECT_TRUE(gauge->isLooping()) << "the free multiply starts the sweep at once, whatever the buttons";
}

// The first argument of OnRVMultiplyInteractableChange is whether the button is usable, the second
// forces the change through. The forced look suppresses the veil for an ordinary change but yields
// to a forced one.
TEST_F(LineGaugeTest, TheForcedLookKeepsTheVeilAwayWhenTheButtonTurnsNonInteractable) {
  gauge->OnRVMultiplyInteractableChange(false, false);
  EXPECT_TRUE(veil->activeSelf()) << "not usable: the veil shows";
  gauge->OnRVMultiplyInteractableChange(true, false);
  EXPECT_FALSE(veil->activeSelf());

  gauge->SetForceBlackVeilInvisible(true);
  EXPECT_TRUE(rv->ForceBlackVeilInvisible()) << "passed to the shown button";
  gauge->OnRVMultiplyInteractableChange(false, false);
  EXPECT_FALSE(veil->activeSelf()) << "forced: a non-interactable button does not veil the gauge";
  gauge->OnRVMultiplyInteractableChange(false, true);
  EXPECT_TRUE(veil->activeSelf()) << "a forced change still applies";
}

TEST_F(MetaTest, TheBuiltLineGaugeHasOneMoreMultiplierThanStepsAndSweepsSymmetrically) {
  LineRewardGaugeMultiplier* gauge = CreateLineRewardGauge(*canvasRoot);
  // ZoneIndex returns the number of steps itself when the cursor is past the last one, so the
  // multipliers need one entry more than the steps to keep that index in range.
  EXPECT_EQ(gauge->m_multiplierValueArray.size(), gauge->m_xPosStepValuesArray.size() + 1);
  EXPECT_EQ(gauge->m_multiplierTextRectArray.size(), gauge->m_multiplierValueArray.size());
  EXPECT_FLOAT_EQ(gauge->cursorXPoses()[0], -gauge->cursorXPoses()[1]);
  // Ascending steps make the zone numbers run from left to right, in the order of the multipliers
  // and their labels.
  EXPECT_TRUE(std::is_sorted(gauge->m_xPosStepValuesArray.begin(), gauge->m_xPosStepValuesArray.end()));
  // The middle of the bar pays the most.
  EXPECT_EQ(gauge->m_multiplierValueArray[LineRewardGaugeMultiplier::ZoneIndex(gauge->m_xPosStepValuesArray, 0.0f)], 5);
}

}  // namespace
}  // namespace metatest
