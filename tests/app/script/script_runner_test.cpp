// The script runner on a small interface: taps go through the real pointer path (Input, the event
// system, the buttons' own click handling), waits count game time, and every failure says what
// was on screen.
#include "app/script/script_runner.h"

#include "app/engine_systems.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/image.h"
#include "platform/canvas/selectable.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_builder.h"
#include "platform/input/input.h"
#include "platform/scene/headless_driver.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/push_button.h"
#include "ui/framework/push_button_builder.h"
#include "ui/screens/settings_panel.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Tolvek;

// Runs short scripts through ScriptRunner on a headless driver and checks the clicks, touches, log
// and failure text. The fixture makes an empty scene with one canvas; a test adds buttons, panels
// or sliders and calls Run, which parses the text, attaches a new runner to the end-of-frame stage
// and drives frames until it finishes. A test can change the interface between frames through
// beforeFrame. Input and the event system are reached through static calls, so the fixture resets
// them before and after a test. The small classes here supply a UI manager and panels to look up
// by class name.
class ScriptUIManager final : public engine::ComponentBase<ScriptUIManager, AUIManager> {};
class HomePanel final : public engine::ComponentBase<HomePanel, AUIPanel> {};
class StorePanel final : public engine::ComponentBase<StorePanel, AUIPanel> {};

// Records the first touch of every frame (phase and position) during the Update hooks.
class TouchRecorder final : public engine::ComponentBase<TouchRecorder> {
 public:
  std::vector<engine::Touch> touches;

 protected:
  // Frames without a touch add nothing, so front() is the first press of a run and back() the last
  // touch seen, however long the script waited in between.
  void Update() override {
    if (engine::Input::touchCount() > 0) touches.push_back(engine::Input::GetTouch(0));
  }
};

class ScriptRunnerTest : public ::testing::Test {
 public:
  // systems is built from the driver's runtime, so driver has to stay declared before it: members
  // are initialized in the order of declaration.
  ScriptRunnerTest() : systems(driver.runtime(), {}) {
    engine::Input::Reset();
    engine::ui::EventSystem::current().Reset();
    scene = &driver.runtime().LoadEmptyScene("MainScene");
    canvas = engine::ui::CreateCanvasNode(*scene, "UI");
  }
  ~ScriptRunnerTest() override {
    engine::ui::EventSystem::current().Reset();
    engine::Input::Reset();
  }

  // A platform button at a point of the 1080x1920 canvas (from its centre), counting its clicks.
  engine::ui::Button* AddButton(const std::string& name, const std::string& label, glm::vec2 at, engine::Node* parent = nullptr) {
    engine::Node* node = engine::ui::CreateUiNode(parent ? *parent : *canvas, name, glm::vec2(0.5f), glm::vec2(0.5f), at,
                                                  {400.0f, 160.0f});
    auto* face = engine::ui::AddImage(*node, glm::vec4(0.3f, 0.6f, 0.9f, 1.0f), 20.0f);
    auto* button = node->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(face);
    // The name is captured by value, as the parameter is a reference that may be gone when the
    // click comes. Clicks land in the fixture's list in the order they happen.
    button->onClick.AddListener([this, name] { clicks.push_back(name); });
    if (!label.empty()) {
      engine::Node* text = engine::ui::CreateStretchedNode(*node, "Label");
      // The label lies over the whole button, so it must not take part in hit testing; the touch
      // is meant to reach the face image of the button below it.
      engine::ui::AddText(*text, label, 48.0f, glm::vec4(1.0f), true)->raycastTarget = false;
    }
    return button;
  }

