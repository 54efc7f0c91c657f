#include "data/player_pref_datas.h"

#include "platform/device/player_prefs.h"

namespace Tolvek {
namespace {

void LoadBool(const char* key, bool& value) {
  // A value of another kind reads as the default.
  if (engine::PlayerPrefs::HasKey(key)) value = engine::PlayerPrefs::GetInt(key, value ? 1 : 0) != 0;
}

void LoadFloat(const char* key, float& value) {
  if (engine::PlayerPrefs::HasKey(key)) value = engine::PlayerPrefs::GetFloat(key, value);
}

void SaveBool(const char* key, bool value) { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }

}  // namespace

PlayerPrefDatas PlayerPrefDatas::LoadDatas() {
  PlayerPrefDatas datas;
  LoadBool(PlayerPrefKey::SoundActive, datas.soundActive);
  LoadBool(PlayerPrefKey::VibrationActive, datas.vibrationActive);
  LoadBool(PlayerPrefKey::JoystickVisible, datas.joystickVisible);
  LoadFloat(PlayerPrefKey::MusicVolume, datas.musicVolume);
  LoadFloat(PlayerPrefKey::SfxVolume, datas.sfxVolume);
  LoadBool(PlayerPrefKey::EnableNotifications, datas.enableNotifications);
  LoadBool(PlayerPrefKey::FirstTimeOEPopup, datas.firstTimeOEPopup);
  return datas;
}

void PlayerPrefDatas::SaveDatas() const {
  SaveBool(PlayerPrefKey::SoundActive, soundActive);
  SaveBool(PlayerPrefKey::VibrationActive, vibrationActive);
  SaveBool(PlayerPrefKey::JoystickVisible, joystickVisible);
  engine::PlayerPrefs::SetFloat(PlayerPrefKey::MusicVolume, musicVolume);
  engine::PlayerPrefs::SetFloat(PlayerPrefKey::SfxVolume, sfxVolume);
  SaveBool(PlayerPrefKey::EnableNotifications, enableNotifications);
  SaveBool(PlayerPrefKey::FirstTimeOEPopup, firstTimeOEPopup);
}

}  // namespace Tolvek
