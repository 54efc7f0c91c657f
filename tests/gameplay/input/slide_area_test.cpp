// Touch input of the gameplay: the first-touch queries and the slide area.
#include "gameplay/support/gameplay_fixture.h"

#include "gameplay/input/input_manager.h"
#include "gameplay/input/slide_area.h"
#include "platform/input/screen.h"

namespace gameplaytest {
namespace {

// Feeds queued touches and keys to a slide area and checks what it and the input manager's static
// queries report. The constructor fixes the screen at 540 by 960 and the orthographic size at 6,
// because drags in pixels are converted to world units with them, and links the area to a manager
// with a sensitivity of 2. Queued input is taken up by the next frame, so a frame is run between
// queueing and checking.
class SlideAreaTest : public GameplayTest {
 protected:
  SlideAreaTest() {
    engine::Screen::SetSize(540, 960);
    auto* camera = AddMainCamera();
    camera->orthographicSize = 6.0f;
    engine::Node* node = scene->CreateNode("SlideArea");
    area = node->AddComponent<SlideArea>();
    auto* manager = scene->CreateNode("InputManager")->AddComponent<InputManager>();
    manager->m_slideArea = area;
    manager->m_sensitivity = 2.0f;
  }
  SlideArea* area = nullptr;
};

TEST_F(SlideAreaTest, FirstTouchQueriesFollowThePhases) {
  EXPECT_EQ(InputManager::touchId(), -1);
  EXPECT_EQ(InputManager::touchPosition(), glm::vec2(0.0f));
  engine::Input::QueueTouchBegan(3, {100.0f, 200.0f});
  Frames(1);
  EXPECT_TRUE(InputManager::touchDown());
  // In the frame a touch begins only touchDown holds; isTouching follows one frame later, while
  // the finger rests.
  EXPECT_FALSE(InputManager::isTouching());
  EXPECT_EQ(InputManager::touchPosition(), glm::vec2(100.0f, 200.0f));
  // The touch was queued with id 3, yet the query gives 0, so the result is not the queued id.
  EXPECT_EQ(InputManager::touchId(), 0);
  engine::Input::QueueTouchBegan(4, {300.0f, 400.0f});
  Frames(1);
  EXPECT_TRUE(InputManager::isTouching());
  EXPECT_TRUE(InputManager::twoTouchDown());
  EXPECT_EQ(InputManager::twoTouchPosition(), glm::vec2(300.0f, 400.0f));
  // Lifting the first finger must not end the second, which still counts as touching in the same
  // frame.
  engine::Input::QueueTouchEnded(3, {100.0f, 200.0f});
  Frames(1);
  EXPECT_TRUE(InputManager::touchUp());
  EXPECT_TRUE(InputManager::istwoTouching());
}

TEST_F(SlideAreaTest, PointerDownDragAndUp) {
  int downs = 0, slides = 0;
  auto d = area->onPointerDownAction.Subscribe([&] { ++downs; });
  auto s = area->onHorizontalSlideAction.Subscribe([&] { ++slides; });
  engine::Input::QueueTouchBegan(1, {405.0f, 720.0f});
  Frames(1);
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(area->isMoving());
  EXPECT_EQ(area->touchPosition, glm::vec2(135.0f, 240.0f));  // from the centre of the screen
  // The offset is divided by half the screen: 135 / 270 and 240 / 480 both give 0.5.
  EXPECT_EQ(area->touchPosRatio, glm::vec2(0.5f, 0.5f));

  engine::Input::QueueTouchMoved(1, {453.0f, 720.0f});
  Frames(1);
  // 48 px of a 960 px screen, times 2 × the orthographic size of 6.
  EXPECT_FLOAT_EQ(area->delta.x, 48.0f / 960.0f * 2.0f * 6.0f);
  // The drag of 0.6 units is doubled by the manager's sensitivity to 1.2; the area's own delta
  // stays unscaled.
  EXPECT_FLOAT_EQ(InputManager::moveDelta().x, area->delta.x * 2.0f);
  EXPECT_TRUE(area->moved());
  EXPECT_EQ(slides, 1);
  Frames(1);  // no drag this frame
  EXPECT_FALSE(area->moved());

  engine::Input::QueueTouchMoved(1, {453.0f, 820.0f});
  Frames(1);
  EXPECT_EQ(slides, 1);  // vertical only: no horizontal slide
  EXPECT_GT(area->delta.y, 0.0f);

  engine::Input::QueueTouchEnded(1, {453.0f, 820.0f});
  // Releasing resets position and ratio to zero, so no stale offset is left for the next touch.
  Frames(1);
  EXPECT_FALSE(area->isMoving());
  EXPECT_EQ(area->touchPosition, glm::vec2(0.0f));
  EXPECT_EQ(area->touchPosRatio, glm::vec2(0.0f));
}

TEST_F(SlideAreaTest, HorizontalOnlyAndTheKeyboardAxes) {
  area->horizontalOnly = true;
  engine::Input::QueueTouchBegan(1, {100.0f, 100.0f});
  Frames(1);
  engine::Input::QueueTouchMoved(1, {110.0f, 150.0f});
  Frames(1);
  // The finger moved 10 px across and 50 px up; only the horizontal part is kept.
  EXPECT_GT(area->delta.x, 0.0f);
  EXPECT_EQ(area->delta.y, 0.0f);

  engine::Input::QueueKey(engine::KeyCode::LeftArrow, true);
  Frames(1);
  // The finger is still down but did not move, so the delta comes from the key: -1 for left,
  // scaled by the frame length so that the speed does not depend on the frame rate.
  EXPECT_FLOAT_EQ(area->delta.x, -1.0f * driver.frameSeconds() * 2.0f);
  EXPECT_EQ(area->delta.y, 0.0f);
}

TEST_F(SlideAreaTest, TouchesOutsideTheRectangleAreIgnoredAndEnablingResetsTheCount) {
  // The rectangle is in fractions of the screen and covers 270 by 480 px here: (400, 800) falls
  // outside it and (100, 100) inside.
  area->screenRect = {0.0f, 0.0f, 0.5f, 0.5f};  // bottom-left quarter
  engine::Input::QueueTouchBegan(1, {400.0f, 800.0f});
  Frames(1);
  EXPECT_FALSE(area->isMoving());
  engine::Input::QueueTouchBegan(2, {100.0f, 100.0f});
  Frames(1);
  EXPECT_TRUE(area->isMoving());
  // The area is switched off and on while the second touch is still held, so the count is reset
  // without a release.
  area->SetEnabled(false);
  area->SetEnabled(true);
  EXPECT_EQ(area->touchCount(), 0);
}

}  // namespace
}  // namespace gameplaytest
