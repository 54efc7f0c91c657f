// Opacity and input switch for a whole subtree: alphas multiply down nested groups,
// `interactable` and `blocksRaycasts` are and-ed down them; a group with `ignoreParentGroups`
// starts a fresh chain.
#pragma once

#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"

namespace engine::ui {

class CanvasGroup : public ComponentBase<CanvasGroup> {
 public:
  float alpha() const { return m_alpha; }
  void SetAlpha(float alpha);
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool value);
  bool blocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool value);
  bool ignoreParentGroups() const { return m_ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value);

  // Effective values for a node: the product / conjunction of the groups above it (itself included).
  static float EffectiveAlpha(const Node& node);
  static bool AllowsInteraction(const Node& node);
  static bool AllowsRaycasts(const Node& node);

 protected:
  void Awake() override { EnsureRectTransform(node()); }
  void OnEnable() override { EnsureRectTransform(node()).MarkPartsDirty(); }
  void OnDisable() override {
    if (auto* rect = node().GetComponent<RectTransform>()) rect->MarkPartsDirty();
  }

 private:
  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
  bool m_ignoreParentGroups = false;
};

}  // namespace engine::ui
