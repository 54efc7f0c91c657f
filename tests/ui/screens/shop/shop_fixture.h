// A shop on a small catalogue: the shop's own builder under a canvas with a UI manager, a probe
// menu it is opened over, and helpers to find its buttons by name and click them.
//
// Catalogue: category 0 (skins, on the character) has 3 rewarded items, 21 shop items and one
// win-panel item; category 1 (haircuts, on the character) has 2 VIP items and 4 shop items;
// category 2 (accessories, shown on their own) has 3 shop items. Skin2 is legendary. Prices 100
// first, 400 later.
#pragma once

#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_builder.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/screens/shop_panel.h"
#include "ui/screens/shop_panel_builder.h"
#include "ui/screens/skin_btn.h"
#include "ui/support/ui_env.h"

#include <string>
#include <vector>

namespace shoptest {

using namespace Tolvek;

class ShopTestManager final : public engine::ComponentBase<ShopTestManager, AUIManager> {};
class MenuProbe final : public engine::ComponentBase<MenuProbe, AUIPanel> {};

inline UnlockableContentRef Item(const std::string& name, ClaimType claim, int rvPrice = 0) {
  auto item = std::make_shared<UnlockableContent>();
  item->name = name;
  item->displayName = name;
  item->contentToLoad = name;
  item->claimType = claim;
  item->itemRVCountPrice = rvPrice;
  return item;
}

inline GameAssets ShopCatalogue() {
  GameAssets assets = testsupport::CoinCatalogue();
  const CurrencyAssetRef coin = assets.mainCurrencyAssetList.front();
  auto category = [&](UnlockableContentType type, UnlockableContentInstantiationType shown,
                      std::vector<UnlockableContentRef> items) {
    UnlockableContentInfo info;
    info.unlockableContentType = type;
    info.unlockableContentInstantiationType = shown;
    info.priceCurrency = coin;
    info.firstBuyPrice = 100;
    info.classicBuyPrice = 400;
    for (size_t i = 0; i < items.size(); ++i) {
      items[i]->index = static_cast<int32_t>(i);
      items[i]->unlockableContentType = type;
    }
    info.unlockableContentArray = std::move(items);
    assets.unlockableContentInfoArray.push_back(std::move(info));
  };
  std::vector<UnlockableContentRef> skins;
  for (int i = 0; i < 21; ++i) skins.push_back(Item("Skin" + std::to_string(i), ClaimType::Shop));
  // Rewarded items among the shop items, and a win-panel item not yet won.
  skins.insert(skins.begin() + 3, Item("SkinRV0", ClaimType::RV, 2));
  skins.insert(skins.begin() + 6, Item("SkinRV1", ClaimType::RV));
  skins.push_back(Item("SkinRV2", ClaimType::RV));
  skins.push_back(Item("SkinWin", ClaimType::WinPanel));
  skins[2]->rarity = Rarity::Legendary;
  category(UnlockableContentType::CHARACTER_SKIN, UnlockableContentInstantiationType::ON_CHARACTER, skins);
  category(UnlockableContentType::HAIRCUT, UnlockableContentInstantiationType::ON_CHARACTER,
           {Item("Hair0", ClaimType::Shop), Item("HairVIP0", ClaimType::VIP), Item("Hair1", ClaimType::Shop),
            Item("HairVIP1", ClaimType::Premium), Item("Hair2", ClaimType::Shop), Item("Hair3", ClaimType::Shop)});
  category(UnlockableContentType::ACCESSORIES, UnlockableContentInstantiationType::FREE_ITEM,
           {Item("Acc0", ClaimType::Shop), Item("Acc1", ClaimType::Shop), Item("Acc2", ClaimType::Shop)});
  return assets;
}

inline GameConfig ShopConfig() {
  GameConfig config;
  config.application.enableAds = true;
  config.application.enableShop = true;
  config.ui.softGainWithFreeRV = 250;
  return config;
}

class ShopFixture {
 public:
  explicit ShopFixture(GameConfig config = ShopConfig(), GameAssets catalogue = ShopCatalogue())
      : env(std::move(config), std::move(catalogue)) {
    env.datas.unlockableContentDataArray().resize(env.assets.unlockableContentInfoArray.size());
    root = engine::ui::CreateCanvasNode(env.scene(), "UI");
    root->SetActive(false);
    manager = root->AddComponent<ShopTestManager>();
    engine::Node* panels = engine::ui::CreateStretchedNode(*root, "Panels");
    engine::Node* menuNode = engine::ui::CreateStretchedNode(*panels, "Menu");
    menuNode->SetActive(false);
    menu = menuNode->AddComponent<MenuProbe>();
    shop = CreateShopPanel(env.scene(), *panels);
    manager->AddPanel(menu);
    manager->AddPanel(shop);
  }

  // Wakes the interface and opens the shop over the menu, as the menu's shop button does.
  void Open(float settle = 1.0f) {
    root->SetActive(true);
    manager->OpenPanel<MenuProbe>(0.0f, true);
    env.Frames(2);
    manager->OpenPanel(shop, 0.0f, false, true, true);
    env.Seconds(settle);
  }

  void SetCoins(uint64_t coins) { env.datas.currencyDictionary()["Coin"] = coins; }
  uint64_t Coins() const { return env.datas.GetCurrencyValue("Coin"); }

  // The skin buttons of the page on screen, by node name.
  SkinBtn* Button(const std::string& name) const {
    for (const auto& button : shop->skinBtns()) {
      if (button && button->node().name() == name) return button.get();
    }
    return nullptr;
  }
  std::vector<std::string> ButtonNames() const {
    std::vector<std::string> names;
    for (const auto& button : shop->skinBtns()) {
      if (button) names.push_back(button->node().name());
    }
    return names;
  }
  engine::Node* Find(const std::string& name) { return env.scene().FindNode(name); }
  bool Shown(const std::string& name) {
    engine::Node* node = Find(name);
    return node && node->activeInHierarchy();
  }
  // A click as the player makes it (the handlers, without the press effects).
  void Click(PushButton* button) {
    ASSERT_NE(button, nullptr);
    button->InvokeOnClick();
    env.Frames(1);
  }
  void Click(const std::string& buttonName) {
    engine::Node* node = Find(buttonName);
    ASSERT_NE(node, nullptr) << buttonName;
    Click(node->GetComponent<PushButton>());
  }
  PushButton* RandomButton() const { return shop->m_randomUnlockBtn.get(); }
  PushButton* FreeMoneyButton() const { return shop->m_freeMoneyBtn.get(); }
  int Equipped(int type) { return env.datas.GetUnlockableContentData(type)->currentUnlockableContentID; }

  uitest::UIEnv env;
  engine::Node* root = nullptr;
  ShopTestManager* manager = nullptr;
  MenuProbe* menu = nullptr;
  ShopPanel* shop = nullptr;
};

}  // namespace shoptest
