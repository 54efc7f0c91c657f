// An ad-mediation SDK the test scripts: it records every request, answers readiness from flags,
// can throw on a request, and delivers notifications when the test fires them.
#pragma once

#include "services/ads/ad_mediation_sdk.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace adstest {

using namespace AdsManagement;

// Nothing completes by itself: a load or a show only leaves an entry in the call list, and the
// test then sets a flag or calls the listener to play the SDK's answer.
class ScriptedSdk final : public AdMediationSdk {
 public:
  std::string key;
  // Set by FireInitialized and not by InitializeSdk, so a test can look at the time between the
  // request and the answer.
  bool initialized = false;
  // One flag answers for all units, whichever is asked about. The rewarded flag works the same
  // way.
  bool interstitialLoaded = false;
  bool rewardedLoaded = false;
  // Covers interstitial and rewarded shows. The call is recorded before the throw, so a failed
  // show still appears in the list.
  bool throwOnShow = false;
  bool throwOnBannerCreate = false;
  std::vector<std::string> calls;  // "loadI:unit", "loadRV:unit", "showI:placement", "showRV:placement", "banner+", ...
  AdMediationListener listener;

  void SetSdkKey(const std::string& value) override { key = value; }
  void SetListener(AdMediationListener value) override { listener = std::move(value); }
  void InitializeSdk() override { calls.push_back("init"); }
  bool IsInitialized() const override { return initialized; }

  void LoadInterstitial(const std::string& unit) override { calls.push_back("loadI:" + unit); }
  bool IsInterstitialReady(const std::string&) const override { return interstitialLoaded; }
  void ShowInterstitial(const std::string&, const std::string& placement) override {
    calls.push_back("showI:" + placement);
    if (throwOnShow) throw std::runtime_error("no activity");
  }
  void LoadRewardedAd(const std::string& unit) override { calls.push_back("loadRV:" + unit); }
  bool IsRewardedAdReady(const std::string&) const override { return rewardedLoaded; }
  void ShowRewardedAd(const std::string&, const std::string& placement) override {
    calls.push_back("showRV:" + placement);
    if (throwOnShow) throw std::runtime_error("no activity");
  }
  void CreateBanner(const std::string& unit, BannerPosition, unsigned) override {
    // Thrown before recording, unlike the shows: a failed creation leaves no entry.
    if (throwOnBannerCreate) throw std::runtime_error("bad unit");
    calls.push_back("bannerCreate:" + unit);
  }
  void ShowBanner(const std::string&) override { calls.push_back("banner+"); }
  void HideBanner(const std::string&) override { calls.push_back("banner-"); }

  // The SDK came up.
  void FireInitialized() {
    // The flag goes first so that a listener asking IsInitialized from its callback gets true. A
    // listener must have been set by then.
    initialized = true;
    listener.onInitialized();
  }
  // Compares whole entries: "loadI" does not match "loadI:unit".
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

}  // namespace adstest
