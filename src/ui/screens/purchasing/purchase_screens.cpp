/*
 * Runs the purchase screens: it sends a click to the store, records a successful purchase and
 * brings the visible widgets up to date. Buy buttons call PurchasingManager::PurchaseProduct with
 * a callback; on success the callback's path writes the id to the player data, refreshes its own
 * screen and raises IAPButton::onPurchaseDone so that the other buy buttons follow. What counts as
 * bought is always read back from the player data, so recording has to come before refreshing.
 * Tabs reach the panel through a shared event that carries their purchase type, and ShowPage
 * matches it against the pages.
 */
#include "ui/screens/purchasing/purchase_screens.h"

#include "config/enum_names.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/ui_look.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/item_unlock_popup.h"  // NoAdsPurchasedPopup
#include "ui/screens/settings_panel.h"    // RestorePurchasesThenShow

#include <fmt/format.h>

#include <cmath>

namespace Tolvek {

using PurchasingManagement::PurchaseEvent;

// Uses the enum value as an index into the configured ids, so the config list must keep the enum's
// order. Missing services, a missing config or an index past the end give an empty string, which
// the callers take as "no product".
std::string IapProductId(IAPType type) {
  if (!UIServices::IsSet() || !UIServices::Get().config) return {};
  const auto& ids = UIServices::Config().iap.iapIdArray;
  const auto index = static_cast<size_t>(type);
  return index < ids.size() ? ids[index] : std::string();
}

namespace {

// An empty id or missing player data counts as not purchased, so a page without a configured
// product keeps its buy button visible.
bool IsPurchased(const std::string& id) {
  return !id.empty() && UIServices::IsSet() && UIServices::Get().datas && UIServices::Datas().IsIAPAlreadyPurchased(id);
}

void RecordPurchase(const std::string& id) {
  if (id.empty() || !UIServices::IsSet() || !UIServices::Get().datas) return;
  UIServices::Datas().SetIAPPurchased(id);
  UIServices::RequestSave();
}

// `open` is taken by value because the routine outlives its caller: the function has to survive in
// the coroutine until the active popup is gone.
engine::Routine WhenNoPopupCR(AUIManager* manager, std::function<void()> open) {
  co_await engine::WaitUntil{[manager] { return manager->activePopup() == nullptr; }};
  open();
}

// A purchase of the no-ads product made on a screen under `from` is thanked for with the info
// popup, once the store's question has closed.
void ThankForNoAds(const engine::Node& from, const std::string& id) {
  // The empty check comes first because an unconfigured no-ads product also has an empty id, and
  // the two would compare equal.
  if (id.empty() || id != IapProductId(IAPType::NOADS)) return;
  if (auto* manager = from.GetComponentInParent<AUIManager>()) {
    WhenNoPopup(*manager, [manager] { manager->OpenPopup<NoAdsPurchasedPopup>(0.0f); });
  }
}

// Unset references are skipped, so a screen can leave out optional parts such as the purchased
// marker.
void SetShown(const engine::Ref<engine::Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}
void SetShown(const engine::Ref<PushButton>& button, bool shown) {
  if (button) button->node().SetActive(shown);
}
void SetPrice(const engine::Ref<engine::ui::Text>& text, const std::string& id) {
  if (text) text->SetText(PurchasingManager::getProductPriceString(id));
}

}  // namespace

void WhenNoPopup(AUIManager& manager, std::function<void()> open) {
  // The routine is the manager's: it ends with it, so the pointer stays good while it runs.
  manager.StartCoroutine(WhenNoPopupCR(&manager, std::move(open)));
}

// --- the store's confirmation

void StoreConfirmPopup::Init(const std::string& productName, const std::string& price, std::function<void(bool)> answer) {
  if (auto* text = m_productText.get()) text->SetText(productName);
  if (auto* text = m_priceText.get()) text->SetText(price);
  // Both callbacks share one answer, and the exchange empties it before the call. The answer is
  // therefore given at most once: after an accept has reported true, a later decline finds nothing
  // left to call.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
  onConfirm = [shared] {
    if (auto call = std::exchange(*shared, nullptr)) call(true);
  };
  onDecline = [shared] {
    if (auto call = std::exchange(*shared, nullptr)) call(false);
  };
}

void StoreConfirmPopup::OnAcceptButtonPressed() {
  if (!CanClick()) return;
  AConfirmPopup::OnAcceptButtonPressed();
  // With onDecline cleared before Close, nothing that runs during closing can report a refusal
  // through it.
  onDecline = nullptr;
  Close(0.0f, false);
}

void StoreConfirmPopup::OnDeclineButtonPressed() {
  // The state is sampled before the base handler can change it. The base handler runs in either
  // case, but Close is called only if the popup was visible and clickable, so a decline from
  // elsewhere does not start a second closing.
  const bool fromButton = node().activeInHierarchy() && CanClick();
  AConfirmPopup::OnDeclineButtonPressed();
  if (fromButton) Close(0.0f, false);
}

engine::Routine StoreConfirmPopup::ShowPopupCR(float delay, bool instant) {
  if (auto* card = m_card.get()) {
    // A shrink left over from an earlier hide would otherwise keep pulling the scale to 0 while
    // the card grows.
    engine::tween::KillTweensOf(card);
    card->SetLocalScale(glm::vec3(instant ? 1.0f : 0.0f));
    if (!instant) engine::tween::Scale(card, 1.0f, m_showDuration).SetEase(engine::Ease::OutBack).SetDelay(delay);
  }
  if (auto* backdrop = m_backdrop.get()) {
    // Only the alpha is replaced, which keeps the tint set by the builder. An instant show jumps
    // to the final 0.6; otherwise the fade starts from 0.
    glm::vec4 color = backdrop->color();
    color.a = instant ? 0.6f : 0.0f;
    backdrop->SetColor(color);
    if (!instant) look::FadeGraphic(*backdrop, 0.6f, m_showDuration, this).SetDelay(delay);
  }
  co_await AConfirmPopup::ShowPopupCR(delay, instant);
}

engine::Routine StoreConfirmPopup::HidePopupCR(float delay, bool instant) {
  if (auto* card = m_card.get()) {
    engine::tween::KillTweensOf(card);
    engine::tween::Scale(card, 0.0f, m_hideDuration).SetEase(engine::Ease::InBack).SetDelay(delay);
  }
  if (auto* backdrop = m_backdrop.get()) look::FadeGraphic(*backdrop, 0.0f, m_hideDuration, this).SetDelay(delay);
  // The tweens above are only started, not awaited; the base routine decides when the popup counts
  // as hidden.
  co_await AConfirmPopup::HidePopupCR(delay, instant);
}

// --- buy button

IAPButton::IAPButton(const IAPButton& other)
    : engine::ComponentBase<IAPButton>(other),
      m_button(other.m_button),
      m_iapType(other.m_iapType),
      m_purchasedMarker(other.m_purchasedMarker),
      m_valueText(other.m_valueText) {}

// After cloning, the copied references still name the original's widgets, and the map redirects
// them to the clone's own. The copy constructor leaves out the listener and the subscription, so
// the clone registers its own in Awake.
void IAPButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_button);
  map.Remap(m_purchasedMarker);
  map.Remap(m_valueText);
}

