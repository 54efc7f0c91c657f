/*
 * Runs the sound output: it owns the AudioCore that emitters share, opens an SDL device whose
 * callback mixes from it, and falls back to a silent null device when none can be used. With a
 * real device the callback moves playback on; with the null device Update does so from frame time,
 * or a caller mixes through Render. AttachTo hooks Update into the end of a runtime's frame.
 */
#include "platform/audio/audio_engine.h"

#include "platform/audio/audio_core.h"
#include "platform/log/log.h"
#include "platform/scene/frame_stage.h"
#include "platform/scene/runtime.h"

#include <SDL.h>

#include <strings.h>

namespace engine {

namespace {

AudioEngine* s_current = nullptr;

// Called by SDL on its audio thread. `length` is in bytes and a stereo float frame takes 8, so
// 4096 bytes are 512 frames.
void SDLCALL MixCallback(void* user, Uint8* stream, int length) {
  auto* core = static_cast<audio_detail::AudioCore*>(user);
  const int frames = length / static_cast<int>(2 * sizeof(float));
  std::lock_guard lock(core->mutex);
  core->MixLocked(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

class AudioEngine::Stage final : public FrameStage {
 public:
  explicit Stage(AudioEngine& engine) : m_engine(engine) {}
  void RunStage(FramePhase, Runtime& runtime, float) override {
    // Unscaled time keeps fades running in real time when game time is slowed or stopped.
    m_engine.Update(runtime.time().unscaledDeltaTime);
  }

 private:
  AudioEngine& m_engine;
};

// The core must exist before OpenDevice, which hands its raw pointer to the callback. The newest
// engine becomes the current one.
AudioEngine::AudioEngine(AudioEngineSettings settings) : m_settings(settings) {
  if (m_settings.sampleRate <= 0) m_settings.sampleRate = 48000;
  if (m_settings.bufferFrames <= 0) m_settings.bufferFrames = 512;
  m_core = std::make_shared<audio_detail::AudioCore>(m_settings.sampleRate);
  m_stage = std::make_unique<Stage>(*this);
  OpenDevice();
  s_current = this;
}

AudioEngine::~AudioEngine() {
  // The runtime may already be gone, so its pointer is compared with the live one before being
  // used.
  if (m_runtime && Runtime::HasCurrent() && &Runtime::Get() == m_runtime) m_runtime->RemoveStage(FramePhase::EndOfFrame, m_stage.get());
  // Must come before m_core is released, since the callback holds only a raw pointer to it.
  if (m_deviceId != 0) SDL_CloseAudioDevice(m_deviceId);  // waits for a running callback
  if (m_sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (s_current == this) s_current = nullptr;
}

AudioEngine* AudioEngine::Current() { return s_current; }

AudioMixer& AudioEngine::mixer() { return m_core->mixer(); }

void AudioEngine::OpenDevice() {
  if (m_settings.device == AudioEngineSettings::Device::Null) {
    log::Info("Audio: null device (no sound)");
    return;
  }
  if (const char* driver = SDL_getenv("SDL_AUDIODRIVER"); driver && strcasecmp(driver, "dummy") == 0) {
    log::Info("Audio: SDL_AUDIODRIVER=dummy, using the null device (no sound)");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning("Audio: SDL audio could not start ({}); using the null device (no sound)", SDL_GetError());
    return;
  }
  m_sdlAudioStarted = true;
  SDL_AudioSpec wanted{};
  wanted.freq = m_settings.sampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = static_cast<Uint16>(m_settings.bufferFrames);
  wanted.callback = MixCallback;
  wanted.userdata = m_core.get();
  SDL_AudioSpec obtained{};
  // No allowed changes: SDL converts to whatever the hardware wants, so we always mix this format.
  m_deviceId = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (m_deviceId == 0) {
    log::Warning("Audio: no sound device could be opened ({}); using the null device (no sound)", SDL_GetError());
    // Balances the successful init above; clearing the flag stops the destructor from quitting the
    // subsystem a second time.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_sdlAudioStarted = false;
    return;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  m_deviceName = driver ? driver : "sdl";
  log::Info("Audio: {} device, {} Hz stereo, {} frames per buffer", m_deviceName, m_settings.sampleRate, obtained.samples);
  // Set while the device is still paused, as SDL opens it, so no buffer is mixed before the core
  // knows to convert rates.
  m_core->SetConvertsRates(true);
  SDL_PauseAudioDevice(m_deviceId, 0);
}

AudioClipLoad AudioEngine::LoadClip(const std::string& path) const {
  return AudioClip::Load(path);
}

void AudioEngine::SetListener(const glm::vec3& position, const glm::quat& rotation) {
  std::lock_guard lock(m_core->mutex);
  m_core->SetListenerLocked(position, rotation);
}

void AudioEngine::Update(float unscaledDeltaSeconds) { m_core->Update(unscaledDeltaSeconds, isNullDevice()); }

// `out` must hold 2 × `frames` floats; it is left untouched when false is returned.
bool AudioEngine::Render(float* out, int frames) {
  if (!isNullDevice()) {
    log::Error("AudioEngine::Render is only for the null device; the {} device is mixing", m_deviceName);
    return false;
  }
  std::lock_guard lock(m_core->mutex);
  m_core->MixLocked(out, frames);
  return true;
}

void AudioEngine::AttachTo(Runtime& runtime) {
  // The stage belongs to one runtime at a time, so it leaves the old one first.
  if (m_runtime) DetachFrom(*m_runtime);
  runtime.AddStage(FramePhase::EndOfFrame, m_stage.get());
  m_runtime = &runtime;
}

void AudioEngine::DetachFrom(Runtime& runtime) {
  // Detaching from a runtime this engine is not attached to does nothing.
  if (m_runtime != &runtime) return;
  runtime.RemoveStage(FramePhase::EndOfFrame, m_stage.get());
  m_runtime = nullptr;
}

}  // namespace engine