  // Runs the script until it ends (at most `maxSeconds` of game time).
  ScriptRunner& Run(const std::string& script, ScriptRunnerOptions options = {}, float maxSeconds = 120.0f) {
    auto parsed = ParseScript(script, "test.td");
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and this method has
    // to return a reference.
    EXPECT_EQ(parsed.error, "");
    options.out = &out;
    options.quitWhenDone = false;
    // This destroys the runner of the previous call. A reference returned by an earlier Run must
    // not be used after the next one, so tests check each result before they run another script.
    runner = std::make_unique<ScriptRunner>(std::move(parsed.steps), std::move(options));
    driver.runtime().AddStage(engine::FramePhase::EndOfFrame, runner.get());
    // The limit is a number of frames fixed in advance. The loop therefore ends even when
    // timeScale is 0 and Seconds() no longer moves.
    const int frames = static_cast<int>(maxSeconds / driver.frameSeconds());
    for (int i = 0; i < frames && !runner->finished(); ++i) {
      // Called before the frame is run, so a change made here is in place for that frame and for
      // the runner at its end. The hook stays set for later Runs in the same test.
      if (beforeFrame) beforeFrame(Seconds());
      driver.RunFrame();
    }
    // The runtime was given a raw pointer, so the stage has to be removed before the next Run
    // replaces the runner.
    driver.runtime().RemoveStage(engine::FramePhase::EndOfFrame, runner.get());
    return *runner;
  }
  // Scaled game time, which keeps running across several Runs and scene loads in one test. Later
  // checks therefore compare with a start value taken just before.
  float Seconds() { return static_cast<float>(driver.runtime().time().time); }

  engine::HeadlessDriver driver;
  EngineSystems systems;
  engine::Scene* scene = nullptr;
  engine::Node* canvas = nullptr;
  std::vector<std::string> clicks;
  std::function<void(float seconds)> beforeFrame;
  // Collects the logs of all Runs in a test until a test clears it. It is declared before runner,
  // which holds a pointer to it, so the runner is destroyed first.
  std::ostringstream out;
  std::unique_ptr<ScriptRunner> runner;
};

// The first step matches a node name. The second matches a label: play finds "PLAY!", so neither
// case nor the exclamation mark counts.
TEST_F(ScriptRunnerTest, TapsAButtonByItsNodeNameOrItsLabelThroughThePointer) {
  AddButton("startBtn", "START", {0.0f, 300.0f});
  AddButton("MainButton", "PLAY!", {0.0f, -300.0f});
  TouchRecorder* touches = scene->CreateNode("Touches")->AddComponent<TouchRecorder>();

  ScriptRunner& result = Run("tap startBtn\ntap play\n");
  ASSERT_TRUE(result.passed()) << out.str();
  EXPECT_EQ(clicks, (std::vector<std::string>{"startBtn", "MainButton"}));
  // The press arrived as a touch at the button's place on the 540x960 screen (canvas scale 0.5).
  ASSERT_FALSE(touches->touches.empty());
  EXPECT_EQ(touches->touches.front().phase, engine::TouchPhase::Began);
  EXPECT_NEAR(touches->touches.front().position.x, 270.0f, 0.5f);
  // Canvas y 300 above the centre becomes 150 screen pixels at scale 0.5, and 480 + 150 = 630.
  // Screen y grows upwards here.
  EXPECT_NEAR(touches->touches.front().position.y, 480.0f + 150.0f, 0.5f);
  const std::string log = out.str();
  EXPECT_NE(log.find("line 1: tap startBtn\n  tapped startBtn \"START\" at (270, 630)"), std::string::npos) << log;
  EXPECT_NE(log.find("line 2: tap play\n  tapped MainButton \"PLAY!\""), std::string::npos) << log;
  EXPECT_NE(log.find("script: 2 steps passed"), std::string::npos) << log;
  EXPECT_EQ(result.exitCode(), 0);
}

// The first tap finds the button by its label and the second by its node name. A total of exactly
// 2 shows that both arrive and neither is counted twice.
TEST_F(ScriptRunnerTest, APushButtonIsTappedTheSameWay) {
  int clicked = 0;
  PushButton* button = CreatePushButton(*canvas, "boomButton", {0.0f, -600.0f}, {500.0f, 180.0f}, "BOOM");
  button->onClick.AddListener([&] { ++clicked; });
  ASSERT_TRUE(Run("tap BOOM\ntap boomButton\n").passed()) << out.str();
  EXPECT_EQ(clicked, 2);
}

