// GameDatas: the unlockable content operations (unlock, equip, random and ordered selections, the
// shop's purchase test).
#include "config/game_assets.h"
#include "config/unlockable_content_info.h"
#include "data/game_datas.h"
#include "platform/log/log.h"

#include <algorithm>
#include <chrono>

namespace Tolvek {
namespace {

// Linear search over item positions. The list needs no order, and UnlockContent checks here before
// adding, so it adds no duplicates.
bool Holds(const std::vector<std::int32_t>& list, std::int32_t index) {
  return std::find(list.begin(), list.end(), index) != list.end();
}

// A fresh type's state, read for a type the saved list does not reach yet.
const UnlockableContentData& FreshContentData() {
  // One shared constant for the whole run, so ContentData can hand out its address without a
  // lifetime concern.
  static const UnlockableContentData fresh{};
  return fresh;
}

}  // namespace

// An empty source brings the built-in generator back, since DrawIndex tests it on each draw.
void GameDatas::SetContentRandomSource(RandomIndexSource source) { m_randomIndex = std::move(source); }

// `count` must be above 0: the clamp needs a valid range and the modulo a non-zero divisor.
// Callers test for an empty choice first.
std::int32_t GameDatas::DrawIndex(std::int32_t count) {
  // The clamp keeps an injected source that answers out of range from indexing past the caller's
  // array.
  if (m_randomIndex) return std::clamp(m_randomIndex(count), 0, count - 1);
  // State 0 means not seeded yet, so seeding waits for the first draw that needs it. Setting the
  // low bit keeps a clock seed from being 0.
  if (m_randomState == 0) {
    m_randomState = s_contentSeed != 0
                        ? s_contentSeed
                        : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
  }
  // splitmix64
  std::uint64_t z = (m_randomState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The modulo is taken unsigned, so the result is never negative: a count of 3 gives 0, 1 or 2.
  return static_cast<std::int32_t>(z % static_cast<std::uint64_t>(count));
}

// The gate for every type lookup here: the negative test comes before the cast to size_t. The
// pointer refers into the catalogue, which this object does not own.
const UnlockableContentInfo* GameDatas::ContentInfo(UnlockableContentType type) const {
  const auto position = static_cast<std::int32_t>(type);
  if (!m_assets || position < 0 || static_cast<std::size_t>(position) >= m_assets->unlockableContentInfoArray.size()) {
    engine::log::Error("there is no unlockable content type {} in the catalogue", position);
    return nullptr;
  }
  return &m_assets->unlockableContentInfoArray[static_cast<std::size_t>(position)];
}

// Growing the list may move its entries, so a pointer obtained earlier can dangle after a call for
// a later type. Padding alone does not set dirty. With 2 saved entries, asking for type 3 leaves
// 4.
UnlockableContentData* GameDatas::ContentData(UnlockableContentType type) {
  if (!ContentInfo(type)) return nullptr;
  auto& list = m_savedDatas.unlockableContentDataList;
  const auto position = static_cast<std::size_t>(type);
  while (list.size() <= position) list.emplace_back();
  UnlockableContentData& entry = list[position];
  // UnlockContent and GetUnlockableContentSaveDictionnary dereference the dictionary without
  // testing it, so it has to exist from here on.
  if (!entry.rvCountDictionary) entry.rvCountDictionary.emplace();
  return &entry;
}

// A const read cannot pad the list, so a type beyond it reads as the shared fresh entry. Unlike
// the other overload, this one does not ensure a dictionary.
const UnlockableContentData* GameDatas::ContentData(UnlockableContentType type) const {
  if (!ContentInfo(type)) return nullptr;
  const auto& list = m_savedDatas.unlockableContentDataList;
  const auto position = static_cast<std::size_t>(type);
  return position < list.size() ? &list[position] : &FreshContentData();
}

// Checked against the saved list only, without padding, so a type the catalogue knows can still
// answer nullptr here.
UnlockableContentData* GameDatas::GetUnlockableContentData(std::int32_t index) {
  auto& list = m_savedDatas.unlockableContentDataList;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    engine::log::Error("there is no saved unlockable content entry at index {}", index);
    return nullptr;
  }
  return &list[static_cast<std::size_t>(index)];
}

// The span views the catalogue's own array and is valid only as long as that array is unchanged.
std::span<const UnlockableContentRef> GameDatas::GetUnlockableContentArray(UnlockableContentType type) const {
  const UnlockableContentInfo* info = ContentInfo(type);
  if (!info) return {};
  return info->unlockableContentArray;
}

// A slot inside the array may itself be null, so callers test the result even for a valid index.
UnlockableContentRef GameDatas::GetUnlockableContent(UnlockableContentType type, std::int32_t index) const {
  const auto items = GetUnlockableContentArray(type);
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    engine::log::Error("there is no item {} of unlockable content type {}", index, static_cast<std::int32_t>(type));
    return nullptr;
  }
  return items[static_cast<std::size_t>(index)];
}

