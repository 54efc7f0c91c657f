// Anchor arithmetic, canvas scaling and the conversions between screen, canvas and local points.
#include "canvas_fixture.h"
#include "platform/canvas/rect_transform_utility.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace engine::ui;
using canvastest::CanvasFixture;

namespace {

// The size is the anchor span times the parent's size plus sizeDelta. The pivot lands at
// anchoredPosition from a reference point that lies between the anchors in proportion to the
// pivot. The rectangle is measured from the pivot, so moving a box changes its position but not
// its rect.
TEST(RectTransformMath, RectAndPivotPositionFromAnchors) {
  // Parent rectangle 400 x 200 with its pivot at the centre: (-200, -100) .. (200, 100).
  const Rect parent{-200.0f, -100.0f, 400.0f, 200.0f};
  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;            // local rectangle
    glm::vec2 position;   // pivot in the parent
  };
  // Traced for "bottom strip": the anchors span the full width and no height, giving 400 x (0 +
  // 30). The reference point is the middle of the bottom edge, (0, -100), and the offset of 10
  // puts the pivot at (0, -90).
  const Case cases[] = {
      {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
      {"moved box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {100, 50}, {-50, -25, 100, 50}, {30, -20}},
      {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {80, 40}, {0, -40, 80, 40}, {-190, 90}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
      {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -40}, {-190, -80, 380, 160}, {5, 0}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}, {-200, 0, 400, 30}, {0, -90}},
      {"right half, pivot right", {0.5f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 200, 200}, {200, 0}},
  };
  // One node serves all rows. This works because each row sets anchors, pivot, size and position,
  // leaving nothing over from the row before.
  engine::Node node("n");
  auto* rect = node.AddComponent<RectTransform>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rect->SetAnchors(c.anchorMin, c.anchorMax);
    rect->SetPivot(c.pivot);
    rect->SetSizeDelta(c.sizeDelta);
    rect->SetAnchoredPosition(c.anchoredPosition);
    rect->ApplyToNode(parent);
    EXPECT_EQ(rect->ComputeRect(parent), c.rect);
    EXPECT_EQ(glm::vec2(node.localPosition()), c.position);
  }
}

TEST(RectTransformMath, OffsetsAndEdgeInsets) {
  engine::Node node("n");
  auto* rect = node.AddComponent<RectTransform>();
  // The insets are left, bottom, right, top. On a 200 x 100 parent that leaves 200 - 10 - 30 = 160
  // by 100 - 20 - 40 = 40. The right and top insets appear negated in offsetMax, which is measured
  // from the upper anchor.
  rect->Stretch({10, 20, 30, 40});
  const Rect parent{0, 0, 200, 100};
  EXPECT_EQ(rect->ComputeRect(parent).size(), glm::vec2(160, 40));
  EXPECT_EQ(rect->offsetMin(), glm::vec2(10, 20));
  EXPECT_EQ(rect->offsetMax(), glm::vec2(-30, -40));
  rect->SetOffsetMin({0, 0});
  EXPECT_EQ(rect->offsetMax(), glm::vec2(-30, -40));  // the other edge stays
  // With the lower-left insets gone, only the 30 and 40 on the other side are taken off.
  EXPECT_EQ(rect->ComputeRect(parent).size(), glm::vec2(170, 60));
  rect->SetPivot({0.5f, 0.5f});
  rect->SetInsetAndSizeFromParentEdge(Edge::Top, 15, 50);
  rect->ApplyToNode(parent);
  // localPosition places the pivot in the parent and the rect is relative to the pivot, so their
  // sum is the top edge in the parent's coordinates.
  EXPECT_FLOAT_EQ(node.localPosition().y + rect->ComputeRect(parent).max().y, 100 - 15);
}

TEST(CanvasScale, MatchesWidthHeightOrABlend) {
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
  };
  // With match 0 the width ratio decides and with 1 the height ratio: 1080 x 2400 gives 1 or 2400
  // / 1920 = 1.25. In between, the ratios are multiplied as powers: for 540 x 1920 at 0.5 this is
  // sqrt(0.5 * 1), about 0.707, where a plain average would give 0.75.
  const Case cases[] = {
      {{1080, 1920}, 0.0f, 1.0f},  {{540, 960}, 0.0f, 0.5f},   {{1080, 2400}, 0.0f, 1.0f},
      {{1080, 2400}, 1.0f, 1.25f}, {{540, 1920}, 0.5f, std::sqrt(0.5f)},  // geometric blend
      {{2160, 1920}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.match);
    EXPECT_NEAR(Canvas::ComputeScaleFactor(ScaleMode::ScaleWithScreenSize, c.screen, {1080, 1920}, c.match, 1.0f),
                c.scale, 1e-5f);
  }
  // In this mode the last argument is the scale itself; the screen and reference sizes have no
  // influence.
  EXPECT_FLOAT_EQ(Canvas::ComputeScaleFactor(ScaleMode::ConstantPixelSize, {100, 100}, {1080, 1920}, 0, 2.0f), 2.0f);
}

class CanvasSpace : public CanvasFixture {};