TEST_F(ScriptRunnerTest, WaitsForAButtonToAppearAndToStopMoving) {
  engine::ui::Button* late = AddButton("nextBtn", "NEXT", {0.0f, 0.0f});
  late->node().SetActive(false);
  auto* rect = late->node().GetComponent<engine::ui::RectTransform>();
  float clickedAt = -1.0f;
  late->onClick.AddListener([&] { clickedAt = Seconds(); });
  // Shown after 2 s, then sliding in until 3 s: a tap waits for it to settle.
  beforeFrame = [&](float seconds) {
    if (seconds >= 2.0f) late->node().SetActive(true);
    // The button moves 300 canvas units a second: it stands at y 300 when it appears at 2 s and
    // reaches 0 at 3 s, where max holds it. A tap made as soon as the button is visible would come
    // a second too early.
    rect->SetAnchoredPosition({0.0f, std::max(0.0f, 3.0f - seconds) * 300.0f});
  };
  ASSERT_TRUE(Run("tap nextBtn\n").passed()) << out.str();
  EXPECT_GT(clickedAt, 3.0f);
  EXPECT_LT(clickedAt, 3.5f);
  EXPECT_NE(out.str().find("after 3.0"), std::string::npos) << out.str();
}

TEST_F(ScriptRunnerTest, ATapThatCannotBeMadeFailsNamingTheCandidates) {
  struct Case {
    const char* what;
    std::function<void(ScriptRunnerTest&)> build;
    const char* script;
    const char* message;
    float failsAfter;  // game seconds
  };
  // Each case builds its own buttons and gives a part of the failure text. The last one fails
  // after 0 s, not 10: with two equal matches the step stops at once instead of waiting. Its
  // positions follow from the canvas scale of 0.5: x -300 becomes 270 - 150 = 120 and x 300
  // becomes 420.
  const Case cases[] = {
      {"nothing matches: after 10 s, the visible buttons are named",
       [](ScriptRunnerTest& t) {
         t.AddButton("startBtn", "START", {0.0f, 300.0f});
         t.AddButton("shopBtn", "", {0.0f, -300.0f})->node().SetActive(false);
       },
       "tap settingsBtn",
       "no button \"settingsBtn\" could be tapped within 10 s; no button is named or labelled so; visible buttons: "
       "startBtn \"START\"",
       10.0f},
      {"hidden and locked matches are listed with their state",
       [](ScriptRunnerTest& t) {
         t.AddButton("homeBtn", "HOME", {0.0f, 300.0f})->node().SetActive(false);
         t.AddButton("noAdsBtn", "NO ADS", {0.0f, 0.0f})->SetInteractable(false);
       },
       "tap-any homeBtn noAdsBtn",
       "none of homeBtn, noAdsBtn could be tapped within 10 s; matching: homeBtn \"HOME\" (hidden), noAdsBtn \"NO ADS\" "
       "(not interactable); no other button is visible",
       10.0f},
      {"a button under a click blocker is covered",
       [](ScriptRunnerTest& t) {
         t.AddButton("startBtn", "START", {0.0f, 0.0f});
         engine::Node* blocker = engine::ui::CreateStretchedNode(*t.canvas, "Blocker");
         // Alpha 0 makes the blocker invisible, yet it still catches the touch, and the failure
         // has to name it.
         engine::ui::AddImage(*blocker, glm::vec4(0.0f));
       },
       "tap startBtn",
       "no button \"startBtn\" could be tapped within 10 s; matching: startBtn \"START\" (covered by \"Blocker\")", 10.0f},
      {"a faded-out group hides its buttons",
       [](ScriptRunnerTest& t) {
         engine::Node* group = engine::ui::CreateStretchedNode(*t.canvas, "Group");
         // The button's own node stays active here. It counts as hidden only because the group
         // above it has alpha 0.
         group->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(0.0f);
         t.AddButton("startBtn", "START", {0.0f, 0.0f}, group);
       },
       "tap START", "matching: startBtn \"START\" (hidden)", 10.0f},
      {"two visible matches fail at once",
       [](ScriptRunnerTest& t) {
         t.AddButton("okLeft", "OK", {-300.0f, 0.0f});
         t.AddButton("okRight", "ok!", {300.0f, 0.0f});
       },
       "tap OK", "2 visible interactable buttons match \"OK\": okLeft \"OK\" at (120, 480), okRight \"ok!\" at (420, 480)",
       0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRunnerTest* fixture = this;
    // A new scene for each case keeps the buttons of earlier cases from matching. canvas has to be
    // set again along with it, as AddButton places its nodes there.
    scene = &driver.runtime().LoadEmptyScene("MainScene");
    canvas = engine::ui::CreateCanvasNode(*scene, "UI");
    clicks.clear();
    out.str("");
    c.build(*fixture);
    const float start = Seconds();
    ScriptRunner& result = Run(std::string("wait 0\n") + c.script + "\n");
    ASSERT_TRUE(result.finished());
    EXPECT_FALSE(result.passed());
    EXPECT_EQ(result.exitCode(), 1);
    EXPECT_EQ(result.failedLine(), 2);
    EXPECT_NE(result.failure().find(c.message), std::string::npos) << result.failure();
    EXPECT_NE(out.str().find("script: failed at line 2: "), std::string::npos) << out.str();
    EXPECT_NEAR(Seconds() - start, c.failsAfter, 0.1f);
    EXPECT_TRUE(clicks.empty());
  }
}

// Same-named buttons (one per card) are told apart by the nodes that hold them.
TEST_F(ScriptRunnerTest, APathTapsTheButtonInsideTheNamedNodes) {
  engine::Node* cards = engine::ui::CreateStretchedNode(*canvas, "Cards");
  // Both cards have the same inner structure, Upgrade0/Card/classicBtn and
  // Upgrade1/Card/classicBtn. The scripts leave out Card, so a path may skip levels between the
  // nodes it names.
  for (const auto& [card, x] : {std::pair{"Upgrade0", -300.0f}, std::pair{"Upgrade1", 300.0f}}) {
    engine::Node* holder = engine::ui::CreateStretchedNode(*cards, card);
    engine::Node* inner = engine::ui::CreateStretchedNode(*holder, "Card");
    AddButton("classicBtn", std::string("BUY ") + card, {x, 0.0f}, inner)->onClick.AddListener([this, card] {
      // AddButton's own listener has already pushed "classicBtn", and this one replaces that entry
      // with the card's path. It relies on listeners running in the order they were added; run
      // first, it would call back() on an empty list.
      clicks.back() = std::string(card) + "/classicBtn";
    });
  }
  AddButton("pageBtn", "1/3", {0.0f, 600.0f});

  ASSERT_TRUE(Run("tap Upgrade1/classicBtn\n"
                  "tap Cards/Upgrade0/classicBtn\n"
                  "tap \"Upgrade0/BUY UPGRADE0\"\n"  // a label as the last part
                  "tap 1/3\n")
                  .passed())
      << out.str();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Upgrade1/classicBtn", "Upgrade0/classicBtn", "Upgrade0/classicBtn",
                                              "pageBtn"}))
      << "a label with a slash is still read whole";

  struct Case {
    const char* script;
    const char* message;
  };
  // In turn: a bare name that fits both cards, nodes named in the wrong order from outer to inner,
  // a card that does not exist, and a path whose last part is empty. These scripts have no newline
  // at the end, which the parser accepts.
  const Case cases[] = {
      {"tap classicBtn", "2 visible interactable buttons match \"classicBtn\""},
      {"tap Upgrade0/Cards/classicBtn", "no button \"Upgrade0/Cards/classicBtn\" could be tapped within 10 s; no button is"},
      {"tap Upgrade2/classicBtn", "no button \"Upgrade2/classicBtn\" could be tapped"},
      {"tap Upgrade0/", "no button \"Upgrade0/\" could be tapped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    clicks.clear();
    out.str("");
    ScriptRunner& result = Run(c.script);
    EXPECT_FALSE(result.passed());
    EXPECT_NE(result.failure().find(c.message), std::string::npos) << result.failure();
    EXPECT_TRUE(clicks.empty());
  }
}

