// Pointer routing: the topmost tap target wins, canvas groups and masks hide targets, clicks need
// press and release on the same control, drags start past the threshold.
#include "canvas_fixture.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/mask.h"
#include "platform/canvas/selectable.h"
#include "platform/input/input.h"

#include <string>
#include <vector>

using namespace engine::ui;
using canvastest::CanvasFixture;

namespace {

// Records every pointer event it receives as "name:Event".
class PointerProbe : public engine::ComponentBase<PointerProbe>,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
 public:
  // The log is shared by pointer, so several probes can append to one vector and the test sees the
  // order of events across nodes, not just within one.
  PointerProbe(std::shared_ptr<std::vector<std::string>> log, std::string name)
      : m_log(std::move(log)), m_name(std::move(name)) {}
  void OnPointerEnter(PointerEventData&) override { Add("Enter"); }
  void OnPointerExit(PointerEventData&) override { Add("Exit"); }
  void OnPointerDown(PointerEventData&) override { Add("Down"); }
  void OnPointerUp(PointerEventData&) override { Add("Up"); }
  void OnPointerClick(PointerEventData&) override { Add("Click"); }
  void OnBeginDrag(PointerEventData&) override { Add("BeginDrag"); }
  void OnDrag(PointerEventData&) override { Add("Drag"); }
  void OnEndDrag(PointerEventData&) override { Add("EndDrag"); }

 private:
  // Entries are appended and never merged or cleared here, so a repeated or surplus event makes
  // the comparison with the expected list fail.
  void Add(const char* what) { m_log->push_back(m_name + ":" + what); }
  std::shared_ptr<std::vector<std::string>> m_log;
  std::string m_name;
};

// Adds to the canvas fixture what the routing tests share: an event log for the probes, a button
// that counts its clicks, and a lookup of the node a tap would hit first.
class PointerRouting : public CanvasFixture {
 protected:
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

  // The listener keeps the raw clicks pointer, so the counter must outlive every click the button
  // can still receive. Boxes are centred on their position: a button at x = -200 covers -300 to
  // -100.
  Button* MakeButton(engine::Node& parent, const std::string& name, glm::vec2 position, int* clicks) {
    engine::Node* node = Box(parent, name, position, {200, 100});
    auto* button = node->AddComponent<Button>();
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }
  // RaycastAll returns its hits topmost first, so the front one is the node that catches the tap.
  // No hit gives an empty name, which lets a miss be compared like any other result.
  std::string TopName(glm::vec2 canvasPoint) {
    const auto hits = events.RaycastAll(Screen(canvasPoint));
    return hits.empty() ? "" : hits.front().node->name();
  }
};

TEST_F(PointerRouting, TopmostTargetWinsAcrossSiblingsAndCanvases) {
  // Back covers x from -200 to 200 and Front from 0 to 100. So x = 50 lies in both, x = -150 only
  // in Back, and x = 300 in neither.
  Box(*root, "Back", {0, 0}, {400, 400});
  Box(*root, "Front", {50, 0}, {100, 100});
  canvas->ForceUpdate();
  EXPECT_EQ(TopName({50, 0}), "Front");  // drawn later
  EXPECT_EQ(TopName({-150, 0}), "Back");
  EXPECT_EQ(TopName({300, 0}), "");

  // The second canvas has a root of its own, so sibling order cannot decide between Popup and
  // Back; only the canvases' sortingOrder can. Popup covers x from -175 to -125, around the point
  // that hit Back before.
  engine::Node* overlayRoot = CreateCanvasNode(scene, "Overlay");
  auto* overlay = overlayRoot->GetComponent<Canvas>();
  overlay->screenSizeOverride = {1080, 1920};
  overlay->sortingOrder = 10;
  Box(*overlayRoot, "Popup", {-150, 0}, {50, 50});
  overlay->ForceUpdate();
  EXPECT_EQ(TopName({-150, 0}), "Popup");
  // No ForceUpdate follows, so the new order has to count at the very next raycast.
  overlay->sortingOrder = -1;  // now below the first canvas
  EXPECT_EQ(TopName({-150, 0}), "Back");
}

