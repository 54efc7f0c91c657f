/*
 * Turns the size wishes of a node's components into one size per axis, and uses these to measure
 * and place the children of a row or column. A group first gathers its children and sums their
 * sizes into totals per axis, then the placement step reads those totals to divide the group's
 * actual rectangle. The horizontal input step must come first, because it builds the child list
 * that the vertical and both placement steps reuse. A fitter uses the same size queries to resize
 * its own node.
 */
#include "platform/canvas/layout.h"

#include "platform/scene/node.h"

#include <algorithm>

namespace engine::ui {

namespace {

enum class Property { Min, Preferred, Flexible };

float Read(const LayoutSource& source, Property property, int axis) {
  switch (property) {
    case Property::Min: return axis == 0 ? source.minWidth() : source.minHeight();
    case Property::Preferred: return axis == 0 ? source.preferredWidth() : source.preferredHeight();
    case Property::Flexible: return axis == 0 ? source.flexibleWidth() : source.flexibleHeight();
  }
  // Reached for a value outside the enum; being negative, it counts as no opinion.
  return -1.0f;
}

// A higher priority replaces the best value even when its own is smaller: 100 at priority 0 and 40
// at priority 1 give 40. Zero is a real opinion, and the fallback is returned when every source is
// negative.
float GetLayoutProperty(RectTransform& rect, Property property, int axis, float fallback) {
  float best = fallback;
  int bestPriority = INT32_MIN;
  for (const LayoutSource* source : rect.parts().sources) {
    const float value = Read(*source, property, axis);
    if (value < 0.0f) continue;
    const int priority = source->layoutPriority();
    if (priority > bestPriority) {
      best = value;
      bestPriority = priority;
    } else if (priority == bestPriority && value > best) {
      best = value;
    }
  }
  return best;
}

}  // namespace

namespace LayoutUtility {
float GetMinSize(RectTransform& rect, int axis) { return GetLayoutProperty(rect, Property::Min, axis, 0.0f); }
// A minimum of 50 with a preferred size of 30 gives 50, so shrinking from preferred to minimum
// never runs backwards.
float GetPreferredSize(RectTransform& rect, int axis) {
  return std::max(GetLayoutProperty(rect, Property::Min, axis, 0.0f),
                  GetLayoutProperty(rect, Property::Preferred, axis, 0.0f));
}
float GetFlexibleSize(RectTransform& rect, int axis) { return GetLayoutProperty(rect, Property::Flexible, axis, 0.0f); }
}  // namespace LayoutUtility

void LayoutElement::OnDisable() {
  if (auto* rect = node().GetComponent<RectTransform>()) rect->MarkPartsDirty();
}

void HorizontalOrVerticalLayoutGroup::OnDisable() {
  if (auto* rect = node().GetComponent<RectTransform>()) rect->MarkPartsDirty();
}

// Rebuilds the list of plain pointers to the children that take part. Inactive, destroyed,
// disabled or ignored children are neither measured nor placed. Sibling order decides position, so
// reversing the list here reverses the arrangement in the later steps too.
void HorizontalOrVerticalLayoutGroup::CollectChildren() {
  auto& children = m_children.value;
  children.clear();
  for (const auto& child : node().children()) {
    if (child->IsDestroyed() || !child->activeInHierarchy()) continue;
    auto* rect = child->GetComponent<RectTransform>();
    if (!rect || !rect->enabled()) continue;
    if (const LayoutElement* element = rect->parts().layoutElement; element && element->ignoreLayout()) continue;
    children.push_back(rect);
  }
  if (m_reverseArrangement) std::reverse(children.begin(), children.end());
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  CollectChildren();
  CalcAlongAxis(0);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }

// A child whose size is not controlled reports its current sizeDelta as both minimum and
// preferred. Force-expand still raises its flexible size to at least 1, so its slot can grow while
// the child keeps its size.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
  if (!controlSize) {
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
  const float combinedPadding = axis == 0 ? m_padding.left + m_padding.right : m_padding.top + m_padding.bottom;
  const bool controlSize = axis == 0 ? m_childControlWidth : m_childControlHeight;
  const bool useScale = axis == 0 ? m_childScaleWidth : m_childScaleHeight;
  const bool forceExpand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
  float totalMin = combinedPadding;
  float totalPreferred = combinedPadding;
  float totalFlexible = 0.0f;
  // True when the axis crosses the stacking direction: the x axis of a vertical group or the y
  // axis of a horizontal one.
  const bool alongOtherAxis = m_vertical != (axis == 1);
  const auto& children = m_children.value;
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      const float scale = child->node().localScale()[axis];
      min *= scale;
      preferred *= scale;
      // Flexible is scaled too because placement multiplies each child's share by its scale again;
      // the scaled shares then add up to the surplus.
      flexible *= scale;
    }
    if (alongOtherAxis) {
      // Across the stack the largest child decides; along it the sizes add up.
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + m_spacing;
      totalPreferred += preferred + m_spacing;
      totalFlexible += flexible;
    }
  }
  // The loop added a gap after each child, so the last one is taken off. Three children of 100
  // with spacing 10 and padding 20 give 20 + 330 - 10 = 340.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= m_spacing;
    totalPreferred -= m_spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  m_totalMin[axis] = totalMin;
  m_totalPreferred[axis] = totalPreferred;
  m_totalFlexible[axis] = totalFlexible;
}

// Reads the anchor as a cell in rows of three, giving 0, 0.5 or 1. Value 5 gives 1 on the x axis
// (5 % 3 = 2) and 0.5 on the y axis (5 / 3 = 1).
float HorizontalOrVerticalLayoutGroup::AlignmentOnAxis(int axis) const {
  const int anchor = static_cast<int>(m_childAlignment);
  return axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
}

