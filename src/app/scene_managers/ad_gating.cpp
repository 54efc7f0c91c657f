/*
 * Combines the settings, the player's data and the ad agent's own readiness into a yes or no for
 * each kind of advertisement. The three ad checks begin with isAdsEnabled, which also proves that
 * the application manager is live; the configuration, player data and agent are read only after
 * it.
 */
#include "app/scene_managers/ad_gating.h"

#include "app/application_manager.h"
#include "platform/device/network.h"

namespace Tolvek {

bool AdGating::isAdsEnabled() {
  // The order matters: the configuration is read only once the manager is known to exist.
  return ApplicationManager::isInitialized() && ApplicationManager::config().application.enableAds;
}

bool AdGating::networkReachable() { return engine::Network::IsReachable(); }

bool AdGating::ShouldShowBannerAd() {
  if (!isAdsEnabled()) return false;
  const GameConfig& config = ApplicationManager::config();
  return config.ads.useBanner && !ApplicationManager::datas().noAds() && !config.ads.reviewMode;
}

bool AdGating::CanWatchInterstitial(const std::string& placement) {
  if (!isAdsEnabled()) return false;
  AdsManagement::AAdsAgent* agent = ApplicationManager::adsAgent();
  const GameConfig& config = ApplicationManager::config();
  GameDatas& datas = ApplicationManager::datas();
  if (!agent || !config.ads.useInterstitial || config.ads.reviewMode || datas.noAds()) return false;
  return agent->IsInterstitialReady(placement, datas.totalLevelDoneCount());
}

bool AdGating::CanWatchRewardedVideo(const std::string& placement) {
  if (!isAdsEnabled()) return false;
  AdsManagement::AAdsAgent* agent = ApplicationManager::adsAgent();
  // The null test comes first, so the agent is asked about the placement only when there is one.
  return agent && networkReachable() && agent->IsRewardedAdReady(placement);
}

}  // namespace Tolvek
