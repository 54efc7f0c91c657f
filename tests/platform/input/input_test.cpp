/*
 * Drives the static Input state through its queue: a test posts raw finger, mouse or key events,
 * and BeginFrame turns them into what the getters report for that frame. Moves within a frame are
 * merged, but a press and its release are spread over two frames so that both can be seen. Nothing
 * queued shows before the next BeginFrame, so the order of Queue calls, BeginFrame and checks
 * matters. The last test lets a Runtime stage advance the frames instead of calling BeginFrame
 * itself.
 */
#include "platform/input/input.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;

// Input is shared by the whole process, so it is reset on both sides of a test; otherwise held
// keys, listed touches or queued events would carry over into the next one.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }

  // Searches by id because a touch's index in the list may change from frame to frame. It returns
  // a copy, which a later BeginFrame cannot alter, or nullopt when no listed touch has the id.
  static std::optional<engine::Touch> TouchWithId(int fingerId) {
    for (const auto& touch : Input::touches()) {
      if (touch.fingerId == fingerId) return touch;
    }
    return std::nullopt;
  }
};

// One finger: press, hold, move, release across frames.
TEST_F(InputTest, FingerGoesThroughEveryPhaseOnce) {
  // One step is one frame, and each starts from the state the previous one left, so the steps
  // cannot be reordered. The delta runs from the last frame's position: two moves from (10, 20)
  // through (12, 20) to (15, 24) give (5, 4).
  struct Step {
    const char* what;
    std::vector<std::pair<char, glm::vec2>> events;  // b(egan) m(oved) e(nded)
    std::optional<TouchPhase> phase;                 // nullopt: no touch listed
    glm::vec2 position;
    glm::vec2 delta;
  };
  const std::vector<Step> steps = {
      {"press", {{'b', {10, 20}}}, TouchPhase::Began, {10, 20}, {0, 0}},
      {"hold still", {}, TouchPhase::Stationary, {10, 20}, {0, 0}},
      {"move twice in one frame", {{'m', {12, 20}}, {'m', {15, 24}}}, TouchPhase::Moved, {15, 24}, {5, 4}},
      {"move back to the same place", {{'m', {15, 24}}}, TouchPhase::Stationary, {15, 24}, {0, 0}},
      {"lift elsewhere", {{'e', {16, 25}}}, TouchPhase::Ended, {16, 25}, {1, 1}},
      {"gone", {}, std::nullopt, {}, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (const auto& [kind, position] : step.events) {
      if (kind == 'b') Input::QueueTouchBegan(7, position);
      if (kind == 'm') Input::QueueTouchMoved(7, position);
      if (kind == 'e') Input::QueueTouchEnded(7, position);
    }
    Input::BeginFrame();
    if (!step.phase) {
      EXPECT_EQ(Input::touchCount(), 0);
      continue;
    }
    ASSERT_EQ(Input::touchCount(), 1);
    const auto& touch = Input::GetTouch(0);
    // The finger was queued as 7, but the reported id is the smallest free one.
    EXPECT_EQ(touch.fingerId, 0);
    EXPECT_EQ(touch.phase, *step.phase);
    EXPECT_EQ(touch.position, step.position);
    EXPECT_EQ(touch.deltaPosition, step.delta);
    // The start position stays at the press point through every later phase, the lift included.
    EXPECT_EQ(touch.startPosition, glm::vec2(10, 20));
  }
}

// A tap shorter than a frame still shows as Began, then Ended in the next frame.
TEST_F(InputTest, TapWithinOneFrameIsNotLost) {
  Input::QueueTouchBegan(1, {5, 5});
  Input::QueueTouchMoved(1, {6, 5});
  Input::QueueTouchEnded(1, {7, 5});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The move is folded into the Began frame, while the release at (7, 5) is held back for the next
  // one.
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(6, 5));
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(7, 5));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// A finger id cannot show Ended and Began in the same frame, so the second press waits: one frame
// lists the lift at (5, 5), the following one the new press at (50, 50).
TEST_F(InputTest, LiftAndPressAgainBetweenFramesGivesTwoTouches) {
  Input::QueueTouchBegan(1, {5, 5});
  Input::BeginFrame();
  Input::QueueTouchEnded(1, {5, 5});
  Input::QueueTouchBegan(1, {50, 50});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(5, 5));
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(50, 50));
}

TEST_F(InputTest, FingerIdsAreSmallestFreeAndNotReusedWhileListed) {
  Input::QueueTouchBegan(100, {0, 0});
  Input::QueueTouchBegan(200, {1, 1});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

  // Finger 0 lifts while a third finger lands: the ended touch is still listed, so id 2.
  Input::QueueTouchEnded(100, {0, 0});
  Input::QueueTouchBegan(300, {2, 2});
  Input::BeginFrame();
  ASSERT_TRUE(TouchWithId(2));
  EXPECT_EQ(TouchWithId(0)->phase, TouchPhase::Ended);
  EXPECT_EQ(TouchWithId(1)->phase, TouchPhase::Stationary);

  // The ended touch was listed for one frame and is dropped here, which frees id 0. Finger 400
  // then takes 0, although 1 and 2 are still in use.
  Input::BeginFrame();
  EXPECT_FALSE(TouchWithId(0));
  Input::QueueTouchBegan(400, {3, 3});
  Input::BeginFrame();
  ASSERT_TRUE(TouchWithId(0));
  EXPECT_EQ(TouchWithId(0)->position, glm::vec2(3, 3));
}

