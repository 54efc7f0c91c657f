/*
 * Turns pointer samples into enter, exit, down, up, click and drag calls on the components of
 * scene nodes. A sample is raycast against the root canvases, the front hit becomes the target,
 * and the sample's phase decides which of hover, press, drag and release run, and in what order.
 * State per pointer id lives in two maps, one for the event data and one for whether the pointer
 * is down, so a press is remembered until its end or cancel arrives. The input stage at the end
 * converts the frame's touches into such samples.
 */
#include "platform/canvas/event_system.h"

#include "platform/canvas/graphic.h"
#include "platform/input/input.h"

#include <algorithm>

namespace engine::ui {

namespace {

// Calls the handlers of kind `Handler` on exactly this node.
template <class Handler, class Call>
void ExecuteOn(Node* node, Call call) {
  if (!node || node->IsDestroyed()) return;
  // Handlers are gathered before the first call because a call may add or remove components, which
  // would invalidate the loop over the node's list. The Ref is tested again before calling, so a
  // component destroyed by an earlier handler is skipped.
  std::vector<std::pair<Ref<Component>, Handler*>> handlers;
  for (const auto& component : node->components()) {
    auto* handler = dynamic_cast<Handler*>(component.get());
    if (handler && !component->IsDestroyed() && component->isActiveAndEnabled()) {
      handlers.emplace_back(component.get(), handler);
    }
  }
  for (auto& [component, handler] : handlers) {
    if (component) call(*handler);
  }
}

bool IsAncestorOrSelf(const Node* ancestor, const Node* node) {
  for (const Node* at = node; at; at = at->parent()) {
    if (at == ancestor) return true;
  }
  return false;
}

}  // namespace

EventSystem& EventSystem::current() {
  static EventSystem system;
  return system;
}

std::vector<RaycastHit> EventSystem::RaycastAll(glm::vec2 screenPoint) const {
  std::vector<RaycastHit> hits;
  const std::vector<Canvas*> canvases = Canvas::rootCanvases();
  // Canvases come in drawing order, so walking them backwards puts hits on the topmost canvas
  // first.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) (*it)->Raycast(screenPoint, hits);
  return hits;
}

// The address stays valid while other pointers are added, since std::map does not move its
// entries; Reset ends it.
const PointerEventData* EventSystem::pointer(int pointerId) const {
  auto it = m_pointers.find(pointerId);
  return it == m_pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
  auto it = m_pointers.find(pointerId);
  if (it == m_pointers.end()) return false;
  // Casts a new ray at the last known position, so a canvas that changed since the last sample is
  // taken into account.
  return !RaycastAll(it->second.position).empty();
}

void EventSystem::Process(const std::vector<PointerSample>& pointers) {
  for (const PointerSample& sample : pointers) Process(sample);
}

void EventSystem::Process(const PointerSample& sample) {
  auto [it, created] = m_pointers.try_emplace(sample.pointerId);
  PointerEventData& data = it->second;
  data.pointerId = sample.pointerId;
  // A pointer seen for the first time has no earlier position, so its delta is zero instead of a
  // jump from the origin.
  data.delta = created ? glm::vec2(0.0f) : sample.position - data.position;
  data.position = sample.position;
  data.used = false;
  const std::vector<RaycastHit> hits = RaycastAll(sample.position);
  const RaycastHit* top = hits.empty() ? nullptr : &hits.front();
  Node* target = top ? top->node : nullptr;
  data.hitGraphic = top ? top->graphic : nullptr;

  switch (sample.phase) {
    case PointerPhase::Hover:
      UpdateHover(data, target);
      break;
    case PointerPhase::Began:
      if (m_pressed[sample.pointerId]) Release(data, target, true);  // a lost end: cancel the old press
      // Hover is updated before the press, so a touch, which has no hover phase, still sends enter
      // before down.
      UpdateHover(data, target);
      Press(data, top);
      m_pressed[sample.pointerId] = true;
      break;
    case PointerPhase::Moved:
    case PointerPhase::Stationary:
      UpdateHover(data, target);
      if (m_pressed[sample.pointerId]) Drag(data);
      break;
    case PointerPhase::Ended:
    case PointerPhase::Canceled:
      if (m_pressed[sample.pointerId]) {
        // The last movement is applied before the release. With the default threshold of 10, a
        // press at (100, 100) lifted at (100, 115) without samples between still becomes a drag.
        if (sample.phase == PointerPhase::Ended) Drag(data);
        Release(data, target, sample.phase == PointerPhase::Canceled);
      }
      m_pressed[sample.pointerId] = false;
      UpdateHover(data, nullptr);  // a lifted finger leaves everything
      break;
  }
}

void EventSystem::Press(PointerEventData& data, const RaycastHit* hit) {
  Node* target = hit ? hit->node : nullptr;
  data.pressPosition = data.position;
  data.eligibleForClick = true;
  data.dragging = false;
  Node* pressed = ExecuteHierarchy<PointerDownHandler>(target, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
  // Without a down handler the click handler takes the press, so it still gets its click.
  if (!pressed) pressed = FindEventHandler<PointerClickHandler>(target);
  data.pointerPress = pressed;
  data.rawPointerPress = target;
  // The drag handler is looked up separately and may be an ancestor of the pressed node, as with a
  // button inside a draggable panel. It is kept for the whole press, so the drag goes on when the
  // pointer leaves that node.
  data.pointerDrag = FindEventHandler<DragHandler>(target);
}

void EventSystem::Drag(PointerEventData& data) {
  Node* dragNode = data.pointerDrag.get();
  if (!dragNode) return;
  if (!data.dragging) {
    // Measured from the press position, not from the last sample, so slow movement adds up. Once
    // dragging is set, returning near the start does not end the drag.
    if (glm::distance(data.position, data.pressPosition) < dragThreshold) return;
    ExecuteOn<BeginDragHandler>(dragNode, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
    Node* pressed = data.pointerPress.get();
    if (pressed && pressed != dragNode) {
      // Another node takes the drag: the press ends without a click.
      ExecuteOn<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
      data.eligibleForClick = false;
      data.pointerPress = nullptr;
      data.rawPointerPress = nullptr;
    }
  }
  // A held pointer that does not move sends no drag event. The sample that crosses the threshold
  // sends both begin and drag.
  if (data.delta != glm::vec2(0.0f)) {
    ExecuteOn<DragHandler>(dragNode, [&](DragHandler& h) { h.OnDrag(data); });
  }
}

void EventSystem::Release(PointerEventData& data, Node* underPointer, bool canceled) {
  Node* pressed = data.pointerPress.get();
  if (pressed) ExecuteOn<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  Node* clickHandler = FindEventHandler<PointerClickHandler>(underPointer);
  pressed = data.pointerPress.get();  // an up handler may have destroyed it
  // A click needs the nearest click handler under the lifted pointer to be the node that took the
  // press, so sliding off a button before lifting gives none. A drag handled by the pressed node
  // itself leaves the click possible.
  if (!canceled && pressed && pressed == clickHandler && data.eligibleForClick) {
    ExecuteOn<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging) {
    if (Node* dragNode = data.pointerDrag.get()) {
      ExecuteOn<EndDragHandler>(dragNode, [&](EndDragHandler& h) { h.OnEndDrag(data); });
    }
  }
  data.eligibleForClick = false;
  data.dragging = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
}

void EventSystem::UpdateHover(PointerEventData& data, Node* target) {
  Node* previous = data.pointerEnter.get();
  if (previous == target) return;
  // The deepest node that stays entered.
  Node* common = nullptr;
  // Walks up from the new target to the first node that also contains the old one. Going from C in
  // A/B/C to D in A/D finds A: C and B get exit, D gets enter, and A hears nothing. With no
  // previous node the search is skipped and the whole chain up to the root is entered.
  for (Node* at = target; at && previous; at = at->parent()) {
    if (IsAncestorOrSelf(at, previous)) {
      common = at;
      break;
    }
  }
  for (Node* at = previous; at && at != common; at = at->parent()) {
    ExecuteOn<PointerExitHandler>(at, [&](PointerExitHandler& h) { h.OnPointerExit(data); });
  }
  data.pointerEnter = target;
  // The chain is collected before any enter call, so a handler that reparents a node does not
  // alter the walk. Enter goes from the deepest node upward, as exit does.
  std::vector<Node*> entered;
  for (Node* at = target; at && at != common; at = at->parent()) entered.push_back(at);
  for (Node* at : entered) {
    ExecuteOn<PointerEnterHandler>(at, [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
}

void EventSystem::Reset() {
  for (auto& [id, data] : m_pointers) {
    // Released as canceled, so held presses get up and end-drag but no click, and then the exits
    // follow. The maps are cleared last because these calls still use their entries.
    if (m_pressed[id]) Release(data, nullptr, true);
    UpdateHover(data, nullptr);
  }
  m_pointers.clear();
  m_pressed.clear();
}

void UiInputStage::RunStage(FramePhase, Runtime&, float) {
  std::vector<PointerSample> samples;
  for (const Touch& touch : Input::touches()) {
    PointerPhase phase = PointerPhase::Stationary;
    switch (touch.phase) {
      case TouchPhase::Began: phase = PointerPhase::Began; break;
      case TouchPhase::Moved: phase = PointerPhase::Moved; break;
      case TouchPhase::Stationary: phase = PointerPhase::Stationary; break;
      case TouchPhase::Ended: phase = PointerPhase::Ended; break;
      case TouchPhase::Canceled: phase = PointerPhase::Canceled; break;
    }
    samples.push_back({touch.fingerId, touch.position, phase});
  }
  // The mouse is added when the frame has no touches, so it does not hover beside a finger.
  if (hoverWithMouse && samples.empty()) samples.push_back({-1, Input::mousePosition(), PointerPhase::Hover});
  EventSystem::current().Process(samples);
}

}  // namespace engine::ui
