// Base of the ad agents. The boot initialises the agent; the scene managers ask it for
// interstitials, rewarded videos and the banner after the application's gating said yes. An agent
// answers each show request later, on the main thread, through the callback stored by the request
// (a new request replaces a pending one).
//
// The base keeps the interstitial pacing both agents share: a clock of game time since the last
// interstitial and a count of the times an interstitial was asked for since then. With the
// default settings no interstitial comes before two finished levels, within 30 s of the agent
// becoming ready, or within 30 s of the previous one.
//
// The owner ticks the agent once per frame (game time for the pacing clock and the load retries,
// real time for what runs while the game is frozen under an ad).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace AdsManagement {

enum class InterstitialEvent : int32_t { Closed = 0, Failed = 1 };
enum class RewardedVideoEvent : int32_t { Closed = 0, Rewarded = 1, Failed = 2 };
enum class BannerEvent : int32_t { Loaded = 0, LoadFailed = 1, Clicked = 2, Dismissed = 3 };

// The pacing settings of an agent (authored; these are the defaults).
struct InterstitialPacing {
  int32_t m_delayBetweenInterstitials = 30;         // seconds between two (0: no time rule)
  int32_t m_timeBeforeFirstInterstitial = 30;       // seconds after the agent is ready
  int32_t m_intervalBetweenInterstitials = 0;       // asks between two (0: no count rule)
  int32_t m_numEventsBeforeFirstInterstitial = 2;   // finished levels before any
  bool m_rewardedResetsInterTimers = false;         // a paid rewarded video restarts the pacing
  bool m_useTimeAndInterval = false;                // both rules must hold (else either one)
};

class AAdsAgent {
 public:
  enum class BannerSize : int32_t { PHONE_BANNER = 0, TABLET_BANNER = 1, SMART_BANNER = 2 };
  enum class BannerPosition : int32_t { TOP = 0, BOTTOM = 1 };

  using InterstitialCallback = std::function<void(InterstitialEvent)>;
  using RewardedVideoCallback = std::function<void(RewardedVideoEvent)>;

  AAdsAgent() = default;
  explicit AAdsAgent(const InterstitialPacing& pacing) : m_pacing(pacing) {}
  virtual ~AAdsAgent() = default;
  AAdsAgent(const AAdsAgent&) = delete;
  AAdsAgent& operator=(const AAdsAgent&) = delete;

  // Stores the callback, called once with true when the agent is ready, then starts the agent.
  void Initialize(std::function<void(bool ready)> onInitializeDone) {
    m_onInitializeDone = std::move(onInitializeDone);
    InitializeInternal();
  }

  // Pacing and availability. `eventToCompare` is the player's count of finished levels. Every
  // call counts as an interstitial opportunity, also when the answer is no.
  virtual bool IsInterstitialReady(const std::string& placementId, int32_t eventToCompare) = 0;
  virtual bool IsRewardedAdReady(const std::string& placementId) = 0;

  // Stores `onEvent` as the pending callback (replacing any earlier one), then shows.
  void ShowInterstitial(InterstitialCallback onEvent, const std::string& placementId) {
    m_interstitialEventAction = std::move(onEvent);
    ShowInterstitialInternal(placementId);
  }
  void ShowRewardedVideo(RewardedVideoCallback onEvent, const std::string& placementId) {
    m_rewardedVideoEventAction = std::move(onEvent);
    ShowRewardedVideoInternal(placementId);
  }

  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;

  // One frame: `deltaTime` of game time (stands still while an ad freezes the game) and
  // `unscaledDeltaTime` of real time. The base advances the pacing clock once ready.
  virtual void Tick(float deltaTime, float unscaledDeltaTime);

  float timeSinceLastAd() const { return m_timeSinceLastAd; }
  int32_t interstitialCounter() const { return m_interstitialCounter; }
  bool isInitialized() const { return m_isInitilized; }
  const InterstitialPacing& pacing() const { return m_pacing; }

  // Screen shape, for the banner variant: wider than tall; long side over short side below 1.4.
  static bool isLandscape(int width, int height) { return width > height; }
  static bool isTabletFormat(int width, int height);

 protected:
  virtual void InitializeInternal() = 0;
  virtual void ShowInterstitialInternal(const std::string& placementId) = 0;
  virtual void ShowRewardedVideoInternal(const std::string& placementId) = 0;

  // Counts the query, then applies the level rule and the time and count rules: true when an
  // interstitial may come now (the agent then says whether it has one).
  bool PacingAllows(int32_t eventToCompare);
  // Clock and count start again (an interstitial was shown, or a rewarded video paid out).
  void RestartPacing() {
    m_timeSinceLastAd = 0.0f;
    m_interstitialCounter = 0;
  }
  // Ready: the time rule is first met `m_timeBeforeFirstInterstitial` seconds from now.
  void MarkInitialized();

  InterstitialPacing m_pacing;
  float m_timeSinceLastAd = -1.0f;
  int32_t m_interstitialCounter = 0;
  bool m_isInitilized = false;
  InterstitialCallback m_interstitialEventAction;
  RewardedVideoCallback m_rewardedVideoEventAction;
  std::function<void(bool)> m_onInitializeDone;
};

// Placements the screens name in their show calls.
namespace Placements {
inline constexpr const char* kWinPanelGaugeMultiplyReward = "RV_WinPanel_GaugeMultiplyReward";
inline constexpr const char* kLosePopUpRetry = "RV_LosePopUp_Retry";
inline constexpr const char* kLosePopUpSkip = "RV_LosePopUp_Skip";
inline constexpr const char* kFreeUpgrade = "RV_FreeUpgrade";
inline constexpr const char* kShopPanelUnlockItem = "RV_ShopPanel_UnlockItem";
inline constexpr const char* kShopPanelFreeMoney = "RV_ShopPanel_FreeMoney";
inline constexpr const char* kOfflineEarningDouble = "RV_OfflineEarningPopup_DoubleOfflineEarnings";
inline constexpr const char* kEndGameInterstitial = "I_end_game";
}  // namespace Placements

}  // namespace AdsManagement
