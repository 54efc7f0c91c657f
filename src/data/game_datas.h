// The player-data facade: the one way the rest of the game reads and changes the saved record
// and the preference record. One instance for the whole run, owned by the application manager.
//
// Boot order (driven by the application manager):
//   datas.SetCatalogue(&config, &assets);        // tables the normalisation pads to
//   datas.SetUtcTimeSource([] { return ApplicationManager::utcTime(); });
//   datas.updateDataFunctions = {"UpdateSaveDatasQBX"};
//   datas.LoadDatas();        // preferences, save file with fall-back, normalisation, write-back;
//                             // raises onLoadComplete
//   ... configuration and catalogue initialised ...
//   datas.Initialize();       // wallet currencies, tutorial rule, hooks; raises s_onInitialized
//   ... later, at every save moment: datas.SaveDatas();  (writes only when dirty)
//       or, during play: datas.SaveDatasInBackground();  (the frame does not wait for the disk)
//
// Every setter stores the value and sets `dirty` (shopBtnVisible and allowRandomPopupSpawn only
// when the value changes); the live collections returned by the read-only accessors do not set
// it when changed in place, except `localNotifications()`, whose mere reading sets it.
// Events are class-wide, raised synchronously inside the write that causes them. Main thread only.
#pragma once

#include "config/unlockable_content.h"
#include "config/unlockable_content_types.h"
#include "config/upgrader_config.h"
#include "data/player_pref_datas.h"
#include "data/save_file.h"
#include "data/saved_datas.h"
#include "platform/device/background_file_writer.h"
#include "platform/device/result.h"
#include "platform/events/event.h"
#include "platform/scene/hook_table.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Tolvek {

struct GameConfig;
struct GameAssets;
struct UnlockableContentInfo;
enum class IAPType : std::int32_t;

class GameDatas {
 public:
  GameDatas();
  ~GameDatas();
  GameDatas(const GameDatas&) = delete;
  GameDatas& operator=(const GameDatas&) = delete;

  // Named hook lists (configuration data).
  std::vector<std::string> initializeFunctions{};  // run on this object at the end of Initialize
  std::vector<std::string> updateDataFunctions{};  // run on the loaded record; must name "UpdateSaveDatasQBX"
  bool dirty = false;                              // changes not yet written

  // --- class-wide state and events
  static inline bool s_isInitialized = false;
  static inline engine::Event<> onLoadComplete;
  static inline engine::Event<> s_onInitialized;
  static inline engine::Event<> onStackingVisibilityUpdated;
  static inline engine::Event<> onFPSCounterVisibilityUpdated;
  static inline engine::Event<> onShadowSettingUpdated;
  static inline engine::Event<> onAccessibilityUpdated;
  static inline engine::Event<> onShopSetVisible;
  static inline engine::Event<> onAllowRandomPopup;
  static inline engine::Event<const UnlockableContent&> onEquipUnlockableContent;

  // Runs `callback` now when initialised (the returned subscription is then empty); otherwise
  // subscribes it to s_onInitialized for as long as the returned subscription lives.
  [[nodiscard]] static engine::Subscription RegisterOnInitializedCallback(std::function<void()> callback);
  // The operations `initializeFunctions` may name.
  static engine::HookTable<GameDatas>& InitializeHooks();
  // Called whenever `enableNotifications` is written (the notification manager's
  // OnNotificationSettingChanged). nullptr: nobody is told.
  static void SetNotificationSettingChangedHandler(std::function<void()> handler);
  // Back to the start-of-process state (not initialised, no notification handler); for tests and
  // a fresh boot in the same process. Subscriptions stay with their owners.
  static void ResetClassWideState();

  // --- wiring
  // The configuration and catalogue whose tables the data follows (content types, upgrades,
  // currencies, purchase ids). Not owned; set again when the application replaces its copy.
  void SetCatalogue(const GameConfig* config, const GameAssets* assets);
  const GameConfig* config() const { return m_config; }
  const GameAssets* assets() const { return m_assets; }
  // The application clock (whole UTC seconds) that UpdateLastDailyGiftDate stores. Default: the
  // device clock.
  void SetUtcTimeSource(std::function<std::uint32_t()> utcTime);

