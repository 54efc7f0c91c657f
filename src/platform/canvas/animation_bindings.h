// Animator bindings for interface properties (anchored position, size, group alpha, graphic
// colour and alpha). Each holds a Ref, so a destroyed target is no longer written.
//   animator->BindFloat("alpha", bind::GroupAlpha(*group));
#pragma once

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/rect_transform.h"

#include <functional>

namespace engine::bind {

inline std::function<void(glm::vec2)> AnchoredPosition(ui::RectTransform& rect) {
  Ref<ui::RectTransform> target(&rect);
  return [target](glm::vec2 value) {
    if (auto* r = target.get()) r->SetAnchoredPosition(value);
  };
}
inline std::function<void(glm::vec2)> SizeDelta(ui::RectTransform& rect) {
  Ref<ui::RectTransform> target(&rect);
  return [target](glm::vec2 value) {
    if (auto* r = target.get()) r->SetSizeDelta(value);
  };
}
inline std::function<void(float)> GroupAlpha(ui::CanvasGroup& group) {
  Ref<ui::CanvasGroup> target(&group);
  return [target](float value) {
    if (auto* g = target.get()) g->SetAlpha(value);
  };
}
inline std::function<void(glm::vec4)> GraphicColor(ui::Graphic& graphic) {
  Ref<ui::Graphic> target(&graphic);
  return [target](glm::vec4 value) {
    if (auto* g = target.get()) g->SetColor(value);
  };
}
inline std::function<void(float)> GraphicAlpha(ui::Graphic& graphic) {
  Ref<ui::Graphic> target(&graphic);
  return [target](float value) {
    if (auto* g = target.get()) g->SetAlpha(value);
  };
}

}  // namespace engine::bind
