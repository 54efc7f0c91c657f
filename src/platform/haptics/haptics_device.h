// The device's vibration service: ten haptic types (values match the configuration's) and one
// global switch.
// Desktop machines have no vibration motor, so the default device only counts what it was asked
// to play (tools and tests read it); a phone build supplies a device that vibrates.
#pragma once

#include <memory>

namespace engine {

enum class HapticKind {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;
  virtual void Play(HapticKind kind) = 0;
};

class Haptics {
 public:
  // The global switch (the player's vibration setting).
  static void SetHapticsActive(bool active);
  static bool hapticsActive();
  // Plays at once when the switch is on.
  static void Play(HapticKind kind);
  // Replaces the device (nullptr: the desktop default).
  static void SetDevice(std::shared_ptr<HapticsDevice> device);
  // Number of haptics the default device was asked to play since start.
  static int playedCount();
};

}  // namespace engine