UnlockableContentRef GameDatas::GetCurrentUnlockableContent(UnlockableContentType type) const {
  const UnlockableContentData* data = ContentData(type);
  return data ? GetUnlockableContent(type, data->currentUnlockableContentID) : nullptr;
}

// Does not ask whether the item is unlocked; that is up to the caller.
void GameDatas::SetCurrentUnlockableContent(UnlockableContentType type, std::int32_t index) {
  const UnlockableContentRef content = GetUnlockableContent(type, index);
  UnlockableContentData* data = ContentData(type);
  if (!content || !data) return;
  data->currentUnlockableContentID = index;
  // Raised after the id is stored, so a handler reading the current item gets the new one. Since
  // dirty is set afterwards, it ends up true even if a handler saved.
  onEquipUnlockableContent.Raise(*content);
  dirty = true;
}

void GameDatas::SetCurrentUnlockableContent(const UnlockableContent& content) {
  SetCurrentUnlockableContent(content.unlockableContentType, content.index);
}

UnlockableDictionaryIndex_ClaimCount* GameDatas::GetUnlockableContentSaveDictionnary(UnlockableContentType type) {
  UnlockableContentData* data = ContentData(type);
  return data ? &*data->rvCountDictionary : nullptr;
}

bool GameDatas::IsContentUnlocked(UnlockableContentType type, std::int32_t index) const {
  const UnlockableContentData* data = ContentData(type);
  return data && Holds(data->unlockedContentList, index);
}

bool GameDatas::IsContentUnlocked(const UnlockableContent& content) const {
  return IsContentUnlocked(content.unlockableContentType, content.index);
}

// With a price of 3, the first two calls store 1 and 2 and answer false; the third stores 3 and
// unlocks. A price of 0 or less skips the counting.
bool GameDatas::UnlockContent(UnlockableContentType type, std::int32_t index, std::int32_t rVCountPrice) {
  if (!GetUnlockableContent(type, index)) return false;
  UnlockableContentData* data = ContentData(type);
  if (!data || Holds(data->unlockedContentList, index)) return false;
  if (rVCountPrice > 0) {
    std::int32_t& count = (*data->rvCountDictionary)[index];
    // Widened to 64 bits before adding one, so the sum cannot overflow ahead of the saturation.
    count = static_cast<std::int32_t>(SaturatedCount(static_cast<std::int64_t>(count) + 1));
    // Set before the price test, so progress short of the price is also saved.
    dirty = true;
    if (count < rVCountPrice) return false;
  }
  data->unlockedContentList.push_back(index);
  dirty = true;
  return true;
}

bool GameDatas::UnlockContent(const UnlockableContent& content) {
  return UnlockContent(content.unlockableContentType, content.index, content.itemRVCountPrice);
}

// Null slots are skipped but keep their position, because unlocked items are recorded by array
// position.
std::int32_t GameDatas::RandomUnlockableContentRemainingCount(UnlockableContentType type) const {
  const UnlockableContentData* data = ContentData(type);
  if (!data) return 0;
  std::int32_t count = 0;
  const auto items = GetUnlockableContentArray(type);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] && items[i]->claimType == ClaimType::Shop &&
        !Holds(data->unlockedContentList, static_cast<std::int32_t>(i))) {
      ++count;
    }
  }
  return count;
}

bool GameDatas::HasRandomUnlockableContentRemaining() const {
  if (!m_assets) return false;
  for (std::size_t t = 0; t < m_assets->unlockableContentInfoArray.size(); ++t) {
    if (RandomUnlockableContentRemainingCount(static_cast<UnlockableContentType>(t)) > 0) return true;
  }
  return false;
}

