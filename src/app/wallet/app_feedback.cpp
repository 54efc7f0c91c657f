/*
 * Holds one process-wide set of replaceable callbacks for sounds and haptics. The static helpers
 * fetch the shared object through Get and call the matching entry if it is filled. Reset writes
 * the boot state over that same object.
 */
#include "app/wallet/app_feedback.h"

#include "platform/haptics/haptics_device.h"

namespace Tolvek {
namespace {

AppFeedback MakeDefault() {
  AppFeedback feedback;
  // The cast carries the number across unchanged, so HapticType and engine::HapticKind must give
  // the same effects the same values.
  feedback.playHapticDirect = [](HapticType type) { engine::Haptics::Play(static_cast<engine::HapticKind>(type)); };
  feedback.playGlobalHaptic = [](HapticType type, bool) {
    engine::Haptics::Play(static_cast<engine::HapticKind>(type));
  };
  return feedback;
}

}  // namespace

AppFeedback& AppFeedback::Get() {
  static AppFeedback feedback = MakeDefault();
  return feedback;
}

// Assigning in place keeps references from Get valid, and empties the sound entries again.
void AppFeedback::Reset() { Get() = MakeDefault(); }

void AppFeedback::PlaySound(const SoundInfo& sound, float volumeMultiplier, float pitchMultiplier) {
  // Testing first matters because calling an empty std::function throws.
  if (auto& play = Get().playSound) play(sound, volumeMultiplier, pitchMultiplier);
}

void AppFeedback::PlayUISound(const std::string& uiSoundKey) {
  if (auto& play = Get().playUISound) play(uiSoundKey);
}

void AppFeedback::PlayClickSound() {
  if (auto& play = Get().playClickSound) play();
}

void AppFeedback::PauseAllSounds() {
  if (auto& pause = Get().pauseAllSounds) pause();
}

void AppFeedback::PlayAllSounds() {
  if (auto& play = Get().playAllSounds) play();
}

void AppFeedback::PlayGlobalHaptic(HapticType type, bool instant) {
  if (auto& play = Get().playGlobalHaptic) play(type, instant);
}

void AppFeedback::PlayHapticDirect(HapticType type) {
  if (auto& play = Get().playHapticDirect) play(type);
}

}  // namespace Tolvek
