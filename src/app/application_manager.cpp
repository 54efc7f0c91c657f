/*
 * Runs the application from boot to quit: loads the player data, starts analytics, ads and
 * purchasing in a fixed order, then saves the data as the game goes on. Awake elects one manager,
 * Start launches the boot coroutine, and the static accessors reach the elected manager's members.
 * Save requests only set static state, which Update and LateUpdate turn into background saves,
 * while pausing, quitting and destruction call SaveNow. Session times depend on
 * CheckAppLaunchTimes having run at the end of boot, which utcInitialized records.
 */
#include "app/application_manager.h"

#include "app/scene_managers/a_scene_manager.h"
#include "app/scene_managers/ad_gating.h"
#include "app/wallet/wallet.h"
#include "audio/feedback.h"
#include "build_version.h"
#include "gameplay/flow/game_manager.h"
#include "platform/device/data_folder.h"
#include "platform/device/device_clock.h"
#include "platform/device/network.h"
#include "platform/haptics/haptics_device.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/runtime.h"
#include "platform/time/time.h"
#include "services/analytics/desktop_analytics.h"
#include "ui/framework/ui_services.h"

#include <cmath>

namespace Tolvek {
namespace {

// Set in Awake and cleared in OnDestroy or the destructor. It does not own the manager.
ApplicationManager* g_singleton = nullptr;

// tm_yday counts from 0, so 1 January gives 1; 86400 seconds, which is 2 January 1970 in UTC,
// gives 2.
int DayOfYear(uint32_t seconds) {
  const std::tm date = ApplicationManager::ConvertTimeStampToDateTime(seconds);
  return date.tm_yday + 1;
}

}  // namespace

const char* SceneName(SceneId scene) { return scene == SceneId::InitScene ? "InitScene" : "MainScene"; }

// The authored configuration is kept apart from m_gameConfig, which BootCR fills from it later.
ApplicationManager::ApplicationManager(GameConfig authoredConfig, GameAssets assets)
    : m_authoredConfig(std::move(authoredConfig)), m_gameAssets(std::move(assets)) {
  // The game's own normalisation step pads the upgrade levels to the configured upgrades.
  m_gameDatas.updateDataFunctions = {"UpdateSaveDatasQBX"};
  m_gameDatas.SetUtcTimeSource([] { return ApplicationManager::utcTime(); });
}

ApplicationManager::~ApplicationManager() {
  // The purchasing manager holds a raw pointer to an agent owned here, so it is cleared before the
  // agent goes. An agent that someone else has set since is left in place.
  if (m_storeAgent && PurchasingManagement::PurchasingManager::agent() == m_storeAgent.get()) {
    PurchasingManagement::PurchasingManager::SetAgent(nullptr);
  }
  if (g_singleton == this) g_singleton = nullptr;
  // The interface reads the configuration, catalogue and player data through its seam: they go
  // with this manager, so the seam no longer points at them.
  if (UIServices::IsSet() && UIServices::Get().assets == &m_gameAssets) {
    UIServices services = UIServices::Get();
    services.config = nullptr;
    services.assets = nullptr;
    services.datas = nullptr;
    UIServices::Set(services);
  }
}

// The copy starts from the authored configuration and the catalogue; player data and agents are
// not carried over.
std::unique_ptr<engine::Component> ApplicationManager::Clone() const {
  return std::make_unique<ApplicationManager>(m_authoredConfig, m_gameAssets);
}

// --- class-wide accessors

ApplicationManager* ApplicationManager::singleton() { return g_singleton; }
bool ApplicationManager::isInitialized() { return g_singleton != nullptr; }
// These three references need a live manager: call them only after Awake has elected one and
// before it is destroyed. The pointer accessors below return null instead.
GameConfig& ApplicationManager::config() { return g_singleton->m_gameConfig; }
GameAssets& ApplicationManager::assets() { return g_singleton->m_gameAssets; }
GameDatas& ApplicationManager::datas() { return g_singleton->m_gameDatas; }
AdsManagement::AAdsAgent* ApplicationManager::adsAgent() { return g_singleton ? g_singleton->m_adsAgent.get() : nullptr; }
engine::Node* ApplicationManager::mainCamera() { return g_singleton ? g_singleton->m_mainCamera : nullptr; }
ASceneManager* ApplicationManager::currentSceneManager() { return s_currentSceneManager; }
void ApplicationManager::SetCurrentSceneManager(ASceneManager* manager) { s_currentSceneManager = manager; }
bool ApplicationManager::isPurchasingEnabled() { return g_singleton && config().application.enablePurchasing; }
bool ApplicationManager::PurchasingInitialised() { return g_singleton && g_singleton->m_purchasingInitialised; }

bool ApplicationManager::isAdsEnabled() { return AdGating::isAdsEnabled(); }
bool ApplicationManager::ShouldShowBannerAd() { return AdGating::ShouldShowBannerAd(); }
bool ApplicationManager::CanWatchInterstitial(const std::string& placement) {
  return AdGating::CanWatchInterstitial(placement);
}
bool ApplicationManager::CanWatchRewardedVideo(const std::string& placement) {
  return AdGating::CanWatchRewardedVideo(placement);
}

void ApplicationManager::AddCurrency(const std::string& name, uint64_t value) { Wallet::AddCurrency(name, value); }
void ApplicationManager::AddCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags) {
  Wallet::AddCurrency(name, value, feedbackFlags);
}
void ApplicationManager::RemoveCurrency(const std::string& name, uint64_t value) { Wallet::RemoveCurrency(name, value); }
void ApplicationManager::RemoveCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags) {
  Wallet::RemoveCurrency(name, value, feedbackFlags);
}
void ApplicationManager::SetCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags) {
  Wallet::SetCurrency(name, value, feedbackFlags);
}

