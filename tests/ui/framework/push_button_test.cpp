// Push button: the click pipeline, press feedback, repeat while held, the interactable state and
// the black veil, ad-button mode and the animated counter. Pointers go through the canvas event
// system at the centre of the named button.
#include "ui/framework/push_button.h"

#include "ui/support/ui_env.h"
#include "platform/analytics/engine_analytics_service.h"
#include "platform/analytics/mobile_analytics_sdk.h"
#include "services/analytics/analytics_manager.h"
#include "ui/framework/framework_builders.h"
#include "ui/framework/push_button_builder.h"
#include "support/scratch_preferences.h"
#include "ui/framework/ui_fixture.h"

#include <cmath>

namespace uitest {
namespace {

using testsupport::LogLines;
using engine::ui::PointerPhase;

// Drives push buttons in a canvas scene through pointer events and checks the clicks, sounds,
// haptics, analytics rows, graphic scale and veil that result. The base fixture builds its
// environment from a GameConfig, connects analytics and makes the canvas. Derived fixtures switch
// ads on or off, or prepare a button that repeats or counts. Tests press and release by node name,
// let time pass through env, then read the shared clicks list and env.recorded. A button must be
// in the scene under its name before it can be tapped.
GameConfig AdsConfig(bool enableAds) {
  GameConfig config;
  config.application.enableAds = enableAds;
  return config;
}

class PushButtonTest : public ::testing::Test {
 protected:
  // The config reaches env during construction, before SetUp runs and before a button exists. A
  // derived fixture that needs other settings has to pass them through its constructor; its SetUp
  // would be too late.
  explicit PushButtonTest(GameConfig config = {}) : env(config) {}
  void SetUp() override {
    AnalyticsManager::Connect(&analytics, &sdk);
    // MakeButton hangs its buttons on this root, so a derived SetUp must call this one before it
    // makes any.
    root = engine::ui::CreateCanvasNode(env.scene(), "UI");
    root->GetComponent<engine::ui::Canvas>()->screenSizeOverride = {1080, 1920};
  }
  void TearDown() override {
    events.Reset();
    // Runs while the services still exist: gtest calls TearDown before it destroys the fixture,
    // and the manager was handed pointers to two of its members.
    AnalyticsManager::Disconnect();
  }

  PushButton* MakeButton(const std::string& name, PushButtonStyle style = {}) {
    PushButton* button = CreatePushButton(*root, name, {0.0f, 0.0f}, {420.0f, 160.0f}, name, style);
    // The name is captured by value because the listener outlives this call. Clicks of all buttons
    // made here land in one list, told apart by that name.
    button->onClick.AddListener([this, name] { clicks.push_back(name); });
    return button;
  }
  // The node is dereferenced unchecked, so the name must exist. CentreOf updates the canvas first,
  // so a button can be found even if no frame has run since it was made.
  glm::vec2 At(const std::string& name) { return CentreOf(*env.scene().FindNode(name)); }
  void Press(const std::string& name) { events.Process({0, At(name), PointerPhase::Began}); }
  void Release(const std::string& name) { events.Process({0, At(name), PointerPhase::Ended}); }
  void Tap(const std::string& name) {
    Press(name);
    Release(name);
  }
  // Goes through the skin, so the button must have one; the test without a skin reads the scale
  // from its own shape node instead.
  static float ScaleOf(const PushButton* button) { return button->Skin()->m_graphicTfm->localScale().x; }
  static bool VeilShown(const PushButton* button) { return button->Skin()->IsVeiled(); }

