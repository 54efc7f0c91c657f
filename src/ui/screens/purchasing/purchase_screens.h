// The purchase screens: the desktop store's confirmation, the buy button, the in-app purchase
// panel with its tabs and pages, the purchase popup, the crossed-out old price and the restore
// result. They buy through the game's store wrapper (services/purchasing) and record what was
// bought in the player data.
#pragma once

#include "config/iap_settings.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "services/purchasing/purchase_manager.h"
#include "ui/framework/a_ui_panel.h"
#include "ui/framework/a_ui_popup.h"
#include "ui/framework/info_popups.h"
#include "ui/framework/push_button.h"

#include <functional>
#include <string>
#include <vector>

namespace Tolvek {

// The store identifier of a purchase type ("" when the configuration has none).
std::string IapProductId(IAPType type);

// Runs `open` once no popup is up, on the manager's time: a popup opened while another is up
// waits in the manager's queue and comes up without its show.
void WhenNoPopup(AUIManager& manager, std::function<void()> open);

// The desktop store asks the player here: BUY or CANCEL. Closing it in any other way cancels.
class StoreConfirmPopup : public engine::ComponentBase<StoreConfirmPopup, AConfirmPopup> {
 public:
  engine::Ref<engine::ui::Text> m_productText;
  engine::Ref<engine::ui::Text> m_priceText;
  engine::Ref<engine::ui::Image> m_backdrop;
  engine::Ref<engine::Node> m_card;

  // Right after opening: what is bought, and where the answer goes (called once).
  void Init(const std::string& productName, const std::string& price, std::function<void(bool)> answer);
  void OnAcceptButtonPressed() override;
  void OnDeclineButtonPressed() override;

 protected:
  engine::Routine ShowPopupCR(float delay, bool instant) override;
  engine::Routine HidePopupCR(float delay, bool instant) override;
};

// A buy button for the product of `m_iapType`: shows the store's price until bought, then the
// "purchased" marker. Every buy button refreshes after any purchase.
class IAPButton : public engine::ComponentBase<IAPButton> {
 public:
  engine::Ref<PushButton> m_button;
  IAPType m_iapType = IAPType::NOADS;
  engine::Ref<engine::Node> m_purchasedMarker;
  engine::Ref<engine::ui::Text> m_valueText;

  static inline engine::Event<> onPurchaseDone;

  IAPButton() = default;
  IAPButton(const IAPButton& other);
  void RemapReferences(const engine::CloneMap& map) override;

  void Refresh();
  void OnClick();

 protected:
  void Awake() override;
  void OnEnable() override { Refresh(); }
  void OnDestroy() override;

 private:
  engine::SubscriptionBag m_doneSubscription;
  int m_clickListener = 0;
};

// A tab of the purchase panel.
class IAPTabBtn : public engine::ComponentBase<IAPTabBtn> {
 public:
  IAPType iapType = IAPType::NOADS;
  engine::Ref<PushButton> m_button;
  engine::Ref<engine::ui::Image> m_highlightBg;
  engine::Ref<engine::ui::Text> m_title;
  float m_tweenDuration = 0.3f;

  static inline engine::Event<IAPType> onClickIAPTab;

  void SetHighlighted(bool on);
  bool highlighted() const { return m_highlighted; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  bool m_highlighted = false;
};

// A page of the purchase panel.
class IAPPage : public engine::ComponentBase<IAPPage> {
 public:
  IAPType iapType = IAPType::NOADS;
  virtual bool IsEverythingPurchased() const { return false; }
};

class NoAdsIAPPage : public engine::ComponentBase<NoAdsIAPPage, IAPPage> {
 public:
  std::string m_IAPId;
  engine::Ref<PushButton> m_buyBtn;
  engine::Ref<engine::Node> m_purchasedGO;
  engine::Ref<engine::ui::Text> m_priceText;

