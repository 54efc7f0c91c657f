/*
 * Copies the preference record from the key-value store and back, one key per field. Loading
 * starts from a record of defaults and passes each field by reference to a helper, which
 * overwrites it only with a usable stored value. Saving writes every field, so defaults that were
 * never stored get stored too. A new field needs a line in both directions.
 */
#include "data/player_pref_datas.h"

#include "platform/device/player_prefs.h"
#include "platform/log/log.h"

namespace Tolvek {
namespace {

void LoadBool(const char* key, bool& value) {
  // A value of another kind reads as the default.
  if (engine::PlayerPrefs::HasKey(key)) value = engine::PlayerPrefs::GetInt(key, value ? 1 : 0) != 0;
}

// A volume is a fill from 0 to 1; anything else (a damaged store) keeps the default, with a warning.
void LoadVolume(const char* key, float& value) {
  // A missing key is no damage, so the default stays without a warning.
  if (!engine::PlayerPrefs::HasKey(key)) return;
  const float stored = engine::PlayerPrefs::GetFloat(key, value);
  // Written as a negated range so that NaN, which fails every comparison, is rejected too; testing
  // for below 0 or above 1 would let it through.
  if (!(stored >= 0.0f && stored <= 1.0f)) {
    engine::log::Warning("preference {}: expected a volume from 0 to 1, found {}; the default {} is used", key, stored, value);
    return;
  }
  value = stored;
}

void SaveBool(const char* key, bool value) { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }

}  // namespace

PlayerPrefDatas PlayerPrefDatas::LoadDatas() {
  PlayerPrefDatas datas;
  LoadBool(PlayerPrefKey::SoundActive, datas.soundActive);
  LoadBool(PlayerPrefKey::VibrationActive, datas.vibrationActive);
  LoadBool(PlayerPrefKey::JoystickVisible, datas.joystickVisible);
  LoadVolume(PlayerPrefKey::MusicVolume, datas.musicVolume);
  LoadVolume(PlayerPrefKey::SfxVolume, datas.sfxVolume);
  LoadBool(PlayerPrefKey::EnableNotifications, datas.enableNotifications);
  LoadBool(PlayerPrefKey::FirstTimeOEPopup, datas.firstTimeOEPopup);
  LoadBool(PlayerPrefKey::ReducedMotion, datas.reducedMotion);
  LoadBool(PlayerPrefKey::ColorBlindSafeTargetLine, datas.colorBlindSafeTargetLine);
  return datas;
}

// Volumes are written unchecked; one outside 0 to 1 would be replaced by the default at the next
// load.
void PlayerPrefDatas::SaveDatas() const {
  SaveBool(PlayerPrefKey::SoundActive, soundActive);
  SaveBool(PlayerPrefKey::VibrationActive, vibrationActive);
  SaveBool(PlayerPrefKey::JoystickVisible, joystickVisible);
  engine::PlayerPrefs::SetFloat(PlayerPrefKey::MusicVolume, musicVolume);
  engine::PlayerPrefs::SetFloat(PlayerPrefKey::SfxVolume, sfxVolume);
  SaveBool(PlayerPrefKey::EnableNotifications, enableNotifications);
  SaveBool(PlayerPrefKey::FirstTimeOEPopup, firstTimeOEPopup);
  SaveBool(PlayerPrefKey::ReducedMotion, reducedMotion);
  SaveBool(PlayerPrefKey::ColorBlindSafeTargetLine, colorBlindSafeTargetLine);
}

}  // namespace Tolvek
