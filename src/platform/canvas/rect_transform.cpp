/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a node position. The
 * setters store their values and end in PlaceNow, which marks the layout dirty and has ApplyToNode
 * move the node at once. Rectangles are worked out on demand from the parent's rectangle, up the
 * chain of parents. ApplyToNode remembers the position it wrote, so a later call can tell a direct
 * move of the node from its own. The component lookup in parts() is kept until MarkPartsDirty
 * clears it.
 */
#include "platform/canvas/rect_transform.h"

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/mask.h"
#include "platform/scene/node.h"

namespace engine::ui {

void RectTransform::SetAnchorMin(glm::vec2 value) {
  if (m_anchorMin == value) return;
  m_anchorMin = value;
  PlaceNow();
}
void RectTransform::SetAnchorMax(glm::vec2 value) {
  if (m_anchorMax == value) return;
  m_anchorMax = value;
  PlaceNow();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  if (m_anchorMin == min && m_anchorMax == max) return;
  m_anchorMin = min;
  m_anchorMax = max;
  PlaceNow();
}
void RectTransform::SetPivot(glm::vec2 value) {
  if (m_pivot == value) return;
  m_pivot = value;
  PlaceNow();
}
void RectTransform::SetAnchoredPosition(glm::vec2 value) {
  if (m_anchoredPosition == value) return;
  m_anchoredPosition = value;
  PlaceNow();
}
void RectTransform::SetSizeDelta(glm::vec2 value) {
  if (m_sizeDelta == value) return;
  m_sizeDelta = value;
  PlaceNow();
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size delta
// 100 and position 0, going from -50 to -30 gives size delta 80 and position 10, so offsetMax
// stays 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
  const glm::vec2 offset = value - offsetMin();
  m_sizeDelta -= offset;
  m_anchoredPosition += offset * (glm::vec2(1.0f) - m_pivot);
  PlaceNow();
}
void RectTransform::SetOffsetMax(glm::vec2 value) {
  const glm::vec2 offset = value - offsetMax();
  m_sizeDelta += offset;
  m_anchoredPosition += offset * m_pivot;
  PlaceNow();
}

void RectTransform::Stretch(glm::vec4 insets) {
  m_anchorMin = glm::vec2(0.0f);
  m_anchorMax = glm::vec2(1.0f);
  const glm::vec2 offsetLow{insets.x, insets.y};
  const glm::vec2 offsetHigh{-insets.z, -insets.w};
  // Insets of 10, 20, 30, 40 with pivot 0.5 give size delta (-40, -60) and position (-10, -10).
  m_sizeDelta = offsetHigh - offsetLow;
  m_anchoredPosition = offsetLow + m_sizeDelta * m_pivot;
  PlaceNow();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Rect parent = parentRect() ? parentRect()->rect() : Rect{};
  const float parentSize = axis == 0 ? parent.width : parent.height;
  // The anchors already span part of the size, so the delta holds the rest: parent 400, anchors 0
  // to 1 and size 300 give -100. Without a parent rectangle the span is 0.
  m_sizeDelta[axis] = size - parentSize * (m_anchorMax[axis] - m_anchorMin[axis]);
  PlaceNow();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  m_anchorMin[axis] = anchor;
  m_anchorMax[axis] = anchor;
  m_sizeDelta[axis] = size;
  // This places the pivot, not the edge: right edge, inset 10, size 100 and pivot 0.5 give -60, so
  // the right side ends at -10.
  m_anchoredPosition[axis] = end ? -inset - size * (1.0f - m_pivot[axis]) : inset + size * m_pivot[axis];
  PlaceNow();
}

Rect RectTransform::ComputeRect(const Rect& parent) const {
  const glm::vec2 low = parent.min() + parent.size() * m_anchorMin;
  const glm::vec2 high = parent.min() + parent.size() * m_anchorMax;
  // The size is not clamped: size delta -500 stretched over a parent 400 wide gives width -100.
  const glm::vec2 size = high - low + m_sizeDelta;
  const glm::vec2 origin = -m_pivot * size;
  return {origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  const RectTransform* parent = parentRect();
  return ComputeRect(parent ? parent->rect() : Rect{});
}

void RectTransform::ApplyToNode(const Rect& parent) {
  Node& owner = node();
  const glm::vec3 local = owner.localPosition();
  // The first call has no earlier write to compare with, so the node's starting position is
  // replaced, not taken over.
  if (m_hasWritten && (local.x != m_writtenLocal.x || local.y != m_writtenLocal.y)) {
    // Someone moved the node itself: keep that move as part of the anchored position.
    m_anchoredPosition += glm::vec2(local.x, local.y) - m_writtenLocal;
  }
  const glm::vec2 low = parent.min() + parent.size() * m_anchorMin;
  const glm::vec2 high = parent.min() + parent.size() * m_anchorMax;
  const glm::vec2 pivotPosition = low + (high - low) * m_pivot + m_anchoredPosition;
  if (local.x != pivotPosition.x || local.y != pivotPosition.y) {
    owner.SetLocalPosition({pivotPosition.x, pivotPosition.y, local.z});
  }
  m_writtenLocal = pivotPosition;
  m_hasWritten = true;
  m_cachedRect = ComputeRect(parent);
}

// Without a node the values are only stored and the layout marked dirty. Children are not placed
// here.
void RectTransform::PlaceNow() {
  MarkLayoutDirty();
  if (!nodePtr()) return;
  const RectTransform* parent = parentRect();
  ApplyToNode(parent ? parent->rect() : Rect{});
}

// Neither marks the layout dirty nor moves the node; that takes a later ApplyToNode. Both anchors
// coincide, so the size delta is the full size.
void RectTransform::SetDrivenAlongAxis(int axis, float anchor, float position, float size) {
  m_anchorMin[axis] = anchor;
  m_anchorMax[axis] = anchor;
  m_sizeDelta[axis] = size;
  m_anchoredPosition[axis] = position;
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Node& owner = node();
  return {owner.TransformPoint({r.x, r.y, 0.0f}), owner.TransformPoint({r.x, r.y + r.height, 0.0f}),
          owner.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}), owner.TransformPoint({r.x + r.width, r.y, 0.0f})};
}

