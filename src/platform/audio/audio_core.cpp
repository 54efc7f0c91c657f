/*
 * Mixes the playing voices into an interleaved stereo buffer, or moves them forward in time
 * without producing samples. A slot describes one source: its settings, a main clip and a list of
 * one-shots. MixLocked gets a slot's gains from GainsFor and renders each clip by interpolation,
 * from memory or through a StreamCursor, while AdvanceLocked does the same bookkeeping on
 * positions alone. Update runs fades under the mutex and calls finished fades back after releasing
 * it. MixLocked and AdvanceLocked take no lock themselves, so the caller has to hold it.
 */
#include "platform/audio/audio_core.h"

#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::audio_detail {

namespace {

// Frames of a clip held in memory.
struct MemoryFrames {
  // Borrowed from the clip and read without a range check, so the index has to lie inside the
  // clip.
  const float* data;
  int channels;
  const float* operator()(int64_t index) const { return data + index * channels; }
};

// Frames of a streamed clip, decoded by the voice's cursor as they are reached.
struct StreamFrames {
  // References only: the object is meant to live for one RenderClip call.
  StreamCursor& cursor;
  const std::shared_ptr<const AudioClip>& clip;
  const float* operator()(int64_t index) const { return cursor.Fetch(clip, index); }
};

// Renders one voice into out[start, frames), ramping the gain from (l0, r0) at the buffer's start
// to (l1, r1) at its end. Returns true when the clip ended (not looping).
template <class Frames>
bool RenderVoice(const AudioClip& clip, const Frames& frameAt, double& position, double step, bool loop, float l0,
                 float r0, float l1, float r1, float* out, int start, int frames) {
  const int64_t length = clip.samples();
  if (length <= 0) return true;
  const bool stereo = clip.channels() == 2;
  const double lengthD = static_cast<double>(length);
  // The ramp spans the whole buffer even when the voice starts late, so a delayed start enters
  // part-way along it.
  const float inverseFrames = 1.0f / static_cast<float>(frames);
  for (int i = start; i < frames; ++i) {
    // Position counts in fractional frames. At 10.25 the output is frame 10 plus a quarter of the
    // difference to frame 11.
    const int64_t i0 = static_cast<int64_t>(position);
    const float fraction = static_cast<float>(position - static_cast<double>(i0));
    int64_t i1 = i0 + 1;
    // The last frame has no successor: a loop blends into frame 0, otherwise -1 leaves zeros and
    // the sound blends towards silence.
    if (i1 >= length) i1 = loop ? 0 : -1;
    // Each frame is copied out before the next is asked for: a stream may refill in between.
    float a0 = 0.0f, b0 = 0.0f, a1 = 0.0f, b1 = 0.0f;
    // A null frame, such as one a stream could not decode, counts as silence while the position
    // still moves on.
    if (const float* f = frameAt(i0)) {
      a0 = f[0];
      b0 = stereo ? f[1] : a0;
    }
    if (const float* f = i1 >= 0 ? frameAt(i1) : nullptr) {
      a1 = f[0];
      b1 = stereo ? f[1] : a1;
    }
    const float left = a0 + (a1 - a0) * fraction;
    const float right = b0 + (b1 - b0) * fraction;
    // Runs from 1/frames to exactly 1: with 4 frames 0.25, 0.5, 0.75, 1. The buffer thus ends on
    // the target gain, where the next one begins, and the volume does not jump.
    const float t = static_cast<float>(i + 1) * inverseFrames;
    out[2 * i] += left * (l0 + (l1 - l0) * t);
    out[2 * i + 1] += right * (r0 + (r1 - r0) * t);
    position += step;
    if (position >= lengthD) {
      if (!loop) return true;
      // fmod keeps the fraction and copes with a step longer than the clip: position 250.5 in a
      // clip of 100 frames becomes 50.5.
      position = std::fmod(position, lengthD);
    }
  }
  return false;
}

// Renders a voice from memory or, for a streamed clip, through `cursor` (made on first use).
bool RenderClip(const std::shared_ptr<const AudioClip>& clip, std::unique_ptr<StreamCursor>& cursor, double& position,
                double step, bool loop, float l0, float r0, float l1, float r1, float* out, int start, int frames) {
  if (clip->streamed()) {
    if (!cursor) cursor = std::make_unique<StreamCursor>();
    return RenderVoice(*clip, StreamFrames{*cursor, clip}, position, step, loop, l0, r0, l1, r1, out, start, frames);
  }
  return RenderVoice(*clip, MemoryFrames{clip->data().data(), clip->channels()}, position, step, loop, l0, r0, l1, r1,
                     out, start, frames);
}

// Does in one step what RenderVoice does frame by frame, with the same result for ended clips. At
// position 47000 of 48000, 2000 frames at step 1 reach 49000: a loop goes on at 1000, otherwise
// the clip has ended.
bool AdvanceVoice(const AudioClip& clip, double& position, double step, bool loop, int64_t frames) {
  const double length = static_cast<double>(clip.samples());
  if (length <= 0.0) return true;
  position += step * static_cast<double>(frames);
  if (position >= length) {
    if (!loop) return true;
    position = std::fmod(position, length);
  }
  return false;
}

// One-shots, settings and fade are left alone, so the slot can go on playing its one-shots.
void StopSlot(Slot& slot) {  // keeps the clip: it is released on the main thread
  slot.playing = false;
  slot.paused = false;
  slot.position = 0.0;
  slot.delayFrames = 0;
}

}  // namespace