uint32_t ApplicationManager::NowSeconds() const {
  return static_cast<uint32_t>(std::floor(engine::DeviceClock::Utc().SecondsSinceEpoch()));
}

// Launch time plus whole seconds of the runtime's real clock: a launch at 1000 and 12.7 seconds
// elapsed give 1012. The device clock is not read again here.
uint32_t ApplicationManager::utcTime() {
  const double elapsed = engine::Runtime::HasCurrent() ? engine::Runtime::Get().realClock().Seconds() : 0.0;
  return utcLaunchTime + static_cast<uint32_t>(std::floor(std::max(0.0, elapsed)));
}

// The result is in UTC. gmtime_r fills a local buffer, so no static storage is shared between
// calls.
std::tm ApplicationManager::ConvertTimeStampToDateTime(uint64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm date{};
  gmtime_r(&time, &date);
  return date;
}

// --- operations

void ApplicationManager::SaveGameDatas() { s_timeBeforeSave = 1.0f; }

// Saves at the end of the frame, in LateUpdate, however many requests the frame made.
// SaveGameDatas instead restarts a one-second countdown, so repeated calls push that save back.
void ApplicationManager::RequestSave() { s_saveRequested = true; }

void ApplicationManager::LoadScene(const std::string& name) {
  SaveGameDatas();
  engine::Runtime::Get().LoadSceneAsync(name);
}

void ApplicationManager::LoadScene(SceneId scene) { LoadScene(SceneName(scene)); }

void ApplicationManager::Quit() { engine::Runtime::Get().RequestQuit(); }

void ApplicationManager::ShowRatebox() {
  if (!g_singleton || !config().ratebox.useRatebox) return;
  // Desktop stores have no in-app rating prompt; the request is recorded in the log.
  engine::log::Info("Rating prompt requested");
}

// --- lifecycle

void ApplicationManager::Awake() {
  // A second manager removes its own node and leaves the first in charge. The same test in Start
  // and OnDestroy keeps the duplicate from booting or clearing the static state.
  if (g_singleton && g_singleton != this) {
    engine::Destroy(nodePtr());
    return;
  }
  g_singleton = this;
  if (!node().parent()) engine::Runtime::Get().DontDestroyOnLoad(nodePtr());
  // A won or lost level is on disk before the player sees its end screen.
  m_levelEndSubscription = GameManager::onLevelEnd.Subscribe([](bool) { RequestSave(); });
}

