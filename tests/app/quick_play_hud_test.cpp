// The desktop play screen drives the real game flow: PLAY starts the level, BOOM detonates the
// placed bombs, and once the level is decided NEXT builds the next attempt.
#include "app/engine_systems.h"
#include "app/scenes/quick_play_hud.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "platform/device/data_folder.h"
#include "platform/scene/headless_driver.h"
#include "platform/canvas/text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace Tolvek {
namespace {

class QuickPlayHudTest : public ::testing::Test {
 protected:
  // Declared first, so the folder is destroyed last, after the driver and systems that may use it.
  testsupport::TempFolder folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<EngineSystems> systems;

  void SetUp() override {
    // The data folder is set and the static state cleared before anything is loaded, so a test
    // sees neither the saves nor the singletons of the one before it.
    engine::DataFolder::SetPath(folder.path());
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    CameraManager::ResetClassWideState();
    auto loaded = LoadConfiguration();
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    driver = std::make_unique<engine::HeadlessDriver>();
    systems = std::make_unique<EngineSystems>(driver->runtime(), EngineSystemsOptions{});
    RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    // The tests need both the level and the HUD, which take some frames to appear. 300 frames at
    // 1/60 s give the load five simulated seconds before the fixture fails.
    ASSERT_TRUE(driver->RunUntil([] { return GameManager::levelLoaded && HudOrNull(); }, 300));
  }
  void TearDown() override {
    // The systems were built on the driver's runtime, so they go first. GoogleTest calls TearDown
    // even after a failed assertion in SetUp, and resetting an empty pointer does nothing.
    systems.reset();
    driver.reset();
    engine::DataFolder::Reset();
  }
  static QuickPlayHud* HudOrNull() {
    return engine::Runtime::HasCurrent() ? engine::Runtime::Get().FindObjectOfType<QuickPlayHud>() : nullptr;
  }
  // Looked up on each call, so it follows the HUD across a rebuild. There is no null check: it may
  // be used only after SetUp has seen a HUD.
  QuickPlayHud& hud() { return *HudOrNull(); }
  GameManager& game() { return *GameManager::instance(); }
};

TEST_F(QuickPlayHudTest, PlayStartsTheLevelAndNextBuildsTheFollowingAttempt) {
  EXPECT_EQ(hud().phase(), QuickPlayHud::Phase::Menu);
  hud().PressMainButton();
  EXPECT_EQ(game().gameState(), GameState::InGame);
  EXPECT_EQ(hud().phase(), QuickPlayHud::Phase::InGame);

  // No bomb placed: BOOM changes nothing, the level stays undecided.
  hud().PressMainButton();
  // Ten frames give a delayed detonation or level end time to show up before the phase is checked
  // again.
  driver->RunFrames(10);
  EXPECT_EQ(hud().phase(), QuickPlayHud::Phase::InGame);

  // Forces a loss without playing. The HUD reaches Lost some frames later, so the test polls for
  // up to 120 frames, or two seconds.
  game().level()->FinishGame(false);
  ASSERT_TRUE(driver->RunUntil([&] { return hud().phase() == QuickPlayHud::Phase::Lost; }, 120));
  // Taken before the press, while the old level still exists. The reference turns false once its
  // object is destroyed, which a raw pointer could not show.
  engine::Ref<Level> lost = game().level();
  hud().PressMainButton();
  EXPECT_EQ(game().gameState(), GameState::InMenu);
  ASSERT_TRUE(driver->RunUntil([&] { return hud().phase() == QuickPlayHud::Phase::Menu; }, 120));
  EXPECT_FALSE(lost) << "the lost attempt's level is gone";
  EXPECT_NE(game().level(), nullptr) << "a new attempt is a new level object";
}

TEST_F(QuickPlayHudTest, FrameRateFollowsThePlayersSetting) {
  ASSERT_TRUE(hud().m_fpsText);
  EXPECT_FALSE(hud().m_fpsText->node().activeSelf()) << "off for a new player";
  GameplayServices::Datas().SetIsFPSCounterVisible(true);
  // Checked with no frame run in between: the setting must reach the HUD through its change, not
  // through the next update.
  EXPECT_TRUE(hud().m_fpsText->node().activeSelf());
  // 40 frames are about 0.67 s of simulated time, enough for the counter to have written its text.
  driver->RunFrames(40);
  EXPECT_EQ(hud().m_fpsText->text(), "60 FPS") << "headless frames are exactly 1/60 s";
}

}  // namespace
}  // namespace Tolvek
