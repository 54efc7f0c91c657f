// Frames of the player's screens over the largest level, the whole game booted headless (the
// null 3-D renderer, the canvas laid out and batched every frame):
//   BM_MenuFrame: one frame of the main menu, shown and idle, level_15 built behind it
//     (target under 1 ms of CPU time on one core).
//   BM_HudFrame: one frame of the game HUD over level_15 before the blast (target under 2 ms).
//   BM_MenuGameMenuCycle: menu -> start -> the stored bombs -> boom -> the collapse and the win ->
//     collect -> the faded return to the menu with the next level built, five times (target: no
//     frame over 8 ms). Counters: longest_ms, the longest frame of the cycles by the wall clock;
//     median_longest_ms, the median of each cycle's longest (a machine loaded by other processes
//     takes the core away now and then: one such frame moves longest_ms, not the median);
//     longest_cpu_ms, the most CPU time one frame used (a frame that waits for the disk is long by
//     the clock only); frames, the frames of one cycle. The label names the phase of the longest
//     and of the most CPU-hungry frame: start, blast (the bombs going off one by one), physics
//     on, collapse, level end (the outcome and its save), win panel, return (the collect, the coins
//     and the fade), level build.
//   BM_WinPanelOpening: the frame in which a won level opens the win panel (the outcome, its save
//     asked for, the panel enabled and its reveal started), and the longest frame of the reveal up
//     to the buttons (target under 4 ms each on one core).
//   BM_CoinsFlying: the longest frame while 30 coins fly from the collect button into the currency
//     bar and its counter counts them in, the win panel on screen (target under 4 ms).
#include "app/autoplay/solution_player.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_registry.h"
#include "platform/device/device.h"
#include "platform/scene/headless_driver.h"
#include "ui/screens/game_panel.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/main_scene_ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/win_panel.h"
#include "ui/meta/flying_currency.h"
#include "ui/meta/money_top_canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>
#include <filesystem>
#include <memory>

namespace {

using namespace Tolvek;

// The game booted on a scratch data folder, the largest level behind the menu.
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
    // The screens' own frames: no simulated interstitial stops the game over the end screens.
    loaded.Value().config.ads.useInterstitial = false;
    driver = std::make_unique<engine::HeadlessDriver>();
    systems = std::make_unique<EngineSystems>(driver->runtime(), EngineSystemsOptions{});
    RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    ready = driver->RunUntil([this] { return GameManager::levelLoaded && MenuShown(); }, 1200);
    driver->RunFrames(240);  // the daily gift's toast and every show animation are over
  }
  ~BootedGame() {
    systems.reset();
    driver.reset();
    engine::StopDevice();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  MainSceneUIManager* ui() const { return engine::Runtime::Get().FindObjectOfType<MainSceneUIManager>(); }
  bool MenuShown() const {
    MainSceneUIManager* manager = ui();
    auto* menu = manager ? dynamic_cast<MainPanel*>(manager->currentPanel()) : nullptr;
    GamePanel* hud = manager ? manager->GetPanel<GamePanel>() : nullptr;
    return menu && menu->CanClick() && !menu->isShowing() && hud && !hud->node().activeSelf();
  }
  bool HudShown() const {
    MainSceneUIManager* manager = ui();
    auto* hud = manager ? dynamic_cast<GamePanel*>(manager->currentPanel()) : nullptr;
    return hud && !hud->isShowing() && !manager->GetPanel<MainPanel>()->node().activeSelf();
  }
  void Start() {
    ui()->GetPanel<MainPanel>()->m_startBtn->InvokeOnClick();
  }

  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<EngineSystems> systems;
  bool ready = false;

 private:
  std::string m_folder;
};

