// Interface sounds outside the sound manager's pool: `UISounds` plays the framework buttons'
// click on a source of its own (one instance at a time; a later one destroys itself), and
// `ClickSoundSlider` is a slider that plays SoundKeys::UI::ClickBtn when the pointer is released.
#pragma once

#include "platform/canvas/callback_list.h"
#include "platform/canvas/selectable.h"
#include "platform/scene/scene_singleton.h"

namespace engine {
class AudioSource;
}

namespace Tolvek {

class UISounds : public engine::SceneSingleton<UISounds> {
 public:
  UISounds() = default;
  UISounds(const UISounds& other) = default;
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(m_clickSource); }

  // --- authored
  engine::Ref<engine::AudioSource> m_clickSource;

  // Plays the click when an instance with a click source exists.
  static void PlayClickSound();
};

class ClickSoundSlider : public engine::ComponentBase<ClickSoundSlider, engine::ui::Slider> {
 public:
  engine::ui::CallbackList<> onPointerUpAction;

  // The slider's own handling, then the click sound, then `onPointerUpAction`.
  void OnPointerUp(engine::ui::PointerEventData& event) override;
};

}  // namespace Tolvek