void IAPButton::Awake() {
  if (auto* button = m_button.get()) m_clickListener = button->onClick.AddListener([this] { OnClick(); });
  m_doneSubscription += onPurchaseDone.Subscribe([this] { Refresh(); });
}

void IAPButton::OnDestroy() {
  // onPurchaseDone is shared by all buy buttons and outlives this one, and its handler captures
  // `this`, so the subscription must end here.
  m_doneSubscription.Clear();
  if (auto* button = m_button.get(); button && m_clickListener) button->onClick.RemoveListener(m_clickListener);
  m_clickListener = 0;
}

void IAPButton::Refresh() {
  const std::string id = IapProductId(m_iapType);
  const bool purchased = IsPurchased(id);
  SetShown(m_purchasedMarker, purchased);
  SetShown(m_button, !purchased);
  if (!purchased) SetPrice(m_valueText, id);
}

void IAPButton::OnClick() {
  const std::string id = IapProductId(m_iapType);
  if (id.empty()) return;
  // The store may answer after the button is destroyed. The purchase is recorded and announced in
  // any case; only the refresh and the thanks need the live object.
  engine::Ref<IAPButton> self(this);
  PurchasingManager::PurchaseProduct(id, [self, id](const PurchaseEvent& event) {
    if (event.type != PurchaseEvent::Status::Success) return;
    RecordPurchase(id);
    if (self) {
      self->Refresh();
      ThankForNoAds(self->node(), id);
    }
    onPurchaseDone.Raise();
  });
}

