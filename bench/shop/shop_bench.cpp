// The shop in the whole game booted headless (the null 3-D renderer, the canvas laid out and
// batched every frame), over the largest level behind the menu:
//   BM_ShopOpenFullCategory: the shop opened over the menu on the skins, a category of more than
//     one page: the first frame builds the page's buttons (rewarded row and grid), dresses the
//     preview character and lays the panel out (target under 8 ms of CPU time on one core). The
//     shop is closed again outside the timing.
//   BM_ShopFrameTurning: one frame with the shop shown and the preview turning (target under
//     2 ms).
//   BM_MenuFrameBaseline: one frame of the menu alone, the same run's baseline for the two above.
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "platform/device/device.h"
#include "platform/scene/headless_driver.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/main_scene_ui_manager.h"
#include "ui/screens/shop_panel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
  ShopPanel* shop() const { return ui() ? ui()->GetPanel<ShopPanel>() : nullptr; }
  bool MenuShown() const {
    MainSceneUIManager* manager = ui();
    auto* menu = manager ? dynamic_cast<MainPanel*>(manager->currentPanel()) : nullptr;
    return menu && menu->CanClick() && !menu->isShowing();
  }
  bool ShopShown() const {
    ShopPanel* panel = shop();
    return panel && ui()->currentPanel() == panel && panel->CanClick() && !panel->isShowing();
  }
  void OpenShop() { ui()->GetPanel<MainPanel>()->m_shopBtn->InvokeOnClick(); }

  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<EngineSystems> systems;
  bool ready = false;

 private:
  std::string m_folder;
};

void BM_MenuFrameBaseline(benchmark::State& state) {
  BootedGame game;
  if (!game.ready) {
    state.SkipWithError("the game did not reach its menu");
    return;
  }
  for (auto _ : state) game.driver->RunFrame();
}
BENCHMARK(BM_MenuFrameBaseline)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ShopOpenFullCategory(benchmark::State& state) {
  BootedGame game;
  if (!game.ready || !game.shop()) {
    state.SkipWithError("the game did not reach its menu");
    return;
  }
  int buttons = 0;
  for (auto _ : state) {
    game.OpenShop();
    game.driver->RunFrame();
    state.PauseTiming();
    buttons = static_cast<int>(game.shop()->skinBtns().size());
    if (buttons == 0 || game.shop()->currentTabPageCount() < 2) {
      state.SkipWithError("the shop did not build a page of a full category");
      break;
    }
    game.ui()->Back(true);
    if (!game.driver->RunUntil([&] { return game.MenuShown() && !game.shop()->node().activeSelf(); }, 600)) {
      state.SkipWithError("the shop did not close");
      break;
    }
    game.driver->RunFrames(30);
    state.ResumeTiming();
  }
  state.counters["buttons"] = buttons;
}
BENCHMARK(BM_ShopOpenFullCategory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(40);

void BM_ShopFrameTurning(benchmark::State& state) {
  BootedGame game;
  if (!game.ready || !game.shop()) {
    state.SkipWithError("the game did not reach its menu");
    return;
  }
  game.OpenShop();
  if (!game.driver->RunUntil([&] { return game.ShopShown(); }, 600)) {
    state.SkipWithError("the shop did not show");
    return;
  }
  game.driver->RunFrames(30);
  if (!game.shop()->rotatingTransform()) {
    state.SkipWithError("the preview is not turning");
    return;
  }
  for (auto _ : state) game.driver->RunFrame();
}
BENCHMARK(BM_ShopFrameTurning)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
