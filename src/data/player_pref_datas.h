// The small preference record kept in the platform's key-value preference store, one fixed key
// per value (the keys are stored data: never change them). Booleans are stored as the integers
// 1 and 0 and read back as true when not 0; volumes are floats. A key missing from the store
// keeps its default, so a store written before a key existed still loads. Of these the game reads
// only the two accessibility settings (its haptics and notification settings are the saved
// record's); the record is still loaded at boot and written back with every save. Writing only
// hands the values to the store; the application flushes the store at its save moments
// (engine::PlayerPrefs::Save), and GameDatas flushes it at once when an accessibility setting
// changes.
#pragma once

namespace Tolvek {

struct PlayerPrefKey {
  static constexpr const char* SoundActive = "muM46mbgv4674mblh353";
  static constexpr const char* VibrationActive = "kb457hfj343jbj3535l2";
  static constexpr const char* JoystickVisible = "kb457hfj343jbj3535l3";
  static constexpr const char* MusicVolume = "387649jvukg3563jv2gvhjkh";
  static constexpr const char* SfxVolume = "35ljnmh3546754jkbj078jh";
  static constexpr const char* EnableNotifications = "mihsd5fg74df2gh1df5g7h";
  static constexpr const char* FirstTimeOEPopup = "sfg57d3g496z8edf32g1sdhs";
  static constexpr const char* Language = "lhzgr8762lkhgL254386hkkdf";  // declared; nothing uses it
  static constexpr const char* ReducedMotion = "ReducedMotion";
  static constexpr const char* ColorBlindSafeTargetLine = "ColorBlindSafeTargetLine";
};

struct PlayerPrefDatas {
  bool soundActive = true;
  bool vibrationActive = true;
  bool joystickVisible = false;
  float musicVolume = 1.0f;
  float sfxVolume = 1.0f;
  bool enableNotifications = true;
  bool firstTimeOEPopup = true;
  // Accessibility: camera shakes and button bounces off, fades kept short; the target line
  // drawn with a pattern and a shape as well as red and green.
  bool reducedMotion = false;
  bool colorBlindSafeTargetLine = false;

  bool operator==(const PlayerPrefDatas&) const = default;

  // A record with the defaults, each replaced by the store's value when it holds the key.
  static PlayerPrefDatas LoadDatas();
  // Hands all nine values to the store, in key order, booleans as 1 or 0.
  void SaveDatas() const;
};

}  // namespace Tolvek
