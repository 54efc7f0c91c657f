/*
 * Holds the player's saved state and preferences at run time and decides when they are written.
 * Data flows from LoadDatas, which reads the preferences and then the save file, to Initialize,
 * which completes the save against the catalogue, runs the hooks and opens the way for saving.
 * SetCatalogue has to come before Initialize for the currencies to be added. Setters change the
 * save and raise events; the shared dirty flag tells both save methods whether there is work, and
 * a failed background write is remembered so that the next save tries again.
 */
#include "data/game_datas.h"

#include "platform/device/player_prefs.h"

#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/observed_list.h"
#include "data/save_file.h"
#include "platform/device/device_clock.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tolvek {
namespace {

constexpr double kSecondsPerDay = 24.0 * 60.0 * 60.0;

std::uint32_t DeviceUtcSeconds() {
  const double seconds = std::floor(engine::DeviceClock::Utc().SecondsSinceEpoch());
  // Converting a double outside the 32-bit range would be undefined, so the clamp comes before the
  // cast: a clock set before 1970 gives 0.
  return static_cast<std::uint32_t>(
      std::clamp(seconds, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

}  // namespace

GameDatas::GameDatas() = default;
GameDatas::~GameDatas() = default;

engine::Subscription GameDatas::RegisterOnInitializedCallback(std::function<void()> callback) {
  // A latecomer is called at once and gets an empty subscription, as there is nothing left to wait
  // for.
  if (s_isInitialized) {
    callback();
    return {};
  }
  return s_onInitialized.Subscribe(std::move(callback));
}

engine::HookTable<GameDatas>& GameDatas::InitializeHooks() {
  // A function-local static is built on first use, so hooks can be added during static
  // initialisation whatever the order of the source files.
  static engine::HookTable<GameDatas> hooks;
  return hooks;
}

void GameDatas::SetNotificationSettingChangedHandler(std::function<void()> handler) {
  s_notificationSettingChanged = std::move(handler);
}

void GameDatas::ResetClassWideState() {
  s_isInitialized = false;
  s_notificationSettingChanged = nullptr;
  s_contentSeed = 0;
}

void GameDatas::SetCatalogue(const GameConfig* config, const GameAssets* assets) {
  m_config = config;
  m_assets = assets;
}

void GameDatas::SetUtcTimeSource(std::function<std::uint32_t()> utcTime) { m_utcTime = std::move(utcTime); }

void GameDatas::LoadDatas() {
  m_playerPrefDatas = PlayerPrefDatas::LoadDatas();
  SavedDatas::LoadCloudDatas([this](const SavedDatas* cloud) { OnCloudDatasLoaded(cloud); });
}

void GameDatas::OnCloudDatasLoaded(const SavedDatas*) {
  // There is no cloud source: the local file is always the one loaded.
  m_savedDatas = SavedDatas::LoadDatas(*this);
  // Subscribing after the load keeps list updates raised during the first load from marking the
  // data as changed.
  m_observedListSubscription = ObservedListEvents::OnObservedListUpdated.Subscribe([this] { dirty = true; });
  onLoadComplete.Raise();
}

void GameDatas::Initialize() {
  if (m_assets) {
    for (const auto* list : {&m_assets->mainCurrencyAssetList, &m_assets->secondaryCurrencyAssetList}) {
      for (const CurrencyAssetRef& currency : *list) {
        if (currency) m_savedDatas.currencyDictionary.TryAdd(currency->name, 0);
      }
    }
  }
  // A player who ran the game before versions were recorded has seen the tutorial.
  if (m_savedDatas.sessionCount != 0 && m_savedDatas.appVersion.empty()) {
    m_savedDatas.haveCompleteTutorial = true;
    dirty = true;
  }
  InitializeHooks().Invoke(*this, initializeFunctions);
  s_onInitialized.Raise();
  // Set last: during the first initialisation, a save requested by a hook or callback returns
  // without writing and leaves dirty set for a later one.
  s_isInitialized = true;
}

engine::Status GameDatas::SaveDatas() {
  // The background writer is dealt with first, so a failure it reports counts in the test below
  // and leads to a new write even when dirty is false.
  m_saveWriter.Finish();
  TakeBackgroundSaveFailure();
  if (!s_isInitialized || !(dirty || m_backgroundSaveFailed)) return engine::Status::Success();
  engine::Status saved = SavedDatas::SaveData(m_savedDatas);
  if (!saved) {
    engine::log::Error("{}", saved.Error());
    // The call may have come from an earlier background failure alone, so dirty is set here to
    // make the next save retry.
    dirty = true;
    return saved;
  }
  m_playerPrefDatas.SaveDatas();
  dirty = false;
  m_backgroundSaveFailed = false;
  return saved;
}

void GameDatas::SaveDatasInBackground() {
  TakeBackgroundSaveFailure();
  if (!s_isInitialized || !(dirty || m_backgroundSaveFailed)) return;
  std::filesystem::path file = SavedDatas::path();
  if (file.empty()) {
    SaveDatas();  // fails at once, naming the data folder's problem
    return;
  }
  // The save is encoded here, before the call returns, so later changes to m_savedDatas do not
  // alter the bytes handed over.
  m_saveWriter.Write(std::move(file), EncodeSaveFile(m_savedDatas));
  m_playerPrefDatas.SaveDatas();
  // Cleared before the outcome of the write is known; a failure is picked up at the start of the
  // next save.
  dirty = false;
  m_backgroundSaveFailed = false;
}

void GameDatas::TakeBackgroundSaveFailure() {
  const engine::Status failure = m_saveWriter.TakeFailure();
  // A Status that tests true means success, so here there is no failure to record.
  if (failure) return;
  engine::log::Error("{}", failure.Error());
  m_backgroundSaveFailed = true;
}

void GameDatas::SetIsStackingVisible(bool value) {
  Store(m_savedDatas.isStackingVisible, value);
  onStackingVisibilityUpdated.Raise();
}

void GameDatas::SetEnableNotifications(bool value) {
  Store(m_savedDatas.enableNotifications, value);
  if (s_notificationSettingChanged) s_notificationSettingChanged();
}

void GameDatas::SetIsFPSCounterVisible(bool value) {
  Store(m_savedDatas.isFPSCounterVisible, value);
  onFPSCounterVisibilityUpdated.Raise();
}

void GameDatas::SetEnableShadow(bool value) {
  Store(m_savedDatas.enableShadow, value);
  onShadowSettingUpdated.Raise();
}

void GameDatas::SetReducedMotion(bool value) {
  m_playerPrefDatas.reducedMotion = value;
  KeepPreferences();
}

void GameDatas::SetColorBlindSafeTargetLine(bool value) {
  m_playerPrefDatas.colorBlindSafeTargetLine = value;
  KeepPreferences();
}

void GameDatas::KeepPreferences() {
  // Preferences are written at once and bypass dirty, so these settings persist even before
  // Initialize has run.
  m_playerPrefDatas.SaveDatas();
  (void)engine::PlayerPrefs::Save();  // a failed write is logged by the store, which stays dirty
  onAccessibilityUpdated.Raise();
}

void GameDatas::SetShopBtnVisible(bool value) {
  if (m_savedDatas.shopBtnVisible == value) return;
  Store(m_savedDatas.shopBtnVisible, value);
  // The early return above means this event marks the change from hidden to visible, not a
  // repeated true.
  if (value) onShopSetVisible.Raise();
}

void GameDatas::SetAllowRandomPopupSpawn(bool value) {
  if (m_savedDatas.allowRandomPopupSpawn == value) return;
  Store(m_savedDatas.allowRandomPopupSpawn, value);
  if (value) onAllowRandomPopup.Raise();
}

std::chrono::sys_seconds GameDatas::lastDailyGiftDate() const {
  return std::chrono::sys_seconds(std::chrono::seconds(m_savedDatas.lastDailyGiftDate));
}

bool GameDatas::hasDailyGiftAvailable() const {
  const double elapsed =
      engine::DeviceClock::Utc().SecondsSinceEpoch() - static_cast<double>(m_savedDatas.lastDailyGiftDate);
  // Whole days, truncated toward zero: a clock set back gives 0 or less.
  return std::trunc(elapsed / kSecondsPerDay) > 0;
}

void GameDatas::UpdateLastDailyGiftDate() {
  dirty = true;
  m_savedDatas.lastDailyGiftDate = m_utcTime ? m_utcTime() : DeviceUtcSeconds();
}

std::uint64_t GameDatas::GetCurrencyValue(const std::string& name) const {
  const std::uint64_t* balance = m_savedDatas.currencyDictionary.Find(name);
  // An unknown currency reads as 0, and no entry is created for it.
  return balance ? *balance : 0;
}

bool GameDatas::IsIAPAlreadyPurchased(const std::string& id) const {
  const auto& list = m_savedDatas.iapSaveList;
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool GameDatas::IsIAPAlreadyPurchased(IAPType iAPType) const {
  const std::string* id = IapId(iAPType);
  return id && IsIAPAlreadyPurchased(*id);
}

void GameDatas::SetIAPPurchased(const std::string& id) {
  if (IsIAPAlreadyPurchased(id)) return;
  m_savedDatas.iapSaveList.push_back(id);
  dirty = true;
}

void GameDatas::SetIAPPurchased(IAPType iAPType) {
  if (const std::string* id = IapId(iAPType)) SetIAPPurchased(*id);
}

void GameDatas::AddFreeRV(const std::string& name) {
  auto& list = m_savedDatas.freeRVSaves;
  if (std::find(list.begin(), list.end(), name) != list.end()) return;
  list.push_back(name);
  dirty = true;
}

const std::string* GameDatas::IapId(IAPType iAPType) const {
  const auto position = static_cast<std::int32_t>(iAPType);
  // With one configured id, position 0 is valid, while COUNT, which is 1, is logged and gives
  // null. The pointer returned below refers into the configuration's own array, so it must not
  // outlive that array or a change to it.
  if (!m_config || position < 0 || static_cast<std::size_t>(position) >= m_config->iap.iapIdArray.size()) {
    engine::log::Error("No store product identifier is configured at purchase position {}", position);
    return nullptr;
  }
  return &m_config->iap.iapIdArray[static_cast<std::size_t>(position)];
}

}  // namespace Tolvek
