/*
 * Converts points between screen pixels, canvas units and the local space of a rectangle. The
 * rectangle conversions share one local-to-screen matrix, used directly or inverted, while the
 * canvas ones need just the screen size and scale factor. A world point is first projected to the
 * screen and then follows the screen-to-local path. When a conversion returns false, localPoint is
 * left unwritten.
 */
#include "platform/canvas/rect_transform_utility.h"

#include "platform/scene/node.h"

#include <cmath>

namespace engine::ui::RectTransformUtility {

namespace {
// Outside any canvas, world units are taken as screen pixels.
glm::mat4 ScreenFromLocal(const RectTransform& rect) {
  const Canvas* canvas = rect.canvas();
  const glm::mat4 worldToScreen = canvas ? canvas->worldToScreen() : glm::mat4(1.0f);
  return worldToScreen * rect.node().localToWorld();
}
}  // namespace

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& localPoint) {
  // The screen point is a ray along +z; intersect it with the rectangle's plane (local z = 0).
  const glm::mat4 localFromScreen = glm::inverse(ScreenFromLocal(rect));
  // With w = 1 the point is translated; with w = 0 below, the direction is not.
  const glm::vec3 origin{localFromScreen * glm::vec4(screenPoint, 0.0f, 1.0f)};
  const glm::vec3 direction{localFromScreen * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)};
  // The ray runs parallel to the plane, and the division below would blow up. A point already
  // lying on the plane is still accepted.
  if (std::abs(direction.z) < 1e-6f) {
    if (std::abs(origin.z) > 1e-4f) return false;
    localPoint = glm::vec2(origin);
    return true;
  }
  // Solves origin.z + t * direction.z = 0: origin.z 6 and direction.z -2 give t = 3.
  const float t = -origin.z / direction.z;
  localPoint = glm::vec2(origin + direction * t);
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint) {
  glm::vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.rect().Contains(local);
}

glm::vec2 LocalPointToScreenPoint(const RectTransform& rect, glm::vec2 localPoint) {
  const glm::vec4 p = ScreenFromLocal(rect) * glm::vec4(localPoint, 0.0f, 1.0f);
  return glm::vec2(p) / (p.w != 0.0f ? p.w : 1.0f);
}

glm::vec2 ScreenToCanvasPoint(const Canvas& canvas, glm::vec2 screenPoint) {
  const glm::vec2 screen = canvas.screenSize();
  const float scale = Canvas::ComputeScaleFactor(canvas.scaleMode, screen, canvas.referenceResolution,
                                                 canvas.matchWidthOrHeight, canvas.constantScaleFactor);
  // On a 1920x1080 screen at scale 2, (1160, 640) becomes (100, 50); CanvasToScreenPoint takes it
  // back.
  return (screenPoint - screen * 0.5f) / scale;
}

glm::vec2 CanvasToScreenPoint(const Canvas& canvas, glm::vec2 canvasPoint) {
  const glm::vec2 screen = canvas.screenSize();
  const float scale = Canvas::ComputeScaleFactor(canvas.scaleMode, screen, canvas.referenceResolution,
                                                 canvas.matchWidthOrHeight, canvas.constantScaleFactor);
  return canvasPoint * scale + screen * 0.5f;
}

ScreenProjection ProjectionFromMatrix(const glm::mat4& viewProjection, glm::vec2 screenSize) {
  // Both values are captured by copy, so a moved camera or resized screen needs a new projection.
  return [viewProjection, screenSize](const glm::vec3& world) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // Must come before the division by w; the negative z tells the caller that the point is not in
    // front.
    if (clip.w <= 1e-6f) return glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return glm::vec3((ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, clip.w);
  };
}

bool WorldToLocalPointInRectangle(const RectTransform& rect, const glm::vec3& world, const ScreenProjection& projection,
                                  glm::vec2& localPoint) {
  // Calling an empty std::function would throw.
  if (!projection) return false;
  const glm::vec3 screen = projection(world);
  if (screen.z <= 0.0f) return false;
  return ScreenPointToLocalPointInRectangle(rect, glm::vec2(screen), localPoint);
}

}  // namespace engine::ui::RectTransformUtility
