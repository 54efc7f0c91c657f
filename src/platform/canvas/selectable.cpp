/*
 * Turns pointer events into control states, clicks and values. The Selectable handlers keep two
 * flags, pressed and inside, from which state() derives the state that ApplyState shows as a tint.
 * Toggle and ToggleGroup call each other to switch the other toggles off, and Toggle::Set stops at
 * an unchanged value. Slider maps pointer positions to a value and shows it by moving the anchors
 * of its fill and knob.
 */
#include "platform/canvas/selectable.h"

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/rect_transform_utility.h"
#include "platform/scene/node.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// --- Selectable

void Selectable::SetInteractable(bool value) {
  if (m_interactable == value) return;
  m_interactable = value;
  // Drops the press, so the control does not come back as Pressed. The inside flag stays, so it
  // can come back Highlighted.
  if (!value) m_pointerDown = false;
  ApplyState();
}

bool Selectable::IsInteractable() const {
  return m_interactable && nodePtr() && CanvasGroup::AllowsInteraction(node());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  m_targetGraphic = graphic;
  ApplyState();
}

// The order decides: Disabled hides both flags, and a press dragged off the control shows Normal
// until the pointer returns.
SelectionState Selectable::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_pointerDown && m_pointerInside) return SelectionState::Pressed;
  if (m_pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyState() {
  if (transition != Transition::ColorTint) return;
  Graphic* target = m_targetGraphic.get();
  if (!target) return;
  switch (state()) {
    case SelectionState::Normal: target->SetTint(colors.normal); break;
    case SelectionState::Highlighted: target->SetTint(colors.highlighted); break;
    case SelectionState::Pressed: target->SetTint(colors.pressed); break;
    case SelectionState::Disabled: target->SetTint(colors.disabled); break;
  }
}

// Clears both flags so that a later enable does not start from an old press. The normal colour is
// set directly because state() could still answer Disabled.
void Selectable::OnDisable() {
  m_pointerDown = false;
  m_pointerInside = false;
  if (Graphic* target = m_targetGraphic.get(); target && transition == Transition::ColorTint) {
    target->SetTint(colors.normal);
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  m_pointerDown = true;
  ApplyState();
}

// Unlike the press, the release is handled even when the control is not interactable, so the flag
// cannot stick.
void Selectable::OnPointerUp(PointerEventData&) {
  m_pointerDown = false;
  ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_pointerInside = true;
  ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  m_pointerInside = false;
  ApplyState();
}

// --- Button

void Button::OnPointerClick(PointerEventData&) {
  // Checked again here because the control may have changed between press and click.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// --- ToggleGroup

void ToggleGroup::Register(Toggle* toggle) {
  auto& toggles = m_toggles.value;
  // SetGroup and OnEnable can both register the same toggle, so duplicates are ignored.
  if (std::find(toggles.begin(), toggles.end(), toggle) == toggles.end()) toggles.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
  auto& toggles = m_toggles.value;
  toggles.erase(std::remove(toggles.begin(), toggles.end(), toggle), toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* keep, bool sendCallback) {
  // Iterates over a copy, because value callbacks may enable, disable or regroup toggles and so
  // change the list.
  const auto toggles = m_toggles.value;
  for (Toggle* toggle : toggles) {
    if (toggle != keep && toggle->isOn()) toggle->Set(false, sendCallback);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(m_toggles.value.begin(), m_toggles.value.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* toggle : m_toggles.value) {
    if (toggle->isOn()) on.push_back(toggle);
  }
  return on;
}

// --- Toggle

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = m_group.get()) old->Unregister(this);
  m_group = group;
  if (group && isActiveAndEnabled()) {
    // Registering comes first: the others may switch off only if they find this toggle among the
    // active ones.
    group->Register(this);
    if (m_isOn) group->NotifyToggleOn(this);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* group = m_group.get()) group->Register(this);
  UpdateGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* group = m_group.get()) group->Unregister(this);
}

void Toggle::Set(bool value, bool notify) {
  if (m_isOn == value) return;
  ToggleGroup* group = m_group.get();
  // The last toggle of a group that may not switch off stays on.
  if (!value && group && !group->allowSwitchOff && isActiveAndEnabled()) {
    // Switching off the lone active toggle is refused without a callback; it passes once another
    // one is on.
    bool otherOn = false;
    for (Toggle* other : group->ActiveToggles()) otherOn = otherOn || other != this;
    if (!otherOn) return;
  }
  // Must be set before the group is told. If A is on and B is set, A finds B active and may switch
  // off; A's callback runs first, then B's.
  m_isOn = value;
  if (value && group && isActiveAndEnabled()) group->NotifyToggleOn(this, notify);
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(m_isOn);
}

void Toggle::UpdateGraphic() {
  if (Graphic* target = graphic.get()) target->SetEnabled(m_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!m_isOn);
}

void Toggle::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(graphic);
  map.Remap(m_group);
}

// --- Slider

void Slider::SetDirection(Direction direction) {
  m_direction = direction;
  UpdateVisuals();
}

void Slider::SetRange(float minValue, float maxValue) {
  m_minValue = minValue;
  m_maxValue = maxValue;
  Set(m_value, true);
  // Set returns early when the value is unchanged, yet its place can move: 5 sits at 0.5 in 0 to
  // 10 but at 0.25 in 0 to 20.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  m_wholeNumbers = whole;
  Set(m_value, true);
  UpdateVisuals();
}

float Slider::ClampValue(float value) const {
  // The limits may be given in reverse, and std::clamp needs them in order.
  const float low = std::min(m_minValue, m_maxValue);
  const float high = std::max(m_minValue, m_maxValue);
  float clamped = std::clamp(value, low, high);
  if (m_wholeNumbers) clamped = std::round(clamped);
  return clamped;
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed limits work: 7.5 between 10 and 0 gives 0.25.
  if (m_maxValue == m_minValue) return 0.0f;
  return std::clamp((m_value - m_minValue) / (m_maxValue - m_minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(m_minValue + (m_maxValue - m_minValue) * normalized); }

void Slider::Set(float value, bool notify) {
  const float clamped = ClampValue(value);
  // Drags that end on the same value trigger no callback.
  if (clamped == m_value) return;
  m_value = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(m_value);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, and the full width of the
    // other axis.
    glm::vec2 low{0.0f}, high{1.0f};
    if (reversed()) {
      low[a] = 1.0f - t;
    } else {
      high[a] = t;
    }
    fill->SetAnchors(low, high);
  }
  if (RectTransform* handle = handleRect.get()) {
    glm::vec2 low = handle->anchorMin(), high = handle->anchorMax();
    // Equal anchors keep the knob from stretching; those of the other axis stay as they were.
    low[a] = high[a] = reversed() ? 1.0f - t : t;
    handle->SetAnchors(low, high);
  }
}

void Slider::UpdateDrag(const PointerEventData& event) {
  // The track is the parent of the knob (or of the fill).
  RectTransform* track = nullptr;
  if (RectTransform* handle = handleRect.get()) track = handle->parentRect();
  if (!track) {
    if (RectTransform* fill = fillRect.get()) track = fill->parentRect();
  }
  if (!track) track = &EnsureRectTransform(node());
  glm::vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, event.position, local)) return;
  local -= m_grabOffset;
  const Rect area = track->rect();
  const int a = axis();
  const float length = area.size()[a];
  if (length <= 0.0f) return;
  // On a track 200 long with pivot 0.5, local 50 gives (50 + 100) / 200 = 0.75, or 0.25 when
  // reversed.
  float t = std::clamp((local[a] - area.min()[a]) / length, 0.0f, 1.0f);
  if (reversed()) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& event) {
  if (!IsInteractable()) return;
  Selectable::OnPointerDown(event);
  // An offset left from an earlier knob grab would shift a press on the track.
  m_grabOffset = glm::vec2(0.0f);
  if (RectTransform* handle = handleRect.get();
      handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, event.position)) {
    // Grabbing the knob keeps it under the finger instead of jumping its centre there.
    glm::vec2 inHandle;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, event.position, inHandle)) {
      // Pressing 12 units right of the knob's centre stores 12, which UpdateDrag subtracts, so the
      // value does not change on the press.
      m_grabOffset = inHandle - handle->rect().center();
    }
    return;
  }
  UpdateDrag(event);
}

void Slider::OnDrag(PointerEventData& event) {
  // Checked on each drag event, so a slider made non-interactable during a drag stops following
  // the pointer.
  if (!IsInteractable()) return;
  UpdateDrag(event);
}

void Slider::RemapReferences(const CloneMap& map) {
  // The base remaps the target graphic; references added by this class need their own lines below.
  Selectable::RemapReferences(map);
  map.Remap(fillRect);
  map.Remap(handleRect);
}

}  // namespace engine::ui