// The order in the script decides, not the order in which the buttons were made: missing matches
// nothing and is passed over, then second wins before first is tried. Two names that could both be
// tapped are no conflict here, unlike two buttons that fit one name.
TEST_F(ScriptRunnerTest, TapAnyTapsTheFirstNameThatCanBeTapped) {
  AddButton("first", "", {0.0f, 300.0f});
  AddButton("second", "", {0.0f, -300.0f});
  ASSERT_TRUE(Run("tap-any missing second first\n").passed()) << out.str();
  EXPECT_EQ(clicks, std::vector<std::string>{"second"});
}

TEST_F(ScriptRunnerTest, WaitForFollowsTheUIManagersPanelsAndTheBackKeyReachesIt) {
  canvas->SetActive(false);
  auto* manager = canvas->AddComponent<ScriptUIManager>();
  engine::Node* homeNode = engine::ui::CreateStretchedNode(*canvas, "Home");
  homeNode->SetActive(false);
  auto* home = homeNode->AddComponent<HomePanel>();
  engine::Node* storeNode = engine::ui::CreateStretchedNode(*canvas, "Store");
  storeNode->SetActive(false);
  auto* store = storeNode->AddComponent<StorePanel>();
  // The manager and both panels are put together while the canvas is inactive. It is switched on
  // after both panels are added, and the first panel is opened after that.
  manager->AddPanel(home);
  manager->AddPanel(store);
  canvas->SetActive(true);
  manager->OpenPanel<HomePanel>(0.0f, true);
  bool opened = false;
  beforeFrame = [&](float seconds) {
    // The flag lets the store open only once. Without it the hook would open the store again in
    // the frames after Escape, and the last wait-for would be working against it.
    if (seconds > 1.0f && !opened) {
      opened = true;
      manager->OpenPanel<StorePanel>();
    }
  };
  ScriptRunner& result = Run("wait-for HomePanel 1\nwait-for StorePanel 5\nkey escape\nwait-for HomePanel 2\n");
  ASSERT_TRUE(result.passed()) << out.str();
  EXPECT_EQ(manager->currentPanel(), home) << "escape went back through the panel history";
  EXPECT_NE(out.str().find("StorePanel after 1.0"), std::string::npos) << out.str();

  out.str("");
  // The hook from above is still set, but its flag is used up, so the store stays closed and the
  // wait runs out. The message then tells which panel was there instead.
  ScriptRunner& missing = Run("wait-for StorePanel 2\n");
  EXPECT_FALSE(missing.passed());
  EXPECT_EQ(missing.failure(), "no StorePanel within 2 s: the current panel is HomePanel and no popup is active");
}

