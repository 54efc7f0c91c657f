// Base of the ad agents (mediation SDK wrappers). The boot initialises the agent; the scene
// managers ask it for interstitials, rewarded videos and the banner, after the gating rules of
// the application said yes. An agent answers each show request later, on the main thread, through
// the callback stored by the request (a new request replaces a pending one).
//
// The desktop build has no agent at all: with none, every ad request is refused by the gating.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace AdsManagement {

enum class InterstitialEvent : int32_t { Closed = 0, Failed = 1 };
enum class RewardedVideoEvent : int32_t { Closed = 0, Rewarded = 1, Failed = 2 };
enum class BannerEvent : int32_t { Loaded = 0, LoadFailed = 1, Clicked = 2, Dismissed = 3 };

class AAdsAgent {
 public:
  enum class BannerSize : int32_t { PHONE_BANNER = 0, TABLET_BANNER = 1, SMART_BANNER = 2 };
  enum class BannerPosition : int32_t { TOP = 0, BOTTOM = 1 };

  using InterstitialCallback = std::function<void(InterstitialEvent)>;
  using RewardedVideoCallback = std::function<void(RewardedVideoEvent)>;

  virtual ~AAdsAgent() = default;
  // Reports once through `onComplete` when the agent is ready.
  virtual void Initialize(std::function<void(bool ready)> onComplete) = 0;

  // Pacing and availability. `eventToCompare` is the player's count of finished levels.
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

 protected:
  virtual void ShowInterstitialInternal(const std::string& placementId) = 0;
  virtual void ShowRewardedVideoInternal(const std::string& placementId) = 0;

  InterstitialCallback m_interstitialEventAction;
  RewardedVideoCallback m_rewardedVideoEventAction;
};

}  // namespace AdsManagement
