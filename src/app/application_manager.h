// The one object that lives from the first frame to the end of the process. It owns the
// configuration, the catalogue, the player data, the ad agent and the publisher bridge; runs the
// boot sequence that brings them up in a fixed order; keeps the application clock (UTC seconds)
// and the launch bookkeeping; and saves the player data when the application goes to the
// background, quits or is destroyed, and one second after a request.
//
// Every other part of the game reaches the shared objects through the class-wide accessors
// (`config()`, `assets()`, `datas()`, `adsAgent()`), valid while `isInitialized()`.
#pragma once

#include "config/feedback_flags.h"
#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "services/ads/a_ads_agent.h"
#include "services/analytics/publisher_interface.h"
#include "services/purchasing/purchase_manager.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace engine {
class Node;
}

namespace Tolvek {

class ASceneManager;
class DesktopAnalytics;

// Scenes of the game, loaded by the value's name.
enum class SceneId : int32_t { InitScene = 0, MainScene = 1 };
const char* SceneName(SceneId scene);

class ApplicationManager : public engine::Component {
 public:
  // Authored data handed in by the boot code before the object wakes: the configuration as read
  // from content (copied during the boot so nothing changes the authored record), the catalogue.
  ApplicationManager(GameConfig authoredConfig, GameAssets assets);
  ~ApplicationManager() override;
  // A copy starts from the same authored data (it destroys itself when this one is live).
  std::unique_ptr<engine::Component> Clone() const override;

  // --- class-wide accessors
  static ApplicationManager* singleton();
  static bool isInitialized();
  static GameConfig& config();
  static GameAssets& assets();
  static GameDatas& datas();
  static AdsManagement::AAdsAgent* adsAgent();
  static engine::Node* mainCamera();
  static ASceneManager* currentSceneManager();
  static void SetCurrentSceneManager(ASceneManager* manager);
  static bool isPurchasingEnabled();
  static bool PurchasingInitialised();
  // The purchase layer's two boot callbacks: the store's start-up result, and every product the
  // store reports bought (new or restored), recorded in the player data.
  void OnPurchasingManagerInitializationComplete(bool isInitialized);
  void OnProductBought(const std::string& productId);
  // Advertising off for good: the banner goes, no more interstitials (rewarded videos stay).
  static void UnlockNoAds();
  // Ad gating (see scene_managers/ad_gating.h).
  static bool isAdsEnabled();
  static bool ShouldShowBannerAd();
  static bool CanWatchInterstitial(const std::string& placement);
  static bool CanWatchRewardedVideo(const std::string& placement);

  // The wallet (see wallet/wallet.h): balances change only through these.
  static void AddCurrency(const std::string& name, uint64_t value);
  static void AddCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags);
  static void RemoveCurrency(const std::string& name, uint64_t value);
  static void RemoveCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags);
  static void SetCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags);

  // UTC seconds since 1970 as the game counts them: the launch time plus whole seconds of real time.
  static uint32_t utcTime();
  static inline bool utcInitialized = false;
  static inline uint32_t utcLaunchTime = 0;

  // --- operations
  static void SaveGameDatas();
  // Writes the player data at the end of this frame when it changed: a level's end, a collect, a
  // purchase or an unlock reach the save file at once, however many ask in one frame. These saves
  // and the deferred one are written in the background (the frame never waits for the disk);
  // going to the background, quitting and the manager's destruction write and wait.
  static void RequestSave();
  static void LoadScene(const std::string& name);
  static void LoadScene(SceneId scene);
  static void Quit();
  static void ShowRatebox();
  static std::tm ConvertTimeStampToDateTime(uint64_t seconds);

  // --- platform notifications (window minimised/restored/closed, signals, end of a headless run)
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();

  // --- wiring done by the app before the boot (all optional)
  void SetAdsAgent(std::unique_ptr<AdsManagement::AAdsAgent> agent) { m_adsAgent = std::move(agent); }
  // The store behind the purchase facade (owned; handed to the facade for the manager's life).
  void SetStoreAgent(std::unique_ptr<PurchasingManagement::StoreAgent> agent);
  void SetMainCamera(engine::Node* camera) { m_mainCamera = camera; }
  // Whether the device is online (replaceable for tests; defaults to the platform's answer).
  void SetReachability(std::function<bool()> online) { m_isOnline = std::move(online); }

  // The boot ran to its end (launch bookkeeping done).
  bool bootFinished() const { return m_bootFinished; }
  int bootFrames() const { return m_loadingFrames; }

  // --- class-wide events (the wallet and the ad and purchase layers raise them)
  static inline engine::Event<const std::string&, uint64_t> onCurrencyChange;
  static inline engine::Event<const std::string&, uint64_t> onCurrencyAdded;
  static inline engine::Event<bool> onRewardedVideoAvailabilityChange;
  static inline engine::Event<bool> onInAppPurchaseAvailabilityChange;
  static inline engine::Event<> onVipBought;
  bool lastRewardedVideoAvailable = false;
  // One step of the per-second rewarded-video poll: raises the event when the answer changed.
  void PollRewardedVideoAvailability();

  // The launch bookkeeping and the foreground step, public for the boot and tests.
  void CheckAppLaunchTimes();
  void CheckAppFocusTimes();

  // Seconds left before a requested save (≤ 0: none pending).
  static float timeBeforeSave() { return s_timeBeforeSave; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine BootCR();
  void OnAdsReady();
  engine::Routine RewardedVideoPollCR();
  void SaveNow();
  uint32_t NowSeconds() const;

  GameConfig m_authoredConfig;
  GameConfig m_gameConfig;
  GameAssets m_gameAssets;
  GameDatas m_gameDatas;
  std::unique_ptr<AdsManagement::AAdsAgent> m_adsAgent;
  std::unique_ptr<PurchasingManagement::StoreAgent> m_storeAgent;
  std::unique_ptr<APublisherInterface> m_publisher;
  // The analytics back ends in the data folder, connected from the boot's second step.
  std::unique_ptr<DesktopAnalytics> m_analytics;
  engine::Node* m_mainCamera = nullptr;
  std::function<bool()> m_isOnline;
  bool m_purchasingInitialised = false;
  bool m_purchasingInitializationComplete = false;
  bool m_rewardedPollRunning = false;

  bool m_loadComplete = false;
  bool m_publisherReady = false;
  bool m_bootFinished = false;
  int m_loadingFrames = 0;
  engine::Subscription m_loadCompleteSubscription;

  static inline float s_timeBeforeSave = 0.0f;
  static inline bool s_saveRequested = false;
  engine::Subscription m_levelEndSubscription;
  static inline ASceneManager* s_currentSceneManager = nullptr;
};

}  // namespace Tolvek
