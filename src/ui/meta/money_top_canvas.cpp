/*
 * Builds the currency counters and keeps their numbers and visibility in step with the wallet.
 * Awake registers for the player data's initialisation, which runs CreateCounters; that fills
 * currencyCounterDictionary, then subscribes to balance changes and level loads. Numbers are shown
 * less the amount in m_heldBack, which a level load empties. A secondary counter that changes
 * visibility calls back, so that its group can be shown or hidden with it.
 */
#include "ui/meta/money_top_canvas.h"

#include "config/game_assets.h"
#include "data/game_datas.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/level/level.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "ui/framework/ui_services.h"

#include <algorithm>

namespace Tolvek {

void MoneyTopCanvas::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_leftLayoutRectTFM);
  map.Remap(m_mainCurrencyCounterPrefab);
  map.Remap(m_rightLayoutRectTFM);
  map.Remap(m_secondaryCurrencyCounterPrefab);
  map.Remap(m_secondaryParentMoveAndFade);
  map.Remap(m_mainCurrencyVerticalLayout);
  map.Remap(m_secondaryCurrencyVerticalLayout);
  // The keys are currency names and stay as they are; only the counters are remapped.
  for (auto& entry : currencyCounterDictionary) map.Remap(entry.second);
}

void MoneyTopCanvas::Awake() {
  m_instance = this;
  m_subscriptions += GameDatas::RegisterOnInitializedCallback([this] { CreateCounters(); });
}

void MoneyTopCanvas::OnDestroy() {
  // These callbacks capture `this`, so they must be gone before the canvas is.
  m_subscriptions.Clear();
  // Another canvas may have taken the slot in its own Awake; its pointer must be left alone.
  if (m_instance.get() == this) m_instance = nullptr;
}

// Copies the template under the column, or under the canvas itself when there is no column. A
// template without a CurrencyCounter is logged, its copy is destroyed and the result is nullptr,
// so callers skip that currency.
CurrencyCounter* MoneyTopCanvas::CreateCounter(const CurrencyAsset& currency, engine::Node& prefab,
                                               engine::ui::RectTransform* column) {
  engine::Node* parent = column ? column->nodePtr() : nodePtr();
  engine::Node* copy = node().scene()->Instantiate(prefab, parent);
  copy->SetName(currency.name + "_Currency_Counter");
  auto* counter = copy->GetComponent<CurrencyCounter>();
  if (!counter) {
    engine::log::Error("MoneyTopCanvas: the counter template '{}' has no CurrencyCounter", prefab.name());
    engine::Destroy(copy);
    return nullptr;
  }
  counter->SetType(currency);
  return counter;
}

void MoneyTopCanvas::CreateCounters() {
  // The flag is set only after these checks, so a call that comes too early can be repeated later.
  // Once it is set, further calls add neither counters nor subscriptions.
  if (m_countersCreated || !UIServices::IsSet() || !UIServices::Get().assets) return;
  m_countersCreated = true;
  const GameAssets& assets = UIServices::Assets();

  bool first = true;
  for (const CurrencyAssetRef& currency : assets.mainCurrencyAssetList) {
    // A name that already has a counter is skipped, so a currency in both lists keeps its main
    // counter.
    if (!currency || currencyCounterDictionary.count(currency->name) || !m_mainCurrencyCounterPrefab) continue;
    CurrencyCounter* counter = CreateCounter(*currency, *m_mainCurrencyCounterPrefab, m_leftLayoutRectTFM.get());
    if (!counter) continue;
    // Only the first main counter actually made gets the gain display; a currency skipped above
    // doesn't use up the turn.
    counter->useGainDisplay = first;
    first = false;
    counter->SetVisible(false, true);
    // The entry has to exist before the next call, which finds the counter by name. That call also
    // decides whether the counter, hidden just above, is shown.
    currencyCounterDictionary[currency->name] = counter;
    SetCurrencyInstant(currency->name, UIServices::Datas().GetCurrencyValue(currency->name));
  }
  for (const CurrencyAssetRef& currency : assets.secondaryCurrencyAssetList) {
    if (!currency || currencyCounterDictionary.count(currency->name) || !m_secondaryCurrencyCounterPrefab) continue;
    CurrencyCounter* counter =
        CreateCounter(*currency, *m_secondaryCurrencyCounterPrefab, m_rightLayoutRectTFM.get());
    if (!counter) continue;
    counter->useGainDisplay = false;
    counter->SetVisible(false, true);
    counter->node().SetActive(false);
    // This listener belongs to the counter and isn't in m_subscriptions, so it holds a Ref and
    // tests it instead of relying on OnDestroy.
    counter->onSetVisible.AddListener([ref = engine::Ref<MoneyTopCanvas>(this)](bool) {
      if (ref) ref->ApplySecondaryGroupRule();
    });
    currencyCounterDictionary[currency->name] = counter;
    SetCurrencyInstant(currency->name, UIServices::Datas().GetCurrencyValue(currency->name));
  }

  if (auto* changes = UIServices::Get().onCurrencyChange) {
    m_subscriptions += changes->Subscribe(
        [this](const std::string& name, uint64_t balance) { UpdateCurrencyDisplay(name, balance); });
  }
  m_subscriptions += GameManager::onLevelLoaded.Subscribe([this] { UpdateAllCurrencies(); });

  // The group starts hidden, and the rule then shows it if a counter calls for it.
  if (auto* group = m_secondaryParentMoveAndFade.get()) group->SetVisible(false, true);
  ApplySecondaryGroupRule();
  RebuildLayouts();
}

