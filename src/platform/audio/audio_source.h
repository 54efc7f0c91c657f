// Audio as components on scene nodes: `AudioSource` (a sound source that follows its node's
// world position) and `AudioListener` (the ears: the engine hears 3-D sources from its node).
//
// AudioSource is an AudioEmitter (see audio_emitter.h for the playback rules) with the component
// lifecycle: it plays only while active and enabled (playing a disabled source logs a warning and
// does nothing), stops when disabled or destroyed, plays on enable when `playOnAwake` is set, and
// takes its node's world position before each play and every frame (LateUpdate). Templates copy
// the settings, not the playback.
//
// AudioListener: sets the engine's listener to its node's world position and rotation when
// enabled and every frame (LateUpdate). Keep one enabled; with several, the last to update wins.
#pragma once

#include "platform/audio/audio_emitter.h"
#include "platform/scene/component.h"

namespace engine {

class AudioSource : public ComponentBase<AudioSource>, public AudioEmitter {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other) = default;

  bool playOnAwake = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  bool PreparePlayback() override;
};

class AudioListener : public ComponentBase<AudioListener> {
 protected:
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};

}  // namespace engine
