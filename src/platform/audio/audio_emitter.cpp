/*
 * Controls one sound source by keeping its settings in m_settings and mirroring them into a slot
 * of the shared AudioCore, where mixing reads them. Setters change the local copy first and then
 * write to the slot under the core's mutex, while playback calls work on the slot's flags,
 * position and one-shots. A source made before an engine exists gets its slot from the first call
 * that reaches Bind with an engine running. Positions count frames of the voice, so they are
 * scaled whenever the voice's rate differs from the clip's.
 */
#include "platform/audio/audio_emitter.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_core.h"
#include "platform/audio/audio_engine.h"
#include "platform/log/log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

constexpr float kMaxPitch = 8.0f;

// Non-finite values are replaced first because NaN passes through std::clamp unchanged. The
// distances rely on argument order instead: std::max returns its first argument when the second is
// NaN, so a NaN minimum becomes 0 and a NaN maximum becomes the minimum. A minimum of 10 with a
// maximum of 5 ends as 10 and 10.
void ClampSettings(AudioSourceSettings& s) {
  s.volume = std::clamp(std::isfinite(s.volume) ? s.volume : 0.0f, 0.0f, 1.0f);
  s.pitch = std::clamp(std::isfinite(s.pitch) ? s.pitch : 1.0f, 0.0f, kMaxPitch);
  s.panStereo = std::clamp(std::isfinite(s.panStereo) ? s.panStereo : 0.0f, -1.0f, 1.0f);
  s.spatialBlend = std::clamp(std::isfinite(s.spatialBlend) ? s.spatialBlend : 0.0f, 0.0f, 1.0f);
  s.minDistance = std::max(0.0f, s.minDistance);
  s.maxDistance = std::max(s.minDistance, s.maxDistance);
}

std::atomic<bool> s_warnedNoEngine{false};

}  // namespace

AudioEmitter::AudioEmitter(AudioEngine* engine) {
  if (!engine) engine = AudioEngine::Current();
  if (engine) {
    m_core = engine->core();
    std::lock_guard lock(m_core->mutex);
    m_slot = m_core->Acquire(this);
    m_core->slot(m_slot).settings = m_settings;
  }
}

// The copy joins the other source's core, which need not be the current engine's, and takes a slot
// of its own. Only a source without a core falls back to the current engine.
AudioEmitter::AudioEmitter(const AudioEmitter& other) : m_settings(other.m_settings), m_core(other.m_core) {
  if (!m_core) {
    if (AudioEngine* engine = AudioEngine::Current()) m_core = engine->core();
  }
  if (m_core) {
    std::lock_guard lock(m_core->mutex);
    m_slot = m_core->Acquire(this);
    m_core->slot(m_slot).settings = m_settings;
  }
}

AudioEmitter::~AudioEmitter() {
  if (!m_core) return;
  // Declared outside the inner block to outlive the lock: destroying a callback runs the
  // destructors of its captures, and one that touched another source would lock the same
  // non-recursive mutex again.
  audio_detail::Slot old;  // its clips and fade callback go after the lock is let go
  {
    std::lock_guard lock(m_core->mutex);
    old = m_core->Release(m_slot);
  }
}

// Gives a source made without an engine its slot, filled with the settings gathered so far. The
// shared pointer keeps the core valid even after the engine is destroyed.
bool AudioEmitter::Bind() {
  if (m_core) return true;
  AudioEngine* engine = AudioEngine::Current();
  if (!engine) {
    if (!s_warnedNoEngine.exchange(true)) log::Warning("No audio engine is running; sounds are not played");
    return false;
  }
  m_core = engine->core();
  std::lock_guard lock(m_core->mutex);
  m_slot = m_core->Acquire(this);
  m_core->slot(m_slot).settings = m_settings;
  return true;
}

// Needs m_core to be set. The action must not call methods that lock, since the mutex is not
// recursive, and must not keep the reference, since the slots live in a vector that can
// reallocate. The plain `auto` return type hands results back by value.
template <class F>
auto AudioEmitter::WithSlot(F&& action) const {
  std::lock_guard lock(m_core->mutex);
  return action(m_core->slot(m_slot));
}

void AudioEmitter::Push() {
  ClampSettings(m_settings);
  if (!m_core) return;
  WithSlot([&](audio_detail::Slot& slot) { slot.settings = m_settings; });
}

