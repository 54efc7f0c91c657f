/*
 * Drives the mediation SDK and turns its notifications into ad events, analytics and new loads.
 * InitializeInternal installs the listener and starts the SDK; its answer leads to
 * OnSdkInitialized, which asks for the first loads and creates the banner. A show request either
 * fails at once or is passed to the SDK, whose later notifications report the outcome through
 * ReportInterstitial or ReportRewarded. Failed loads become entries in m_retries, which Tick
 * counts down.
 */
#include "services/ads/mediation_ad_agent.h"

#include "platform/log/log.h"
#include "services/analytics/analytics_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace AdsManagement {
namespace {
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kRewarded = "rewarded";
}  // namespace

MediationAdAgent::MediationAdAgent(AdMediationSdk& sdk, const AdAgentSettings& settings, std::function<bool()> online)
    : AAdsAgent(settings.pacing), m_sdk(sdk), m_online(std::move(online)), m_sdkKey(settings.mediation.sdkKey),
      m_units(settings.mediation) {
  // The three unit ids are copied here once from the Android settings; the SDK calls and the
  // accessors below use these copies.
  m_interstitialAdUnitId = m_units.androidInterstitialAdUnitId;
  m_rewardedAdUnitId = m_units.androidRewardedAdUnitId;
  m_bannerAdUnitId = m_units.androidBbannerAdUnitId;
}

void MediationAdAgent::InitializeInternal() {
  m_sdk.SetSdkKey(m_sdkKey);
  AdMediationListener listener;
  listener.onInitialized = [this] { OnSdkInitialized(); };

  // A successful load ends the run of failures, so the next failure waits 2 s again.
  listener.onInterstitialLoaded = [this](const AdInfo&) { m_interstitialRetryAttempt = 0; };
  listener.onInterstitialLoadFailed = [this](const AdInfo&) {
    ++m_interstitialRetryAttempt;
    ScheduleRetry(true, m_interstitialRetryAttempt);
    // If a show request is still waiting for its outcome, a failed load ends it with Failed; with
    // no callback waiting this does nothing.
    ReportInterstitial(InterstitialEvent::Failed);
  };
  listener.onInterstitialDisplayed = [this](const AdInfo& info) {
    SendAdEvent("video_ads_started", kInterstitial, info.placement, "start");
    // Pacing restarts when the ad appears, not when it is closed as in the desktop agent.
    RestartPacing();
  };
  listener.onInterstitialDisplayFailed = [this](const AdInfo& info) {
    LoadInterstitial();
    SendAdEvent("video_ads_started", kInterstitial, info.placement, "failed");
    ReportInterstitial(InterstitialEvent::Failed);
  };
  listener.onInterstitialHidden = [this](const AdInfo& info) {
    // The next load is asked for before the callback runs, so it does not depend on what the
    // callback does.
    LoadInterstitial();
    SendAdEvent("video_ads_watch", kInterstitial, info.placement, "watched");
    ReportInterstitial(InterstitialEvent::Closed);
  };

  listener.onRewardedLoaded = [this](const AdInfo&) { m_rewardedRetryAttempt = 0; };
  listener.onRewardedLoadFailed = [this](const AdInfo&) {
    ++m_rewardedRetryAttempt;
    ScheduleRetry(false, m_rewardedRetryAttempt);
    ReportRewarded(RewardedVideoEvent::Failed);
  };
  listener.onRewardedDisplayed = [this](const AdInfo& info) {
    SendAdEvent("video_ads_started", kRewarded, info.placement, "start");
  };
  listener.onRewardedDisplayFailed = [this](const AdInfo& info) {
    LoadInterstitial();
    LoadRewarded();
    SendAdEvent("video_ads_started", kRewarded, info.placement, "failed");
    ReportRewarded(RewardedVideoEvent::Failed);
  };
  listener.onRewardedClicked = [this](const AdInfo&) { m_rvClicked = true; };
  listener.onRewardReceived = [this](const AdInfo&) {
    m_rvRewarded = true;
    // Sent without properties: the analytics report skips it for lack of an "ad_type" and counts
    // the video once, from the event sent when it is hidden.
    Tolvek::AnalyticsManager::SendEvent("video_ads_watch");
    ReportRewarded(RewardedVideoEvent::Rewarded);
    if (m_pacing.m_rewardedResetsInterTimers) RestartPacing();
  };
  listener.onRewardedHidden = [this](const AdInfo& info) {
    // The result depends on whether the reward notification came before this one. Without it the
    // video counts as "canceled" and the request gets Failed, where the desktop agent gives
    // Closed. With it, the Rewarded report has already used up the callback of this video.
    if (m_rvRewarded) {
      SendAdEvent("video_ads_watch", kRewarded, info.placement, m_rvClicked ? "clicked" : "watched");
      ReportRewarded(RewardedVideoEvent::Closed);
    } else {
      SendAdEvent("video_ads_watch", kRewarded, info.placement, "canceled");
      ReportRewarded(RewardedVideoEvent::Failed);
    }
    LoadRewarded();
    m_rewardedVideoEventAction = nullptr;
  };

  // The listener has to be in place before the SDK starts, or onInitialized could be missed and
  // nothing would be loaded.
  m_sdk.SetListener(std::move(listener));
  m_sdk.InitializeSdk();
}

