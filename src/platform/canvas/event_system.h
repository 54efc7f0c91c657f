// Routes pointers (touches, the mouse) to the interface: raycasts every root canvas, topmost
// first (highest sorting order, then draw order), and sends the pointer events of
// pointer_events.h. Canvas groups with blocksRaycasts off and masks hide targets from taps;
// interactable switches are honoured by the selectables themselves.
//
// Feeding: once per frame, `Process` with the pointers of the frame (position in pixels with
// the bottom-left origin, and a phase). `UiInputStage` does this from engine::Input at
// FramePhase::Input; add it after the InputStage. Anything else (tests, scripted input) may
// call Process directly. Main thread only.
#pragma once

#include "platform/canvas/canvas.h"
#include "platform/canvas/pointer_events.h"
#include "platform/scene/frame_stage.h"

#include <glm/glm.hpp>

#include <map>
#include <vector>

namespace engine::ui {

enum class PointerPhase { Hover, Began, Moved, Stationary, Ended, Canceled };

struct PointerSample {
  int pointerId = 0;
  glm::vec2 position{0.0f};
  PointerPhase phase = PointerPhase::Began;
};

class EventSystem {
 public:
  // The process-wide router (what UiInputStage feeds).
  static EventSystem& current();

  // Movement from the press, in pixels, that starts a drag.
  float dragThreshold = 10.0f;

  void Process(const std::vector<PointerSample>& pointers);
  void Process(const PointerSample& pointer);

  // Tap targets under a screen point, topmost first.
  std::vector<RaycastHit> RaycastAll(glm::vec2 screenPoint) const;
  // Whether the pointer (a touch held or hovering now) is over a tap target of the interface.
  bool IsPointerOverUi(int pointerId) const;
  // Live pointer state (nullptr when the pointer is not known).
  const PointerEventData* pointer(int pointerId) const;
  // Ends every pointer (exits and drag ends sent), e.g. when the app loses focus.
  void Reset();

 private:
  void Press(PointerEventData& data, const RaycastHit* hit);
  void Release(PointerEventData& data, Node* underPointer, bool canceled);
  void UpdateHover(PointerEventData& data, Node* target);
  void Drag(PointerEventData& data);
  std::map<int, PointerEventData> m_pointers;
  std::map<int, bool> m_pressed;
};

// Node that would take the event `Handler` starting at `node` and walking up.
template <class Handler>
Node* FindEventHandler(Node* node);

// Calls `call` on every active handler of that kind on the first node upward that has one.
// Returns that node (nullptr when none).
template <class Handler, class Call>
Node* ExecuteHierarchy(Node* node, Call call) {
  for (Node* at = node; at; at = at->parent()) {
    if (at->IsDestroyed()) return nullptr;
    bool found = false;
    for (const auto& component : at->components()) {
      auto* handler = dynamic_cast<Handler*>(component.get());
      if (!handler || component->IsDestroyed() || !component->isActiveAndEnabled()) continue;
      found = true;
    }
    if (!found) continue;
    // Handlers may change the node's component list: collect first, then call.
    std::vector<std::pair<Ref<Component>, Handler*>> handlers;
    for (const auto& component : at->components()) {
      auto* handler = dynamic_cast<Handler*>(component.get());
      if (handler && !component->IsDestroyed() && component->isActiveAndEnabled()) {
        handlers.emplace_back(component.get(), handler);
      }
    }
    for (auto& [component, handler] : handlers) {
      if (component) call(*handler);
    }
    return at;
  }
  return nullptr;
}

template <class Handler>
Node* FindEventHandler(Node* node) {
  for (Node* at = node; at; at = at->parent()) {
    if (at->IsDestroyed()) return nullptr;
    for (const auto& component : at->components()) {
      if (dynamic_cast<Handler*>(component.get()) && !component->IsDestroyed() && component->isActiveAndEnabled()) {
        return at;
      }
    }
  }
  return nullptr;
}

class UiInputStage final : public FrameStage {
 public:
  // Also sends the mouse position as a hovering pointer (id -1) while nothing is pressed, for
  // enter and exit on the desktop. Off by default: on a phone only touches exist.
  bool hoverWithMouse = false;
  void RunStage(FramePhase phase, Runtime& runtime, float deltaSeconds) override;
};

}  // namespace engine::ui
