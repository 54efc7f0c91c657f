// One upgrade card of the main menu: the upgrade's current value, and the way to buy its next
// level. The card is in one of four states, recomputed each time it is shown, after any upgrade
// is applied and when a balance changes:
//   classic     the currency button with the price (with ads off it is always shown, and only
//               interactable while the balance pays the price);
//   video       balance short and ads on: the rewarded-video button, with the "not enough"
//               marker holding the price when the interface asks for it;
//   maxed       a capped upgrade that reached its maximum: the max marker, no button;
// The card itself never buys: its buttons raise `onUpgradeCLickedAction` (currency name, upgrade
// type, by video) and the main menu pays and applies the level, then raises
// `onUpgradeAppliedEvent`, which every card follows. While it can be bought the card bounces
// gently, the cards one after the other; a purchase punches it. Main thread only.
#pragma once

#include "config/currency_asset.h"
#include "config/upgrader_config.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"
#include "ui/framework/push_button.h"

#include <cstdint>
#include <string>

namespace Tolvek {

class UpgradeContainer : public engine::ComponentBase<UpgradeContainer> {
 public:
  // Raised by the card buttons: (currency name, upgrade type, by rewarded video).
  static inline engine::Event<const std::string&, UpgradeType, bool> onUpgradeCLickedAction;
  // Raised by the main menu once a level was added (the menu's onUpgradeApplied).
  static inline engine::Event<UpgradeType> onUpgradeAppliedEvent;

  // The idle bounce: up to this scale and back, endlessly.
  static constexpr float kBounceScale = 1.07f;
  static constexpr float kBounceDuration = 1.2f;
  // Seconds between the starts of two neighbouring cards' bounces.
  static constexpr float kBounceStagger = 0.2f;

  // --- scene data
  UpgradeType m_upgradeType = UpgradeType::Upgrade0;
  engine::Ref<engine::ui::Text> m_upgradeValueTMP;
  engine::Ref<engine::ui::RectTransform> m_cardParent;  // the part the bounces scale
  engine::Ref<PushButton> m_classicBtn;
  engine::Ref<PushButton> m_rvBtn;
  engine::Ref<engine::Node> m_maxReachedGO;
  engine::Ref<engine::Node> m_notEnoughGO;
  engine::Ref<engine::ui::Text> m_notEnoughPriceTxt;
  CurrencyAssetRef m_currencyAsset;
  bool m_enableBounceLoop = true;

  void UpdateBtnStatus();
  void PlayBounceLoop();
  // The value with the upgrade's prefix and suffix, each in a <size=N> tag when it has a size.
  std::string ApplyPrefixAndSuffixToString(float value);
  void OnUpgradeApplied(UpgradeType type);
  void OnClickClassicBtn();
  void OnClickRVBtn();

  std::uint64_t currentPrice() const { return m_currentPrice; }
  float loopDelay() const { return m_loopDelay; }
  const std::string& tempString() const { return m_tempString; }
  bool isBouncing() const { return m_running.value.slowBounceTween.IsActive(); }
  bool isPunching() const { return m_running.value.clickBounceTween.IsActive(); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StopAnimations();
  engine::Node* CardNode() const;
  bool RVButtonShown() const;

  std::uint64_t m_currentPrice = 0;
  float m_loopDelay = 0.0f;
  std::string m_tempString;
  struct Running {
    engine::Tween slowBounceTween;
    engine::Tween clickBounceTween;
  };
  engine::ui::Transient<Running> m_running;
  engine::SubscriptionBag m_subscriptions;
};

}  // namespace Tolvek
