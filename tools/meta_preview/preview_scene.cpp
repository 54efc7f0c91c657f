/*
 * Builds a canvas with the meta widgets on it and gives them made-up data to show. The order is
 * catalogue and saved balances first, then the widgets, then the initialisation of the player
 * data, then the texts and values. Delayed calls after that change the coin balance and the rival
 * values, so the screen is seen moving.
 */
#include "preview_scene.h"

#include "ui/meta/currency_bar_builder.h"
#include "ui/meta/meta_look.h"
#include "ui/meta/money_top_canvas.h"
#include "ui/meta/progression_builders.h"
#include "ui/meta/rival_builders.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "platform/tween/tween.h"

#include <memory>

namespace Tolvek {

using namespace engine::ui;

namespace {

CurrencyAssetRef Currency(const std::string& name, const std::string& sprite, glm::vec4 colour) {
  auto currency = std::make_shared<CurrencyAsset>();
  currency->name = name;
  currency->sprite = sprite;
  currency->currencyColor = colour;
  return currency;
}

}  // namespace

void BuildMetaPreview(engine::Scene& scene, GameAssets& assets, GameDatas& datas,
                      engine::Event<const std::string&, uint64_t>& onCurrencyChange) {
  assets.mainCurrencyAssetList = {Currency("Coin", "icons/coin", look::Hex(look::kGold))};
  assets.secondaryCurrencyAssetList = {Currency("Bomb", "icons/bomb", look::Hex(0x4A5568))};
  assets.Initialize();
  datas.SetCatalogue(nullptr, &assets);
  // The keys are the names given to the two currency assets above, so each balance belongs to a
  // currency of the catalogue.
  datas.savedDatas().currencyDictionary["Coin"] = 12450;
  datas.savedDatas().currencyDictionary["Bomb"] = 3;
  datas.SetLevelProgression(11);
  datas.SetTotalLevelDoneCount(6);

  engine::Node* root = CreateCanvasNode(scene, "PreviewCanvas");
  engine::Node* background = CreateStretchedNode(*root, "Background");
  Image* sky = AddImage(*background, look::Hex(0x8FDBFF));
  sky->SetGradientType(GradientType::Vertical);
  sky->SetGradientColor(look::Hex(0x3D6FE0));
  // The sky is stretched over the whole canvas, so as a raycast target it could take touches meant
  // for other elements.
  sky->raycastTarget = false;

  VsPlayerInfo* plates = CreateVsPlayerInfo(*root, "VsPlayerInfo", 330.0f);
  VsPlayerGauge* tug = CreateVsPlayerGauge(*root, "VsPlayerGauge", 600.0f);
  LevelProgressionContainer* strip = CreateLevelProgressionContainer(*root, "LevelProgression", 900.0f);
  LevelGaugeProgression* gauge = CreateLevelGaugeProgression(*root, "LevelGauge", 1160.0f);
  MoneyTopCanvas* bar = CreateMoneyTopCanvas(*root);
  datas.Initialize();
  bar->SetVisible(true);
  plates->Init("YOU");
  tug->Init("YOU");
  strip->UpdateProgress();
  gauge->SetTexts("12", "13");
  gauge->UpdateGauge(0.62f);
  // The call runs 0.3 s later, when the widgets could be gone, so it holds Refs and tests each
  // before use.
  engine::Ref<VsPlayerInfo> platesRef(plates);
  engine::Ref<VsPlayerGauge> tugRef(tug);
  engine::tween::DelayedCall(0.3f, [platesRef, tugRef] {
    if (platesRef) platesRef->UpdateValues(0, 120);
    if (tugRef) tugRef->UpdateValues(0, 120, 1.3f, 2.0f);
  });

  // Two wins in a row, so the gain bubble shows the second one while the count runs.
  auto* wallet = &onCurrencyChange;
  auto* playerData = &datas;
  engine::tween::DelayedCall(0.1f, [wallet, playerData] {
    // The balance is stored before the event is raised, so a listener that reads it finds the same
    // 12700 it is told. This win adds 250 to 12450, the next one 300.
    playerData->savedDatas().currencyDictionary["Coin"] = 12700;
    wallet->Raise("Coin", 12700);
  });
  engine::tween::DelayedCall(0.2f, [wallet, playerData] {
    playerData->savedDatas().currencyDictionary["Coin"] = 13000;
    wallet->Raise("Coin", 13000);
  });
}

}  // namespace Tolvek