// --- tabs

void IAPTabBtn::Awake() {
  // The tab does not highlight itself. It only announces its type, and IAPPanel::ShowPage then
  // sets all tabs together, so that one stays selected.
  if (auto* button = m_button.get()) button->onClick.AddListener([this] { onClickIAPTab.Raise(iapType); });
}

void IAPTabBtn::OnDisable() {
  if (auto* bg = m_highlightBg.get()) engine::tween::KillTweensOf(bg);
  if (auto* title = m_title.get()) engine::tween::KillTweensOf(title);
}

void IAPTabBtn::SetHighlighted(bool on) {
  m_highlighted = on;
  // The highlight background is the unselected look: it fades out on the selected tab.
  if (auto* bg = m_highlightBg.get()) {
    engine::tween::KillTweensOf(bg);
    // The background itself is passed as the tween's owner, which is how the KillTweensOf call
    // above and the one in OnDisable find this fade.
    look::FadeGraphic(*bg, on ? 0.0f : 1.0f, m_tweenDuration, bg);
  }
  if (auto* title = m_title.get()) {
    engine::tween::KillTweensOf(&title->node());
    engine::tween::Scale(&title->node(), on ? 1.0f : 0.85f, m_tweenDuration).SetEase(engine::Ease::OutQuad);
  }
}

// --- pages

bool NoAdsIAPPage::IsEverythingPurchased() const { return IsPurchased(m_IAPId); }

void NoAdsIAPPage::UpdateState() {
  const bool purchased = IsPurchased(m_IAPId);
  SetShown(m_buyBtn, !purchased);
  SetShown(m_purchasedGO, purchased);
  if (!purchased) SetPrice(m_priceText, m_IAPId);
}

void NoAdsIAPPage::OnEnable() {
  if (auto* buy = m_buyBtn.get()) {
    // The listener is added on each enable and removed on each disable. Without that pairing, a
    // page shown twice would start two purchases with one click.
    m_listener = buy->onClick.AddListener([this] {
      engine::Ref<NoAdsIAPPage> self(this);
      PurchasingManager::PurchaseProduct(m_IAPId, [self](const PurchaseEvent& event) {
        if (self) self->OnPurchase(event);
      });
    });
  }
  // The product may have been bought on another screen while this page was hidden.
  UpdateState();
}

void NoAdsIAPPage::OnDisable() {
  if (auto* buy = m_buyBtn.get(); buy && m_listener) buy->onClick.RemoveListener(m_listener);
  m_listener = 0;
}

void NoAdsIAPPage::OnPurchase(const PurchaseEvent& event) {
  if (event.type != PurchaseEvent::Status::Success) return;
  // Recording comes first, because UpdateState reads the player data and would otherwise show the
  // buy button again.
  RecordPurchase(m_IAPId);
  UpdateState();
  ThankForNoAds(node(), m_IAPId);
  IAPButton::onPurchaseDone.Raise();
}

bool PackInAppPage::IsEverythingPurchased() const {
  // Owning both single items counts as much as owning the whole pack, while one single item alone
  // does not.
  return (IsPurchased(m_items[0].id) && IsPurchased(m_items[1].id)) || IsPurchased(m_totalPackId);
}

void PackInAppPage::UpdateState() {
  bool anySingle = false;
  for (const Item& item : m_items) {
    const bool purchased = IsPurchased(item.id);
    anySingle = anySingle || purchased;
    SetShown(item.button, !purchased);
    SetShown(item.purchased, purchased);
    if (!purchased) SetPrice(item.price, item.id);
  }
  // Three cases follow. With nothing owned, the row shows its button and old price; with one
  // single item owned, the whole row disappears, since the pack would sell that item again; with
  // the pack owned, the row stays and shows the marker in place of the button.
  const bool packBought = IsPurchased(m_totalPackId);
  SetShown(m_totalPackBtn, !anySingle && !packBought);
  SetShown(m_totalPackRow, packBought || !anySingle);
  SetShown(m_totalPackPurchased, packBought);
  SetShown(m_totalPackOldPrice, !packBought);
  SetPrice(m_totalPackPrice, m_totalPackId);
}

