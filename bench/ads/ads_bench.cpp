// The cost of the per-second rewarded-video availability poll in the booted game (the desktop ad
// agent, the machine's own network interfaces asked through getifaddrs as the game does):
//   BM_RewardedPoll: one poll step (the gating, the network test, the agent's answer).
//   BM_RewardedPollFixedNetwork: the same with a fixed network answer, the baseline that shows
//     what the interface test costs.
//   BM_HudFrameWithPoll / BM_HudFrame: a frame of the HUD over level_15 with and without a poll
//     step in it, so the frame that carries the poll is compared with one that does not.
//   BM_HudFrameWithEvent: the same frame sending one "level_finish" analytics event, which the
//     game's end of frame commits to analytics.db in the data folder (the events file is written
//     on forced sends only).
// Target: the frame with the poll, or with the event, no more than 1 ms longer than the one without.
#include "app/application_manager.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "platform/device/device.h"
#include "platform/device/network.h"
#include "platform/scene/headless_driver.h"
#include "services/analytics/analytics_manager.h"
#include "ui/screens/game_panel.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/main_scene_ui_manager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using namespace Tolvek;

class BootedGame {
 public:
  BootedGame() {
    m_folder = (std::filesystem::temp_directory_path() / "tumbledown-bench-XXXXXX").string();
    if (!mkdtemp(m_folder.data())) return;
    engine::StartDevice({.dataDir = m_folder, .logToConsole = false});
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    CameraManager::ResetClassWideState();
    GameManager::levelLoaded = false;
    auto loaded = LoadConfiguration();
    if (!loaded) return;
    loaded.Value().assets.gameLevels = {"level_15"};
    driver = std::make_unique<engine::HeadlessDriver>();
    systems = std::make_unique<EngineSystems>(driver->runtime(), EngineSystemsOptions{});
    RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    ready = driver->RunUntil([] { return GameManager::levelLoaded; }, 1200);
    driver->RunFrames(240);
    if (auto* manager = engine::Runtime::Get().FindObjectOfType<MainSceneUIManager>()) {
      if (auto* menu = manager->GetPanel<MainPanel>()) menu->m_startBtn->InvokeOnClick();
    }
    driver->RunFrames(90);  // the HUD is in, the level in play
  }
  ~BootedGame() {
    systems.reset();
    driver.reset();
    engine::StopDevice();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<EngineSystems> systems;
  bool ready = false;

 private:
  std::string m_folder;
};

void Poll(benchmark::State& state, bool fixedNetwork) {
  BootedGame game;
  auto* app = ApplicationManager::singleton();
  if (!game.ready || !app || !ApplicationManager::adsAgent()) {
    state.SkipWithError("the game did not boot with its ad agent");
    return;
  }
  engine::FixedReachability fixed(true);
  const engine::NetworkReachability* previous = fixedNetwork ? engine::Network::SetReachability(&fixed) : nullptr;
  for (auto _ : state) {
    // Flip the stored answer so that every step also raises the change event to its listeners.
    app->lastRewardedVideoAvailable = !app->lastRewardedVideoAvailable;
    app->PollRewardedVideoAvailability();
  }
  if (fixedNetwork) engine::Network::SetReachability(previous);
}

void BM_RewardedPoll(benchmark::State& state) { Poll(state, false); }
BENCHMARK(BM_RewardedPoll)->Unit(benchmark::kMicrosecond);
void BM_RewardedPollFixedNetwork(benchmark::State& state) { Poll(state, true); }
BENCHMARK(BM_RewardedPollFixedNetwork)->Unit(benchmark::kMicrosecond);

enum class InFrame { Nothing, Poll, Event };

void Frames(benchmark::State& state, InFrame extra) {
  BootedGame game;
  auto* app = ApplicationManager::singleton();
  if (!game.ready || !app) {
    state.SkipWithError("the game did not boot");
    return;
  }
  // A "level_finish" as the game manager sends it.
  const AnalyticsProperties finish = {
      {"level_number", 15},           {"level_name", std::string("level_15")}, {"level_count", 15},
      {"level_diff", std::string("easy")}, {"level_loop", 1},               {"level_random", false},
      {"level_type", std::string("normal")}, {"level_mode", std::string("classic")}, {"result", std::string("win")},
      {"time", 7},                    {"progress", 100},                       {"continue", 0},
      {"bombs_used", 3}};
  for (auto _ : state) {
    if (extra == InFrame::Poll) {
      app->lastRewardedVideoAvailable = !app->lastRewardedVideoAvailable;
      app->PollRewardedVideoAvailability();
    } else if (extra == InFrame::Event) {
      AnalyticsManager::SendEvent("level_finish", finish, false);
    }
    game.driver->RunFrame();
  }
}

void BM_HudFrame(benchmark::State& state) { Frames(state, InFrame::Nothing); }
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
void BM_HudFrameWithPoll(benchmark::State& state) { Frames(state, InFrame::Poll); }
BENCHMARK(BM_HudFrameWithPoll)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
void BM_HudFrameWithEvent(benchmark::State& state) { Frames(state, InFrame::Event); }
BENCHMARK(BM_HudFrameWithEvent)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
