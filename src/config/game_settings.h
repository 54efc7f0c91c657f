// Gameplay values of the configuration: tutorial, timers of the height goal, feedback defaults.
#pragma once

#include "config/feedback_flags.h"
#include "config/haptic_type.h"

#include <cstdint>

namespace Tolvek {

struct GameSettings {
  bool useTutorial = true;  // when false the tutorial counts as completed
  bool useAchievements = false;
  uint32_t terrainCollisionLayer = 0;  // layer masks
  uint32_t charactersLayer = 0;
  uint32_t waterLayer = 0;
  float maxPlayerSpeed = 5.0f;
  float timeBeforeAfkInSeconds = 10.0f;
  float hapticMinInterval = 0.2f;  // global minimum between rate-limited haptics
  HapticType hapticOnCurrencyWorldSpawn = HapticType::None;
  FeedbackFlags gainCurrencyDefaultFeedback = FeedbackFlags::None;
  FeedbackFlags loseCurrencyDefaultFeedback = FeedbackFlags::None;
  bool useUIPopup = true;
  float bombExplosionCooldown = 0.0f;  // pause between two successive bomb explosions
  float defeatTimer = 6.0f;            // seconds above the target line before a loss
  float winTimer = 2.0f;               // seconds at or below the target line before a win
  uint64_t bonusCurrency = 50;         // granted by a crushed bonus character
};

}  // namespace Tolvek