// The done callback runs before the banner exists. A ShowBanner call made from it therefore only
// sets m_showBannerAtInit, and InitializeBanner then shows the banner. Each of the three steps
// catches its own exception, so a bad unit of one kind does not hold back the others.
void MediationAdAgent::OnSdkInitialized() {
  if (m_onInitializeDone) m_onInitializeDone(true);
  InitializeInterstitials();
  InitializeRewarded();
  InitializeBanner();
  MarkInitialized();
}

void MediationAdAgent::InitializeInterstitials() {
  try {
    m_sdk.LoadInterstitial(m_interstitialAdUnitId);
  } catch (const std::exception&) {
    engine::log::Error("Failed Load Interstitials : Please Check Ad Unit");
  }
}

void MediationAdAgent::InitializeRewarded() {
  try {
    m_sdk.LoadRewardedAd(m_rewardedAdUnitId);
  } catch (const std::exception&) {
    engine::log::Error("Failed Load Rewarded : Please Check Ad Unit");
  }
}

void MediationAdAgent::InitializeBanner() {
  try {
    m_sdk.CreateBanner(m_bannerAdUnitId, AdMediationSdk::BannerPosition::BottomCenter, 0x000000);
    // Set before the show below: if that show throws, the banner still counts as created and later
    // ShowBanner calls reach the SDK.
    m_bannerCreated = true;
    if (m_showBannerAtInit) {
      engine::log::Info("Showing Banner init");
      m_sdk.ShowBanner(m_bannerAdUnitId);
      m_isBannerShowing = true;
    }
  } catch (const std::exception&) {
    engine::log::Error("Failed Create Banner : Please Check Ad Unit");
  }
}

// A load asked for later (a hide, a failed show, a retry) must not stop the game when the SDK
// refuses it: the failure is logged and the next event asks again.
void MediationAdAgent::LoadInterstitial() {
  try {
    m_sdk.LoadInterstitial(m_interstitialAdUnitId);
  } catch (const std::exception& error) {
    engine::log::Error("Interstitial load refused by the ad SDK: {}", error.what());
  }
}

void MediationAdAgent::LoadRewarded() {
  try {
    m_sdk.LoadRewardedAd(m_rewardedAdUnitId);
  } catch (const std::exception& error) {
    engine::log::Error("Rewarded load refused by the ad SDK: {}", error.what());
  }
}

void MediationAdAgent::ScheduleRetry(bool interstitial, int32_t attempt) {
  // The wait is 2 to the power of the clamped attempt: attempt 1 gives 2 s, attempt 3 gives 8 s,
  // and attempt 6 or later gives 64 s.
  const int exponent = std::clamp(attempt, 1, kMaxRetryExponent);
  // One retry per kind waits at a time: a newer failure replaces the older wait.
  std::erase_if(m_retries, [interstitial](const Retry& retry) { return retry.interstitial == interstitial; });
  m_retries.push_back({interstitial, std::ldexp(1.0f, exponent)});
}

void MediationAdAgent::Tick(float deltaTime, float unscaledDeltaTime) {
  AAdsAgent::Tick(deltaTime, unscaledDeltaTime);
  if (m_retries.empty()) return;
  // Due loads are collected first and started after the loop. A load that reports its failure
  // straight away would call ScheduleRetry, which changes m_retries and would invalidate the
  // iterator.
  std::vector<bool> due;
  for (auto it = m_retries.begin(); it != m_retries.end();) {
    it->remaining -= deltaTime;
    if (it->remaining <= 0.0f) {
      due.push_back(it->interstitial);
      it = m_retries.erase(it);
    } else {
      ++it;
    }
  }
  for (const bool interstitial : due) interstitial ? LoadInterstitial() : LoadRewarded();
}

