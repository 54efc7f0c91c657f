/*
 * Holds the setters that mark visuals dirty and the queries that combine groups from a node up to
 * its root. The queries share one upward walk and work without a built canvas.
 */
#include "platform/canvas/canvas_group.h"

#include "platform/scene/node.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float alpha) {
  if (m_alpha == alpha) return;
  m_alpha = alpha;
  MarkVisualDirty();
}
void CanvasGroup::SetInteractable(bool value) {
  m_interactable = value;
  MarkVisualDirty();
}
void CanvasGroup::SetBlocksRaycasts(bool value) {
  m_blocksRaycasts = value;
  MarkVisualDirty();
}
void CanvasGroup::SetIgnoreParentGroups(bool value) {
  m_ignoreParentGroups = value;
  MarkVisualDirty();
}

namespace {
// Visits enabled groups from the nearest outwards, ending when the visitor returns false or after
// a group that ignores its parents; that group itself still counts.
template <class Visit>
void WalkGroups(const Node& node, Visit visit) {
  for (const Node* at = &node; at; at = at->parent()) {
    for (const auto& component : at->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (!group || group->IsDestroyed() || !group->enabled()) continue;
      if (!visit(*group) || group->ignoreParentGroups()) return;
    }
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Node& node) {
  float alpha = 1.0f;
  WalkGroups(node, [&](const CanvasGroup& group) {
    alpha *= group.alpha();
    return true;
  });
  return alpha;
}
bool CanvasGroup::AllowsInteraction(const Node& node) {
  bool allowed = true;
  WalkGroups(node, [&](const CanvasGroup& group) {
    // Plain assignment acts as a conjunction, because the walk ends at the first false. With no
    // groups the result stays true.
    allowed = group.interactable();
    return allowed;
  });
  return allowed;
}
bool CanvasGroup::AllowsRaycasts(const Node& node) {
  bool allowed = true;
  WalkGroups(node, [&](const CanvasGroup& group) {
    allowed = group.blocksRaycasts();
    return allowed;
  });
  return allowed;
}

}  // namespace engine::ui