// --- visibility

bool MoneyTopCanvas::ShouldBeVisible(const std::string& currencyType) const {
  if (!m_visible) return false;
  if (!UIServices::IsSet() || !UIServices::Get().assets) return false;
  // A currency in the table shows even at a balance of 0. Any other needs a loaded level that
  // lists it and a balance above 0.
  if (UIServices::Assets().currencyAssetDictionary.count(currencyType)) return true;
  if (!GameManager::levelLoaded || !GameManager::instance()) return false;
  const Level* level = GameManager::instance()->level();
  if (!level) return false;
  const auto& keys = level->currencyKeys;
  if (std::find(keys.begin(), keys.end(), currencyType) == keys.end()) return false;
  return UIServices::Get().datas && UIServices::Datas().GetCurrencyValue(currencyType) != 0;
}

void MoneyTopCanvas::ApplyVisibility(const std::string& currencyType, CurrencyCounter& counter) {
  const bool visible = ShouldBeVisible(currencyType);
  // Only a change animates: a counter already shown is not grown or slid in again at every gain.
  if (visible == counter.isVisible() && (visible == counter.node().activeSelf() || !visible)) return;
  counter.SetVisible(visible, false);
}

void MoneyTopCanvas::SetVisible(bool visible) {
  m_visible = visible;
  for (auto& [name, counter] : currencyCounterDictionary) {
    if (counter) ApplyVisibility(name, *counter);
  }
}

void MoneyTopCanvas::ApplySecondaryGroupRule() {
  auto* group = m_secondaryParentMoveAndFade.get();
  if (!group) return;
  bool anyShown = false;
  if (UIServices::IsSet() && UIServices::Get().assets) {
    const auto& table = UIServices::Assets().currencyAssetDictionary;
    for (const auto& [name, counter] : currencyCounterDictionary) {
      // A counter shown only because the loaded level lists its currency doesn't open the group.
      if (counter && counter->isVisible() && table.count(name)) anyShown = true;
    }
  }
  // While loot is disallowed this stays false, whatever the counters do.
  const bool shown = anyShown && m_allowLootVisible;
  if (shown != group->isVisible()) group->SetVisible(shown, false);
}

void MoneyTopCanvas::SetAllowLootVisible(bool allow) {
  m_allowLootVisible = allow;
  if (allow) {
    // Allowing doesn't show the group by itself: with no fitting counter visible it stays hidden.
    ApplySecondaryGroupRule();
  } else if (auto* group = m_secondaryParentMoveAndFade.get()) {
    group->SetVisible(false, false);
  }
}

bool MoneyTopCanvas::IsSecondaryGroupVisible() const {
  return m_secondaryParentMoveAndFade && m_secondaryParentMoveAndFade->isVisible();
}

void MoneyTopCanvas::RebuildLayouts() { engine::ui::MarkLayoutDirty(); }

// --- values

CurrencyCounter* MoneyTopCanvas::GetCounter(const std::string& currencyType) const {
  auto it = currencyCounterDictionary.find(currencyType);
  return it == currencyCounterDictionary.end() ? nullptr : it->second.get();
}