  uitest::UIEnv env;
  // Declared before the two services that take paths inside it, so the folder is constructed
  // before them and destroyed after them.
  testsupport::TempFolder analyticsFolder;
  engine::EngineAnalyticsService analytics{analyticsFolder.File("analytics.db"), [] { return 1.0; }};
  engine::MobileAnalyticsSdk sdk{analyticsFolder.File("events.jsonl"), [] { return 1.0; }};
  engine::ui::EventSystem events;
  engine::Node* root = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(PushButtonTest, ATapRunsSoundThenHandlersThenAnalyticsThenTheSelectionHaptic) {
  PushButton* button = MakeButton("Play");
  env.Frames(1);
  size_t soundsSeenByHandler = 0;
  // The start values 0 and 99 differ from the expected 1 and 0, so a handler that never ran fails
  // both checks below.
  size_t rowsSeenByHandler = 99;
  // The order can be seen from inside the click: once Tap has returned, the sound and the
  // analytics row both exist and no longer tell which came first.
  button->onClick.AddListener([&] {
    soundsSeenByHandler = env.recorded.sounds.size();
    rowsSeenByHandler = analytics.ReadAll().size();
  });
  LogLines log;
  Tap("Play");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
  EXPECT_EQ(soundsSeenByHandler, 1u) << "the click sound plays first";
  EXPECT_EQ(rowsSeenByHandler, 0u) << "analytics come after the handlers";
  EXPECT_EQ(env.recorded.sounds, (std::vector<std::string>{"click"}));
  EXPECT_EQ(env.recorded.haptics, (std::vector<std::string>{"direct:0"})) << "Selection, not rate-limited";
  const auto rows = analytics.ReadAll();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "button_clicked");
  EXPECT_EQ(rows[0].propertiesJson, R"({"button_name":"Play"})");
  EXPECT_EQ(log.Count(engine::log::Level::Info, "BOUNCE"), 1);
}

TEST_F(PushButtonTest, PressSquashesTheGraphicAndTheClickBouncesItPastOneAndBack) {
  PushButton* button = MakeButton("Play");
  env.Frames(1);
  Press("Play");
  env.Seconds(0.1f);
  EXPECT_NEAR(ScaleOf(button), 0.85f, 1e-3f);
  Release("Play");
  float highest = 0.0f;
  // Sampled frame by frame because the bounce passes its peak and settles within these 20 frames,
  // a third of a second. A single look at the end would find 1.0 and miss the rise to 1.1.
  for (int frame = 0; frame < 20; ++frame) {
    env.Frames(1);
    highest = std::max(highest, ScaleOf(button));
  }
  EXPECT_NEAR(highest, 1.1f, 0.02f);
  EXPECT_NEAR(ScaleOf(button), 1.0f, 1e-4f);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PushButtonTest, ReducedMotionKeepsThePressButDropsEveryBounce) {
  testsupport::ScratchPreferences preferences;
  env.datas.SetReducedMotion(true);
  PushButton* button = MakeButton("Play");
  env.Frames(1);
  Press("Play");
  env.Seconds(0.1f);
  EXPECT_NEAR(ScaleOf(button), 0.85f, 1e-3f) << "the press still answers the finger";
  Release("Play");
  float highest = 0.0f;
  for (int frame = 0; frame < 20; ++frame) {
    env.Frames(1);
    highest = std::max(highest, ScaleOf(button));
  }
  // This bound alone would also hold for a graphic stuck at 0.85; the next check proves that it
  // came back to full size.
  EXPECT_LE(highest, 1.0f + 1e-4f) << "no overshoot on release";
  EXPECT_NEAR(ScaleOf(button), 1.0f, 1e-4f);
  EXPECT_EQ(clicks.size(), 1u);

  button->SetIsLoopBouncing(true);
  // 60 frames are one second, while the ordinary loop bounce is already visible after 0.6 s in the
  // idle bounce test. Each frame is checked, since a bounce could come and go between two distant
  // samples.
  for (int frame = 0; frame < 60; ++frame) {
    env.Frames(1);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f) << "no idle bounce, frame " << frame;
  }
}

TEST_F(PushButtonTest, ANonInteractableButtonSwallowsTapsWithoutAnyFeedbackAndShowsTheVeil) {
  PushButton* button = MakeButton("Play");
  // Keeps each notification with its value and order, so a missing, repeated or swapped one shows
  // in the final comparison.
  std::vector<bool> told;
  button->onInteractableChangeAction = [&](bool interactable) { told.push_back(interactable); };
  env.Frames(1);
  EXPECT_FALSE(VeilShown(button));

  button->SetIsInteractable(false);
  EXPECT_FALSE(button->isInteractable());
  EXPECT_TRUE(VeilShown(button));
  Press("Play");
  env.Seconds(0.1f);
  Release("Play");
  env.Seconds(0.2f);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(env.recorded.sounds.empty());
  EXPECT_TRUE(env.recorded.haptics.empty());
  EXPECT_TRUE(analytics.ReadAll().empty());
  EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f) << "no squash either";

