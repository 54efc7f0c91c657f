// A headless world for the audio tests: the null audio device attached to a headless runtime,
// a tween manager, a temporary data folder, a loaded test scene, a log recorder, and a sound
// manager built from records and clips made in code.
#pragma once

#include "audio/haptic_player.h"
#include "audio/sound_library.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/device/data_folder.h"
#include "platform/scene/headless_driver.h"
#include "platform/tween/tween_manager.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace audio_test {

constexpr int kRate = 48000;

using testsupport::LogLines;

// A mono clip of `seconds` (silence is enough: the null device only moves positions on).
inline std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, float seconds) {
  return engine::AudioClip::FromSamples(name, 1, kRate,
                                        std::vector<float>(static_cast<size_t>(seconds * kRate), 0.25f));
}

class AudioWorld : public ::testing::Test {
 protected:
  AudioWorld() {
    engine::DataFolder::SetPath(temp.path());
    audio.AttachTo(driver.runtime());
    driver.SetFrameSeconds(0.05f);
    driver.runtime().LoadEmptyScene("Level");
    Tolvek::SoundKeys::Clear();
  }
  ~AudioWorld() override {
    Tolvek::SoundKeys::Clear();
    engine::DataFolder::Reset();
  }

  // A record named `name` on `track` whose clip (registered under "test/<name>") lasts `seconds`.
  std::shared_ptr<Tolvek::SoundInfo> AddSound(const std::string& name, Tolvek::SoundManagerTracks track, float seconds) {
    auto sound = library->AddNewSound(track);
    sound->name = name;
    sound->clip = "test/" + name;
    clips[sound->clip] = Clip(name, seconds);
    return sound;
  }

  // The manager in the persistent scene, with the settings bound to this engine's mixer.
  Tolvek::SoundManager* CreateManager(int poolSize = 10, bool poolCanExpand = true, bool withSettings = true) {
    engine::Node* node = driver.runtime().persistentScene().CreateNode("SoundManager");
    node->SetActive(false);
    auto* created = node->AddComponent<Tolvek::SoundManager>();
    created->soundLibrary = library;
    created->AudioSourcePoolSize = poolSize;
    created->PoolCanExpand = poolCanExpand;
    if (withSettings) created->settingsInfo = Tolvek::SoundManagerSettingsInfo::ForEngine(audio);
    for (const auto& [path, clip] : clips) created->clips().Add(path, clip);
    created->SetRandomSeed(7);
    node->SetActive(true);
    return created;
  }

  engine::AudioSource* Play(const std::shared_ptr<Tolvek::SoundInfo>& sound,
                            Tolvek::PlaySoundOptions options = Tolvek::PlaySoundOptions::Default()) {
    return manager->PlaySound(sound.get(), options, 1.0f, 1.0f);
  }

  void RunSeconds(float seconds) { driver.RunFrames(static_cast<int>(seconds / driver.frameSeconds() + 0.5f)); }

  size_t ActivePoolSources() const {
    size_t active = 0;
    for (size_t i = 0; i < manager->pool().size(); ++i) active += manager->pool().source(i)->node().activeSelf() ? 1 : 0;
    return active;
  }

  testsupport::TempFolder temp;
  LogLines log;
  engine::AudioEngine audio{{.device = engine::AudioEngineSettings::Device::Null, .sampleRate = kRate}};
  engine::HeadlessDriver driver;
  engine::TweenManager tweens{driver.runtime()};
  std::shared_ptr<Tolvek::SoundLibrairyInfo> library = std::make_shared<Tolvek::SoundLibrairyInfo>();
  std::map<std::string, std::shared_ptr<const engine::AudioClip>> clips;
  Tolvek::SoundManager* manager = nullptr;
};

}  // namespace audio_test
