/*
 * Answers touch questions straight from the engine's current touch list, keeping no state between
 * calls. The queries differ only in the list index and phases they hand to the two helpers below;
 * moveDelta instead goes through the scene's instance to its slide area.
 */
#include "gameplay/input/input_manager.h"

#include "platform/input/input.h"

namespace Tolvek {

namespace {
// The index is a place in the touch list, not a finger id. Null means there are too few touches,
// which callers turn into false, zero or -1.
const engine::Touch* TouchAt(int index) {
  return engine::Input::touchCount() > index ? &engine::Input::GetTouch(index) : nullptr;
}
// Queries for a single phase pass it twice. A cancelled touch matches none of them, so touchUp
// does not report it.
bool InPhase(int index, engine::TouchPhase a, engine::TouchPhase b) {
  const engine::Touch* touch = TouchAt(index);
  return touch && (touch->phase == a || touch->phase == b);
}
}  // namespace

bool InputManager::touchDown() { return InPhase(0, engine::TouchPhase::Began, engine::TouchPhase::Began); }
bool InputManager::isTouching() { return InPhase(0, engine::TouchPhase::Moved, engine::TouchPhase::Stationary); }
bool InputManager::touchUp() { return InPhase(0, engine::TouchPhase::Ended, engine::TouchPhase::Ended); }
glm::vec2 InputManager::touchPosition() {
  const engine::Touch* touch = TouchAt(0);
  return touch ? touch->position : glm::vec2(0.0f);
}
int InputManager::touchId() {
  const engine::Touch* touch = TouchAt(0);
  return touch ? touch->fingerId : -1;
}
bool InputManager::twoTouchDown() { return InPhase(1, engine::TouchPhase::Began, engine::TouchPhase::Began); }
bool InputManager::istwoTouching() { return InPhase(1, engine::TouchPhase::Moved, engine::TouchPhase::Stationary); }
bool InputManager::twoTouchUp() { return InPhase(1, engine::TouchPhase::Ended, engine::TouchPhase::Ended); }
glm::vec2 InputManager::twoTouchPosition() {
  const engine::Touch* touch = TouchAt(1);
  return touch ? touch->position : glm::vec2(0.0f);
}

glm::vec2 InputManager::moveDelta() {
  const InputManager* manager = instance();
  if (!manager || !manager->m_slideArea) return glm::vec2(0.0f);
  return manager->m_slideArea->delta * manager->m_sensitivity;
}

}  // namespace Tolvek