// Looks at the direct parent only: a plain node in between ends the chain, and callers then use an
// empty rectangle.
RectTransform* RectTransform::parentRect() const {
  if (!nodePtr()) return nullptr;
  Node* parent = node().parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  for (Node* at = nodePtr(); at; at = at->parent()) {
    if (auto* found = at->GetComponent<Canvas>(); found && found->enabled()) return found;
  }
  return nullptr;
}

const RectTransform::NodeParts& RectTransform::parts() {
  if (m_partsValid.value) return m_parts.value;
  NodeParts& parts = m_parts.value;
  parts = NodeParts{};
  for (const auto& component : node().components()) {
    Component* item = component.get();
    // Disabled components are left out, so enabling one must go through MarkPartsDirty to be seen.
    // In the single slots the first match wins.
    if (item->IsDestroyed() || !item->enabled()) continue;
    if (!parts.graphic) parts.graphic = dynamic_cast<Graphic*>(item);
    if (!parts.group) parts.group = dynamic_cast<CanvasGroup*>(item);
    if (!parts.mask) parts.mask = dynamic_cast<RectMask*>(item);
    if (!parts.canvas) parts.canvas = dynamic_cast<Canvas*>(item);
    if (!parts.layoutElement) parts.layoutElement = dynamic_cast<LayoutElement*>(item);
    if (auto* source = dynamic_cast<LayoutSource*>(item)) parts.sources.push_back(source);
    if (auto* controller = dynamic_cast<LayoutController*>(item)) parts.controllers.push_back(controller);
  }
  m_partsValid.value = true;
  return parts;
}

RectTransform& EnsureRectTransform(Node& node) {
  if (auto* existing = node.GetComponent<RectTransform>()) return *existing;
  return *node.AddComponent<RectTransform>();
}

}  // namespace engine::ui