void PackInAppPage::OnEnable() {
  // Each listener holds its own copy of the id, and each button is stored beside its listener so
  // that OnDisable removes exactly what was added.
  auto listen = [this](const engine::Ref<PushButton>& button, std::string id) {
    if (PushButton* live = button.get()) {
      m_listeners.emplace_back(live, live->onClick.AddListener([this, id] { Buy(id); }));
    }
  };
  for (const Item& item : m_items) listen(item.button, item.id);
  listen(m_totalPackBtn, m_totalPackId);
  UpdateState();
}

void PackInAppPage::OnDisable() {
  for (auto& [button, listener] : m_listeners) button->onClick.RemoveListener(listener);
  m_listeners.clear();
}

void PackInAppPage::Buy(const std::string& id) {
  // OnPurchase records this id, so it is set before the request and is in place however soon the
  // answer comes.
  m_clickedId = id;
  engine::Ref<PackInAppPage> self(this);
  PurchasingManager::PurchaseProduct(id, [self](const PurchaseEvent& event) {
    if (self) self->OnPurchase(event);
  });
}

void PackInAppPage::OnPurchase(const PurchaseEvent& event) {
  if (event.type != PurchaseEvent::Status::Success) return;
  RecordPurchase(m_clickedId);
  UpdateState();
  IAPButton::onPurchaseDone.Raise();
}

// --- panel

void IAPPanel::Awake() {
  AUIPanel::Awake();
  if (auto* close = m_closeBtn.get()) {
    close->onClick.AddListener([this] {
      if (AUIManager* manager = UIManager()) manager->ReOpenPreviousPanel();
    });
  }
  // The same restore as the settings' row: the store restores, then the result popup opens.
  if (auto* restore = m_restoreBtn.get()) restore->onClick.AddListener([this] { RestorePurchasesThenShow(UIManager()); });
  m_tabSubscription += IAPTabBtn::onClickIAPTab.Subscribe([this](IAPType type) { ShowPage(type); });
  if (!m_tabBtnArray.empty() && UIServices::IsSet() && UIServices::Get().config) {
    const auto& order = UIServices::Config().iap.iapTypeArray;
    m_tabTypeReversedOrderList.clear();
    // Each matching tab is moved to the front, so walking the configured order backwards restores
    // it: for A, B, C the moves are C, then B, then A, which leaves A first.
    for (auto type = order.rbegin(); type != order.rend(); ++type) {
      for (auto& tab : m_tabBtnArray) {
        if (tab && tab->iapType == *type) tab->node().SetSiblingIndex(0);
      }
      m_tabTypeReversedOrderList.push_back(*type);
    }
  }
}

void IAPPanel::OnDestroy() { m_tabSubscription.Clear(); }

void IAPPanel::Init(bool isPopup, IAPType iapType) {
  if (m_tabBtnArray.empty()) return;
  // The container has to be switched before ShowPage, which highlights tabs only while the
  // container is active.
  SetShown(m_tabContainer, !isPopup);
  if (isPopup) {
    ShowPage(iapType);
    return;
  }
  const auto& order = UIServices::Config().iap.iapTypeArray;
  // Opens the first configured type that still has something to buy. If all of them are bought,
  // the first type is shown; an empty list leaves the pages as they are.
  for (IAPType type : order) {
    if (!IsEverythingOnIAPPageAlreadyPurchased(type)) {
      ShowPage(type);
      return;
    }
  }
  if (!order.empty()) ShowPage(order.front());
}

void IAPPanel::ShowPage(IAPType iapType) {
  m_shownType = iapType;
  if (m_tabContainer && m_tabContainer->activeSelf()) {
    for (auto& tab : m_tabBtnArray) {
      if (tab) tab->SetHighlighted(tab->iapType == iapType);
    }
  }
  for (auto& page : m_pageArray) {
    if (page) page->node().SetActive(page->iapType == iapType);
  }
}

bool IAPPanel::IsEverythingOnIAPPageAlreadyPurchased(IAPType iapType) const {
  for (const auto& page : m_pageArray) {
    if (page && page->iapType == iapType) return page->IsEverythingPurchased();
  }
  // A configured type without a page is logged and counts as not purchased.
  engine::log::Error("no IAP Page type found for that type {}", EnumName(iapType));
  return false;
}