void MoneyTopCanvas::SetCurrencyInstant(const std::string& currencyType, uint64_t newCurrency) {
  CurrencyCounter* counter = GetCounter(currencyType);
  if (!counter) return;
  // Checked at each change, because a level's own currency appears or goes as its balance leaves
  // or reaches 0.
  ApplyVisibility(currencyType, *counter);
  const uint64_t held = HeldBackCurrency(currencyType);
  // The amounts are unsigned: a balance of 30 with 50 held shows 0, where a plain subtraction
  // would wrap round to a huge number.
  counter->SetCurrencyInstant(newCurrency > held ? newCurrency - held : 0);
  RebuildLayouts();
}

void MoneyTopCanvas::UpdateCurrencyDisplay(const std::string& currencyType, uint64_t newCurrency) {
  CurrencyCounter* counter = GetCounter(currencyType);
  if (!counter) return;
  ApplyVisibility(currencyType, *counter);
  const uint64_t held = HeldBackCurrency(currencyType);
  counter->UpdateDisplay(newCurrency > held ? newCurrency - held : 0);
  RebuildLayouts();
}

uint64_t MoneyTopCanvas::HeldBackCurrency(const std::string& currencyType) const {
  auto it = m_heldBack.find(currencyType);
  return it == m_heldBack.end() ? 0 : it->second;
}

// Call it once the gain is in the wallet. With a balance of 120 that includes a gain of 50,
// holding back 50 shows 70; releasing 20 then counts up to 90. Repeated holds on one currency add
// up, and the sum stops at the largest value instead of wrapping. The amount is recorded even if
// the currency has no counter.
void MoneyTopCanvas::HoldBackCurrency(const std::string& currencyType, uint64_t amount) {
  if (amount == 0) return;
  uint64_t& held = m_heldBack[currencyType];
  held = amount > UINT64_MAX - held ? UINT64_MAX : held + amount;
  CurrencyCounter* counter = GetCounter(currencyType);
  if (!counter || !UIServices::IsSet() || !UIServices::Get().datas) return;
  const uint64_t balance = UIServices::Datas().GetCurrencyValue(currencyType);
  counter->SetCurrencyInstant(balance > held ? balance - held : 0);
}

void MoneyTopCanvas::ReleaseHeldCurrency(const std::string& currencyType, uint64_t amount) {
  auto it = m_heldBack.find(currencyType);
  if (it == m_heldBack.end()) return;
  // Releasing more than is held ends at 0, so shares that were rounded up do no harm.
  it->second = amount >= it->second ? 0 : it->second - amount;
  // `it` is invalid after the erase, so the remainder is looked up again below.
  if (it->second == 0) m_heldBack.erase(it);
  CurrencyCounter* counter = GetCounter(currencyType);
  if (!counter || !UIServices::IsSet() || !UIServices::Get().datas) return;
  const uint64_t balance = UIServices::Datas().GetCurrencyValue(currencyType);
  const uint64_t held = HeldBackCurrency(currencyType);
  // Each coin's share counts in quickly, so the number keeps pace with the coins.
  counter->UpdateDisplay(balance > held ? balance - held : 0, "", "", 0.15f);
}

void MoneyTopCanvas::UpdateAllCurrencies() {
  // Cleared before the numbers are set. Coins of the previous level that land later find nothing
  // held, and their release returns without touching the counter.
  m_heldBack.clear();
  if (!UIServices::IsSet() || !UIServices::Get().datas) return;
  for (auto& [name, counter] : currencyCounterDictionary) {
    if (counter) counter->SetCurrencyInstant(UIServices::Datas().GetCurrencyValue(name));
  }
}

void MoneyTopCanvas::ShakeCurrencyDisplay(const std::string& currencyType) {
  if (CurrencyCounter* counter = GetCounter(currencyType)) counter->ShakeFx();
}

// nullptr covers both a currency without a counter and a counter without an icon, so the caller
// has to test the result.
engine::Node* MoneyTopCanvas::GetCurrencyIconTransform(const std::string& currencyType) const {
  CurrencyCounter* counter = GetCounter(currencyType);
  return counter ? counter->m_iconRect.get() : nullptr;
}

}  // namespace Tolvek
