// The headless boot with an empty data folder: reading the authored configuration, the engine
// systems, the first scene, the player data, the loading sequence, the main scene and the first
// level built — everything between process start and a playable main scene.
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "platform/device/data_folder.h"
#include "platform/log/log.h"
#include "platform/scene/headless_driver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void ResetForAFreshPlayer(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  engine::DataFolder::SetPath(folder);
  Tolvek::GameConfig::ResetClassWideState();
  Tolvek::GameDatas::ResetClassWideState();
  Tolvek::CameraManager::ResetClassWideState();
}

void BM_BootToFirstLevel(benchmark::State& state) {
  char pattern[] = "/tmp/tumbledown-boot-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);
  ResetForAFreshPlayer(folder);
  int frames = 0;
  for (auto _ : state) {
    Tolvek::ConfigLoadOptions options;
    options.checkLevelFiles = false;
    auto loaded = Tolvek::LoadConfiguration(options);
    if (!loaded.IsOk()) {
      state.SkipWithError(loaded.Error().c_str());
      break;
    }
    auto driver = std::make_unique<engine::HeadlessDriver>();
    auto systems = std::make_unique<Tolvek::EngineSystems>(driver->runtime(), Tolvek::EngineSystemsOptions{});
    Tolvek::RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    const bool ready = driver->RunUntil(
        [&] {
          auto* scene = driver->runtime().activeScene();
          return Tolvek::GameManager::levelLoaded && scene && scene->name() == "MainScene";
        },
        600);
    frames = static_cast<int>(driver->runtime().time().frameCount);
    if (!ready) {
      state.SkipWithError("the first level was not built within 600 frames");
      break;
    }
    state.PauseTiming();
    systems.reset();
    driver.reset();
    ResetForAFreshPlayer(folder);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BootToFirstLevel)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
