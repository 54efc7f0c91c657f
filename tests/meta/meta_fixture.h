// A headless interface for the meta widgets: deterministic frames, tweens, a 1080x1920 canvas,
// and an in-memory configuration, catalogue (the coin as main currency, gems as secondary) and
// player data, reached through UIServices as the game reaches them. `SetBalance` plays the
// wallet: it stores the balance and raises the currency-change event.
#pragma once

#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/flow/game_manager.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_builder.h"
#include "platform/events/event.h"
#include "platform/scene/headless_driver.h"
#include "platform/tween/tween_manager.h"
#include "ui/framework/ui_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace metatest {

using namespace Tolvek;

inline CurrencyAssetRef MakeCurrency(const std::string& name, glm::vec4 colour = glm::vec4(0.0f)) {
  auto currency = std::make_shared<CurrencyAsset>();
  currency->name = name;
  currency->currencyColor = colour;
  return currency;
}

class MetaTest : public ::testing::Test {
 protected:
  MetaTest() {
    GameDatas::ResetClassWideState();
    GameManager::levelLoaded = false;
    GameplayRandom::Seed(12345);
    scene = &driver.runtime().LoadEmptyScene("MainScene");
    canvasRoot = engine::ui::CreateCanvasNode(*scene, "UI");
    canvasRoot->GetComponent<engine::ui::Canvas>()->screenSizeOverride = {1080, 1920};

    assets.mainCurrencyAssetList.push_back(MakeCurrency("Coin", {1.0f, 0.79f, 0.24f, 1.0f}));
    assets.secondaryCurrencyAssetList.push_back(MakeCurrency("Gem", {0.4f, 0.8f, 1.0f, 1.0f}));
    assets.Initialize();
    datas.SetCatalogue(&config, &assets);
    UIServices services;
    services.config = &config;
    services.assets = &assets;
    services.datas = &datas;
    services.onCurrencyChange = &onCurrencyChange;
    UIServices::Set(services);
  }

  ~MetaTest() override {
    driver.runtime().LoadEmptyScene("Empty");
    driver.runtime().FlushDestroyed();
    UIServices::Clear();
    GameDatas::ResetClassWideState();
  }

  // Wallet currencies present, hooks run: what the boot does before the screens need the data.
  void InitializePlayerData() { datas.Initialize(); }

  void SetBalance(const std::string& name, uint64_t balance) {
    datas.savedDatas().currencyDictionary[name] = balance;
    onCurrencyChange.Raise(name, balance);
  }

  void Frames(int count) { driver.RunFrames(count); }
  // Runs frames for at least `seconds` of game time.
  void Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds / driver.frameSeconds() - 1e-4f))); }

  engine::HeadlessDriver driver;
  engine::TweenManager tweens{driver.runtime()};
  engine::Scene* scene = nullptr;
  engine::Node* canvasRoot = nullptr;

  GameConfig config;
  GameAssets assets;
  GameDatas datas;
  engine::Event<const std::string&, uint64_t> onCurrencyChange;
};

}  // namespace metatest
