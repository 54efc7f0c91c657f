// Haptics: the platform's service as the game calls it (`HapticService`: global switch, one
// haptic of a type), and `HapticPlayer`, which rate-limits on top of it with a global minimum
// interval shared by every rate-limited haptic and, per player, an interval of its own.
//
// Times are game time in seconds since start. An `instant` play is never dropped but still counts
// as the last play. While the switch is off the service plays nothing (the rate limiting still
// counts the plays). Main thread only.
#pragma once

#include "config/haptic_type.h"
#include "platform/scene/component.h"

#include <limits>

namespace Tolvek {

class GameDatas;

struct HapticService {
  static void SetHapticsActive(bool active);
  static bool hapticsActive();
  // Plays at once (no rate limit) when the switch is on.
  static void Haptic(HapticType type);
  // The player's vibration setting (at boot and whenever the player flips it).
  static void ApplyPlayerSetting(const GameDatas& datas);
};

class HapticPlayer {
 public:
  explicit HapticPlayer(float minInterval) : m_minInterval(minInterval) {}

  static void SetGlobalMinInterval(float minInterval);
  static float globalMinInterval() { return m_globalMinInterval; }
  static bool CanPlayGlobal();
  bool CanPlay() const;
  static void PlayGlobalHaptic(HapticType hapticType, bool instant);
  void PlayHaptic(HapticType hapticType, bool instant);

  // Back to the start-of-process state (no play yet, interval 0): a fresh boot in one process.
  static void ResetClassWideState();

 private:
  static float Now();

  float m_lastPlayTime = -std::numeric_limits<float>::infinity();
  float m_minInterval;
  static inline float m_globalLastPlayTime = -std::numeric_limits<float>::infinity();
  static inline float m_globalMinInterval = 0.0f;
};

// The haptic type an animation event asks for (its argument).
class HapticChooser : public engine::ComponentBase<HapticChooser> {
 public:
  HapticType hapticType = HapticType::None;
};

}  // namespace Tolvek