// Setting the same clip again leaves playback alone. A new clip stops the source under one lock
// and is installed by Push under a second, so a mix in between finds it stopped. The voice has to
// go as well: it was converted from the old clip, and VoiceOf would prefer it to the new one.
void AudioEmitter::SetClip(std::shared_ptr<const AudioClip> clip) {
  const bool changed = clip != m_settings.clip;
  m_settings.clip = std::move(clip);
  if (m_core && changed) {
    audio_detail::Slot old;  // the old voice and stream go after the lock is let go
    WithSlot([&](audio_detail::Slot& slot) {
      slot.playing = slot.paused = false;
      slot.position = 0.0;
      slot.delayFrames = 0;
      old.voice = std::move(slot.voice);
      old.stream = std::move(slot.stream);
    });
  }
  Push();
}

void AudioEmitter::SetVolume(float volume) {
  m_settings.volume = volume;
  ClampSettings(m_settings);
  if (!m_core) return;
  audio_detail::VolumeFade cancelled;  // destroyed after the lock is let go
  WithSlot([&](audio_detail::Slot& slot) {
    // Moving a fade merely copies its `active` flag, so the reset on the next line is what ends
    // it.
    cancelled = std::move(slot.fade);
    slot.fade = {};
    slot.settings.volume = m_settings.volume;
  });
}

void AudioEmitter::SetPitch(float pitch) { m_settings.pitch = pitch; Push(); }
void AudioEmitter::SetLoop(bool loop) { m_settings.loop = loop; Push(); }
void AudioEmitter::SetMute(bool mute) { m_settings.mute = mute; Push(); }
void AudioEmitter::SetPanStereo(float pan) { m_settings.panStereo = pan; Push(); }
void AudioEmitter::SetSpatialBlend(float blend) { m_settings.spatialBlend = blend; Push(); }
void AudioEmitter::SetRolloffMode(AudioRolloffMode mode) { m_settings.rolloffMode = mode; Push(); }
void AudioEmitter::SetMinDistance(float distance) { m_settings.minDistance = distance; Push(); }
void AudioEmitter::SetMaxDistance(float distance) { m_settings.maxDistance = distance; Push(); }
void AudioEmitter::SetPosition(const glm::vec3& position) {
  m_settings.position = position;
  if (!m_core) return;
  WithSlot([&](audio_detail::Slot& slot) { slot.settings.position = position; });
}
void AudioEmitter::SetOutputAudioMixerGroup(AudioMixerGroup* group) { m_settings.output = group; Push(); }

void AudioEmitter::SetSettings(const AudioSourceSettings& settings) {
  AudioSourceSettings copy = settings;
  ClampSettings(copy);
  // Runs before m_settings is replaced, because SetClip detects a change by comparing with the old
  // clip.
  SetClip(copy.clip);
  m_settings = copy;
  if (!m_core) return;
  WithSlot([&](audio_detail::Slot& slot) {
    // A running fade survives if the new volume equals the one the slot holds now.
    if (slot.fade.active && slot.settings.volume != m_settings.volume) slot.fade = {};
    slot.settings = m_settings;
  });
}

void AudioEmitter::Play() { PlayDelayed(0.0f); }

void AudioEmitter::PlayDelayed(float seconds) {
  if (!PreparePlayback() || !Bind()) return;
  if (!m_settings.clip) return;
  auto voice = m_core->VoiceFor(m_settings.clip);  // a first conversion happens here, outside the lock
  WithSlot([&](audio_detail::Slot& slot) {
    const auto& current = audio_detail::VoiceOf(slot);
    // Keeps the same moment in the sound: frame 44100 of a 44.1 kHz clip becomes 44100 × 48000 /
    // 44100 = 48000 in a 48 kHz voice. `current` refers into the slot, so it must be read before
    // slot.voice is assigned.
    if (voice != current) {  // a position chosen before the first play counts frames of the old voice
      slot.position *= static_cast<double>(voice->frequency()) / current->frequency();
      slot.voice = voice == m_settings.clip ? nullptr : voice;
    }
    if (slot.playing || slot.paused) slot.position = 0.0;
    slot.playing = true;
    slot.paused = false;
    // Half a second at 48000 Hz waits 24000 device frames; zero, negative and NaN delays start at
    // once.
    slot.delayFrames =
        seconds > 0.0f ? static_cast<int64_t>(std::llround(static_cast<double>(seconds) * m_core->sampleRate())) : 0;
    slot.gainPrimed = false;
  });
}

void AudioEmitter::Pause() {
  if (!m_core) return;
  WithSlot([](audio_detail::Slot& slot) {
    // An idle source is not marked paused, or the next Play would take it for a paused one and
    // discard a position chosen with SetTime.
    if (slot.playing || !slot.oneShots.empty()) slot.paused = true;
  });
}

