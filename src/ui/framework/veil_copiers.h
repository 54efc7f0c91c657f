// Keep a veil element's rectangle and layout equal to those of the graphic it covers. The veil
// copy of a graphic whose node is named N is the node named "BV_" + N; the push button skin asks
// every copier under it to copy again when it rebuilds its veil.
#pragma once

#include "platform/canvas/layout.h"
#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <string>

namespace Tolvek {

// The node name a graphic's veil copy carries.
std::string VeilCopyName(const std::string& graphicName);

class RectTransformCopier : public engine::ComponentBase<RectTransformCopier> {
 public:
  engine::Ref<engine::ui::RectTransform> m_rectToCopy;
  engine::Ref<engine::ui::RectTransform> m_rectTarget;
  bool m_applyWhenDimensionChanged = false;

  // Copies anchored position, anchors, pivot, size delta and scale onto the target.
  void CopyValues();
  // Authoring: the copier's own rectangle becomes the source.
  void SetRectToCopy();
  // Authoring: the first rectangle named "BV_" + this node's name under the hierarchy's root.
  void SetRectTargetWithName();
  // Called when the copier's own rectangle changed its size.
  void OnRectTransformDimensionsChange();

  void RemapReferences(const engine::CloneMap& map) override;
};

class LayoutElementCopier : public engine::ComponentBase<LayoutElementCopier> {
 public:
  engine::Ref<engine::ui::LayoutElement> m_layoutToCopy;
  engine::Ref<engine::ui::LayoutElement> m_layoutTarget;

  void CopyValues();
  void SetLayoutToCopy();
  void SetLayoutWithName();
  // Authoring reset: both operations above.
  void Reset();

  void RemapReferences(const engine::CloneMap& map) override;
};

class HorizontalLayoutGroupCopier : public engine::ComponentBase<HorizontalLayoutGroupCopier> {
 public:
  engine::Ref<engine::ui::HorizontalLayoutGroup> m_layoutToCopy;
  engine::Ref<engine::ui::HorizontalLayoutGroup> m_layoutTarget;

  void CopyValues();
  void SetLayoutToCopy();
  void SetLayoutGroupWithName();
  void Reset();

  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Tolvek
