// What the mediation agent needs of an ad-mediation SDK: a key, initialisation, per ad type a load,
// a readiness test and a show, a banner, and notifications. The SDK delivers its notifications on
// the main thread through the listener it is given. Operations may throw (a bad ad unit); the
// agent catches and logs.
#pragma once

#include <functional>
#include <string>

namespace AdsManagement {

// What a notification is about: the ad unit and the placement the SDK reports.
struct AdInfo {
  std::string adUnitId;
  std::string placement;
};

struct AdMediationListener {
  std::function<void()> onInitialized;

  std::function<void(const AdInfo&)> onInterstitialLoaded;
  std::function<void(const AdInfo&)> onInterstitialLoadFailed;
  std::function<void(const AdInfo&)> onInterstitialDisplayFailed;
  std::function<void(const AdInfo&)> onInterstitialDisplayed;
  std::function<void(const AdInfo&)> onInterstitialHidden;

  std::function<void(const AdInfo&)> onRewardedLoaded;
  std::function<void(const AdInfo&)> onRewardedLoadFailed;
  std::function<void(const AdInfo&)> onRewardedDisplayFailed;
  std::function<void(const AdInfo&)> onRewardedDisplayed;
  std::function<void(const AdInfo&)> onRewardedClicked;
  std::function<void(const AdInfo&)> onRewardedHidden;
  std::function<void(const AdInfo&)> onRewardReceived;
};

class AdMediationSdk {
 public:
  enum class BannerPosition { TopCenter, BottomCenter };

  virtual ~AdMediationSdk() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  // Notifications go to `listener` from now on (kept by the SDK until replaced).
  virtual void SetListener(AdMediationListener listener) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

  // `background` is 0xRRGGBB.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position, unsigned background) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
};

}  // namespace AdsManagement
