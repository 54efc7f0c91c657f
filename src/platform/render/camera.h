// The scene camera: perspective (or orthographic) projection of its node's view, clear settings,
// and conversions between world, viewport and screen points that work without a window.
//
// Screen points are pixels of the drawing surface (engine::Screen) with the origin at the
// bottom-left, like touch positions; their z is the distance in world units in front of the
// camera along its forward axis. Viewport points run 0..1 over the camera's `rect`.
// The camera looks along its node's +Z (forward) with +Y up; the node's scale is ignored.
// `Camera::main()` is the first enabled camera tagged "MainCamera", else the first enabled camera.
#pragma once

#include "platform/render/color.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public ComponentBase<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  float depth = 0.0f;                // cameras draw in increasing depth
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height of the viewport, 0..1
  uint32_t cullingMask = 0xFFFFFFFFu;  // node layers drawn

  int pixelWidth() const;
  int pixelHeight() const;
  glm::vec2 pixelOffset() const;  // bottom-left corner of the viewport on the screen
  float aspect() const;

  // View matrix of the drawing API (right-handed view space looking down -Z).
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 cameraToWorldMatrix() const;
  glm::mat4 projectionMatrix() const;  // clip depth -1..1
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  // Ray from the near plane through the screen point.
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  static Camera* main();
  // Enabled cameras in the order they draw (depth, then enabling order).
  static std::vector<Camera*> allCameras();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
