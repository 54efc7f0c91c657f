// Interactive controls: the Selectable base (interactable flag, press state, colour tint of a
// target graphic), Button, Toggle with optional ToggleGroup, and Slider.
//
// A control reacts only while IsInteractable(): its own flag and every canvas group above it
// (up to one that ignores its parents) interactable. A non-interactable control still catches
// taps (they do not reach what lies below); use a group's blocksRaycasts to let taps through.
#pragma once

#include "platform/canvas/callback_list.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/pointer_events.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
  glm::vec4 normal{1.0f};
  glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressed{0.82f, 0.82f, 0.82f, 1.0f};
  glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  enum class Transition { None, ColorTint };

  bool interactable() const { return m_interactable; }
  void SetInteractable(bool value);
  // Own flag and the canvas groups above.
  bool IsInteractable() const;

  Graphic* targetGraphic() const { return m_targetGraphic.get(); }
  void SetTargetGraphic(Graphic* graphic);
  Transition transition = Transition::ColorTint;
  ColorBlock colors;

  SelectionState state() const;
  bool isPointerInside() const { return m_pointerInside; }
  bool isPointerDown() const { return m_pointerDown; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnPointerEnter(PointerEventData& event) override;
  void OnPointerExit(PointerEventData& event) override;

  void RemapReferences(const CloneMap& map) override { map.Remap(m_targetGraphic); }

 protected:
  void OnEnable() override { ApplyState(); }
  void OnDisable() override;
  void ApplyState();

 private:
  bool m_interactable = true;
  Ref<Graphic> m_targetGraphic;
  bool m_pointerInside = false;
  bool m_pointerDown = false;
};

class Button : public ComponentBase<Button, Selectable>, public PointerClickHandler {
 public:
  CallbackList<> onClick;
  void OnPointerClick(PointerEventData& event) override;
};

class Toggle;

class ToggleGroup : public ComponentBase<ToggleGroup> {
 public:
  bool allowSwitchOff = false;
  void Register(Toggle* toggle);
  void Unregister(Toggle* toggle);
  // Turns every other toggle of the group off (without touching `keep`).
  void NotifyToggleOn(Toggle* keep, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;

 private:
  Transient<std::vector<Toggle*>> m_toggles;
};

class Toggle : public ComponentBase<Toggle, Selectable>, public PointerClickHandler {
 public:
  CallbackList<bool> onValueChanged;
  // Shown (enabled) exactly while the toggle is on.
  Ref<Graphic> graphic;

  bool isOn() const { return m_isOn; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* group() const { return m_group.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& event) override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void UpdateGraphic();
  bool m_isOn = false;
  Ref<ToggleGroup> m_group;
};

class Slider : public ComponentBase<Slider, Selectable>, public DragHandler, public BeginDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  CallbackList<float> onValueChanged;
  // The filled part (stretched from the start to the value inside its parent) and the knob
  // (anchored at the value inside its parent). Either may be missing.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  Direction direction() const { return m_direction; }
  void SetDirection(Direction direction);
  float minValue() const { return m_minValue; }
  float maxValue() const { return m_maxValue; }
  void SetRange(float minValue, float maxValue);
  bool wholeNumbers() const { return m_wholeNumbers; }
  void SetWholeNumbers(bool whole);
  float value() const { return m_value; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnPointerDown(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData& event) override;
  void RemapReferences(const CloneMap& map) override;
  // Places the fill and the knob for the current value.
  void UpdateVisuals();

 protected:
  void OnEnable() override;

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  void UpdateDrag(const PointerEventData& event);
  int axis() const { return (m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft) ? 0 : 1; }
  bool reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }

  Direction m_direction = Direction::LeftToRight;
  float m_minValue = 0.0f;
  float m_maxValue = 1.0f;
  bool m_wholeNumbers = false;
  float m_value = 0.0f;
  glm::vec2 m_grabOffset{0.0f};
};

}  // namespace engine::ui