float MediationAdAgent::interstitialRetryIn() const {
  for (const Retry& retry : m_retries) {
    if (retry.interstitial) return retry.remaining;
  }
  // Cannot be mistaken for a real wait, since Tick removes an entry as soon as its time reaches
  // zero or less.
  return -1.0f;
}

float MediationAdAgent::rewardedRetryIn() const {
  for (const Retry& retry : m_retries) {
    if (!retry.interstitial) return retry.remaining;
  }
  return -1.0f;
}

bool MediationAdAgent::IsInterstitialReady(const std::string&, int32_t eventToCompare) {
  // Pacing is tested first, so the SDK is asked only when an interstitial is allowed at all.
  if (!PacingAllows(eventToCompare)) return false;
  return m_sdk.IsInterstitialReady(m_interstitialAdUnitId);
}

bool MediationAdAgent::IsRewardedAdReady(const std::string&) { return m_sdk.IsRewardedAdReady(m_rewardedAdUnitId); }

void MediationAdAgent::ShowInterstitialInternal(const std::string& placementId) {
  if (!m_sdk.IsInterstitialReady(m_interstitialAdUnitId)) {
    ReportInterstitial(InterstitialEvent::Failed);
    SendAdEvent("video_ads_available", kInterstitial, placementId, "not_available");
    return;
  }
  // "success" here means that an ad was ready; whether it appeared is told later by
  // "video_ads_started".
  SendAdEvent("video_ads_available", kInterstitial, placementId, "success");
  try {
    m_sdk.ShowInterstitial(m_interstitialAdUnitId, placementId);
  } catch (const std::exception& error) {
    // The game goes on: the screen that asked gets Failed and a new ad is loaded.
    engine::log::Error("Interstitial show failed: {}", error.what());
    ReportInterstitial(InterstitialEvent::Failed);
    LoadInterstitial();
  }
}

void MediationAdAgent::ShowRewardedVideoInternal(const std::string& placementId) {
  // Both flags describe one video. Left over from the previous one, they would make an early close
  // look like a rewarded or clicked view.
  m_rvClicked = false;
  m_rvRewarded = false;
  if (!m_sdk.IsRewardedAdReady(m_rewardedAdUnitId)) {
    SendAdEvent("video_ads_available", kRewarded, placementId, "not_available");
    ReportRewarded(RewardedVideoEvent::Failed);
    return;
  }
  SendAdEvent("video_ads_available", kRewarded, placementId, "success");
  try {
    m_sdk.ShowRewardedAd(m_rewardedAdUnitId, placementId);
  } catch (const std::exception& error) {
    engine::log::Error("Rewarded video show failed: {}", error.what());
    ReportRewarded(RewardedVideoEvent::Failed);
    LoadRewarded();
  }
}

void MediationAdAgent::ShowBanner() {
  // Until the SDK is initialised and the banner created, the request is only remembered for
  // InitializeBanner.
  if (m_sdk.IsInitialized() && m_bannerCreated) {
    m_sdk.ShowBanner(m_bannerAdUnitId);
    m_isBannerShowing = true;
  } else {
    m_showBannerAtInit = true;
  }
}

void MediationAdAgent::HideBanner() {
  // Also withdraws a request made before the banner existed, so that it does not appear at
  // initialisation after all.
  m_showBannerAtInit = false;
  if (m_bannerCreated) m_sdk.HideBanner(m_bannerAdUnitId);
  m_isBannerShowing = false;
}

void MediationAdAgent::SendAdEvent(const std::string& name, const char* adType, const std::string& placement,
                                   const char* result) {
  // Without an `online` function the event says there is no connection.
  const bool connection = m_online ? m_online() : false;
  Tolvek::AnalyticsManager::SendEvent(
      name, {{"ad_type", std::string(adType)}, {"placement", placement}, {"result", std::string(result)}, {"connection", connection}},
      false);
}

// A pending callback is called at most once, then dropped (it may ask for another ad).
void MediationAdAgent::ReportInterstitial(InterstitialEvent event) {
  auto callback = std::move(m_interstitialEventAction);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly. This happens
  // before the call, so a callback stored by a new request during the call is kept.
  m_interstitialEventAction = nullptr;
  if (callback) callback(event);
}

void MediationAdAgent::ReportRewarded(RewardedVideoEvent event) {
  auto callback = std::move(m_rewardedVideoEventAction);
  m_rewardedVideoEventAction = nullptr;
  if (callback) callback(event);
}

}  // namespace AdsManagement