// Keeps a window of decoded frames from m_start, m_count long; m_next is the frame the reader will
// decode next. The returned pointer is valid until the next call, which may refill the buffer.
const float* StreamCursor::Fetch(const std::shared_ptr<const AudioClip>& clip, int64_t index) {
  if (clip != m_clip) {
    m_clip = clip;
    m_reader = clip->OpenStream();
    m_buffer.assign(static_cast<size_t>(kChunkFrames * clip->channels()), 0.0f);
    // An empty window makes the first request miss and decode.
    m_start = m_count = m_next = 0;
  }
  const int channels = clip->channels();
  if (index >= m_start && index < m_start + m_count) return &m_buffer[static_cast<size_t>((index - m_start) * channels)];
  if (!m_reader || index < 0 || index >= clip->samples()) return nullptr;
  // Sequential playback needs no seek: after 1000 frames read from 0, m_next is 1000, and a
  // request for frame 1000 simply reads on.
  if (index != m_next) {  // a loop back to the start, or a seek
    if (!m_reader->Seek(index)) return nullptr;
    m_next = index;
  }
  m_start = m_next;
  m_count = m_reader->Read(m_buffer.data(), kChunkFrames);
  m_next += m_count;
  return m_count > 0 ? m_buffer.data() : nullptr;
}

// Streamed clips come back from AtRate unconverted; the step computed while mixing makes up for
// their rate.
std::shared_ptr<const AudioClip> AudioCore::VoiceFor(const std::shared_ptr<const AudioClip>& clip) const {
  return m_convertsRates ? AudioClip::AtRate(clip, m_sampleRate) : clip;
}