void AudioEmitter::UnPause() {
  if (!m_core) return;
  WithSlot([](audio_detail::Slot& slot) { slot.paused = false; });
}

void AudioEmitter::Stop() {
  if (!m_core) return;
  WithSlot([](audio_detail::Slot& slot) {
    slot.playing = slot.paused = false;
    slot.position = 0.0;
    slot.delayFrames = 0;
    slot.oneShots.clear();
  });
}

void AudioEmitter::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    log::Warning("PlayOneShot was called with no clip");
    return;
  }
  if (!PreparePlayback() || !Bind()) return;
  clip = m_core->VoiceFor(clip);
  const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  WithSlot([&](audio_detail::Slot& slot) {
    // Ended shots go first so that they do not count towards the limit. New shots are appended,
    // which makes the front one the oldest.
    audio_detail::PruneOneShots(slot);
    if (slot.oneShots.size() >= audio_detail::kMaxOneShotsPerSource) slot.oneShots.erase(slot.oneShots.begin());
    // The gain ramp restarts only if nothing else is sounding; the slot's voices share it, so a
    // restart would disturb them.
    if (!slot.playing && slot.oneShots.empty()) slot.gainPrimed = false;
    slot.oneShots.push_back({std::move(clip), 0.0, scale, false, nullptr});
  });
}

bool AudioEmitter::isPlaying() const {
  if (!m_core) return false;
  return WithSlot([](audio_detail::Slot& slot) { return slot.playing && !slot.paused; });
}

bool AudioEmitter::isPaused() const {
  if (!m_core) return false;
  return WithSlot([](audio_detail::Slot& slot) { return slot.paused; });
}

float AudioEmitter::time() const {
  if (!m_core || !m_settings.clip || m_settings.clip->frequency() <= 0) return 0.0f;
  return WithSlot([&](audio_detail::Slot& slot) {
    return static_cast<float>(slot.position / audio_detail::VoiceOf(slot)->frequency());
  });
}

void AudioEmitter::SetTime(float seconds) {
  if (!m_settings.clip) return;
  SetTimeSamples(static_cast<int64_t>(std::llround(static_cast<double>(seconds) * m_settings.clip->frequency())));
}

// Positions are kept in frames of the voice; the game reads and sets them in frames of its clip.
int64_t AudioEmitter::timeSamples() const {
  if (!m_core || !m_settings.clip) return 0;
  return WithSlot([&](audio_detail::Slot& slot) {
    if (!slot.voice) return static_cast<int64_t>(slot.position);
    // Frame 96000 of a 48 kHz voice reads as 96000 × 44100 / 48000 = 88200 in a 44.1 kHz clip.
    return static_cast<int64_t>(slot.position * m_settings.clip->frequency() / slot.voice->frequency());
  });
}

void AudioEmitter::SetTimeSamples(int64_t frames) {
  if (!m_settings.clip || !Bind()) return;
  // The last valid frame, or 0 for an empty clip.
  const int64_t last = std::max<int64_t>(0, m_settings.clip->samples() - 1);
  const double position = static_cast<double>(std::clamp<int64_t>(frames, 0, last));
  WithSlot([&](audio_detail::Slot& slot) {
    // Without a voice the position stays in clip frames, and PlayDelayed rescales it if it
    // installs one.
    if (!slot.voice) {
      slot.position = position;
      return;
    }
    const double scaled = position * slot.voice->frequency() / m_settings.clip->frequency();
    // Clamped again because the converted voice may hold slightly fewer frames than the scaled
    // position implies.
    slot.position = std::min(scaled, static_cast<double>(std::max<int64_t>(0, slot.voice->samples() - 1)));
  });
}

void AudioEmitter::FadeVolume(float target, float seconds, std::function<void()> onComplete) {
  target = std::clamp(std::isfinite(target) ? target : 0.0f, 0.0f, 1.0f);
  // Written as a negation so that NaN also takes the immediate path. The callback then runs before
  // this call returns, with no lock held, so it may use this source.
  if (!(seconds > 0.0f) || !Bind()) {
    SetVolume(target);
    if (onComplete) onComplete();
    return;
  }
  audio_detail::VolumeFade replaced;  // destroyed after the lock is let go
  WithSlot([&](audio_detail::Slot& slot) {
    replaced = std::move(slot.fade);
    slot.fade = {true, m_settings.volume, target, seconds, 0.0f, std::move(onComplete)};
  });
}

bool AudioEmitter::isFading() const {
  if (!m_core) return false;
  return WithSlot([](audio_detail::Slot& slot) { return slot.fade.active; });
}

}  // namespace engine
