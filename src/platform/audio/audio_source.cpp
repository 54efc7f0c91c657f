/*
 * Ties playback to the component lifecycle and copies node poses to the emitter and the current
 * engine's listener.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_engine.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"

namespace engine {

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() { SetPosition(node().position()); }

bool AudioSource::PreparePlayback() {
  if (!nodePtr() || !isActiveAndEnabled()) {
    log::Warning("Cannot play a disabled audio source{}{}", nodePtr() ? " on " : "", nodePtr() ? node().name() : "");
    return false;
  }
  // LateUpdate may not have run since the node moved, so the position is refreshed before the
  // sound starts.
  SetPosition(node().position());
  return true;
}

void AudioListener::Apply() {
  if (AudioEngine* engine = AudioEngine::Current()) engine->SetListener(node().position(), node().rotation());
}

}  // namespace engine
