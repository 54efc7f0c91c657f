/*
 * Plays interface clicks by two routes: PlayClickSound uses the UISounds instance's own source,
 * the slider asks SoundManager. Without the instance no sound plays, yet the slider still invokes
 * its action.
 */
#include "audio/ui_sounds.h"

#include "audio/sound_library.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio_source.h"

namespace Tolvek {

void UISounds::PlayClickSound() {
  UISounds* sounds = instance();
  if (!sounds) return;
  if (engine::AudioSource* source = sounds->m_clickSource.get()) source->Play();
}

void ClickSoundSlider::OnPointerUp(engine::ui::PointerEventData& event) {
  engine::ui::Slider::OnPointerUp(event);
  if (SoundManager* manager = SoundManager::instance()) manager->PlaySound(SoundKeys::UI::ClickBtn.get(), 1.0f, 1.0f);
  onPointerUpAction.Invoke();
}

}  // namespace Tolvek