TEST_F(ScriptRunnerTest, ExpectNonePassesOnlyWhenTheScreenStaysAwayForItsWholeTime) {
  canvas->SetActive(false);
  auto* manager = canvas->AddComponent<ScriptUIManager>();
  engine::Node* homeNode = engine::ui::CreateStretchedNode(*canvas, "Home");
  homeNode->SetActive(false);
  auto* home = homeNode->AddComponent<HomePanel>();
  engine::Node* storeNode = engine::ui::CreateStretchedNode(*canvas, "Store");
  storeNode->SetActive(false);
  auto* store = storeNode->AddComponent<StorePanel>();
  manager->AddPanel(home);
  manager->AddPanel(store);
  canvas->SetActive(true);
  manager->OpenPanel<HomePanel>(0.0f, true);
  float openAt = 1.0f;
  bool opened = false;
  beforeFrame = [&](float seconds) {
    if (seconds > openAt && !opened) {
      opened = true;
      manager->OpenPanel<StorePanel>();
    }
  };
  // The store opens a second into the step: a one-second check ends before, a three-second one sees it.
  ScriptRunner& early = Run("expect-none StorePanel 0.5\n");
  ASSERT_TRUE(early.passed()) << out.str();
  EXPECT_NE(out.str().find("no StorePanel for 0.5 s"), std::string::npos) << out.str();
  // The first run ended at about 0.5 s, before the store was due, so opened is still false. Moving
  // the time to one second from now makes the store open during the next step, whatever the clock
  // shows.
  openAt = Seconds() + 1.0f;
  ScriptRunner& seen = Run("expect-none StorePanel 3\n");
  EXPECT_FALSE(seen.passed());
  EXPECT_EQ(seen.failedLine(), 1);
  EXPECT_EQ(seen.failure().rfind("StorePanel showed after 1.0", 0), 0u) << seen.failure();
  // The store is still open from the run before. Without SECONDS the step looks once, so the
  // message gives no time.
  EXPECT_EQ(Run("expect-none StorePanel\n").failure(), "StorePanel is on screen");
}