TEST_F(PointerRouting, GroupsAndMasksDecideWhatCatchesTaps) {
  // One row sets up both groups and the tap point. The node hit and the number of clicks are
  // separate expectations because a target can catch a tap and still not act on it.
  struct Case {
    const char* name;
    bool outerInteractable, outerBlocks, innerIgnoresParents, innerBlocks;
    glm::vec2 tap;
    const char* top;     // node hit
    int buttonClicks;    // clicks the button gets
  };
  // With a non-blocking outer group, the button drops out of the hits and Floor is found, unless
  // the inner group ignores its parents. In the last row x = 180 is inside the button (-200 to
  // 200) but outside the mask (-150 to 150), so the tap also falls through to Floor.
  const Case cases[] = {
      {"all on", true, true, false, true, {0, 0}, "Button", 1},
      {"outer not interactable: hit but no click", false, true, false, true, {0, 0}, "Button", 0},
      {"outer lets taps through", true, false, false, true, {0, 0}, "Floor", 0},
      {"inner group restarts the chain", true, false, true, true, {0, 0}, "Button", 1},
      {"inner group blocks nothing", true, true, false, false, {0, 0}, "Floor", 0},
      {"outside the mask", true, true, false, true, {180, 0}, "Floor", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything a row builds hangs below Floor, so destroying that one node clears the whole row.
    // Floor is larger than the rest and lies behind it, so it catches whatever the button lets
    // through.
    engine::Node* floor = Box(*root, "Floor", {0, 0}, {800, 800});
    engine::Node* outer = CreateUiNode(*floor, "Outer", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {500, 500});
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    outerGroup->SetInteractable(c.outerInteractable);
    outerGroup->SetBlocksRaycasts(c.outerBlocks);
    // The mask is narrower than the button inside it, which leaves a strip 50 wide on each side
    // where the button has area but must not be hit.
    engine::Node* clip = CreateUiNode(*outer, "Clip", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {300, 300});
    clip->AddComponent<RectMask>();
    engine::Node* inner = CreateUiNode(*clip, "Inner", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {400, 400});
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->SetIgnoreParentGroups(c.innerIgnoresParents);
    innerGroup->SetBlocksRaycasts(c.innerBlocks);
    // Declared inside the loop to start from zero for each row. The listener refers to it, so the
    // button must be gone before the iteration ends.
    int clicks = 0;
    engine::Node* buttonNode = CreateUiNode(*inner, "Button", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {400, 200});
    AddImage(*buttonNode, glm::vec4(1));
    buttonNode->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    canvas->ForceUpdate();
    EXPECT_EQ(TopName(c.tap), c.top);
    Tap(c.tap);
    EXPECT_EQ(clicks, c.buttonClicks);
    // The event system is reset while the nodes still exist, so it starts the next row without a
    // pointer state that refers to this one's button.
    events.Reset();
    engine::Destroy(floor);
    // Destroy alone leaves the removal pending. Without the flush, the next row would be built
    // beside the old Floor.
    runtime.FlushDestroyed();
  }
}

TEST_F(PointerRouting, ClickNeedsReleaseOnTheSamePressedControl) {
  int a = 0, b = 0;
  MakeButton(*root, "A", {-200, 0}, &a);
  MakeButton(*root, "B", {200, 0}, &b);
  canvas->ForceUpdate();
  // A plain tap first shows that the button does click, so the unchanged counts further down mean
  // something.
  Tap({-200, 0});
  EXPECT_EQ(a, 1);
  // Press on A, release on B: neither clicks.
  events.Process({0, Screen({-200, 0}), PointerPhase::Began});
  // There is no Moved event in between: the release position alone has to reveal that the finger
  // is no longer over A. The count of A stays at 1 from the earlier tap.
  events.Process({0, Screen({200, 0}), PointerPhase::Ended});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  // A canceled touch never clicks.
  events.Process({0, Screen({200, 0}), PointerPhase::Began});
  // Position and pointer id are the same as for the press, so the phase is all that separates this
  // from a valid click.
  events.Process({0, Screen({200, 0}), PointerPhase::Canceled});
  EXPECT_EQ(b, 0);
  // A disabled button does not click, and an empty area swallows nothing.
  root->FindChild("B")->GetComponent<Button>()->SetInteractable(false);
  Tap({200, 0});
  EXPECT_EQ(b, 0);
}

TEST_F(PointerRouting, EventsOrderWithDragAndHandlersUpTheHierarchy) {
  // Icon lies on top of Panel's centre and is what the raycast finds, but it handles nothing. The
  // events must therefore climb to the nearest ancestor with a handler, which is Panel.
  engine::Node* panel = Box(*root, "Panel", {0, 0}, {600, 600});
  panel->AddComponent<PointerProbe>(log, "Panel");
  engine::Node* icon = Box(*panel, "Icon", {0, 0}, {100, 100});  // no handler of its own
  (void)icon;
  canvas->ForceUpdate();
  events.Process({0, Screen({0, 0}), PointerPhase::Began});
  events.Process({0, Screen({4, 0}), PointerPhase::Moved});    // under the drag threshold
  events.Process({0, Screen({40, 0}), PointerPhase::Moved});   // past it
  events.Process({0, Screen({60, 0}), PointerPhase::Moved});
  events.Process({0, Screen({60, 0}), PointerPhase::Ended});
  // The move to 4 adds nothing, the move to 40 gives BeginDrag and the first Drag, and the move to
  // 60 gives the second. The release yields Up, Click, EndDrag and Exit in that order. Click still
  // comes although x = 60 is off the icon (-50 to 50), because press and release both resolve to
  // Panel.
  const std::vector<std::string> expected = {"Panel:Enter", "Panel:Down", "Panel:BeginDrag", "Panel:Drag",
                                             "Panel:Drag",  "Panel:Up",   "Panel:Click",     "Panel:EndDrag",
                                             "Panel:Exit"};
  EXPECT_EQ(*log, expected);
}

TEST_F(PointerRouting, EnterAndExitFollowTheSubtreeUnderThePointer) {
  engine::Node* outer = Box(*root, "Outer", {0, 0}, {600, 600});
  outer->AddComponent<PointerProbe>(log, "Outer");
  // Inner is a child of Outer and covers x from 150 to 250, so at x = 200 the pointer is over both
  // subtrees.
  engine::Node* inner = Box(*outer, "Inner", {200, 0}, {100, 100});
  inner->AddComponent<PointerProbe>(log, "Inner");
  canvas->ForceUpdate();
  events.Process({-1, Screen({0, 0}), PointerPhase::Hover});
  events.Process({-1, Screen({200, 0}), PointerPhase::Hover});
  events.Process({-1, Screen({0, 0}), PointerPhase::Hover});
  events.Process({-1, Screen({500, 0}), PointerPhase::Hover});
  // Moving onto Inner gives no Outer:Exit, and moving back gives no second Outer:Enter, since the
  // pointer never left Outer's subtree. Only x = 500, beyond Outer's edge at 300, ends it.
  const std::vector<std::string> expected = {"Outer:Enter", "Inner:Enter", "Inner:Exit", "Outer:Exit"};
  EXPECT_EQ(*log, expected);
}

TEST_F(PointerRouting, DestroyedTargetsAreNeverCalled) {
  int clicks = 0;
  Button* button = MakeButton(*root, "A", {0, 0}, &clicks);
  canvas->ForceUpdate();
  // The press makes the event system remember the button as the pressed target, and that memory
  // must not survive the button's destruction.
  events.Process({0, Screen({0, 0}), PointerPhase::Began});
  engine::Destroy(&button->node());
  runtime.FlushDestroyed();
  events.Process({0, Screen({0, 0}), PointerPhase::Ended});  // must not touch the freed button
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(events.IsPointerOverUi(0));
}

TEST_F(PointerRouting, SliderFollowsTheFingerAndKeepsTheGrabOffset) {
  engine::Node* sliderNode = Box(*root, "Slider", {0, 0}, {400, 60});
  // Both areas stretch over the whole slider, so the track is the full 400 units, from x = -200 to
  // 200.
  engine::Node* fillArea = CreateStretchedNode(*sliderNode, "FillArea");
  engine::Node* fill = CreateStretchedNode(*fillArea, "Fill");
  engine::Node* handleArea = CreateStretchedNode(*sliderNode, "HandleArea");
  engine::Node* handle = Box(*handleArea, "Handle", {0, 0}, {40, 40});
  // The knob is anchored to a single point at the left edge, half way up. The slider moves it by
  // changing the horizontal anchor, which is checked further down.
  RT(handle).SetAnchors({0, 0.5f}, {0, 0.5f});
  auto* slider = sliderNode->AddComponent<Slider>();
  slider->fillRect = &RT(fill);
  slider->handleRect = &RT(handle);
  slider->SetRange(0, 10);
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  canvas->ForceUpdate();
  // Press on the track at 3/4 of its length: the value jumps there.
  events.Process({0, Screen({100, 0}), PointerPhase::Began});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  // A point x maps to (x + 200) / 400 of the range: -100 gives 0.25, hence 2.5. At -900 the
  // fraction would be negative and is held at 0.
  events.Process({0, Screen({-100, 0}), PointerPhase::Moved});
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  events.Process({0, Screen({-900, 0}), PointerPhase::Moved});  // clamped
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  events.Process({0, Screen({-900, 0}), PointerPhase::Ended});
  // Exactly three entries: the release at the last position reports no further change.
  EXPECT_EQ(changes, (std::vector<float>{7.5f, 2.5f, 0.0f}));
  canvas->ForceUpdate();
  // The fill ends, and the knob sits, at the value's fraction of the range, expressed as an
  // anchor; here that is 0.
  EXPECT_FLOAT_EQ(RT(fill).anchorMax().x, 0.0f);
  EXPECT_FLOAT_EQ(RT(handle).anchorMin().x, 0.0f);

  // Grabbing the knob 10 to the right of its centre and moving 100 moves the value by a quarter.
  slider->SetWholeNumbers(true);
  slider->SetValue(4);
  canvas->ForceUpdate();
  // The value 4 out of 10 puts the knob's centre at -200 + 160 = -40. The knob is 40 wide and
  // covers -60 to -20, so the press at -30 lands on it and not on the bare track.
  const float knobX = -200.0f + 0.4f * 400.0f;
  events.Process({0, Screen({knobX + 10, 0}), PointerPhase::Began});
  EXPECT_FLOAT_EQ(slider->value(), 4.0f);  // no jump
  // The pointer is now at 70. Less the grab offset of 10, the centre goes to 60, and (60 + 200) /
  // 400 = 0.65 of the range is 6.5.
  events.Process({0, Screen({knobX + 110, 0}), PointerPhase::Moved});
  EXPECT_FLOAT_EQ(slider->value(), 7.0f);  // 6.5 rounded to a whole number
  events.Process({0, Screen({knobX + 110, 0}), PointerPhase::Ended});
}

TEST_F(PointerRouting, TogglesAndGroups) {
  auto* group = root->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    const char* names[] = {"T0", "T1", "T2"};
    // The toggles stand at x = -300, 0 and 300 and are 100 wide, so a tap at the centre reaches T1
    // alone.
    engine::Node* node = Box(*root, names[i], {-300.0f + 300.0f * i, 0}, {100, 100});
    auto* toggle = node->AddComponent<Toggle>();
    toggle->SetGroup(group);
    toggles.push_back(toggle);
  }
  toggles[0]->SetIsOn(true);
  canvas->ForceUpdate();
  Tap({0, 0});  // T1 on, T0 off
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  Tap({0, 0});  // the only one on cannot switch off
  EXPECT_TRUE(toggles[1]->isOn());
  // The same tap on the same lit toggle now has the opposite result, so the refusal before came
  // from the group's setting.
  group->allowSwitchOff = true;
  Tap({0, 0});
  EXPECT_FALSE(group->AnyTogglesOn());
}

}  // namespace

