/*
 * Keeps four volume groups and turns their decibel settings into linear gains. Setters and fades,
 * reached directly or through an exposed parameter name, change a group's decibels; RefreshGains
 * then recomputes every gain and stores it in an atomic that the mixing thread can read. A timed
 * fade only records its endpoints, so nothing moves until Update is called.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/audio/decibel.h"
#include "platform/log/log.h"

#include <algorithm>

namespace engine {

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
  // Without this, the next Update would overwrite the new volume with the fade's own value.
  m_fadeActive = false;
  m_volumeDecibels = std::clamp(decibels, kSilenceDecibels, kMaxDecibels);
  m_mixer->RefreshGains();
}

void AudioMixerGroup::FadeVolumeDecibels(float targetDecibels, float seconds) {
  targetDecibels = std::clamp(targetDecibels, kSilenceDecibels, kMaxDecibels);
  // Written as a negation so that NaN also takes the immediate path and never becomes a fade
  // duration.
  if (!(seconds > 0.0f)) {
    SetVolumeDecibels(targetDecibels);
    return;
  }
  m_fadeActive = true;
  // The start is the present volume, so a fade begun during another continues from the level
  // reached, without a jump.
  m_fadeFromLinear = DecibelsToLinear(m_volumeDecibels);
  m_fadeToLinear = DecibelsToLinear(targetDecibels);
  m_fadeToDecibels = targetDecibels;
  m_fadeDuration = seconds;
  m_fadeElapsed = 0.0f;
}

void AudioMixerGroup::Advance(float seconds) {
  if (!m_fadeActive) return;
  m_fadeElapsed += std::max(0.0f, seconds);
  if (m_fadeElapsed >= m_fadeDuration) {
    m_fadeActive = false;
    // The stored decibel target is used as is, since a round trip through linear gain could miss
    // it by a rounding error.
    m_volumeDecibels = m_fadeToDecibels;
  } else {
    const float t = m_fadeElapsed / m_fadeDuration;
    // Halfway from 0 dB to −80 dB the amplitude is 0.5, which is about −6 dB, not −40 dB.
    m_volumeDecibels = LinearToDecibels(m_fadeFromLinear + (m_fadeToLinear - m_fadeFromLinear) * t);
  }
}

AudioMixer::AudioMixer() {
  // Master must exist first because the other groups keep a pointer to it.
  m_groups[0].reset(new AudioMixerGroup(*this, "Master", nullptr));
  m_groups[1].reset(new AudioMixerGroup(*this, "Music", m_groups[0].get()));
  m_groups[2].reset(new AudioMixerGroup(*this, "Sfx", m_groups[0].get()));
  m_groups[3].reset(new AudioMixerGroup(*this, "UI", m_groups[0].get()));
  m_parameters = {{"MasterVolume", m_groups[0].get()},
                  {"MusicVolume", m_groups[1].get()},
                  {"SfxVolume", m_groups[2].get()},
                  {"UIVolume", m_groups[3].get()}};
  RefreshGains();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
  for (auto& group : m_groups) {
    if (group->name() == name) return group.get();
  }
  return nullptr;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
  for (const auto& parameter : m_parameters) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  const Parameter* parameter = FindParameter(name);
  if (!parameter) {
    log::Warning("Audio mixer has no exposed parameter named '{}'", name);
    return false;
  }
  parameter->group->SetVolumeDecibels(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  // During a fade this reads the volume reached so far, not the target. Unlike the setters, it
  // logs nothing for an unknown name.
  const Parameter* parameter = FindParameter(name);
  if (!parameter) return false;
  decibels = parameter->group->volumeDecibels();
  return true;
}

bool AudioMixer::FadeFloat(std::string_view name, float targetDecibels, float seconds) {
  const Parameter* parameter = FindParameter(name);
  if (!parameter) {
    log::Warning("Audio mixer has no exposed parameter named '{}'", name);
    return false;
  }
  parameter->group->FadeVolumeDecibels(targetDecibels, seconds);
  return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> names;
  for (const auto& parameter : m_parameters) names.push_back(parameter.name);
  return names;
}

void AudioMixer::Update(float seconds) {
  bool anyFade = false;
  for (auto& group : m_groups) {
    if (group->m_fadeActive) {
      group->Advance(seconds);
      anyFade = true;
    }
  }
  // Advance changes only decibels, so the gains are published here, including on the update that
  // finishes a fade.
  if (anyFade) RefreshGains();
}

void AudioMixer::RefreshGains() {
  // Parents come before their children in m_groups.
  for (auto& group : m_groups) {
    float gain = DecibelsToLinear(group->m_volumeDecibels);
    // The parent's gain must already be fresh: Music at −20 dB under Master at −20 dB gives 0.1 ×
    // 0.1 = 0.01.
    if (group->m_parent) gain *= group->m_parent->effectiveGain();
    group->m_effectiveGain.store(gain, std::memory_order_relaxed);
  }
}

}  // namespace engine
