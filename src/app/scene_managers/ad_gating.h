// The rules that decide whether an advertisement may be shown at all, asked before the ad agent
// is called. They read the configuration, the player data and the ad agent of the live
// application manager; with no application manager or no agent every request is refused.
// The placement strings are the ones the screens name ("I_end_game", "RV_FreeUpgrade", …).
#pragma once

#include <string>

namespace Tolvek {

class AdGating {
 public:
  // The application setting `enableAds`.
  static bool isAdsEnabled();
  // Some internet access (any reachability other than none).
  static bool networkReachable();
  // Ads enabled, banner used, no-ads not bought, not in review mode.
  static bool ShouldShowBannerAd();
  // Ads enabled, an agent, interstitials used, not in review mode, no-ads not bought; then the
  // agent's pacing with the player's count of finished levels.
  static bool CanWatchInterstitial(const std::string& placement);
  // Ads enabled, an agent, internet access and a video ready. No-ads and review mode do not
  // block rewarded videos.
  static bool CanWatchRewardedVideo(const std::string& placement);
};

}  // namespace Tolvek