  // --- loading, initialisation, saving
  void LoadDatas();
  void OnCloudDatasLoaded(const SavedDatas* savedDatas);
  void Initialize();
  void LoadSettings() { dirty = false; }
  // Writes the main file and hands the preferences to the store, only when initialised and dirty
  // (or when a background save failed). A background save still under way lands first. A failed
  // write is logged and returned; `dirty` then stays set.
  engine::Status SaveDatas();
  // The same save without waiting for the disk (the saves asked for during play): the record is
  // encoded now and written on the writer's thread. A failed write is logged at the next save,
  // which then writes again even when nothing changed.
  void SaveDatasInBackground();
  // Blocks until the background saves asked for so far have landed.
  void FinishBackgroundSaves() { m_saveWriter.Finish(); }

  SavedDatas& savedDatas() { return m_savedDatas; }
  const SavedDatas& savedDatas() const { return m_savedDatas; }
  const PlayerPrefDatas& playerPrefDatas() const { return m_playerPrefDatas; }
  // The accessibility settings, kept in the preferences: writing one hands the preferences to the
  // store, flushes it at once and raises onAccessibilityUpdated.
  bool reducedMotion() const { return m_playerPrefDatas.reducedMotion; }
  void SetReducedMotion(bool value);
  bool colorBlindSafeTargetLine() const { return m_playerPrefDatas.colorBlindSafeTargetLine; }
  void SetColorBlindSafeTargetLine(bool value);

