// Conversions between screen points (pixels, bottom-left origin), canvas points and the local
// points of interface rectangles, and from 3-D world points through a camera projection.
//
// The 3-D camera lives elsewhere; pass its projection as a ScreenProjection, for example
// ProjectionFromMatrix(camera.viewProjectionMatrix(), screen size) or a lambda over
// Camera::WorldToScreenPoint. A projection returns (x, y) in screen pixels and z > 0 when the
// point is in front of the camera.
#pragma once

#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine::ui {

using ScreenProjection = std::function<glm::vec3(const glm::vec3& world)>;

namespace RectTransformUtility {

// Screen point to the rectangle's local point (on its plane); false when the plane is seen
// edge-on.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint);
// Local point of the rectangle to screen pixels.
glm::vec2 LocalPointToScreenPoint(const RectTransform& rect, glm::vec2 localPoint);

// Screen pixels to canvas units with the origin at the canvas's centre, and back.
glm::vec2 ScreenToCanvasPoint(const Canvas& canvas, glm::vec2 screenPoint);
glm::vec2 CanvasToScreenPoint(const Canvas& canvas, glm::vec2 canvasPoint);

ScreenProjection ProjectionFromMatrix(const glm::mat4& viewProjection, glm::vec2 screenSize);
// World point seen through the projection to the rectangle's local point; false when the
// point is behind the camera.
bool WorldToLocalPointInRectangle(const RectTransform& rect, const glm::vec3& world, const ScreenProjection& projection,
                                  glm::vec2& localPoint);

}  // namespace RectTransformUtility
}  // namespace engine::ui