  button->SetIsInteractable(true);
  EXPECT_FALSE(VeilShown(button));
  Tap("Play");
  // One click in total: the tap made while the button was off was dropped, not kept for later.
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST_F(PushButtonTest, AGroupAboveThatRefusesInteractionBlocksTheButton) {
  PushButton* button = MakeButton("Play");
  env.Frames(1);
  // The group joins the root after the button was made, so the button has to take account of
  // ancestors as they are when the tap comes, not as they were at creation.
  auto* group = root->AddComponent<engine::ui::CanvasGroup>();
  group->SetInteractable(false);
  Tap("Play");
  EXPECT_TRUE(clicks.empty());
  group->SetInteractable(true);
  Tap("Play");
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(button->isInteractable());
}

// Holds a repeating button with 30 ms frames. Neither the 0.5 s delay nor the 0.1 s period is a
// whole number of such frames, so each repeat falls in the first frame past its time and the tests
// count in frames.
class RepeatTest : public PushButtonTest {
 protected:
  void SetUp() override {
    PushButtonTest::SetUp();
    env.driver->SetFrameSeconds(0.03f);
    button = MakeButton("Plus");
    button->m_repeatOnHold = true;
    button->m_holdDelay = 0.5f;
    button->m_holdFrequency = 0.1f;
    env.Frames(1);
  }
  // Frames (counted from the press) in which a click happened.
  std::vector<int> HoldFor(int frames) {
    std::vector<int> clickFrames;
    // The pointer is still down when this returns, so the caller decides how the hold ends. Frame
    // 1 is the first frame after the press.
    Press("Plus");
    for (int frame = 1; frame <= frames; ++frame) {
      const size_t before = clicks.size();
      env.Frames(1);
      if (clicks.size() > before) clickFrames.push_back(frame);
    }
    return clickFrames;
  }
  PushButton* button = nullptr;
};

TEST_F(RepeatTest, ALongPressRepeatsFromTheDelayThenEveryPeriodAndReleaseStopsIt) {
  // 30 ms frames: the delay is reached in frame 17 (0.51 s), then a repeat every 4 frames (0.12 s,
  // the first frame past 0.1 s).
  EXPECT_EQ(HoldFor(33), (std::vector<int>{17, 21, 25, 29, 33}));
  EXPECT_TRUE(button->isHolding());
  Release("Plus");
  // Five repeats and the click of the release make six.
  EXPECT_EQ(clicks.size(), 6u) << "the release still clicks";
  EXPECT_FALSE(button->isHolding());
  env.Seconds(1.0f);
  EXPECT_EQ(clicks.size(), 6u);
  EXPECT_EQ(env.recorded.sounds.size(), 6u) << "every repeat runs the whole pipeline";
}

TEST_F(RepeatTest, HoldingEndsWhenTheButtonStopsBeingInteractable) {
  // 20 frames are 0.6 s: past the first repeat in frame 17 and short of the second in frame 21, so
  // one click comes before the change.
  EXPECT_EQ(HoldFor(20).size(), 1u);
  button->SetIsInteractable(false);
  EXPECT_FALSE(button->isHolding());
  // The pointer is still down. A hold that went on would add about eight clicks in this second,
  // one every 0.12 s.
  env.Seconds(1.0f);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(RepeatTest, HoldingEndsWhenTheButtonIsDisabled) {
  // 5 frames are 0.15 s, well inside the 0.5 s delay, so there is no click yet. The full second
  // after the button is enabled again would reach the delay if the hold had survived.
  HoldFor(5);
  button->node().SetActive(false);
  EXPECT_FALSE(button->isHolding());
  button->node().SetActive(true);
  env.Seconds(1.0f);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(PushButtonTest, ForcedInteractableLookKeepsTheVeilAwayAndTellsNoListener) {
  PushButton* button = MakeButton("Play");
  env.Frames(1);
  button->SetIsInteractable(false);
  int told = 0;
  // Attached after the button was switched off, so that first change is not counted.
  button->onInteractableChangeAction = [&](bool) { ++told; };
  button->SetForceBlackVeilInvisible(true);
  EXPECT_FALSE(VeilShown(button));
  EXPECT_FALSE(button->isInteractable()) << "only the look changes";
  Tap("Play");
  EXPECT_TRUE(clicks.empty());
  button->SetIsInteractable(true);
  // Leaves the button off again, which the last part needs: lifting the forced look must then
  // bring the veil back.
  button->SetIsInteractable(false);
  EXPECT_FALSE(VeilShown(button)) << "state changes keep the interactable look";
  EXPECT_EQ(told, 0);

  button->SetForceBlackVeilInvisible(false);
  EXPECT_TRUE(VeilShown(button));
  // The one call comes from lifting the forced look; the two changes made under it are not
  // reported afterwards one by one.
  EXPECT_EQ(told, 1);
}

TEST_F(PushButtonTest, TheIdleLoopBounceStopsAtScaleOneWhenTheButtonIsDisabled) {
  PushButton* button = MakeButton("Play");
  env.Frames(1);
  button->SetIsLoopBouncing(true);
  env.Seconds(0.6f);  // past the start delay, inside the punch
  // Measures the distance from 1 in either direction, because the punch may be above or below it
  // at this moment.
  EXPECT_GT(std::abs(ScaleOf(button) - 1.0f), 1e-3f);
  button->SetIsInteractable(false);
  // No frame passes after the switch, so the scale has to be reset inside the call, not eased
  // back.
  EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f);
  env.Seconds(3.0f);
  EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f);
}

TEST_F(PushButtonTest, APressableFaceGoesDownOnPressAndRisesOnRelease) {
  PushButtonStyle style;
  style.pressableFace = true;
  PushButton* button = MakeButton("Play", style);
  env.Frames(1);
  auto* face = button->Skin()->m_pressableMovingPartRectTfm.get();
  // x holds the raised height of the face and y the pressed one.
  const glm::vec2 upDown = button->Skin()->m_pressablePartYPosesUpDown;
  ASSERT_NE(face, nullptr);
  EXPECT_FLOAT_EQ(face->anchoredPosition().y, upDown.x);
  Press("Play");
  // The face drops within the press itself, as no frame has run. The rise is animated, so it gets
  // 0.4 s and a tolerance.
  EXPECT_FLOAT_EQ(face->anchoredPosition().y, upDown.y);
  Release("Play");
  env.Seconds(0.4f);
  EXPECT_NEAR(face->anchoredPosition().y, upDown.x, 1e-3f);
}

TEST_F(PushButtonTest, WithoutASkinTheBounceOnlyRectangleSquashesOnRealTime) {
  engine::Node* node = engine::ui::CreateUiNode(*root, "Plain", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {300, 120});
  engine::Node* shape = engine::ui::CreateStretchedNode(*node, "Shape");
  engine::ui::AddImage(*shape, glm::vec4(1.0f), 30.0f);
  auto* button = node->AddComponent<PushButton>();
  // With no skin the button must be told what to squash. The shape is a child, so scaling it
  // leaves the node that carries the button and its hitbox at full size.
  button->m_bounceOnlyRect = shape->GetComponent<engine::ui::RectTransform>();
  button->SetupHitbox();
  button->onClick.AddListener([this] { clicks.push_back("Plain"); });
  env.Frames(1);
  // An animation on scaled time would stand still at zero and leave the shape at 1.0, so reaching
  // 0.85 below proves that real time drives it.
  engine::Time::Get().timeScale = 0.0f;  // as while an advertisement shows
  Press("Plain");
  env.Seconds(0.1f);
  EXPECT_NEAR(shape->localScale().x, 0.85f, 1e-3f);
  Release("Plain");
  env.Seconds(0.3f);
  EXPECT_NEAR(shape->localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(clicks.size(), 1u);
  // The time scale is shared by the whole process, so later tests would inherit zero. The checks
  // above are EXPECTs, which do not return early, so this is reached even when one fails.
  engine::Time::Get().timeScale = 1.0f;
}

TEST_F(PushButtonTest, TheHitboxIsATransparentTapTargetStretchedOverTheButtonAndLast) {
  PushButton* button = MakeButton("Play");
  engine::Node& node = button->node();
  engine::Node* hitbox = node.child(node.childCount() - 1);
  EXPECT_EQ(hitbox->name(), "Hitbox");
  auto* image = hitbox->GetComponent<engine::ui::Image>();
  ASSERT_NE(image, nullptr);
  // Zero alpha makes the image invisible, while raycastTarget keeps it open to pointers.
  EXPECT_EQ(image->color().a, 0.0f);
  EXPECT_TRUE(image->raycastTarget);
  auto* rect = hitbox->GetComponent<engine::ui::RectTransform>();
  // Anchors at 0 and 1 with a zero sizeDelta give the hitbox its parent's size, so it follows the
  // button when that is resized.
  EXPECT_EQ(rect->anchorMin(), glm::vec2(0.0f));
  EXPECT_EQ(rect->anchorMax(), glm::vec2(1.0f));
  EXPECT_EQ(rect->sizeDelta(), glm::vec2(0.0f));
  EXPECT_EQ(button->SetupHitbox(), hitbox) << "authoring again reuses it";
  EXPECT_EQ(node.childCount(), 2u);
}

TEST_F(PushButtonTest, InvokeOnClickRunsHandlersWithoutTheClickEffects) {
  PushButton* button = MakeButton("Play");
  button->InvokeOnClick();
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(env.recorded.sounds.empty());
  EXPECT_TRUE(analytics.ReadAll().empty());
  button->ResetOnClick();
  // The reset also removed the fixture's own listener, so the count stays at 1.
  button->InvokeOnClick();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PushButtonTest, TheProcessingPopupSwallowsTapsOnTheButtonsUnderIt) {
  MakeButton("Play");
  ProcessingPopup* processing = CreateProcessingPopup(*root);
  EXPECT_FALSE(processing->node().activeSelf()) << "created hidden";
  processing->node().SetActive(true);
  Tap("Play");
  EXPECT_TRUE(clicks.empty());
  processing->node().SetActive(false);
  // The same tap works once the popup is hidden, which shows that the first one was stopped by the
  // popup and did not just miss.
  Tap("Play");
  EXPECT_EQ(clicks.size(), 1u);
}

// --- ad-button mode

class AdButtonTest : public PushButtonTest {
 protected:
  // Ads must be on here: with them off an ad button hides itself on its first frame, as
  // AdsDisabledTest shows.
  AdButtonTest() : PushButtonTest(AdsConfig(true)) {}
};

TEST_F(AdButtonTest, WithoutAVideoItIsGreyedAndBecomesInteractableWhenAvailabilityChanges) {
  env.rewardedReady = false;
  PushButton* button = MakeButton("Watch");
  button->SetAdButton(true);
  env.Frames(1);
  EXPECT_FALSE(button->isInteractable());
  EXPECT_TRUE(VeilShown(button));
  Tap("Watch");
  EXPECT_TRUE(clicks.empty());

  env.rewardedReady = true;
  // The flag changes first and the event follows, because the button asks for availability when
  // the event arrives. The other way round it would read the old false.
  env.onRewardedVideoAvailabilityChange.Raise(true);
  EXPECT_TRUE(button->isInteractable());
  EXPECT_FALSE(VeilShown(button));
  Tap("Watch");
  EXPECT_EQ(clicks.size(), 1u);

  env.rewardedReady = false;  // availability is asked again, whatever the event says
  env.onRewardedVideoAvailabilityChange.Raise(true);
  EXPECT_FALSE(button->isInteractable());
}

class AdsDisabledTest : public PushButtonTest {
 protected:
  AdsDisabledTest() : PushButtonTest(AdsConfig(false)) {}
};

TEST_F(AdsDisabledTest, EveryAdButtonHidesItselfOnItsFirstFrame) {
  PushButton* adButton = MakeButton("Watch");
  adButton->m_adButton = true;
  PushButton* plain = MakeButton("Play");
  // Still active after the field is set, so the hiding seen below belongs to the first frame.
  EXPECT_TRUE(adButton->node().activeSelf());
  env.Frames(1);
  EXPECT_FALSE(adButton->node().activeSelf());
  EXPECT_TRUE(plain->node().activeSelf());
}

// --- counter

class CounterTest : public PushButtonTest {
 protected:
  void SetUp() override {
    PushButtonTest::SetUp();
    PushButtonStyle style;
    style.counter = true;
    button = MakeButton("Price", style);
    button->m_useBounceOnUpdateValue = true;
    env.Frames(1);
    button->SetCounterValueInstant(100.0f);
  }
  PushButton* button = nullptr;
};

TEST_F(CounterTest, SmallChangesApplyAtOnceWithABurstAndLargeOnesCountOverTheConfiguredTime) {
  struct Case {
    const char* name;
    float to;
    float time;
    float countSeconds;  // 0: applied at once
  };
  // A time of -1 leaves the choice to the configured defaults. From 100, a change of 3 in either
  // direction is applied at once, while one of 10 is counted.
  const Case cases[] = {
      {"a gain of 3 bursts", 103.0f, -1.0f, 0.0f},
      {"a loss of 3 bursts", 97.0f, -1.0f, 0.0f},
      {"a gain counts over defaultCounterGainTimer", 110.0f, -1.0f, 1.5f},
      {"a loss counts over defaultCounterLooseTimer", 90.0f, -1.0f, 1.0f},
      {"a given time wins", 160.0f, 0.6f, 0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts each case back to 100, so the size of its change does not depend on where the case
    // before it ended.
    button->SetCounterValueInstant(100.0f);
    button->UpdateCounterValue(c.to, "", c.time);
    // CounterValue is the target and changes at once; ShownCounterValue trails it while the count
    // runs.
    EXPECT_EQ(button->CounterValue(), c.to);
    if (c.countSeconds == 0.0f) {
      EXPECT_EQ(button->ValueText(), fmt::format("{}", static_cast<int>(c.to)));
      EXPECT_FALSE(button->isCounting());
      continue;
    }
    EXPECT_TRUE(button->isCounting());
    env.Seconds(c.countSeconds * 0.5f);
    // The count is linear within 5% of the change: going to 110 it must show 105 within 0.5, going
    // to 160 it must show 130 within 3.
    const float halfway = 100.0f + (c.to - 100.0f) * 0.5f;
    EXPECT_NEAR(button->ShownCounterValue(), halfway, std::abs(c.to - 100.0f) * 0.05f);
    env.Seconds(c.countSeconds * 0.5f + 0.05f);
    EXPECT_FALSE(button->isCounting());
    EXPECT_EQ(button->ValueText(), fmt::format("{}", static_cast<int>(c.to)));
  }
}

TEST_F(CounterTest, AnUpdateDuringACountRestartsFromTheValueShown) {
  button->SetCounterValueInstant(0.0f);
  button->UpdateCounterValue(100.0f, "", 1.0f);
  env.Seconds(0.5f);
  // Read rather than assumed to be 50, because the expectation after the second update starts from
  // it.
  const float shown = button->ShownCounterValue();
  ASSERT_NEAR(shown, 50.0f, 5.0f);
  button->UpdateCounterValue(200.0f, "", 1.0f);
  env.Frames(1);
  // One frame of a 150 count over 1 s later: about 52, far from the old target of 100.
  EXPECT_NEAR(std::stof(button->ValueText()), shown + 150.0f / 60.0f, 1.0f) << "no jump to the old target";
  env.Seconds(1.1f);
  EXPECT_EQ(button->ValueText(), "200");
}

TEST_F(CounterTest, TheTextTakesThePrefixAndTheFormat) {
  EXPECT_EQ(PushButton::CounterText(999.9f, "x", true, "0"), "x999") << "truncated to a whole number";
  EXPECT_EQ(PushButton::CounterText(2.5f, "", false, "0.0"), "2.5");
  // With the third argument false the format rounds, 2.6 to 3; with true 999.9 was cut to 999.
  EXPECT_EQ(PushButton::CounterText(2.6f, "", false, "0"), "3");
  EXPECT_EQ(PushButton::CounterText(12399.0f, "+", true, "0"), "+12.3K") << "the currency counters' notation";
}

}  // namespace
}  // namespace uitest
