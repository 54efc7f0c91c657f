/*
 * Checks how the camera maps world points to screen points and rays, and how the aspect and the
 * main camera are chosen. Each test places cameras by position and target and queries them
 * directly, so no frame is planned. The expected pixels rest on the fixture's 540 by 960 screen,
 * whose centre is (270, 480).
 */
#include "render_fixture.h"

#include <glm/gtc/epsilon.hpp>

namespace {

using rendertest::RenderTest;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RenderTest, ScreenPointsFollowThePhoneConventions) {
  auto* camera = AddCamera({0, 0, 0}, {0, 0, 10});  // looking along +Z
  camera->fieldOfView = 60.0f;
  // In front, straight ahead: the centre of the screen, z = distance.
  ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f);
  // +X is to the right, +Y up, and screen y grows upward from the bottom-left corner.
  const glm::vec3 right = camera->WorldToScreenPoint({2, 0, 10});
  const glm::vec3 up = camera->WorldToScreenPoint({0, 2, 10});
  EXPECT_GT(right.x, 270.0f);
  EXPECT_NEAR(right.y, 480.0f, 1e-3f);
  EXPECT_GT(up.y, 480.0f);
  // The top edge of a 60° vertical view at distance 10 is 10·tan 30° up.
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 10 * std::tan(glm::radians(30.0f)), 10}).y, 960.0f, 1e-2f);
}

TEST_F(RenderTest, WorldScreenRoundTripsForManyCameras) {
  struct Case {
    const char* what;
    glm::vec3 position, target;
    float fov;
    bool orthographic;
    glm::vec4 rect;
  };
  // The camera above its target stands 0.5 off the vertical, because a view direction parallel to
  // world up gives no defined right axis. The last rect starts at pixel (270, 240), so its round
  // trip has to undo an offset as well as a scale.
  const Case cases[] = {
      {"game view from the front and above", {0, 9, -18}, {0, 4, 0}, 50, false, {0, 0, 1, 1}},
      {"from the side, wide lens", {25, 3, 2}, {0, 5, 0}, 90, false, {0, 0, 1, 1}},
      {"looking almost straight down", {0, 30, -0.5f}, {0, 0, 0}, 40, false, {0, 0, 1, 1}},
      {"orthographic", {3, 5, -10}, {0, 0, 0}, 60, true, {0, 0, 1, 1}},
      {"right half of the screen", {0, 2, -10}, {0, 2, 0}, 60, false, {0.5f, 0.25f, 0.5f, 0.5f}},
  };
  const glm::vec3 points[] = {{0, 0, 0}, {1.5f, 4, -2}, {-3, 7.25f, 4}, {0.1f, -0.2f, 0.3f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* camera = AddCamera(c.position, c.target);
    camera->fieldOfView = c.fov;
    camera->orthographic = c.orthographic;
    camera->orthographicSize = 8.0f;
    camera->rect = c.rect;
    for (const auto& p : points) {
      const glm::vec3 screen = camera->WorldToScreenPoint(p);
      ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f);
      // The ray through the screen point passes through the world point, from the near plane.
      const engine::Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
      // With a unit direction this is the distance along the ray to the spot nearest p, so the
      // next check measures how far the ray misses the point.
      const float along = glm::dot(p - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), p, 2e-3f);
      // Measured along the view axis rather than the ray, so it also holds for slanted rays and
      // for orthographic ones, which start beside the camera position.
      EXPECT_NEAR(glm::dot(ray.origin - c.position, camera->node().forward()), camera->nearClipPlane, 1e-3f);
    }
    camera->node().SetActive(false);
  }
}

TEST_F(RenderTest, ScreenZIsDistanceAlongTheViewAxis) {
  auto* camera = AddCamera({0, 0, -5}, {0, 0, 0});
  // From z = -5 to z = 7 is 12 along the axis, while the straight distance to (3, 1, 7) is about
  // 12.4, so the tolerance tells the two apart.
  EXPECT_NEAR(camera->WorldToScreenPoint({3, 1, 7}).z, 12.0f, 1e-4f);
  EXPECT_NEAR(camera->ScreenToWorldPoint({270, 480, 4}).z, -1.0f, 1e-4f);
}

TEST_F(RenderTest, AspectFollowsTheScreenSize) {
  auto* camera = AddCamera({0, 0, 0}, {0, 0, 1});
  EXPECT_FLOAT_EQ(camera->aspect(), 540.0f / 960.0f);
  engine::Screen::SetSize(1920, 1080);
  EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 3}).x, 960.0f, 1e-3f);
}

// The tag wins over creation order, but a disabled camera is passed over even when tagged.
TEST_F(RenderTest, MainCameraPrefersTheTaggedOne) {
  EXPECT_EQ(engine::Camera::main(), nullptr);
  auto* first = AddCamera({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(engine::Camera::main(), first);
  auto* tagged = AddCamera({0, 0, 0}, {0, 0, 1});
  tagged->node().SetTag("MainCamera");
  EXPECT_EQ(engine::Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(engine::Camera::main(), first);
}

}  // namespace
