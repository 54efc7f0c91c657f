/*
 * Copies rectangle or layout settings one way, from a graphic to its veil copy, with one copier
 * class per component type. The authoring methods take the source from the copier's own node and
 * find the target by name. CopyValues then needs both references, and RemapReferences passes both
 * through a clone map. Nothing tracks the source continuously: the target changes only when
 * CopyValues runs.
 */
#include "ui/framework/veil_copiers.h"

#include "platform/log/log.h"
#include "ui/framework/push_button.h"

namespace Tolvek {
namespace {

// A node without a parent is its own root, so the result is always valid.
engine::Node& HierarchyRoot(engine::Node& node) {
  engine::Node* root = &node;
  while (root->parent()) root = root->parent();
  return *root;
}

// Reports what is missing, then the enclosing push button so the faulty button can be found.
void ReportMissing(const engine::Component& copier, const char* what) {
  engine::log::Error("{} {}", what, copier.node().name());
  const PushButton* button = copier.node().GetComponentInParent<PushButton>();
  engine::log::Error("Parent is {}", button ? button->node().name() : std::string("(none)"));
}

// Searches the whole hierarchy, not just the node's own branch, because the veil may sit
// elsewhere. For a node "Icon" it wants "BV_Icon" carrying a T: a node with that name but no T
// does not match. With duplicate names the first one listed wins, so veil names should be unique
// under one root.
template <class T>
T* FindVeilCopy(engine::Node& from) {
  const std::string wanted = VeilCopyName(from.name());
  for (T* candidate : HierarchyRoot(from).GetComponentsInChildren<T>(true)) {
    if (candidate->node().name() == wanted) return candidate;
  }
  engine::log::Error("gameobject : {} Not Found or inactive", wanted);
  return nullptr;
}

}  // namespace

std::string VeilCopyName(const std::string& graphicName) { return "BV_" + graphicName; }

// --- rectangle

void RectTransformCopier::CopyValues() {
  if (!m_rectTarget || !m_rectToCopy) {
    // When both references are missing, only the target is reported. Nothing is copied in either
    // case.
    ReportMissing(*this, !m_rectTarget ? "Missing m_rectTarget in" : "Missing m_rectToCopy in");
    return;
  }
  engine::ui::RectTransform& from = *m_rectToCopy;
  engine::ui::RectTransform& to = *m_rectTarget;
  to.SetAnchoredPosition(from.anchoredPosition());
  // The anchored position is two-dimensional, so depth is carried over separately. The target
  // keeps its own x and y here.
  glm::vec3 position = to.node().localPosition();
  position.z = from.node().localPosition().z;
  to.node().SetLocalPosition({to.node().localPosition().x, to.node().localPosition().y, position.z});
  to.SetAnchorMax(from.anchorMax());
  to.SetAnchorMin(from.anchorMin());
  to.SetPivot(from.pivot());
  to.SetSizeDelta(from.sizeDelta());
  to.node().SetLocalScale(from.node().localScale());
}

void RectTransformCopier::SetRectToCopy() { m_rectToCopy = &engine::ui::EnsureRectTransform(node()); }

void RectTransformCopier::SetRectTargetWithName() {
  // A failed search leaves the earlier target in place.
  if (auto* target = FindVeilCopy<engine::ui::RectTransform>(node())) m_rectTarget = target;
}

void RectTransformCopier::OnRectTransformDimensionsChange() {
  // Off by default: copying on resize is opt-in, which also spares a copier with missing
  // references an error at each resize.
  if (m_applyWhenDimensionChanged) CopyValues();
}

void RectTransformCopier::RemapReferences(const engine::CloneMap& map) {
  // Both ends go through the map so that a cloned copier can work on the clone's rectangles
  // instead of the original's.
  map.Remap(m_rectToCopy);
  map.Remap(m_rectTarget);
}

// --- layout element

void LayoutElementCopier::CopyValues() {
  if (!m_layoutTarget || !m_layoutToCopy) {
    ReportMissing(*this, !m_layoutTarget ? "Missing m_layoutTarget in" : "Missing m_layoutToCopy in");
    return;
  }
  const engine::ui::LayoutElement& from = *m_layoutToCopy;
  engine::ui::LayoutElement& to = *m_layoutTarget;
  // The enabled state is copied too, so a source that is switched off also switches its target off
  // at the next copy.
  to.SetEnabled(from.enabled());
  to.SetMinHeight(from.minHeight());
  to.SetMinWidth(from.minWidth());
  to.SetFlexibleHeight(from.flexibleHeight());
  to.SetFlexibleWidth(from.flexibleWidth());
  to.SetPreferredHeight(from.preferredHeight());
  to.SetPreferredWidth(from.preferredWidth());
  to.SetIgnoreLayout(from.ignoreLayout());
  to.SetLayoutPriority(from.layoutPriority());
}

// Stored without a test, unlike the target: an earlier source is not kept when this lookup finds
// nothing.
void LayoutElementCopier::SetLayoutToCopy() { m_layoutToCopy = node().GetComponent<engine::ui::LayoutElement>(); }

void LayoutElementCopier::SetLayoutWithName() {
  if (auto* target = FindVeilCopy<engine::ui::LayoutElement>(node())) m_layoutTarget = target;
}

void LayoutElementCopier::Reset() {
  SetLayoutToCopy();
  SetLayoutWithName();
}

void LayoutElementCopier::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_layoutToCopy);
  map.Remap(m_layoutTarget);
}

// --- horizontal layout group

void HorizontalLayoutGroupCopier::CopyValues() {
  if (!m_layoutTarget || !m_layoutToCopy) {
    ReportMissing(*this, !m_layoutTarget ? "Missing m_layoutTarget in" : "Missing m_layoutToCopy in");
    return;
  }
  const engine::ui::HorizontalLayoutGroup& from = *m_layoutToCopy;
  engine::ui::HorizontalLayoutGroup& to = *m_layoutTarget;
  // Only the group's own settings are transferred; the nodes it lays out are not touched.
  to.SetEnabled(from.enabled());
  to.SetPadding(from.padding());
  to.SetSpacing(from.spacing());
  to.SetChildAlignment(from.childAlignment());
  to.SetChildControlWidth(from.childControlWidth());
  to.SetChildControlHeight(from.childControlHeight());
  to.SetChildScaleWidth(from.childScaleWidth());
  to.SetChildScaleHeight(from.childScaleHeight());
  to.SetChildForceExpandWidth(from.childForceExpandWidth());
  to.SetChildForceExpandHeight(from.childForceExpandHeight());
}

void HorizontalLayoutGroupCopier::SetLayoutToCopy() {
  m_layoutToCopy = node().GetComponent<engine::ui::HorizontalLayoutGroup>();
}

void HorizontalLayoutGroupCopier::SetLayoutGroupWithName() {
  if (auto* target = FindVeilCopy<engine::ui::HorizontalLayoutGroup>(node())) m_layoutTarget = target;
}

// The source is always looked up anew, but the older target stays when no matching "BV_" node is
// found.
void HorizontalLayoutGroupCopier::Reset() {
  SetLayoutToCopy();
  SetLayoutGroupWithName();
}

void HorizontalLayoutGroupCopier::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_layoutToCopy);
  map.Remap(m_layoutTarget);
}

}  // namespace Tolvek