  // --- single values (read; write stores and sets dirty)
  std::uint32_t lastApplicationLaunchTime() const { return m_savedDatas.lastApplicationLaunchTime; }
  void SetLastApplicationLaunchTime(std::uint32_t value) { Store(m_savedDatas.lastApplicationLaunchTime, value); }
  std::uint32_t consecutiveDaysLaunches() const { return m_savedDatas.consecutiveDaysLaunches; }
  void SetConsecutiveDaysLaunches(std::uint32_t value) { StoreCount(m_savedDatas.consecutiveDaysLaunches, value); }
  std::uint32_t firstApplicationLaunchTime() const { return m_savedDatas.firstApplicationLaunchTime; }
  void SetFirstApplicationLaunchTime(std::uint32_t value) { Store(m_savedDatas.firstApplicationLaunchTime, value); }
  std::uint32_t lastApplicationQuitTime() const { return m_savedDatas.lastApplicationQuitTime; }
  void SetLastApplicationQuitTime(std::uint32_t value) { Store(m_savedDatas.lastApplicationQuitTime, value); }
  std::uint32_t sessionCount() const { return m_savedDatas.sessionCount; }
  void SetSessionCount(std::uint32_t value) { StoreCount(m_savedDatas.sessionCount, value); }
  const std::string& appVersion() const { return m_savedDatas.appVersion; }
  void SetAppVersion(std::string value) { Store(m_savedDatas.appVersion, std::move(value)); }
  // Reading it sets dirty (its users change it in place).
  LocalNotifications& localNotifications() {
    dirty = true;
    return m_savedDatas.localNotifications;
  }
  void SetLocalNotifications(LocalNotifications value) { Store(m_savedDatas.localNotifications, std::move(value)); }
  std::uint64_t highestTilePriceEncountered() const { return m_savedDatas.highestTilePriceEncountered; }
  void SetHighestTilePriceEncountered(std::uint64_t value) { Store(m_savedDatas.highestTilePriceEncountered, value); }
  std::uint64_t lowestTilePriceAvailable() const { return m_savedDatas.lowestTilePriceAvailable; }
  void SetLowestTilePriceAvailable(std::uint64_t value) { Store(m_savedDatas.lowestTilePriceAvailable, value); }
  bool hasAvailablePriceCondition() const { return m_savedDatas.hasAvailablePriceCondition; }
  void SetHasAvailablePriceCondition(bool value) { Store(m_savedDatas.hasAvailablePriceCondition, value); }
  bool isVibrationActive() const { return m_savedDatas.vibrationActive; }
  void SetIsVibrationActive(bool value) { Store(m_savedDatas.vibrationActive, value); }
  bool isStackingVisible() const { return m_savedDatas.isStackingVisible; }
  void SetIsStackingVisible(bool value);  // raises onStackingVisibilityUpdated on every write
  bool enableNotifications() const { return m_savedDatas.enableNotifications; }
  void SetEnableNotifications(bool value);  // tells the notification manager
  bool isFPSCounterVisible() const { return m_savedDatas.isFPSCounterVisible; }
  void SetIsFPSCounterVisible(bool value);  // raises onFPSCounterVisibilityUpdated on every write
  bool enableShadow() const { return m_savedDatas.enableShadow; }
  void SetEnableShadow(bool value);  // raises onShadowSettingUpdated on every write
  bool noAds() const { return m_savedDatas.noAds; }
  void SetNoAds(bool value) { Store(m_savedDatas.noAds, value); }
  bool subscribed() const { return m_savedDatas.subscribed; }
  void SetSubscribed(bool value) { Store(m_savedDatas.subscribed, value); }
  std::int32_t rateboxShown() const { return m_savedDatas.rateboxShown; }
  void SetRateboxShown(std::int32_t value) { StoreCount(m_savedDatas.rateboxShown, value); }
  bool haveCompleteTutorial() const { return m_savedDatas.haveCompleteTutorial; }
  void SetHaveCompleteTutorial(bool value) { Store(m_savedDatas.haveCompleteTutorial, value); }
  bool hasAlreadyUpgradeTrade() const { return m_savedDatas.hasAlreadyUpgradeTrade; }
  void SetHasAlreadyUpgradeTrade(bool value) { Store(m_savedDatas.hasAlreadyUpgradeTrade, value); }
  bool hasAlreadySellLoot() const { return m_savedDatas.hasAlreadySellLoot; }
  void SetHasAlreadySellLoot(bool value) { Store(m_savedDatas.hasAlreadySellLoot, value); }
  bool shopBtnVisible() const { return m_savedDatas.shopBtnVisible; }
  // Only a change counts: stores, sets dirty, raises onShopSetVisible when it becomes true.
  void SetShopBtnVisible(bool value);
  bool allowRandomPopupSpawn() const { return m_savedDatas.allowRandomPopupSpawn; }
  // Only a change counts: stores, sets dirty, raises onAllowRandomPopup when it becomes true.
  void SetAllowRandomPopupSpawn(bool value);
  std::int32_t levelProgression() const { return m_savedDatas.levelProgression; }
  void SetLevelProgression(std::int32_t value) { StoreCount(m_savedDatas.levelProgression, value); }
  std::int32_t postGameLevelDoneCount() const { return m_savedDatas.postGameLevelDoneCount; }
  void SetPostGameLevelDoneCount(std::int32_t value) { StoreCount(m_savedDatas.postGameLevelDoneCount, value); }
  std::int32_t totalLevelDoneCount() const { return m_savedDatas.totalLevelDoneCount; }
  void SetTotalLevelDoneCount(std::int32_t value) { StoreCount(m_savedDatas.totalLevelDoneCount, value); }
  std::int32_t totalLevelStartedCount() const { return m_savedDatas.totalLevelStartedCount; }
  void SetTotalLevelStartedCount(std::int32_t value) { StoreCount(m_savedDatas.totalLevelStartedCount, value); }
  std::int32_t currentLevelAttemps() const { return m_savedDatas.currentLevelAttemps; }
  void SetCurrentLevelAttemps(std::int32_t value) { StoreCount(m_savedDatas.currentLevelAttemps, value); }
  bool fakeRVRetryUsed() const { return m_savedDatas.fakeRVRetryUsed; }
  void SetFakeRVRetryUsed(bool value) { Store(m_savedDatas.fakeRVRetryUsed, value); }
  bool fakeRVclaimMultiplierUsed() const { return m_savedDatas.fakeRVclaimMultiplierUsed; }
  void SetFakeRVclaimMultiplierUsed(bool value) { Store(m_savedDatas.fakeRVclaimMultiplierUsed, value); }
  float levelGiftProgression() const { return m_savedDatas.levelGiftProgression; }
  void SetLevelGiftProgression(float value) { Store(m_savedDatas.levelGiftProgression, value); }
  const std::string& playerName() const { return m_savedDatas.playerName; }
  void SetPlayerName(std::string value) { Store(m_savedDatas.playerName, std::move(value)); }

  // --- live collections (changing them in place does not set dirty)
  CurrenciesSaves& currencyDictionary() { return m_savedDatas.currencyDictionary; }
  UnlockedSkinAccessories& unlockedSkinAccessories() { return m_savedDatas.unlockedSkinAccessories; }
  CurrentSkinAccessories& currentSkinAccessories() { return m_savedDatas.currentSkinAccessories; }
  std::vector<std::string>& freeRVSaves() { return m_savedDatas.freeRVSaves; }
  std::vector<UnlockableContentData>& unlockableContentDataArray() { return m_savedDatas.unlockableContentDataList; }

