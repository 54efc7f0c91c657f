// Automatic layout: layout elements that tell minimum, preferred and flexible sizes, and the
// horizontal and vertical layout groups (plus the content size fitter) that place and size
// children from them. Canvases run layout when something changed: first every node's
// horizontal input (children before parents), then the horizontal placement (parents before
// children), then the same for the vertical axis, so wrapped texts know their width before
// they are asked for their height.
//
// Size of a child along an axis:
//   with no surplus the size runs from the minimum to the preferred size as space allows;
//   surplus space is shared by flexible sizes (force-expand counts as flexible 1);
//   without any flexible size the children are aligned by `childAlignment` instead.
#pragma once

#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"
#include "platform/text/text_layout.h"

#include <vector>

namespace engine::ui {

using TextAnchor = text::TextAnchor;

// A component that offers sizes to layout (a negative value means "no opinion").
class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1.0f; }
  virtual float minHeight() const { return -1.0f; }
  virtual float preferredWidth() const { return -1.0f; }
  virtual float preferredHeight() const { return -1.0f; }
  virtual float flexibleWidth() const { return -1.0f; }
  virtual float flexibleHeight() const { return -1.0f; }
  // Among the sources of a node, the highest priority with an opinion wins (ties: the larger).
  virtual int layoutPriority() const { return 0; }
};

// A component that sets rectangles (its children's, or its own).
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Controllers that size their own node run before those that place children.
  virtual bool controlsSelf() const { return false; }
};

namespace LayoutUtility {
float GetMinSize(RectTransform& rect, int axis);
float GetPreferredSize(RectTransform& rect, int axis);  // never below the minimum
float GetFlexibleSize(RectTransform& rect, int axis);
}  // namespace LayoutUtility

class LayoutElement : public ComponentBase<LayoutElement>, public LayoutSource {
 public:
  bool ignoreLayout() const { return m_ignoreLayout; }
  void SetIgnoreLayout(bool value) { Set(m_ignoreLayout, value); }
  void SetMinWidth(float value) { Set(m_minWidth, value); }
  void SetMinHeight(float value) { Set(m_minHeight, value); }
  void SetPreferredWidth(float value) { Set(m_preferredWidth, value); }
  void SetPreferredHeight(float value) { Set(m_preferredHeight, value); }
  void SetFlexibleWidth(float value) { Set(m_flexibleWidth, value); }
  void SetFlexibleHeight(float value) { Set(m_flexibleHeight, value); }
  void SetLayoutPriority(int value) { Set(m_layoutPriority, value); }

  float minWidth() const override { return m_minWidth; }
  float minHeight() const override { return m_minHeight; }
  float preferredWidth() const override { return m_preferredWidth; }
  float preferredHeight() const override { return m_preferredHeight; }
  float flexibleWidth() const override { return m_flexibleWidth; }
  float flexibleHeight() const override { return m_flexibleHeight; }
  int layoutPriority() const override { return m_layoutPriority; }

 protected:
  void Awake() override { EnsureRectTransform(node()); }
  void OnEnable() override { EnsureRectTransform(node()).MarkPartsDirty(); }
  void OnDisable() override;

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    MarkLayoutDirty();
  }
  bool m_ignoreLayout = false;
  float m_minWidth = -1.0f;
  float m_minHeight = -1.0f;
  float m_preferredWidth = -1.0f;
  float m_preferredHeight = -1.0f;
  float m_flexibleWidth = -1.0f;
  float m_flexibleHeight = -1.0f;
  int m_layoutPriority = 1;
};

struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  bool operator==(const Padding&) const = default;
};

class HorizontalOrVerticalLayoutGroup : public Component, public LayoutSource, public LayoutController {
 public:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