engine::Routine IAPPanel::ShowPanelCR(float delay, bool instant) {
  if (m_setBannerShown) m_setBannerShown(false);
  co_await AUIPanel::ShowPanelCR(delay, instant);
}

engine::Routine IAPPanel::HidePanelCR(float delay, bool instant) {
  co_await AUIPanel::HidePanelCR(delay, instant);
  // The banner returns only after the hide routine has finished, so it does not appear over a
  // panel that is still closing.
  if (m_setBannerShown) m_setBannerShown(true);
}

// --- popup

void IAPPopup::Awake() {
  AClosablePopup::Awake();
  for (auto& button : m_shopBtns) {
    if (button) button->onClick.AddListener([this] { OnShopButton(); });
  }
}

void IAPPopup::Init(int packType) {
  // `packType` is a position in m_pages; a number outside the list hides every page.
  for (size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i]) m_pages[i]->SetActive(static_cast<int>(i) == packType);
  }
}

void IAPPopup::OnShopButton() {
  if (!PurchasingManager::isInitialized()) return;
  // The manager is fetched before Close, so opening the panel does not depend on what closing does
  // to this popup. While the store is not initialized, the click is ignored and the popup stays
  // open.
  AUIManager* manager = UIManager();
  Close(0.0f, false);
  if (!manager) return;
  if (auto* panel = manager->OpenPanel<IAPPanel>()) panel->Init(false, IAPType::NOADS);
}

engine::Routine IAPPopup::ShowPopupCR(float delay, bool instant) {
  if (auto* close = m_closeButton.get()) {
    close->node().SetLocalScale(glm::vec3(0.0f));
    // The close button starts growing halfway through the container's animation: with a duration
    // of 0.4 and no delay, it starts at 0.2.
    engine::tween::Scale(&close->node(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetDelay(delay + m_duration * 0.5f);
  }
  if (auto* container = m_container.get()) {
    engine::tween::KillTweensOf(container);
    container->SetLocalScale(glm::vec3(m_startScale));
    engine::tween::Scale(container, 1.0f, m_duration).SetEase(engine::Ease::OutBack).SetDelay(delay);
  }
  if (auto* modal = m_modal.get()) {
    glm::vec4 color = modal->color();
    color.a = 0.0f;
    modal->SetColor(color);
    look::FadeGraphic(*modal, 0.65f, m_duration * 0.5f, this).SetDelay(delay);
  }
  co_await AClosablePopup::ShowPopupCR(delay, instant);
}

engine::Routine IAPPopup::HidePopupCR(float delay, bool instant) {
  if (auto* container = m_container.get()) engine::tween::KillTweensOf(container);
  if (auto* modal = m_modal.get()) look::FadeGraphic(*modal, 0.0f, m_hideDuration, this).SetDelay(delay);
  co_await AClosablePopup::HidePopupCR(delay, instant);
}

// --- crossed-out price

std::string SoldedPriceSetter::OldPrice(double price, float multiplier) {
  if (price <= 0.0) return {};  // a product the store does not sell: no old price to cross out
  // Rounded to cents first so that 2.49 x 2 = 4.98 (not 4.9800000001) rounds up to 5.
  const double cents = std::round(price * static_cast<double>(multiplier) * 100.0);
  // Rounds up to a whole amount and takes off one cent: 2.49 x 2 is 498 cents, becomes 5 and shows
  // "4.99". An amount that is already whole is not raised, so 3.00 shows "2.99".
  return fmt::format("{:.2f}", std::ceil(cents / 100.0) - 0.01);
}

void SoldedPriceSetter::Start() {
  // An explicit product id wins over the purchase type. The text is written once, in Start, and
  // does not follow a later price change.
  const std::string id = m_productId.empty() ? IapProductId(m_iapType) : m_productId;
  if (auto* text = m_text.get()) text->SetText(OldPrice(PurchasingManager::getProductPrice(id), m_oldPriceMultiplier));
}

// --- restore result

void RestorePurchasePopup::Init(bool restored) {
  for (size_t i = 0; i < m_containers.size(); ++i) {
    if (m_containers[i]) m_containers[i]->SetActive(i == 0 ? restored : !restored);
  }
}

}  // namespace Tolvek