void BM_MenuFrame(benchmark::State& state) {
  BootedGame game;
  if (!game.ready) {
    state.SkipWithError("the game did not reach its menu");
    return;
  }
  for (auto _ : state) game.driver->RunFrame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_HudFrame(benchmark::State& state) {
  BootedGame game;
  if (!game.ready) {
    state.SkipWithError("the game did not reach its menu");
    return;
  }
  game.Start();
  if (!game.driver->RunUntil([&] { return game.HudShown(); }, 600)) {
    state.SkipWithError("the HUD did not show");
    return;
  }
  game.driver->RunFrames(60);
  for (auto _ : state) game.driver->RunFrame();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// CPU time of this thread, in milliseconds.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

void BM_MenuGameMenuCycle(benchmark::State& state) {
  BootedGame game;
  if (!game.ready) {
    state.SkipWithError("the game did not reach its menu");
    return;
  }
  // Each frame is named after the phase it falls in, or after what it did when it did one of
  // the heavy steps: "physics on" (the building switched on a third of a second after the last
  // blast), "level end" (the outcome, its save asked for), "level build" (the frames from the old
  // level's removal to the new one's onLevelLoaded).
  double longestMs = 0.0, longestCpuMs = 0.0, cycleLongestMs = 0.0;
  std::vector<double> cycleLongest;
  const char* longestPhase = "";
  const char* longestCpuPhase = "";
  int frames = 0;
  const char* phase = "start";
  bool won = false, levelEnded = false, physicsOn = false;
  engine::Subscription ending = GameManager::onLevelEnd.Subscribe([&](bool isWin) {
    won = isWin;
    levelEnded = true;
  });
  engine::Subscription exploded = BombManager::onBombExploded.Subscribe([&] { physicsOn = true; });
  auto frame = [&] {
    levelEnded = physicsOn = false;
    const bool loadedBefore = GameManager::levelLoaded;
    const double cpuBefore = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    game.driver->RunFrame();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    const double cpuMs = ThreadCpuMs() - cpuBefore;
    const char* label = phase;
    if (physicsOn) {
      label = "physics on";
      phase = "collapse";
    }
    if (levelEnded) label = "level end";
    if (!loadedBefore || !GameManager::levelLoaded) label = "level build";
    if (took.count() > longestMs) longestPhase = label;
    if (cpuMs > longestCpuMs) longestCpuPhase = label;
    longestMs = std::max(longestMs, took.count());
    longestCpuMs = std::max(longestCpuMs, cpuMs);
    cycleLongestMs = std::max(cycleLongestMs, took.count());
    ++frames;
  };
  for (auto _ : state) {
    phase = "start";
    cycleLongestMs = 0.0;
    game.Start();
    for (int i = 0; i < 120 && !game.HudShown(); ++i) frame();
    Level* level = GameManager::instance()->level();
    auto description = GameplayServices::Levels().Description(level->node().name());
    if (!description) {
      state.SkipWithError(description.Error().c_str());
      return;
    }
    PlaceBombs(*level, description.Value()->solution);
    MainSceneUIManager* ui = game.ui();
    GamePanel* hud = ui->GetPanel<GamePanel>();
    for (int i = 0; i < 60; ++i) frame();
    phase = "blast";
    hud->m_boomButton->InvokeOnClick();
    WinPanel* win = ui->GetPanel<WinPanel>();
    for (int i = 0; i < 60 * 30 && !(ui->currentPanel() == win && win->buttonsRevealed()); ++i) frame();
    phase = "win panel";
    for (int i = 0; i < 60; ++i) frame();
    phase = "return";
    win->m_normalCollectBtn->InvokeOnClick();
    for (int i = 0; i < 60 * 10 && !(game.MenuShown() && GameManager::levelLoaded); ++i) frame();
    cycleLongest.push_back(cycleLongestMs);
  }
  std::sort(cycleLongest.begin(), cycleLongest.end());
  state.counters["longest_ms"] = longestMs;
  state.counters["median_longest_ms"] = cycleLongest.empty() ? 0.0 : cycleLongest[cycleLongest.size() / 2];
  state.counters["longest_cpu_ms"] = longestCpuMs;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(std::max<size_t>(cycleLongest.size(), 1));
  state.counters["won"] = won ? 1 : 0;
  state.SetLabel(std::string("longest in: ") + longestPhase + "; most CPU in: " + longestCpuPhase);
}
BENCHMARK(BM_MenuGameMenuCycle)->Iterations(5)->Unit(benchmark::kMillisecond);

// Wall-clock milliseconds of one frame.
double TimedFrame(BootedGame& game) {
  const auto start = std::chrono::steady_clock::now();
  game.driver->RunFrame();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Plays the level to its end (won at once, no blast) and waits for the win panel's buttons;
// `opening` gets the frame that opened the panel, `reveal` the longest frame after it.
bool WinAndReveal(BootedGame& game, double& opening, double& reveal) {
  game.Start();
  if (!game.driver->RunUntil([&] { return game.HudShown(); }, 600)) return false;
  game.driver->RunFrames(30);
  MainSceneUIManager* ui = game.ui();
  WinPanel* win = ui->GetPanel<WinPanel>();
  GameManager::instance()->level()->FinishGame(true);
  opening = reveal = 0.0;
  for (int i = 0; i < 600 && ui->currentPanel() != win; ++i) opening = TimedFrame(game);
  for (int i = 0; i < 600 && !win->buttonsRevealed(); ++i) reveal = std::max(reveal, TimedFrame(game));
  return ui->currentPanel() == win && win->buttonsRevealed();
}

bool CollectAndReturn(BootedGame& game) {
  game.ui()->GetPanel<WinPanel>()->m_normalCollectBtn->InvokeOnClick();
  return game.driver->RunUntil([&] { return game.MenuShown() && GameManager::levelLoaded; }, 900);
}

void BM_WinPanelOpening(benchmark::State& state) {
  BootedGame game;
  if (!game.ready) {
    state.SkipWithError("the game did not reach its menu");
    return;
  }
  double longestOpening = 0.0, longestReveal = 0.0;
  std::vector<double> openings;
  for (auto _ : state) {
    double opening = 0.0, reveal = 0.0;
    if (!WinAndReveal(game, opening, reveal)) {
      state.SkipWithError("the win panel did not show its buttons");
      return;
    }
    openings.push_back(opening);
    longestOpening = std::max(longestOpening, opening);
    longestReveal = std::max(longestReveal, reveal);
    if (!CollectAndReturn(game)) {
      state.SkipWithError("the collect did not lead back to the menu");
      return;
    }
  }
  std::sort(openings.begin(), openings.end());
  state.counters["opening_ms"] = longestOpening;
  state.counters["median_opening_ms"] = openings.empty() ? 0.0 : openings[openings.size() / 2];
  state.counters["reveal_longest_ms"] = longestReveal;
}
BENCHMARK(BM_WinPanelOpening)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CoinsFlying(benchmark::State& state) {
  BootedGame game;
  double opening = 0.0, reveal = 0.0;
  if (!game.ready || !WinAndReveal(game, opening, reveal)) {
    state.SkipWithError("the game did not reach its win panel");
    return;
  }
  UIToUIFlyingElementPool* pool = UIToUIFlyingElementPool::instance();
  CurrencyCounter* counter = MoneyTopCanvas::Instance() ? MoneyTopCanvas::Instance()->GetCounter("Coin") : nullptr;
  if (!pool || !counter) {
    state.SkipWithError("no coin pool or currency bar");
    return;
  }
  pool->m_maxSpawn = 30;
  WinPanel* win = game.ui()->GetPanel<WinPanel>();
  const glm::vec2 from(win->m_normalCollectBtn->node().position());
  double longest = 0.0;
  std::vector<double> flights;
  for (auto _ : state) {
    // As the collect does: the wallet credited at once, the bar counting the coins in.
    FlyCurrencyIntoBar("Coin", 3000, from, BarCredit::AlreadyCredited);
    UIServices::AddCurrency("Coin", 3000, FeedbackFlags::Haptic | FeedbackFlags::Sound);
    double flightLongest = 0.0;
    int frames = 0;
    for (; frames < 600 && (!pool->activeElements().empty() || counter->isCounting() ||
                            MoneyTopCanvas::Instance()->HeldBackCurrency("Coin") > 0);
         ++frames) {
      flightLongest = std::max(flightLongest, TimedFrame(game));
    }
    flights.push_back(flightLongest);
    longest = std::max(longest, flightLongest);
    state.counters["frames"] = frames;
  }
  std::sort(flights.begin(), flights.end());
  state.counters["longest_ms"] = longest;
  state.counters["median_longest_ms"] = flights.empty() ? 0.0 : flights[flights.size() / 2];
}
BENCHMARK(BM_CoinsFlying)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
