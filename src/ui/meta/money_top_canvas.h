// The currency bar: a top canvas with one counter per currency of the catalogue, the main
// currencies in the left column and the secondary ones on the right (their group slides in and
// out with a container mover). It follows the wallet's balance changes and sets every counter
// at once to its balance when a level is loaded. One instance per scene (`Instance`).
//
// A counter is shown while the bar is visible and its currency is in the catalogue's table, or
// the loaded level lists it and the player holds some. The counters are made from the main and
// secondary templates once the player data is initialised.
#pragma once

#include "config/currency_asset.h"
#include "ui/meta/currency_counter.h"
#include "platform/canvas/layout.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "ui/framework/a_ui_top_canvas.h"
#include "ui/framework/move_and_fade_rect_transform.h"

#include <cstdint>
#include <map>
#include <string>

namespace Tolvek {

class MoneyTopCanvas : public engine::ComponentBase<MoneyTopCanvas, AUITopCanvas> {
 public:
  // --- scene data
  engine::Ref<engine::ui::RectTransform> m_leftLayoutRectTFM;
  engine::Ref<engine::Node> m_mainCurrencyCounterPrefab;  // an inactive node with a CurrencyCounter
  engine::Ref<engine::ui::RectTransform> m_rightLayoutRectTFM;
  engine::Ref<engine::Node> m_secondaryCurrencyCounterPrefab;
  engine::Ref<MoveAndFadeRectTransform> m_secondaryParentMoveAndFade;
  engine::Ref<engine::ui::VerticalLayoutGroup> m_mainCurrencyVerticalLayout;
  engine::Ref<engine::ui::VerticalLayoutGroup> m_secondaryCurrencyVerticalLayout;
  bool m_allowLootVisible = true;

  // Currency name -> its counter.
  std::map<std::string, engine::Ref<CurrencyCounter>> currencyCounterDictionary;

  static MoneyTopCanvas* Instance() { return m_instance.get(); }

  bool Visible() const override { return m_visible; }
  void SetVisible(bool visible) override;
  bool AllowLootVisible() const { return m_allowLootVisible; }
  void SetAllowLootVisible(bool allow);

  void SetCurrencyInstant(const std::string& currencyType, uint64_t newCurrency);
  void UpdateCurrencyDisplay(const std::string& currencyType, uint64_t newCurrency);
  void UpdateAllCurrencies();
  void ShakeCurrencyDisplay(const std::string& currencyType);
  // A gain already in the wallet that the bar shows only as its coins land: the counter reads the
  // balance less what is held back, and counts each released share in. A level load shows the
  // whole balance again (and forgets what was held).
  void HoldBackCurrency(const std::string& currencyType, uint64_t amount);
  void ReleaseHeldCurrency(const std::string& currencyType, uint64_t amount);
  uint64_t HeldBackCurrency(const std::string& currencyType) const;
  // The icon of a currency's counter (where flying coins land), or nullptr.
  engine::Node* GetCurrencyIconTransform(const std::string& currencyType) const;
  CurrencyCounter* GetCounter(const std::string& currencyType) const;
  bool IsSecondaryGroupVisible() const;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void CreateCounters();
  CurrencyCounter* CreateCounter(const CurrencyAsset& currency, engine::Node& prefab, engine::ui::RectTransform* column);
  bool ShouldBeVisible(const std::string& currencyType) const;
  void ApplyVisibility(const std::string& currencyType, CurrencyCounter& counter);
  void ApplySecondaryGroupRule();
  void RebuildLayouts();

  static inline engine::Ref<MoneyTopCanvas> m_instance;
  engine::SubscriptionBag m_subscriptions;
  bool m_countersCreated = false;
  std::map<std::string, uint64_t> m_heldBack;
};

}  // namespace Tolvek