TEST_F(ScriptRunnerTest, WaitForWithoutAUIManagerSaysSo) {
  ScriptRunner& result = Run("wait-for MainPanel 1\n");
  EXPECT_EQ(result.failure(), "no MainPanel within 1 s: the scene has no UI manager");
}

TEST_F(ScriptRunnerTest, DragMovesOneFingerFromPointToPointInReferencePixels) {
  TouchRecorder* touches = scene->CreateNode("Touches")->AddComponent<TouchRecorder>();
  const float start = Seconds();
  ASSERT_TRUE(Run("drag 540 960 1080 0 0.5\n").passed()) << out.str();
  const auto& seen = touches->touches;
  // Guards front() and back() below against an empty list as well as checking that the drag was
  // spread over many frames.
  ASSERT_GE(seen.size(), 20u);
  // Reference (540, 960) is the screen's centre; (1080, 0), top-left origin, is its top-right corner.
  EXPECT_EQ(seen.front().phase, engine::TouchPhase::Began);
  EXPECT_EQ(seen.front().position, glm::vec2(270.0f, 480.0f));
  EXPECT_EQ(seen.back().phase, engine::TouchPhase::Ended);
  // Script points have y pointing down and screen points have y pointing up. At half scale the end
  // (1080, 0) becomes x 540 and y 960 - 0 = 960.
  EXPECT_EQ(seen.back().position, glm::vec2(540.0f, 960.0f));
  int moved = 0;
  for (const auto& touch : seen) moved += touch.phase == engine::TouchPhase::Moved;
  EXPECT_GE(moved, 25) << "the finger moves every frame for half a second";
  // Half a second of movement plus a little for the press and the release; the tolerance covers a
  // few frames.
  EXPECT_NEAR(Seconds() - start, 0.55f, 0.1f);
}

// A row named `row` holding a horizontal slider 600 wide at `at` of the canvas, its knob on a
// handle area as wide as the slider.
engine::ui::Slider* AddSlider(engine::Node& canvas, const std::string& row, glm::vec2 at, float value) {
  engine::Node* rowNode = engine::ui::CreateUiNode(canvas, row, glm::vec2(0.5f), glm::vec2(0.5f), at, {800.0f, 120.0f});
  engine::Node* node = engine::ui::CreateUiNode(*rowNode, "Slider", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f},
                                                {600.0f, 80.0f});
  engine::ui::AddImage(*node, glm::vec4(0.1f, 0.1f, 0.2f, 1.0f));
  engine::Node* area = engine::ui::CreateStretchedNode(*node, "HandleArea");
  engine::Node* handle = engine::ui::CreateUiNode(*area, "Handle", {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f});
  // The knob must not catch the touch itself, or it would cover the slider; a press on it goes
  // through to the slider's own image.
  engine::ui::AddImage(*handle, glm::vec4(1.0f))->raycastTarget = false;
  auto* slider = node->AddComponent<engine::ui::Slider>();
  slider->handleRect = handle->GetComponent<engine::ui::RectTransform>();
  slider->SetValue(value);
  return slider;
}