// Width 200, padding 10 on both sides and content of 100 leave 80; centred, the content starts at
// 10 + 40 = 50. A negative surplus moves centred content back past the padding.
float HorizontalOrVerticalLayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float combinedPadding = axis == 0 ? m_padding.left + m_padding.right : m_padding.top + m_padding.bottom;
  const float requiredSpace = requiredSpaceWithoutPadding + combinedPadding;
  const Rect& own = EnsureRectTransform(node()).cachedRect();
  const float available = axis == 0 ? own.width : own.height;
  const float surplus = available - requiredSpace;
  return (axis == 0 ? m_padding.left : m_padding.top) + surplus * AlignmentOnAxis(axis);
}

// Turns the distance to the child's near edge into a pivot position. With position 10, size 100,
// pivot 0.5 and scale 1, x becomes 60. The size is passed on unscaled.
void HorizontalOrVerticalLayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position,
                                                        float size) const {
  // Children are anchored to the top-left corner; positions run rightward and downward.
  const glm::vec2 pivot = child.pivot();
  const float scale = (axis == 0 ? m_childScaleWidth : m_childScaleHeight) ? child.node().localScale()[axis] : 1.0f;
  if (axis == 0) {
    child.SetDrivenAlongAxis(0, 0.0f, position + size * pivot.x * scale, size);
  } else {
    child.SetDrivenAlongAxis(1, 1.0f, -position - size * (1.0f - pivot.y) * scale, size);
  }
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  const Rect& own = EnsureRectTransform(node()).cachedRect();
  const float size = axis == 0 ? own.width : own.height;
  const bool controlSize = axis == 0 ? m_childControlWidth : m_childControlHeight;
  const bool useScale = axis == 0 ? m_childScaleWidth : m_childScaleHeight;
  const bool forceExpand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
  const float alignment = AlignmentOnAxis(axis);
  const bool alongOtherAxis = m_vertical != (axis == 1);
  const float combinedPadding = axis == 0 ? m_padding.left + m_padding.right : m_padding.top + m_padding.bottom;
  const auto& children = m_children.value;
  if (alongOtherAxis) {
    const float innerSize = size - combinedPadding;
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
      const float scale = useScale ? child->node().localScale()[axis] : 1.0f;
      // With 180 inside the padding, minimum 50 and preferred 100, a child gets 100, or the full
      // 180 if it is flexible.
      const float required = std::clamp(innerSize, min, flexible > 0.0f ? size : preferred);
      const float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float current = child->sizeDelta()[axis];
        // The child keeps its size and is aligned within its slot: 100 in a slot of 180, centred,
        // moves by 40.
        const float offsetInCell = (required - current) * alignment;
        SetChildAlongAxis(*child, axis, start + offsetInCell * scale, current);
      }
    }
    return;
  }
  float position = axis == 0 ? m_padding.left : m_padding.top;
  float itemFlexibleMultiplier = 0.0f;
  // The totals include padding and spacing, so they compare directly with the full size. They must
  // come from this axis's preceding input step.
  const float surplus = size - m_totalPreferred[axis];
  if (surplus > 0.0f) {
    if (m_totalFlexible[axis] == 0.0f) {
      // Padding is taken off here because GetStartOffset adds it back.
      position = GetStartOffset(axis, m_totalPreferred[axis] - combinedPadding);
    } else {
      // A surplus of 90 over flexible sizes 1 and 2 gives 30 per unit, so the children grow by 30
      // and 60.
      itemFlexibleMultiplier = surplus / m_totalFlexible[axis];
    }
  }
  float minMaxLerp = 0.0f;
  // Guards the division when both totals are equal. With totals of 100 and 300 and a size of 200
  // the factor is 0.5, so a child ranging from 20 to 80 gets 50. Below the total minimum it stays
  // 0 and the children overflow.
  if (m_totalMin[axis] != m_totalPreferred[axis]) {
    minMaxLerp = std::clamp((size - m_totalMin[axis]) / (m_totalPreferred[axis] - m_totalMin[axis]), 0.0f, 1.0f);
  }
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    const float scale = useScale ? child->node().localScale()[axis] : 1.0f;
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(*child, axis, position, childSize);
    } else {
      const float current = child->sizeDelta()[axis];
      const float offsetInCell = (childSize - current) * alignment;
      SetChildAlongAxis(*child, axis, position + offsetInCell * scale, current);
    }
    // Advances by the slot, not by the child's own size, so an uncontrolled child still takes up
    // its whole share.
    position += childSize * scale + m_spacing;
  }
}

void ContentSizeFitter::OnDisable() {
  if (auto* rect = node().GetComponent<RectTransform>()) rect->MarkPartsDirty();
}

void ContentSizeFitter::Fit(int axis) {
  const FitMode mode = axis == 0 ? m_horizontalFit : m_verticalFit;
  if (mode == FitMode::Unconstrained) return;
  RectTransform& rect = EnsureRectTransform(node());
  const float size =
      mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
  const RectTransform* parent = rect.parentRect();
  const Rect parentRect = parent ? parent->cachedRect() : Rect{};
  const float parentSize = axis == 0 ? parentRect.width : parentRect.height;
  const float anchorSpan = rect.anchorMax()[axis] - rect.anchorMin()[axis];
  // Stretched anchors already supply part of the size, so only the rest goes into the delta. For a
  // size of 300 in a parent of 400 with anchors spanning 0.5, the delta is 300 - 200 = 100.
  rect.SetDrivenSizeDelta(axis, size - parentSize * anchorSpan);
}

}  // namespace engine::ui