  // --- daily gift
  // 1970-01-01 00:00 UTC plus the stored seconds.
  std::chrono::sys_seconds lastDailyGiftDate() const;
  // At least 24 hours (by the device clock) since the stored time; a clock set back: false.
  bool hasDailyGiftAvailable() const;
  // Stores the application clock's time and sets dirty.
  void UpdateLastDailyGiftDate();

  // --- currencies and purchases
  // 0 for a name that is not there (nothing is added).
  std::uint64_t GetCurrencyValue(const std::string& name) const;
  bool IsIAPAlreadyPurchased(const std::string& id) const;
  // By position in the purchase configuration's id table; a position outside it logs an error
  // and answers false.
  bool IsIAPAlreadyPurchased(IAPType iAPType) const;
  // Appends the id once and sets dirty; an id already there changes nothing.
  void SetIAPPurchased(const std::string& id);
  void SetIAPPurchased(IAPType iAPType);
  void AddFreeRV(const std::string& name);

  // --- upgrades
  // Levels bought per upgrade (index = UpgradeType); 0 for an index past the saved list.
  std::int32_t GetUpgradeLevel(std::int32_t upgradeIndex) const;
  // Adds to the stored level (saturating) and sets dirty; an index past the saved list logs
  // "there is no Upgrade at index N" and changes nothing.
  void IncreaseUpgradeLevel(std::int32_t upgradeIndex, std::int32_t increaseValue);
  // Value and price are linear in the level, computed in 32-bit floats (product, then sum). An
  // upgrade without a configuration record is logged and reads as maxed, value 0, price 0.
  bool IsUpgradeInfinite(UpgradeType upgradeType) const;
  // A capped upgrade is maxed once its current value reaches maxValue (values are compared, not
  // levels).
  bool IsUpgradeMaxed(UpgradeType upgradeType) const;
  float GetCurrentUpgradeValue(UpgradeType upgradeType) const;
  float GetNextUpgradeValue(UpgradeType upgradeType) const;
  // The price of the next level, truncated toward zero; a negative result is 0 and one past the
  // 64-bit range is the largest price.
  std::uint64_t GetCurrentUpgradePrice(UpgradeType upgradeType) const;

  // What the shipped upgrades do in play, each the value its card shows. Neutral (1 or 0) when
  // the upgrade has no configuration record. None of them touches the physics, so a level's
  // winning placement keeps winning whatever the levels bought.
  //   Upgrade0: coin pickups are worth this many times their configured gain (whole times).
  std::int32_t CoinPickupMultiplier() const;
  //   Upgrade1: the percentage added to a won level's reward.
  float LevelRewardBonusPercent() const;
  //   Upgrade2: the factor on the coins that characters drop.
  float CharacterCoinMultiplier() const;

  // --- unlockable content (skins, haircuts, accessories)
  // A content type is its index in the catalogue's content-type table and in the saved list; an
  // item index is its position in its type's item array. A type or index outside the tables is a
  // caller error: it is logged and the operation answers "nothing" (null, empty, false, 0) and
  // changes nothing.
  struct ContentSelection {
    UnlockableContentRef content{};  // null: nothing to choose from
    std::int32_t index = -1;
  };
  // Draws a whole number uniformly in [0, count), count > 0.
  using RandomIndexSource = std::function<std::int32_t(std::int32_t count)>;
  // The draws of the random selections; default: a generator seeded from the clock.
  void SetContentRandomSource(RandomIndexSource source);
  // A seed for that default generator in every GameDatas made from now on (0: the clock), so
  // that a run can be replayed with the same random items.
  static void SetContentSeed(std::uint64_t seed) { s_contentSeed = seed; }

