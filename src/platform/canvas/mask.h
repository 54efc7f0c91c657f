// Rectangular mask: everything below this node is drawn and tapped only inside this node's
// rectangle (padded by `padding`: left, bottom, right, top; positive shrinks). Nested masks
// intersect. The node's own graphic is not clipped. Drawn with the GPU scissor, so the clip is
// the screen-aligned bounds of the rectangle.
#pragma once

#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"

namespace engine::ui {

class RectMask : public ComponentBase<RectMask> {
 public:
  glm::vec4 padding{0.0f};

 protected:
  void Awake() override { EnsureRectTransform(node()); }
  void OnEnable() override { EnsureRectTransform(node()).MarkPartsDirty(); }
  void OnDisable() override {
    if (auto* rect = node().GetComponent<RectTransform>()) rect->MarkPartsDirty();
  }
};

}  // namespace engine::ui
