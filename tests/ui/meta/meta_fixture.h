// The meta widgets' tests run on the interface's test environment (tests/ui/support/ui_env.h:
// headless frames, tweens, in-memory configuration, catalogue and player data behind UIServices)
// with a 1080x1920 canvas and a catalogue of the coin (main) and gems (secondary). `SetBalance`
// plays the wallet: it stores the balance and raises the currency-change event.
#pragma once

#include "gameplay/common/gameplay_random.h"
#include "gameplay/flow/game_manager.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_builder.h"
#include "ui/support/ui_env.h"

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

inline GameAssets CoinAndGemCatalogue() {
  GameAssets assets;
  assets.mainCurrencyAssetList.push_back(MakeCurrency("Coin", {1.0f, 0.79f, 0.24f, 1.0f}));
  assets.secondaryCurrencyAssetList.push_back(MakeCurrency("Gem", {0.4f, 0.8f, 1.0f, 1.0f}));
  return assets;
}

class MetaTest : public ::testing::Test {
 protected:
  MetaTest() : env({}, CoinAndGemCatalogue()) {
    GameManager::levelLoaded = false;
    GameplayRandom::Seed(12345);
    canvasRoot = engine::ui::CreateCanvasNode(env.scene(), "UI");
    canvasRoot->GetComponent<engine::ui::Canvas>()->screenSizeOverride = {1080, 1920};
  }

  void SetBalance(const std::string& name, uint64_t balance) {
    env.datas.currencyDictionary()[name] = balance;
    env.onCurrencyChange.Raise(name, balance);
  }
  void Frames(int count) { env.Frames(count); }
  // Runs frames for at least `seconds` of game time.
  void Seconds(float seconds) {
    env.Frames(static_cast<int>(std::ceil(seconds / env.driver->frameSeconds() - 1e-4f)));
  }

  uitest::UIEnv env;
  engine::Node* canvasRoot = nullptr;
  GameAssets& assets = env.assets;
  GameDatas& datas = env.datas;
};

}  // namespace metatest