  const Padding& padding() const { return m_padding; }
  void SetPadding(const Padding& value) { Set(m_padding, value); }
  float spacing() const { return m_spacing; }
  void SetSpacing(float value) { Set(m_spacing, value); }
  TextAnchor childAlignment() const { return m_childAlignment; }
  void SetChildAlignment(TextAnchor value) { Set(m_childAlignment, value); }
  void SetChildControlWidth(bool value) { Set(m_childControlWidth, value); }
  void SetChildControlHeight(bool value) { Set(m_childControlHeight, value); }
  void SetChildForceExpandWidth(bool value) { Set(m_childForceExpandWidth, value); }
  void SetChildForceExpandHeight(bool value) { Set(m_childForceExpandHeight, value); }
  // With child scale on, a child's scale counts in its size; scaling such a child later needs
  // MarkLayoutDirty() (node scales alone do not run layout again).
  void SetChildScaleWidth(bool value) { Set(m_childScaleWidth, value); }
  void SetChildScaleHeight(bool value) { Set(m_childScaleHeight, value); }
  void SetReverseArrangement(bool value) { Set(m_reverseArrangement, value); }
  bool childControlWidth() const { return m_childControlWidth; }
  bool childControlHeight() const { return m_childControlHeight; }
  bool childForceExpandWidth() const { return m_childForceExpandWidth; }
  bool childForceExpandHeight() const { return m_childForceExpandHeight; }
  bool childScaleWidth() const { return m_childScaleWidth; }
  bool childScaleHeight() const { return m_childScaleHeight; }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
  float minWidth() const override { return m_totalMin[0]; }
  float minHeight() const override { return m_totalMin[1]; }
  float preferredWidth() const override { return m_totalPreferred[0]; }
  float preferredHeight() const override { return m_totalPreferred[1]; }
  float flexibleWidth() const override { return m_totalFlexible[0]; }
  float flexibleHeight() const override { return m_totalFlexible[1]; }

 protected:
  void Awake() override { EnsureRectTransform(node()); }
  void OnEnable() override { EnsureRectTransform(node()).MarkPartsDirty(); }
  void OnDisable() override;

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    MarkLayoutDirty();
  }
  void CollectChildren();
  void CalcAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);
  void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                     float& flexible) const;
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  void SetChildAlongAxis(RectTransform& child, int axis, float position, float size) const;

  bool m_vertical;
  Padding m_padding;
  float m_spacing = 0.0f;
  TextAnchor m_childAlignment = TextAnchor::UpperLeft;
  bool m_childControlWidth = true;
  bool m_childControlHeight = true;
  bool m_childForceExpandWidth = true;
  bool m_childForceExpandHeight = true;
  bool m_childScaleWidth = false;
  bool m_childScaleHeight = false;
  bool m_reverseArrangement = false;
  Transient<std::vector<RectTransform*>> m_children;
  float m_totalMin[2] = {0.0f, 0.0f};
  float m_totalPreferred[2] = {0.0f, 0.0f};
  float m_totalFlexible[2] = {0.0f, 0.0f};
};

class HorizontalLayoutGroup : public ComponentBase<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 public:
  HorizontalLayoutGroup() : ComponentBase(false) {}
};

class VerticalLayoutGroup : public ComponentBase<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 public:
  VerticalLayoutGroup() : ComponentBase(true) {}
};

// Sizes its own node to its minimum or preferred size along the chosen axes.
class ContentSizeFitter : public ComponentBase<ContentSizeFitter>, public LayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit() const { return m_horizontalFit; }
  FitMode verticalFit() const { return m_verticalFit; }
  void SetHorizontalFit(FitMode mode) {
    m_horizontalFit = mode;
    MarkLayoutDirty();
  }
  void SetVerticalFit(FitMode mode) {
    m_verticalFit = mode;
    MarkLayoutDirty();
  }
  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  bool controlsSelf() const override { return true; }

 protected:
  void Awake() override { EnsureRectTransform(node()); }
  void OnEnable() override { EnsureRectTransform(node()).MarkPartsDirty(); }
  void OnDisable() override;

 private:
  void Fit(int axis);
  FitMode m_horizontalFit = FitMode::Unconstrained;
  FitMode m_verticalFit = FitMode::Unconstrained;
};

}  // namespace engine::ui