TEST_F(ScriptRunnerTest, SetSliderDragsTheKnobToTheValueLikeAFinger) {
  engine::ui::Slider* slider = AddSlider(*canvas, "musicSlider", {0.0f, 200.0f}, 0.8f);
  std::vector<float> values;
  // Added after AddSlider has set the start value, so the list holds only changes made by the
  // drags.
  slider->onValueChanged.AddListener([&](float value) { values.push_back(value); });
  TouchRecorder* touches = scene->CreateNode("Touches")->AddComponent<TouchRecorder>();

  // The first step names the row that holds the slider, the second the slider's own node. Both
  // find the same slider, and the second drag starts where the first one left the knob.
  ASSERT_TRUE(Run("set-slider musicSlider 0.25\nset-slider Slider 1\n").passed()) << out.str();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  ASSERT_GE(values.size(), 10u) << "the value follows the finger";
  // The first reported value still lies above the target, so the knob travels down from 0.8 and
  // does not jump straight to 0.25.
  EXPECT_GT(values.front(), 0.25f);
  EXPECT_NE(std::find_if(values.begin(), values.end(), [](float v) { return std::abs(v - 0.25f) < 1e-3f; }), values.end());
  // The first press lands on the knob at 0.8 of the 600-wide track (300 screen pixels at scale 0.5).
  ASSERT_FALSE(touches->touches.empty());
  EXPECT_EQ(touches->touches.front().phase, engine::TouchPhase::Began);
  EXPECT_NEAR(touches->touches.front().position.x, 270.0f - 150.0f + 0.8f * 300.0f, 1.0f);
  EXPECT_NEAR(touches->touches.front().position.y, 480.0f + 100.0f, 1.0f);
  // The track starts at x 270 - 150 = 120 and is 300 pixels long on screen. Value 0.8 gives 120 +
  // 240 = 360 and value 0.25 gives 120 + 75 = 195.
  EXPECT_NE(out.str().find("line 1: set-slider musicSlider 0.25\n  dragged musicSlider from (360, 580) to (195, 580): 0.25"),
            std::string::npos)
      << out.str();
}