GameDatas::ContentSelection GameDatas::SelectRandomUnlockableContent(
    UnlockableContentType type, std::int32_t randomUnlockableContentRemainingCount) {
  // The caller's count saves a pass; one above the real count would walk past the last item.
  const std::int32_t remaining = RandomUnlockableContentRemainingCount(type);
  // A positive count below the real one is kept, and the draw then covers only that many of the
  // first eligible items.
  std::int32_t count = randomUnlockableContentRemainingCount;
  if (count <= 0 || count > remaining) count = remaining;
  if (count <= 0) return {};

  const UnlockableContentData* data = ContentData(type);
  const auto items = GetUnlockableContentArray(type);
  // r counts eligible items; every ineligible one met on the way pushes it one further, so it
  // ends on the (r + 1)-th eligible item in array order.
  std::int32_t r = DrawIndex(count);
  // Example: eligible items at 0, 3 and 4, r drawn as 1. Positions 1 and 2 push r to 3, position 3
  // is eligible, and the loop ends with r = 3. As count never exceeds the eligible items, r stays
  // inside the array.
  for (std::int32_t i = 0; i <= r && static_cast<std::size_t>(i) < items.size(); ++i) {
    const UnlockableContentRef& item = items[static_cast<std::size_t>(i)];
    if (!item || item->claimType != ClaimType::Shop || Holds(data->unlockedContentList, i)) ++r;
  }
  return {items[static_cast<std::size_t>(r)], r};
}

UnlockableContentRef GameDatas::UnlockRandomUnlockableContent(UnlockableContentType type,
                                                              std::int32_t randomUnlockableContentRemainingCount) {
  const ContentSelection chosen = SelectRandomUnlockableContent(type, randomUnlockableContentRemainingCount);
  if (!chosen.content) return nullptr;
  // Price 0 unlocks at once, without counting a video. The item was just drawn as locked.
  UnlockContent(type, chosen.index, 0);
  return chosen.content;
}

// Two draws, type then item: with one type holding 1 drawable item and another 9, the single item
// comes up half the time and each of the nine once in 18.
UnlockableContentRef GameDatas::SelectRandomUnlockableContent() {
  if (!m_assets) return nullptr;
  std::vector<UnlockableContentType> types;
  for (std::size_t t = 0; t < m_assets->unlockableContentInfoArray.size(); ++t) {
    const auto type = static_cast<UnlockableContentType>(t);
    if (RandomUnlockableContentRemainingCount(type) > 0) types.push_back(type);
  }
  if (types.empty()) return nullptr;
  const UnlockableContentType type = types[static_cast<std::size_t>(DrawIndex(static_cast<std::int32_t>(types.size())))];
  return SelectRandomUnlockableContent(type, 0).content;
}

bool GameDatas::HasWinPanelUnlockableContentRemaining() const { return SelectNextWinPanelUnlockableContent() != nullptr; }

// The list's order is the order of the rewards. Nothing is stored, so repeated calls give the same
// item until it is unlocked.
UnlockableContentRef GameDatas::SelectNextWinPanelUnlockableContent() const {
  if (!m_assets) return nullptr;
  for (const UnlockableContentRef& item : m_assets->winPanelUnlockableContentArray) {
    if (item && !IsContentUnlocked(*item)) return item;
  }
  return nullptr;
}

bool GameDatas::HasShopPurchaseAvailable() const {
  if (!m_assets) return false;
  for (const UnlockableContentInfo& info : m_assets->unlockableContentInfoArray) {
    // Asks by the entry's own type field, while ContentInfo looks up by position, so the two must
    // agree in the catalogue.
    if (HasShopPurchaseAvailable(info.unlockableContentType)) return true;
  }
  return false;
}

bool GameDatas::HasShopPurchaseAvailable(UnlockableContentType type) const {
  const UnlockableContentInfo* info = ContentInfo(type);
  const UnlockableContentData* data = ContentData(type);
  if (!info || !data || !info->priceCurrency) return false;
  const std::uint64_t balance = GetCurrencyValue(info->priceCurrency->name);
  const auto reaches = [balance](std::int32_t price) {
    // A price of 0 or less counts as free. Testing it first also keeps a negative price from
    // turning into a huge unsigned number.
    return price <= 0 || balance >= static_cast<std::uint64_t>(price);
  };
  // A purchase needs an item to draw: a player who owns one item of a type whose other items are
  // all claimed another way (videos, the win panel) has nothing to buy, whatever the balance.
  if (RandomUnlockableContentRemainingCount(type) <= 0) return false;
  if (reaches(info->classicBuyPrice)) return true;
  // Items unlocked by any means count toward the 2. With prices 100 first and 500 classic and a
  // balance of 200, an owner of 1 item gets true, an owner of 2 false.
  return reaches(info->firstBuyPrice) && data->unlockedContentList.size() < 2;
}

}  // namespace Tolvek
