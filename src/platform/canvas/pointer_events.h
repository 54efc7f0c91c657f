// Pointer event interfaces that interface components implement, and the data they receive.
//
// A component receives an event when it implements the interface and sits on the node the
// event is routed to: down, up, click and the drags go to the first node, from the topmost tap
// target under the pointer upward, that has a handler of that kind; enter and exit go to every
// node with a handler whose subtree the pointer enters or leaves.
#pragma once

#include "platform/scene/node.h"
#include "platform/scene/object.h"

#include <glm/glm.hpp>

namespace engine::ui {

class Graphic;

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.0f};        // screen pixels, bottom-left origin
  glm::vec2 delta{0.0f};           // since the previous sample
  glm::vec2 pressPosition{0.0f};
  Ref<Node> pointerEnter;          // topmost node under the pointer
  Ref<Node> pointerPress;          // node that took the press
  Ref<Node> rawPointerPress;       // tap target hit by the press
  Ref<Node> pointerDrag;           // node that takes the drag
  Ref<Graphic> hitGraphic;         // graphic under the pointer now
  bool eligibleForClick = false;
  bool dragging = false;
  bool used = false;               // a handler may mark the event as consumed
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& event) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& event) = 0;
};
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& event) = 0;
};

}  // namespace engine::ui