namespace {

// The app's glue: engine::Input (fed by the window driver) -> UiInputStage -> the event system.
TEST_F(PointerRouting, TouchesFromTheInputLayerClickButtons) {
  // Input keeps its state globally, so it is cleared before and after to keep other tests' queued
  // events out of this one and this one's out of theirs.
  engine::Input::Reset();
  engine::InputStage inputStage;
  UiInputStage uiStage;
  // Registered in the direction the data flows: the input stage first, then the stage that hands
  // touches to the event system.
  runtime.AddStage(engine::FramePhase::Input, &inputStage);
  runtime.AddStage(engine::FramePhase::Input, &uiStage);
  int clicks = 0;
  MakeButton(*root, "Start", {0, -300}, &clicks);
  canvas->ForceUpdate();
  const glm::vec2 at = Screen({0, -300});
  engine::Input::QueueMouseButton(0, true, at);  // the mouse acts as touch 0
  runtime.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(EventSystem::current().IsPointerOverUi(0));
  engine::Input::QueueMouseButton(0, false, at);
  // The second of these frames has no new input. A count of exactly 1 therefore also shows that
  // the release is not delivered twice.
  runtime.RunFrame(1.0f / 60.0f);
  runtime.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(clicks, 1);
  // Both stages are locals that the runtime knows by address, so they have to be taken out before
  // the test returns.
  runtime.RemoveStage(engine::FramePhase::Input, &uiStage);
  runtime.RemoveStage(engine::FramePhase::Input, &inputStage);
  EventSystem::current().Reset();
  engine::Input::Reset();
}

}  // namespace