  bool IsEverythingPurchased() const override;
  void UpdateState();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPurchase(const PurchasingManagement::PurchaseEvent& event);
  int m_listener = 0;
};

class PackInAppPage : public engine::ComponentBase<PackInAppPage, IAPPage> {
 public:
  struct Item {
    std::string id;
    engine::Ref<PushButton> button;
    engine::Ref<engine::Node> purchased;
    engine::Ref<engine::ui::Text> price;
  };
  Item m_items[2];
  std::string m_totalPackId;
  engine::Ref<PushButton> m_totalPackBtn;
  engine::Ref<engine::ui::Text> m_totalPackPrice;
  // Optional: the whole pack's row (gone with its button once a single item is bought), its
  // "purchased" marker and its crossed-out price (hidden once the pack is bought).
  engine::Ref<engine::Node> m_totalPackRow;
  engine::Ref<engine::Node> m_totalPackPurchased;
  engine::Ref<engine::Node> m_totalPackOldPrice;

  bool IsEverythingPurchased() const override;
  void UpdateState();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Buy(const std::string& id);
  void OnPurchase(const PurchasingManagement::PurchaseEvent& event);
  std::string m_clickedId;
  std::vector<std::pair<PushButton*, int>> m_listeners;
};

class IAPPanel : public engine::ComponentBase<IAPPanel, AUIPanel> {
 public:
  engine::Ref<PushButton> m_closeBtn;
  engine::Ref<PushButton> m_restoreBtn;
  std::vector<engine::Ref<IAPTabBtn>> m_tabBtnArray;
  std::vector<engine::Ref<IAPPage>> m_pageArray;
  engine::Ref<engine::Node> m_tabContainer;
  std::vector<IAPType> m_tabTypeReversedOrderList;
  // Hides (false) and shows (true) the ad banner around the panel; unset, nothing happens.
  std::function<void(bool shown)> m_setBannerShown;

  void Init(bool isPopup, IAPType iapType);
  void ShowPage(IAPType iapType);
  bool IsEverythingOnIAPPageAlreadyPurchased(IAPType iapType) const;
  IAPType shownType() const { return m_shownType; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  engine::Routine ShowPanelCR(float delay, bool instant) override;
  engine::Routine HidePanelCR(float delay, bool instant) override;

 private:
  IAPType m_shownType = IAPType::NOADS;
  engine::SubscriptionBag m_tabSubscription;
};

// The purchase offer popup: one page per pack, and buttons that lead to the purchase panel.
class IAPPopup : public engine::ComponentBase<IAPPopup, AClosablePopup> {
 public:
  std::vector<engine::Ref<engine::Node>> m_pages;
  std::vector<engine::Ref<PushButton>> m_shopBtns;
  engine::Ref<engine::Node> m_container;
  engine::Ref<engine::ui::Image> m_modal;
  float m_startScale = 0.8f;
  float m_duration = 0.8f;

  void Init(int packType);
  void OnShopButton();

 protected:
  void Awake() override;
  engine::Routine ShowPopupCR(float delay, bool instant) override;
  engine::Routine HidePopupCR(float delay, bool instant) override;
};

// The old price, crossed out: ceil(price x multiplier) - 0.01 ("4.99" for 2.49 x 2); empty for a
// product without a price.
class SoldedPriceSetter : public engine::ComponentBase<SoldedPriceSetter> {
 public:
  engine::Ref<engine::ui::Text> m_text;
  float m_oldPriceMultiplier = 2.0f;
  IAPType m_iapType = IAPType::NOADS;
  std::string m_productId;  // when set, used instead of the type's product

  static std::string OldPrice(double price, float multiplier);

 protected:
  void Start() override;
};

// The result of a restore: exactly one of its two messages.
class RestorePurchasePopup : public engine::ComponentBase<RestorePurchasePopup, AInfoPopup> {
 public:
  std::vector<engine::Ref<engine::Node>> m_containers;  // 0: success, 1: failure
  void Init(bool restored);
};

}  // namespace Tolvek