TEST_F(CanvasSpace, CanvasFollowsTheScreenAndChildrenStretch) {
  // Half the reference size in both directions gives a scale of 0.5, and the canvas keeps its 1080
  // x 1920 units whatever the match value.
  canvas->screenSizeOverride = {540, 960};
  engine::Node* full = CreateStretchedNode(*root, "Full");
  canvas->ForceUpdate();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(canvas->size(), glm::vec2(1080, 1920));
  // World corners come out in screen pixels, not canvas units, so the stretched child ends at 540
  // and not at 1080.
  const auto corners = RT(full).GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);   // bottom-left of the screen
  EXPECT_NEAR(corners[2].x, 540.0f, 1e-3f);  // top-right
  EXPECT_NEAR(corners[2].y, 960.0f, 1e-3f);
}

TEST_F(CanvasSpace, ScreenAndLocalPointsRoundTrip) {
  canvas->screenSizeOverride = {720, 1280};
  engine::Node* panel = Box(*root, "Panel", {100, -200}, {400, 300});
  engine::Node* child = Box(*panel, "Child", {50, 20}, {100, 100});
  // Rotation and scale on top of the nested offsets make the way back a real inverse; code that
  // only subtracted positions would pass without them.
  child->SetLocalEulerAngles({0, 0, 30});
  child->SetLocalScale({2, 2, 1});
  canvas->ForceUpdate();
  const glm::vec2 points[] = {{0, 0}, {10, -40}, {-50, 50}, {33.5f, 7.25f}};
  for (const glm::vec2& local : points) {
    SCOPED_TRACE(local.x);
    const glm::vec2 screen = RectTransformUtility::LocalPointToScreenPoint(RT(child), local);
    glm::vec2 back;
    // An assertion, not an expectation, because the output point is read right after and means
    // nothing if the conversion failed.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(child), screen, back));
    EXPECT_NEAR(back.x, local.x, 1e-3f);
    EXPECT_NEAR(back.y, local.y, 1e-3f);
    const glm::vec2 canvasPoint = RectTransformUtility::ScreenToCanvasPoint(*canvas, screen);
    const glm::vec2 screenAgain = RectTransformUtility::CanvasToScreenPoint(*canvas, canvasPoint);
    EXPECT_NEAR(screenAgain.x, screen.x, 1e-3f);
    EXPECT_NEAR(screenAgain.y, screen.y, 1e-3f);
  }
  // The panel's centre is 100 right and 200 down of the canvas centre, in canvas units.
  const glm::vec2 centre = RectTransformUtility::LocalPointToScreenPoint(RT(panel), {0, 0});
  // At this screen size the scale is 720 / 1080 = 2/3, so the panel is about 66.7 pixels right of
  // the centre, and dividing by the scale must give 100 again.
  const glm::vec2 inCanvas = RectTransformUtility::ScreenToCanvasPoint(*canvas, centre);
  EXPECT_NEAR(inCanvas.x, 100.0f, 1e-3f);
  EXPECT_NEAR(inCanvas.y, -200.0f, 1e-3f);
}

TEST_F(CanvasSpace, WorldPointsReachTheCanvasThroughACameraProjection) {
  engine::Node* panel = CreateStretchedNode(*root, "Panel");
  canvas->ForceUpdate();
  // A camera at z = 10 looking down -z with a 90 degree field of view over the 1080x1920 screen.
  const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1080.0f / 1920.0f, 0.1f, 100.0f);
  const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
  const ScreenProjection camera = RectTransformUtility::ProjectionFromMatrix(projection * view, {1080, 1920});
  glm::vec2 local;
  ASSERT_TRUE(RectTransformUtility::WorldToLocalPointInRectangle(RT(panel), {0, 0, 0}, camera, local));
  EXPECT_NEAR(local.x, 0.0f, 1e-2f);  // the point straight ahead lands in the centre
  EXPECT_NEAR(local.y, 0.0f, 1e-2f);
  // A point 10 up at a distance of 10 is seen at 45 degrees, half the field of view, so it
  // projects onto the top edge: half of 1920 above the centre.
  ASSERT_TRUE(RectTransformUtility::WorldToLocalPointInRectangle(RT(panel), {0, 10, 0}, camera, local));
  EXPECT_NEAR(local.y, 960.0f, 0.5f);  // tan 45: the top edge
  // z = 20 is behind the camera at z = 10. Dividing by the negative depth would give a mirrored
  // but plausible point, so the call has to report failure.
  EXPECT_FALSE(RectTransformUtility::WorldToLocalPointInRectangle(RT(panel), {0, 0, 20}, camera, local));
}

TEST_F(CanvasSpace, DirectNodeMovesBecomePartOfTheAnchoredPosition) {
  engine::Node* box = Box(*root, "Box", {10, 20}, {50, 50});
  canvas->ForceUpdate();
  box->SetLocalPosition(box->localPosition() + glm::vec3(5, -5, 0));  // a tween moving the node
  // The update must take the difference of (5, -5) into the anchored position, (10, 20) becoming
  // (15, 15). If it only applied the stored value, it would put the node back and undo the tween.
  canvas->Update();
  EXPECT_EQ(RT(box).anchoredPosition(), glm::vec2(15, 15));
  EXPECT_EQ(glm::vec2(box->localPosition()), glm::vec2(15, 15));
}

}  // namespace