// Finger 9 never began, so moving, ending or cancelling it must not create a touch.
TEST_F(InputTest, EndOrMoveOfUnknownFingerIsIgnored) {
  Input::QueueTouchMoved(9, {1, 1});
  Input::QueueTouchEnded(9, {1, 1});
  Input::QueueTouchCanceled(9);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, LeftMouseButtonActsAsOneTouch) {
  Input::QueueMouseMotion({30, 40});  // hovering: no touch
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(30, 40));

  Input::QueueMouseButton(0, true, {30, 40});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));

  // Dragging with the button held moves the touch: (30, 40) to (35, 48) gives a delta of (5, 8).
  // The button-down flag lasted only for the frame of the press.
  Input::QueueMouseMotion({35, 48});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 8));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  // In the frame of the release the touch is still listed, as Ended, though the button already
  // reads as not held.
  Input::QueueMouseButton(0, false, {35, 48});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, OtherButtonsAndSwitchedOffSimulationMakeNoTouch) {
  Input::QueueMouseButton(1, true, {1, 1});
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));

  // A static switch that this test does not turn back on, so later mouse tests in the same process
  // depend on the fixture's Reset. The button itself is still reported; only the touch is left
  // out.
  Input::simulateTouchWithMouse = false;
  Input::QueueMouseButton(0, true, {1, 1});
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// Which of the two gets the lower id is left open; they only have to differ.
TEST_F(InputTest, MouseTouchAndRealFingerGetDistinctIds) {
  Input::QueueTouchBegan(5, {1, 1});
  Input::QueueMouseButton(0, true, {9, 9});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
}

// Down and up each last one frame, and held covers the frames from the press until the release is
// shown. When both arrive together, the frame reports down and held, and up follows in the next
// frame without a new event.
TEST_F(InputTest, KeyDownHeldUpAcrossFrames) {
  struct Step {
    const char* what;
    std::vector<bool> events;  // true: down, false: up
    bool down, held, up;
  };
  const std::vector<Step> steps = {
      {"press", {true}, true, true, false},
      {"hold (repeats ignored)", {true}, false, true, false},
      {"release", {false}, false, false, true},
      {"idle", {}, false, false, false},
      {"press and release within a frame", {true, false}, true, true, false},
      {"the release shows next frame", {}, false, false, true},
      {"release while up does nothing", {false}, false, false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (bool down : step.events) Input::QueueKey(KeyCode::Space, down);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), step.down);
    EXPECT_EQ(Input::GetKey(KeyCode::Space), step.held);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), step.up);
    // A second key that is never pressed shows that Space's events do not spill over to others.
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
  }
}

// The event is queued as Escape and read as Back, so both names must lead to the same key state.
TEST_F(InputTest, EscapeIsTheBackKey) {
  Input::QueueKey(KeyCode::Escape, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
  EXPECT_TRUE(Input::anyKeyDown());
}

// The touch ends as Canceled, not Ended, so that game code can tell it from a real lift. Like an
// ended touch it is listed for one frame and then gone.
TEST_F(InputTest, ReleaseAllCancelsTouchesAndReleasesKeys) {
  Input::QueueTouchBegan(1, {1, 1});
  Input::QueueKey(KeyCode::A, true);
  Input::QueueMouseButton(1, true, {0, 0});
  Input::BeginFrame();
  Input::QueueReleaseAll();
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// Arrows and letters feed the same axes: the left arrow gives -1 and D adds +1, which makes 0. An
// unknown axis name also reads as 0.
TEST_F(InputTest, AxesFromArrowsAndLetters) {
  Input::QueueKey(KeyCode::LeftArrow, true);
  Input::QueueKey(KeyCode::W, true);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  Input::QueueKey(KeyCode::D, true);  // both directions cancel out
  Input::BeginFrame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Unknown"), 0.0f);
}

// Scroll events within a frame add up, (0, 1) + (0, 2) = (0, 3), and the sum starts again from
// zero at the next frame.
TEST_F(InputTest, ScrollLastsOneFrame) {
  Input::QueueMouseScroll({0, 1});
  Input::QueueMouseScroll({0, 2});
  Input::BeginFrame();
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 3));
  Input::BeginFrame();
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
}

// There is no BeginFrame call here: RunFrame reaches it through the stage. Began followed by
// Stationary shows one advance per frame; a second one in the first frame would already have
// turned Began into Stationary.
TEST_F(InputTest, StageAdvancesPhasesAtTheInputPhaseOfEachFrame) {
  engine::Runtime runtime;
  engine::InputStage stage;
  runtime.AddStage(engine::FramePhase::Input, &stage);
  Input::QueueTouchBegan(1, {1, 1});
  runtime.RunFrame(1.0f / 60);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  runtime.RunFrame(1.0f / 60);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

}  // namespace