void ApplicationManager::Start() {
  if (g_singleton != this) return;
  StartCoroutine(BootCR());
}

// The steps depend on each other: player data needs a catalogue, the loading sequence needs the
// publisher, and the launch times need the loaded data. Each wait goes with a flag set by a
// callback that is registered before the work starts, so an answer given during the call itself is
// not missed.
engine::Routine ApplicationManager::BootCR() {
  // 1. Player data.
  m_loadCompleteSubscription = GameDatas::onLoadComplete.Subscribe([this] { m_loadComplete = true; });
  // The authored configuration serves for loading, as the working copy is not filled until step 3.
  m_gameDatas.SetCatalogue(&m_authoredConfig, &m_gameAssets);
  m_gameDatas.LoadDatas();
  if (!m_loadComplete) co_await engine::WaitUntil{[this] { return m_loadComplete; }};

  // 2. Analytics back ends, then the publisher bridge; the loading sequence starts from its
  // initialised continuation.
  if (const auto& folder = engine::DataFolder::Path(); !folder.empty()) {
    m_analytics = std::make_unique<DesktopAnalytics>(
        folder, [] { return engine::DeviceClock::Utc().SecondsSinceEpoch(); });
  } else {
    engine::log::Warning("No data folder: analytics events are not recorded");
  }
  m_publisher = std::make_unique<OrsaPublisherInterface>();
  m_publisher->onInitialised.push_back([this] { m_publisherReady = true; });
  m_publisher->Initialize();
  if (!m_publisherReady) co_await engine::WaitUntil{[this] { return m_publisherReady; }};

  // 3. Loading sequence, first frame.
  m_loadingFrames = 1;
  if (m_authoredConfig.application.enableAds) {
    if (m_adsAgent) {
      // Boot does not wait for the ads: OnAdsReady may run before or after the rest of this
      // coroutine.
      m_adsAgent->Initialize([this](bool) { OnAdsReady(); });
    } else {
      engine::log::Warning("Ads are enabled but no ad agent is set: every ad request is refused");
    }
  }
  // Initialize works on a copy, so the authored configuration stays as it was for Clone. The
  // player data pointed at the authored one until now and must be moved to the copy before its own
  // Initialize.
  m_gameConfig = m_authoredConfig;
  m_gameDatas.SetCatalogue(&m_gameConfig, &m_gameAssets);
  m_gameConfig.Initialize();
  m_gameAssets.Initialize();
  m_gameDatas.Initialize();
  engine::Haptics::SetHapticsActive(m_gameDatas.isVibrationActive());

  if (!m_gameConfig.application.enablePurchasing || !m_storeAgent) {
    if (m_gameConfig.application.enablePurchasing) {
      engine::log::Warning("Purchasing is enabled but no store is set: purchases are unavailable");
    }
    co_await engine::NextFrame{};
  } else {
    PurchasingManager::Initialize([this](bool initialised) { OnPurchasingManagerInitializationComplete(initialised); },
                                  [this](const std::string& id) { OnProductBought(id); });
    // A check set in m_isOnline takes the place of the device's network state.
    const auto online = m_isOnline ? m_isOnline : [] { return engine::Network::IsReachable(); };
    // Waits at least one frame, then until the store answers or the connection is gone, so an
    // offline player is not held at the loading screen. The store's answer can still arrive after
    // that.
    do {
      co_await engine::NextFrame{};
    } while (!m_purchasingInitializationComplete && online());
  }

  // 4. Loading sequence, last frame.
  m_loadingFrames = 2;
  // Each item is given the type of the group that lists it; empty entries are skipped.
  for (const auto& info : m_gameAssets.unlockableContentInfoArray) {
    for (const auto& content : info.unlockableContentArray) {
      if (content) content->unlockableContentType = info.unlockableContentType;
    }
  }
  m_gameDatas.SetAppVersion(TD_APP_VERSION);
  m_gameDatas.SetSessionCount(m_gameDatas.sessionCount() + 1);
  m_gameDatas.LoadSettings();

  auto& time = engine::Runtime::Get().time();
  // A target of zero or less becomes 60, which also keeps the division below valid. A target of 30
  // gives a fixed step of 1/30 second.
  const int frameRate = m_gameConfig.application.targetFrameRate > 0 ? m_gameConfig.application.targetFrameRate : 60;
  time.targetFrameRate = frameRate;
  time.vSyncCount = 1;
  time.fixedDeltaTime = 1.0f / static_cast<float>(frameRate);

  // Needs the loaded player data, and sets utcInitialized, which the pause and quit handlers test
  // before they use utcTime.
  CheckAppLaunchTimes();
  m_bootFinished = true;
  engine::log::Info("Boot finished: version {} build {}, session {}", TD_APP_VERSION, TD_BUILD_NUMBER,
                    m_gameDatas.savedDatas().sessionCount);
}