TEST_F(ScriptRunnerTest, ASliderThatCannotBeDraggedFailsSayingWhy) {
  engine::ui::Slider* slider = AddSlider(*canvas, "musicSlider", {0.0f, 200.0f}, 0.5f);
  ScriptRunner& missing = Run("set-slider volume 0.5\n");
  EXPECT_EQ(missing.failure(), "no slider is named \"volume\" or sits under a node of that name");

  // At 0.5 the knob sits in the middle of the track, right under this button, so the step finds
  // the slider but cannot press it. The value has to be unchanged afterwards.
  AddButton("cover", "", {0.0f, 200.0f});  // a 400-wide button over the knob
  ScriptRunner& covered = Run("set-slider musicSlider 0.1\n");
  EXPECT_EQ(covered.failure(), "the slider \"musicSlider\" could not be dragged within 10 s: Slider (covered by \"cover\")");
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

TEST_F(ScriptRunnerTest, ExpectSwitchReadsASettingsRowsState) {
  engine::Node* row = engine::ui::CreateUiNode(*canvas, "vibrationElement", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {800, 120});
  row->AddComponent<SettingsRadialElement>()->SetRadialValue(true, true);
  EXPECT_TRUE(Run("expect-switch vibrationElement on\n").passed()) << out.str();
  EXPECT_EQ(Run("expect-switch vibrationElement off\n").failure(), "vibrationElement is on, expected off");
  // A row that is not on screen fails even though its switch is still on: the step checks what a
  // player could see and not just the stored state.
  row->SetActive(false);
  EXPECT_EQ(Run("expect-switch vibrationElement on\n").failure(), "no switch row \"vibrationElement\" is on screen");
}

TEST_F(ScriptRunnerTest, WaitCountsGameTime) {
  const float start = Seconds();
  ASSERT_TRUE(Run("wait 2.5\nwait 0\n").passed()) << out.str();
  // One and a half frames leave room for a wait to end on the first frame past its time, but not
  // for wait 0 to hold the script up for several frames.
  EXPECT_NEAR(Seconds() - start, 2.5f, 1.5f * driver.frameSeconds());
}

TEST_F(ScriptRunnerTest, AWaitWhileTheGamesTimeStandsStillEndsInAFailure) {
  driver.runtime().time().timeScale = 0.0f;  // as while an ad is on screen
  // The limit of 200 s matters: the runner gives up after 121 s of unscaled time, and with Run's
  // default of 120 s the loop would stop just before that failure.
  ScriptRunner& result = Run("wait 1\n", {}, 200.0f);
  driver.runtime().time().timeScale = 1.0f;
  EXPECT_EQ(result.failure(), "the step did not end within 121 s of unscaled time: the game's time stood still");
}

TEST_F(ScriptRunnerTest, ExpectTextLooksAtVisibleTextsOnly) {
  // The tags are markup, so the text to search is "LEVEL 3". The failure below lists it in that
  // form too.
  engine::ui::AddText(*engine::ui::CreateStretchedNode(*canvas, "Title"), "<b>LEVEL</b> 3", 60.0f, glm::vec4(1.0f));
  engine::Node* hidden = engine::ui::CreateStretchedNode(*canvas, "Hidden");
  engine::ui::AddText(*hidden, "SECRET", 60.0f, glm::vec4(1.0f));
  hidden->SetActive(false);
  ASSERT_TRUE(Run("expect-text LEVEL 3\n").passed()) << out.str();
  ScriptRunner& result = Run("expect-text SECRET\n");
  EXPECT_EQ(result.failure(), "no visible text contains \"SECRET\"; visible texts: \"LEVEL 3\"");
}

TEST_F(ScriptRunnerTest, ExpectCurrencyComparesTheBalance) {
  struct Case {
    const char* step;
    const char* failure;  // "" when it passes
  };
  // The values 249, 250 and 251 sit right around the balance, so > and < are shown to leave out
  // equality. Gem asks for 0 and still fails: an unknown currency is not the same as an empty
  // balance.
  const Case cases[] = {
      {"expect-currency Coin = 250", ""},
      {"expect-currency Coin > 249", ""},
      {"expect-currency Coin < 251", ""},
      {"expect-currency Coin = 0", "Coin is 250, expected = 0"},
      {"expect-currency Coin > 250", "Coin is 250, expected > 250"},
      {"expect-currency Coin < 250", "Coin is 250, expected < 250"},
      {"expect-currency Gem = 0", "the game has no currency \"Gem\""},
  };
  ScriptRunnerOptions options;
  options.balance = [](const std::string& name) -> std::optional<uint64_t> {
    if (name == "Coin") return 250u;
    return std::nullopt;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // Run takes the options by value, so each pass gets its own copy and the same object can be
    // used again.
    ScriptRunner& result = Run(std::string(c.step) + "\n", options);
    EXPECT_EQ(result.passed(), c.failure[0] == '\0');
    EXPECT_EQ(result.failure(), c.failure);
  }
}

TEST_F(ScriptRunnerTest, ScreenshotsAreSkippedWithoutAWindowAndTheirErrorsFailTheStep) {
  ScriptRunner& headless = Run("screenshot menu.png\n");
  ASSERT_TRUE(headless.passed());
  EXPECT_NE(out.str().find("skipped: a headless run has no window to take menu.png from"), std::string::npos) << out.str();

  std::vector<std::string> asked;
  ScriptRunnerOptions options;
  options.screenshot = [&](const std::string& path, std::function<void(bool, const std::string&)> done) {
    asked.push_back(path);
    // The callback is answered at once, before the request returns. The error text is passed for
    // a.png as well, but with true, so it is the flag and not the text that fails the step.
    done(path != "full.png", "the disk is full");
  };
  EXPECT_TRUE(Run("screenshot a.png\n", options).passed());
  ScriptRunner& failed = Run("screenshot full.png\n", options);
  EXPECT_EQ(failed.failure(), "screenshot full.png: the disk is full");
  EXPECT_EQ(asked, (std::vector<std::string>{"a.png", "full.png"}));
}

TEST_F(ScriptRunnerTest, AStoppedRunFailsAtTheStepItWasOn) {
  auto parsed = ParseScript("wait 1\nwait 100\n", "stop.td");
  // Driven by hand because Run would go on until the script finished, while this test has to stop
  // it halfway.
  ScriptRunner stopped(std::move(parsed.steps), {.out = &out, .quitWhenDone = false});
  driver.runtime().AddStage(engine::FramePhase::EndOfFrame, &stopped);
  // Enough frames to finish the first wait of 1 s but far too few for the second of 100 s, so the
  // run is inside step 2 when it is stopped.
  driver.RunFrames(120);
  // The runner is a local object and the runtime holds its address, so it has to be taken off the
  // stage before the test ends.
  driver.runtime().RemoveStage(engine::FramePhase::EndOfFrame, &stopped);
  stopped.Stop("the game quit before the script ended");
  EXPECT_EQ(stopped.exitCode(), 1);
  EXPECT_EQ(stopped.failedLine(), 2);
  EXPECT_EQ(stopped.passedSteps(), 1);
  EXPECT_NE(out.str().find("script: failed at line 2: the game quit before the script ended"), std::string::npos);
}

}  // namespace