  // Entry `index` of the saved list, or nullptr.
  UnlockableContentData* GetUnlockableContentData(std::int32_t index);
  // The type's items from the catalogue (empty for an unknown type).
  std::span<const UnlockableContentRef> GetUnlockableContentArray(UnlockableContentType type) const;
  UnlockableContentRef GetUnlockableContent(UnlockableContentType type, std::int32_t index) const;
  // The equipped item of the type.
  UnlockableContentRef GetCurrentUnlockableContent(UnlockableContentType type) const;
  // Equips the item: stores it, raises onEquipUnlockableContent with it, sets dirty.
  void SetCurrentUnlockableContent(UnlockableContentType type, std::int32_t index);
  void SetCurrentUnlockableContent(const UnlockableContent& content);
  // Item index -> rewarded videos watched toward it; nullptr for an unknown type.
  UnlockableDictionaryIndex_ClaimCount* GetUnlockableContentSaveDictionnary(UnlockableContentType type);
  bool IsContentUnlocked(UnlockableContentType type, std::int32_t index) const;
  bool IsContentUnlocked(const UnlockableContent& content) const;
  // Unlocks the item and answers true. An item already unlocked answers false and changes
  // nothing. With `rVCountPrice` above 0 each call counts one more rewarded video toward the item
  // and the item unlocks only once the count reaches the price (false before).
  bool UnlockContent(UnlockableContentType type, std::int32_t index, std::int32_t rVCountPrice);
  bool UnlockContent(const UnlockableContent& content);  // with the item's itemRVCountPrice
  // Items of the type that can be drawn at random: claim type Shop and not unlocked.
  std::int32_t RandomUnlockableContentRemainingCount(UnlockableContentType type) const;
  bool HasRandomUnlockableContentRemaining() const;
  // One of the type's drawable items, uniformly. `randomUnlockableContentRemainingCount` is the
  // caller's count of them (0: counted here; a count above the real one is replaced by it).
  // None drawable: an empty selection.
  ContentSelection SelectRandomUnlockableContent(UnlockableContentType type,
                                                 std::int32_t randomUnlockableContentRemainingCount);
  // Selects as above and unlocks it; null when none is drawable.
  UnlockableContentRef UnlockRandomUnlockableContent(UnlockableContentType type,
                                                     std::int32_t randomUnlockableContentRemainingCount);
  // A type with drawable items, uniformly (whatever their number), then an item of it; nothing is
  // unlocked. Null when no type has any.
  UnlockableContentRef SelectRandomUnlockableContent();
  bool HasWinPanelUnlockableContentRemaining() const;
  // The first item of the win panel's list that is not unlocked, or null.
  UnlockableContentRef SelectNextWinPanelUnlockableContent() const;
  // Some type passes HasShopPurchaseAvailable(type) (the menu's shop badge).
  bool HasShopPurchaseAvailable() const;
  // Drawable items remain and the balance pays a random purchase of the type: the classic price,
  // or the first price while the player owns fewer than 2 items of it.
  bool HasShopPurchaseAvailable(UnlockableContentType type) const;

 private:
  void KeepPreferences();
  template <class T, class U>
  void Store(T& field, U&& value) {
    field = std::forward<U>(value);
    dirty = true;
  }
  // Counters saturate at kMaxSavedCount (and never go below 0), so a long-lived save never
  // overflows when a caller adds one.
  template <class T>
  void StoreCount(T& field, std::int64_t value) {
    field = static_cast<T>(SaturatedCount(value));
    dirty = true;
  }
  const std::string* IapId(IAPType iAPType) const;
  const UpgraderConfig* UpgradeConfig(UpgradeType upgradeType) const;
  // The current value, or `neutral` (silently) when the upgrade is not configured.
  float UpgradeValueOr(UpgradeType upgradeType, float neutral) const;
  const UnlockableContentInfo* ContentInfo(UnlockableContentType type) const;
  // The saved entry of a known type (the list is padded up to it when needed); nullptr otherwise.
  UnlockableContentData* ContentData(UnlockableContentType type);
  const UnlockableContentData* ContentData(UnlockableContentType type) const;
  std::int32_t DrawIndex(std::int32_t count);

  SavedDatas m_savedDatas{};
  PlayerPrefDatas m_playerPrefDatas{};
  const GameConfig* m_config = nullptr;
  const GameAssets* m_assets = nullptr;
  std::function<std::uint32_t()> m_utcTime;
  RandomIndexSource m_randomIndex;
  std::uint64_t m_randomState = 0;
  static inline std::uint64_t s_contentSeed = 0;
  engine::Subscription m_observedListSubscription;
  // Logs a failed background save and marks the record for writing again.
  void TakeBackgroundSaveFailure();
  bool m_backgroundSaveFailed = false;
  // Last member, so destroyed first: its destruction lands the queued save.
  engine::BackgroundFileWriter m_saveWriter;

  static inline std::function<void()> s_notificationSettingChanged;
};

}  // namespace Tolvek