void ApplicationManager::SetStoreAgent(std::unique_ptr<PurchasingManagement::StoreAgent> agent) {
  // The old agent is destroyed by the assignment below, so it is unregistered first.
  if (m_storeAgent && PurchasingManagement::PurchasingManager::agent() == m_storeAgent.get()) {
    PurchasingManagement::PurchasingManager::SetAgent(nullptr);
  }
  m_storeAgent = std::move(agent);
  // An agent may be set before Awake, when there is no singleton yet; a manager that is not the
  // elected one does not register its agent. BootCR tests for the agent once, so it must be set
  // before boot reaches purchasing.
  if (g_singleton == this || !g_singleton) PurchasingManagement::PurchasingManager::SetAgent(m_storeAgent.get());
}

void ApplicationManager::OnPurchasingManagerInitializationComplete(bool isInitialized) {
  engine::log::Info("ApplicationManager - Purchasing Manager initialized [{}]", isInitialized ? "True" : "False");
  // Set on failure too, as it only means that the store has answered; m_purchasingInitialised
  // holds the outcome.
  m_purchasingInitializationComplete = true;
  m_purchasingInitialised = isInitialized;
  onInAppPurchaseAvailabilityChange.Raise(isInitialized);
}

void ApplicationManager::OnProductBought(const std::string& productId) {
  engine::log::Info("ApplicationManager - IAP Product bought [{}]", productId);
  Feedback::PlayNamedSound("ClaimBtn");
  // The purchase is recorded before the product is identified, so an unrecognized id is logged but
  // still stored and saved.
  m_gameDatas.SetIAPPurchased(productId);
  const auto& ids = m_gameConfig.iap.iapIdArray;
  const auto noAds = static_cast<size_t>(IAPType::NOADS);
  // The configured list may be shorter than the enum, hence the bounds test before indexing.
  if (noAds < ids.size() && ids[noAds] == productId) {
    // The no-ads product removes the ads it is sold for.
    UnlockNoAds();
  } else if (const std::string name = PurchasingManager::getProductName(productId); name.empty() || name == "none") {
    engine::log::Error("ApplicationManager - Unrecognized product id");
  }
  RequestSave();
}

void ApplicationManager::UnlockNoAds() {
  if (!g_singleton) return;
  // The ad state is read before the no-ads flag is set, while it still tells whether a banner may
  // be up.
  if (isAdsEnabled()) {
    if (auto* manager = currentSceneManager()) manager->HideBanner();
  }
  datas().SetNoAds(true);
  SaveGameDatas();
  onVipBought.Raise();
}

void ApplicationManager::OnAdsReady() {
  engine::log::Info("Ad agent ready");
  // The flag keeps a repeated ready callback from starting a second endless poll.
  if (!m_rewardedPollRunning) {
    m_rewardedPollRunning = true;
    StartCoroutine(RewardedVideoPollCR());
  }
  if (auto* manager = currentSceneManager()) manager->ShowBanner();
}

// Every second of game time for the rest of the run: buttons in ad mode follow the change.
engine::Routine ApplicationManager::RewardedVideoPollCR() {
  while (true) {
    PollRewardedVideoAvailability();
    co_await engine::WaitForSeconds{1.0f};
  }
}

