// Anchored rectangle of an interface node: anchors in the parent's rectangle, pivot, anchored
// position and size delta. It drives its node's local position (the pivot's place in the
// parent); rotation and scale are the node's own.
//
//   anchor points  = parent rect min + parent size * anchorMin (and anchorMax)
//   size           = (anchorMax point - anchorMin point) + sizeDelta
//   pivot position = lerp(anchorMin point, anchorMax point, pivot) + anchoredPosition
//   rect           = (-pivot * size, size), in the node's local units
// A canvas's own node is sized to the canvas. Writing the node's local position directly (a
// tween, a script) moves the anchored position by the same amount at the next canvas update.
#pragma once

#include "platform/canvas/ui_dirty.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace engine::ui {

class Canvas;
class Graphic;
class CanvasGroup;
class RectMask;
class LayoutSource;
class LayoutController;
class LayoutElement;

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
  static Rect MinMax(glm::vec2 lo, glm::vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

enum class Edge { Left, Right, Top, Bottom };

class RectTransform : public ComponentBase<RectTransform> {
 public:
  RectTransform() = default;

  glm::vec2 anchorMin() const { return m_anchorMin; }
  glm::vec2 anchorMax() const { return m_anchorMax; }
  glm::vec2 pivot() const { return m_pivot; }
  glm::vec2 anchoredPosition() const { return m_anchoredPosition; }
  glm::vec2 sizeDelta() const { return m_sizeDelta; }
  void SetAnchorMin(glm::vec2 value);
  void SetAnchorMax(glm::vec2 value);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 value);
  void SetAnchoredPosition(glm::vec2 value);
  void SetSizeDelta(glm::vec2 value);
  // Edge offsets from the anchor points (lower-left and upper-right corners).
  glm::vec2 offsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }
  glm::vec2 offsetMax() const { return m_anchoredPosition + m_sizeDelta * (glm::vec2(1.0f) - m_pivot); }
  void SetOffsetMin(glm::vec2 value);
  void SetOffsetMax(glm::vec2 value);
  // Stretches over the parent with the given insets (left, bottom, right, top).
  void Stretch(glm::vec4 insets = glm::vec4(0.0f));
  // Sets the size along an axis (0 x, 1 y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors to one parent edge with an inset and a size along that edge's axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rectangle in local units (computed from the parent's current rectangle).
  Rect rect() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right. For a screen-space
  // canvas that is its own scene root, world space is screen pixels.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  RectTransform* parentRect() const;
  // The nearest enabled canvas above (or on) this node; nullptr outside any canvas.
  Canvas* canvas() const;

  // --- used by the canvas
  // Local rectangle for a parent rectangle of `parent` (origin at the parent's pivot).
  Rect ComputeRect(const Rect& parent) const;
  // Places the node for the parent rectangle; takes over moves made directly on the node.
  void ApplyToNode(const Rect& parent);
  const Rect& cachedRect() const { return m_cachedRect; }
  // UI components of this node, refreshed when one of them is enabled, disabled or destroyed.
  struct NodeParts {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    Canvas* canvas = nullptr;
    LayoutElement* layoutElement = nullptr;
    std::vector<LayoutSource*> sources;
    std::vector<LayoutController*> controllers;
  };
  const NodeParts& parts();
  void MarkPartsDirty() {
    m_partsValid.value = false;
    MarkLayoutDirty();
  }

  // Layout groups drive these directly (no change of the anchored values' meaning).
  void SetDrivenAlongAxis(int axis, float anchor, float position, float size);
  void SetDrivenSizeDelta(int axis, float value) { m_sizeDelta[axis] = value; }

 protected:
  void OnEnable() override { MarkPartsDirty(); }
  void OnDisable() override { MarkPartsDirty(); }

 private:
  void PlaceNow();
  glm::vec2 m_anchorMin{0.5f};
  glm::vec2 m_anchorMax{0.5f};
  glm::vec2 m_pivot{0.5f};
  glm::vec2 m_anchoredPosition{0.0f};
  glm::vec2 m_sizeDelta{100.0f};
  Rect m_cachedRect;
  glm::vec2 m_writtenLocal{0.0f};
  bool m_hasWritten = false;
  Transient<bool> m_partsValid;  // false: look the node's components up again
  Transient<NodeParts> m_parts;
};

// Finds the node's RectTransform, adding one when it has none.
RectTransform& EnsureRectTransform(Node& node);

}  // namespace engine::ui
