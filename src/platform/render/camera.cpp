/*
 * Turns a camera's settings and its node's pose into matrices, and converts points between world,
 * viewport and screen space. The screen conversions wrap the viewport ones in a shift and scale
 * taken from `rect` and the current Screen size, and rays are built from two converted points. The
 * matrices are worked out anew on each call, so they follow the node, the settings and the surface
 * size of that moment. Enabling a camera puts it in RenderList<Camera>, which main() and
 * allCameras() read.
 */
#include "platform/render/camera.h"

#include "platform/input/screen.h"
#include "platform/render/render_registry.h"
#include "platform/scene/node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

// Rounds to the nearest pixel and keeps at least 1, so that aspect() and ScreenToViewportPoint()
// cannot divide by zero: 1080 * 0.333 = 359.64 gives 360.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(static_cast<float>(Screen::width()) * rect.z + 0.5f)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(static_cast<float>(Screen::height()) * rect.w + 0.5f)); }
glm::vec2 Camera::pixelOffset() const {
  return {static_cast<float>(Screen::width()) * rect.x, static_cast<float>(Screen::height()) * rect.y};
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::cameraToWorldMatrix() const {
  // The node's pose without its scale, with z mirrored so that view space is right-handed.
  const Node& n = node();
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), n.position()) * glm::mat4_cast(n.rotation());
  return pose * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

glm::mat4 Camera::projectionMatrix() const {
  // Both projections divide by the distance between the planes, so far is kept beyond near: near 5
  // with far 2 becomes 5 and 5.001.
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, nearPlane, farPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * view;
  // Points behind a perspective camera mirror through the centre, as phone engines report them.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Maps -1..1 to 0..1, so a point straight ahead lands at 0.5. z is negated because view space
  // looks down -Z.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
  glm::vec3 view;
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    view = {ndc.x * w, ndc.y * h, -viewport.z};
  } else {
    // At 60 degrees and z = 10 the half height is 10 * 0.577 = 5.77, so viewport y = 1 lies 5.77
    // units above the axis.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    view = {ndc.x * viewport.z * tanHalf * aspect(), ndc.y * viewport.z * tanHalf, -viewport.z};
  }
  return glm::vec3(cameraToWorldMatrix() * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  const glm::vec2 offset = pixelOffset();
  return {(screen.x - offset.x) / static_cast<float>(pixelWidth()), (screen.y - offset.y) / static_cast<float>(pixelHeight()),
          screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::vec2 offset = pixelOffset();
  return {viewport.x * static_cast<float>(pixelWidth()) + offset.x, viewport.y * static_cast<float>(pixelHeight()) + offset.y,
          viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// Two points one unit apart in depth give the direction, which serves both projections:
// perspective rays spread out, orthographic ones stay parallel.
Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec3 a = ViewportToWorldPoint({viewport, nearClipPlane});
  const glm::vec3 b = ViewportToWorldPoint({viewport, nearClipPlane + 1.0f});
  return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({screen, 0.0f})));
}

std::vector<Camera*> Camera::allCameras() {
  // A copy, so that sorting by depth leaves the registry's own order, which main() goes by,
  // untouched.
  std::vector<Camera*> cameras = RenderList<Camera>::items();
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

Camera* Camera::main() {
  const auto& cameras = RenderList<Camera>::items();
  for (Camera* camera : cameras) {
    if (camera->node().CompareTag("MainCamera")) return camera;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() { RenderList<Camera>::Add(this); }
void Camera::OnDisable() { RenderList<Camera>::Remove(this); }

}  // namespace engine