void ApplicationManager::PollRewardedVideoAvailability() {
  const bool available = CanWatchRewardedVideo(AdsManagement::Placements::kWinPanelGaugeMultiplyReward);
  // Listeners hear only changes, not every poll.
  if (available == lastRewardedVideoAvailable) return;
  lastRewardedVideoAvailable = available;
  onRewardedVideoAvailabilityChange.Raise(available);
}

void ApplicationManager::CheckAppLaunchTimes() {
  const uint32_t now = NowSeconds();
  auto& saved = m_gameDatas.savedDatas();
  // Zero stands for a first launch not yet recorded, so the time is written once.
  if (saved.firstApplicationLaunchTime == 0) m_gameDatas.SetFirstApplicationLaunchTime(now);
  utcLaunchTime = now;
  // Compares calendar days in UTC, not spans of 24 hours. A last launch on day 41 and one now on
  // day 42 give 1 and extend the streak; now on day 45 gives 4 and restarts it at 1. A second
  // launch on the same day gives 0 and leaves it alone.
  const int days = DayOfYear(now) - DayOfYear(saved.lastApplicationLaunchTime);
  if (days == 1) {
    m_gameDatas.SetConsecutiveDaysLaunches(saved.consecutiveDaysLaunches + 1);
  } else if (days > 1) {
    m_gameDatas.SetConsecutiveDaysLaunches(1);
  }
  utcInitialized = true;
}

void ApplicationManager::CheckAppFocusTimes() { m_gameDatas.SetLastApplicationLaunchTime(NowSeconds()); }

void ApplicationManager::OnApplicationPause(bool paused) {
  engine::log::Info("OnApplicationPause : {}", paused ? "True" : "False");
  if (paused) {
    if (m_analytics) m_analytics->Flush();
    if (utcInitialized) {
      // The quit time goes in before the save so that the file holds it.
      m_gameDatas.SetLastApplicationQuitTime(utcTime());
      SaveNow();
    }
    SaveNow();
  } else if (utcInitialized) {
    CheckAppFocusTimes();
  } else {
    CheckAppLaunchTimes();
  }
}

void ApplicationManager::OnApplicationQuit() {
  if (m_analytics) m_analytics->Flush();
  if (utcInitialized) {
    m_gameDatas.SetLastApplicationQuitTime(utcTime());
    SaveNow();
  }
  SaveNow();
}

void ApplicationManager::Update() {
  if (g_singleton == this && m_adsAgent) {
    const engine::Time& time = engine::Time::Get();
    m_adsAgent->Tick(time.deltaTime, time.unscaledDeltaTime);
  }
  // Zero or less means that no delayed save is pending.
  if (s_timeBeforeSave <= 0.0f) return;
  // Unscaled time lets the countdown finish while the game is slowed or stopped. From 1.0 with
  // frames of 0.4 seconds it goes 0.6, 0.2, -0.2, and the third frame saves once.
  s_timeBeforeSave -= engine::Time::Get().unscaledDeltaTime;
  if (s_timeBeforeSave <= 0.0f) m_gameDatas.SaveDatasInBackground();
}

void ApplicationManager::LateUpdate() {
  // The frame's analytics events, one transaction.
  if (m_analytics) m_analytics->EndFrame();
  // Tested after the frame's updates, so the save includes what they changed.
  if (!s_saveRequested) return;
  s_saveRequested = false;
  m_gameDatas.SaveDatasInBackground();
}

void ApplicationManager::OnDestroy() {
  if (g_singleton != this) return;
  // The SaveNow below covers any pending request; the flag and the countdown are static and would
  // otherwise carry over to a later manager.
  s_saveRequested = false;
  SaveNow();
  m_analytics.reset();
  g_singleton = nullptr;
  utcInitialized = false;
  utcLaunchTime = 0;
  s_timeBeforeSave = 0.0f;
}

void ApplicationManager::SaveNow() { m_gameDatas.SaveDatas(); }

}  // namespace Tolvek