int AudioCore::Acquire(AudioEmitter* owner) {
  int index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    index = static_cast<int>(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& s = slot(index);
  s = Slot{};
  s.inUse = true;
  s.owner = owner;
  return index;
}

// Hands the old contents to the caller, who thereby decides where the clip and callbacks are
// destroyed. An index must be released once only, or m_free would give the same slot to two
// owners.
Slot AudioCore::Release(int index) {
  Slot old = std::move(slot(index));
  slot(index) = Slot{};
  m_free.push_back(index);
  return old;
}

void AudioCore::GainsFor(const Slot& s, float& left, float& right) const {
  const AudioSourceSettings& settings = s.settings;
  if (settings.mute) {
    left = right = 0.0f;
    return;
  }
  float gain = settings.volume;
  if (settings.output) gain *= settings.output->effectiveGain();
  float pan = settings.panStereo;
  if (settings.spatialBlend > 0.0f) {
    const glm::vec3 offset = settings.position - m_listenerPosition;
    const float distance = glm::length(offset);
    // The lower bound keeps the division below away from zero, and the maximum is never allowed
    // under the minimum.
    const float minDistance = std::max(settings.minDistance, 1e-4f);
    const float maxDistance = std::max(settings.maxDistance, minDistance);
    float attenuation = 1.0f;
    if (settings.rolloffMode == AudioRolloffMode::Linear) {
      // With minimum 1, maximum 11 and distance 6 the gain is 0.5. Equal limits would divide by
      // zero, so they act as a hard cut-off.
      attenuation = maxDistance > minDistance
                        ? std::clamp(1.0f - (distance - minDistance) / (maxDistance - minDistance), 0.0f, 1.0f)
                        : (distance <= minDistance ? 1.0f : 0.0f);
    } else if (distance > minDistance) {
      // Inverse rolloff: minimum 2 and distance 8 give 0.25. Past the maximum distance the gain
      // stops falling but does not reach zero.
      attenuation = minDistance / std::min(distance, maxDistance);
    }
    // Blends between full gain and the attenuated one: attenuation 0.25 at blend 0.5 gives 0.625.
    gain *= 1.0f + (attenuation - 1.0f) * settings.spatialBlend;
    // A source at the listener's own place has no direction, so it keeps its set pan.
    if (distance > 1e-4f) {
      const glm::vec3 right = m_listenerRotation * glm::vec3(1.0f, 0.0f, 0.0f);
      const float spatialPan = glm::dot(offset / distance, right);
      pan += (spatialPan - pan) * settings.spatialBlend;
    }
  }
  pan = std::clamp(pan, -1.0f, 1.0f);
  // Only the side away from the pan is lowered: pan 0.5 gives left 0.5 and right 1, and the centre
  // plays both at full gain.
  left = gain * std::min(1.0f, 1.0f - pan);
  right = gain * std::min(1.0f, 1.0f + pan);
}

void AudioCore::MixLocked(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  if (frames <= 0) return;
  for (Slot& s : m_slots) {
    if (!s.inUse) continue;
    const bool mainActive = s.playing && !s.paused && VoiceOf(s);
    if (!mainActive && s.oneShots.empty()) continue;
    if (s.paused) continue;  // a paused source holds its one-shots too

    float left1, right1;
    GainsFor(s, left1, right1);
    // On a slot's first mix both ends of the ramp are the current gain, so the sound starts at its
    // level instead of sliding from an unrelated value.
    if (!s.gainPrimed) {
      s.lastGainLeft = left1;
      s.lastGainRight = right1;
      s.gainPrimed = true;
    }
    const float left0 = s.lastGainLeft, right0 = s.lastGainRight;
    s.lastGainLeft = left1;
    s.lastGainRight = right1;
    const double pitch = static_cast<double>(s.settings.pitch);

    if (mainActive) {
      int start = 0;
      // The delay is counted in output frames. With 700 to wait and buffers of 512, the first
      // stays silent, and the second starts at frame 188.
      if (s.delayFrames > 0) {
        const int64_t wait = std::min<int64_t>(s.delayFrames, frames);
        s.delayFrames -= wait;
        start = static_cast<int>(wait);
      }
      if (start < frames) {
        const auto& clip = VoiceOf(s);
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device moves by
        // 0.5.
        const double step = pitch * clip->frequency() / m_sampleRate;
        if (RenderClip(clip, s.stream, s.position, step, s.settings.loop, left0, right0, left1, right1, out, start,
                       frames)) {
          StopSlot(s);
        }
      }
    }
    // One-shots share the source's gains and pitch but have their own position, do not loop and
    // ignore the start delay.
    for (OneShot& shot : s.oneShots) {
      if (shot.done) continue;
      const double step = pitch * shot.clip->frequency() / m_sampleRate;
      const float k = shot.volumeScale;
      // Ended one-shots are only marked here; the main thread removes them (no freeing while mixing).
      shot.done = RenderClip(shot.clip, shot.stream, shot.position, step, false, left0 * k, right0 * k, left1 * k,
                             right1 * k, out, 0, frames);
    }
  }
  // Voices are summed without a limit, so the total can leave the range -1 to 1.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioCore::AdvanceLocked(int64_t frames) {
  if (frames <= 0) return;
  for (Slot& s : m_slots) {
    if (!s.inUse || s.paused) continue;
    const double pitch = static_cast<double>(s.settings.pitch);
    if (s.playing && VoiceOf(s)) {
      int64_t remaining = frames;
      if (s.delayFrames > 0) {
        const int64_t wait = std::min(s.delayFrames, remaining);
        s.delayFrames -= wait;
        remaining -= wait;
      }
      if (remaining > 0) {
        const AudioClip& clip = *VoiceOf(s);
        if (AdvanceVoice(clip, s.position, pitch * clip.frequency() / m_sampleRate, s.settings.loop, remaining)) {
          StopSlot(s);
        }
      }
    }
    for (OneShot& shot : s.oneShots) {
      if (!shot.done) {
        shot.done = AdvanceVoice(*shot.clip, shot.position, pitch * shot.clip->frequency() / m_sampleRate, false, frames);
      }
    }
  }
}

void AudioCore::Update(float seconds, bool advancePlayback) {
  // Declared outside the locked block so that the callbacks are both run and destroyed after the
  // mutex is released.
  std::vector<std::function<void()>> completed;
  {
    std::lock_guard lock(mutex);
    const float step = std::max(0.0f, seconds);
    for (Slot& s : m_slots) {
      if (s.inUse) PruneOneShots(s);
      if (!s.inUse || !s.fade.active) continue;
      VolumeFade& fade = s.fade;
      fade.elapsed += step;
      float volume;
      // Tested before the division, so a fade of zero duration ends here at once and lands exactly
      // on its target.
      if (fade.elapsed >= fade.duration) {
        volume = fade.to;
        fade.active = false;
        if (fade.onComplete) completed.push_back(std::move(fade.onComplete));
        fade.onComplete = nullptr;
      } else {
        // From 1 to 0 over 2 seconds, the volume after 0.5 seconds is 0.75.
        volume = fade.from + (fade.to - fade.from) * (fade.elapsed / fade.duration);
      }
      s.settings.volume = volume;
      // The owner keeps its own copy of the settings; writing both keeps them in step.
      if (s.owner) s.owner->m_settings.volume = volume;
    }
    if (advancePlayback) {
      const double frames = static_cast<double>(step) * m_sampleRate + m_advanceRemainder;
      const double whole = std::floor(frames);
      // The fraction is carried over so that short updates do not lose time: 484.8 frames advance
      // 484 and leave 0.8 for the next call.
      m_advanceRemainder = frames - whole;
      AdvanceLocked(static_cast<int64_t>(whole));
    }
  }
  m_mixer.Update(seconds);
  // Outside the lock: a callback may start or stop sounds.
  for (auto& callback : completed) callback();
}

}  // namespace engine::audio_detail
