/*
 * Lets a haptic through only when enough game time has passed since the last one, then hands it to
 * the engine's haptics. The static path checks and stamps the class-wide time only. The per-player
 * path checks and stamps both times, so a haptic from one player also holds back the others.
 */
#include "audio/haptic_player.h"

#include "data/game_datas.h"
#include "platform/haptics/haptics_device.h"
#include "platform/time/time.h"

namespace Tolvek {

void HapticService::SetHapticsActive(bool active) { engine::Haptics::SetHapticsActive(active); }
bool HapticService::hapticsActive() { return engine::Haptics::hapticsActive(); }
void HapticService::Haptic(HapticType type) { engine::Haptics::Play(static_cast<engine::HapticKind>(type)); }
void HapticService::ApplyPlayerSetting(const GameDatas& datas) { SetHapticsActive(datas.isVibrationActive()); }

float HapticPlayer::Now() { return static_cast<float>(engine::Time::Get().time); }

void HapticPlayer::SetGlobalMinInterval(float minInterval) { m_globalMinInterval = minInterval; }

bool HapticPlayer::CanPlayGlobal() { return Now() - m_globalLastPlayTime >= m_globalMinInterval; }

// With m_minInterval 0.5 and a global interval of 0.1, a play at 10.0 holds this player back until
// 10.5 but other players only until 10.1.
bool HapticPlayer::CanPlay() const { return Now() - m_lastPlayTime >= m_minInterval && CanPlayGlobal(); }

void HapticPlayer::PlayGlobalHaptic(HapticType hapticType, bool instant) {
  if (!instant && !CanPlayGlobal()) return;
  m_globalLastPlayTime = Now();
  HapticService::Haptic(hapticType);
}

void HapticPlayer::PlayHaptic(HapticType hapticType, bool instant) {
  if (!instant && !CanPlay()) return;
  m_lastPlayTime = m_globalLastPlayTime = Now();
  HapticService::Haptic(hapticType);
}

void HapticPlayer::ResetClassWideState() {
  // Minus infinity makes the elapsed time infinite, so the first play passes whatever the interval
  // is.
  m_globalLastPlayTime = -std::numeric_limits<float>::infinity();
  m_globalMinInterval = 0.0f;
}

}  // namespace Tolvek
