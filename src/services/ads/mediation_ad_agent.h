// The ad agent over an ad-mediation SDK (ad_mediation_sdk.h). It keeps one interstitial and one
// rewarded video loading or loaded at all times: a load is asked for at start, after every show
// (hidden or failed) and after a failed load with a growing wait of 2, 4, 8, ... seconds of game
// time (capped at 64 s, so ads come back within a minute once the network does). Each show request
// gets exactly one event: a rewarded video reports Rewarded when the reward came, Failed when it
// was closed early or could not show. It sends "video_ads_available", "video_ads_started" and
// "video_ads_watch" with the ad type, the placement, the result and whether the device is online.
#pragma once

#include "services/ads/a_ads_agent.h"
#include "services/ads/ad_agent_settings.h"
#include "services/ads/ad_mediation_sdk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AdsManagement {

class MediationAdAgent final : public AAdsAgent {
 public:
  // The SDK is not owned and must outlive the agent. `online` answers whether the device has
  // internet access (the "connection" parameter of the ad events).
  MediationAdAgent(AdMediationSdk& sdk, const AdAgentSettings& settings, std::function<bool()> online);

  bool IsInterstitialReady(const std::string& placementId, int32_t eventToCompare) override;
  bool IsRewardedAdReady(const std::string& placementId) override;
  void ShowBanner() override;
  void HideBanner() override;
  void Tick(float deltaTime, float unscaledDeltaTime) override;

  // The longest wait before a load is asked again after failures.
  static constexpr int kMaxRetryExponent = 6;

  int32_t interstitialRetryAttempt() const { return m_interstitialRetryAttempt; }
  int32_t rewardedRetryAttempt() const { return m_rewardedRetryAttempt; }
  bool isBannerShowing() const { return m_isBannerShowing; }
  const std::string& interstitialAdUnitId() const { return m_interstitialAdUnitId; }
  const std::string& rewardedAdUnitId() const { return m_rewardedAdUnitId; }
  const std::string& bannerAdUnitId() const { return m_bannerAdUnitId; }
  // Seconds of game time before the next load of each kind (< 0: none waiting).
  float interstitialRetryIn() const;
  float rewardedRetryIn() const;

 protected:
  void InitializeInternal() override;
  void ShowInterstitialInternal(const std::string& placementId) override;
  void ShowRewardedVideoInternal(const std::string& placementId) override;

 private:
  struct Retry {
    bool interstitial;
    float remaining;
  };

  void OnSdkInitialized();
  void InitializeInterstitials();
  void InitializeRewarded();
  void InitializeBanner();
  void LoadInterstitial();
  void LoadRewarded();
  void ScheduleRetry(bool interstitial, int32_t attempt);
  void SendAdEvent(const std::string& name, const char* adType, const std::string& placement, const char* result);
  void ReportInterstitial(InterstitialEvent event);
  void ReportRewarded(RewardedVideoEvent event);

  AdMediationSdk& m_sdk;
  std::function<bool()> m_online;
  std::string m_sdkKey;
  MediationSettings m_units;
  std::string m_interstitialAdUnitId;
  std::string m_rewardedAdUnitId;
  std::string m_bannerAdUnitId;
  int32_t m_interstitialRetryAttempt = 0;
  int32_t m_rewardedRetryAttempt = 0;
  int32_t m_bannerRetryAttempt = 0;
  bool m_isBannerShowing = false;
  bool m_showBannerAtInit = false;
  bool m_bannerCreated = false;
  bool m_rvClicked = false;
  bool m_rvRewarded = false;
  std::vector<Retry> m_retries;
};

}  // namespace AdsManagement
