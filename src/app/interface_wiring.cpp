/*
 * Fills the table of services the interface calls, installs it, then sets two gameplay hooks. The
 * configuration, assets, player data and events are bound by address once, so those objects must
 * stay in place while the interface uses them. The current scene manager is looked up inside each
 * call instead, so a change of scene needs no new wiring.
 */
#include "app/interface_wiring.h"

#include "app/application_manager.h"
#include "app/scene_managers/a_scene_manager.h"
#include "app/scene_managers/ad_gating.h"
#include "app/wallet/wallet.h"
#include "gameplay/flow/gameplay_hooks.h"
#include "ui/meta/flying_currency.h"
#include "ui/framework/fade_manager.h"
#include "ui/framework/ui_services.h"

namespace Tolvek {

void ConnectInterface() {
  UIServices services;
  services.config = &ApplicationManager::config();
  services.assets = &ApplicationManager::assets();
  services.datas = &ApplicationManager::datas();
  services.isAdsEnabled = [] { return AdGating::isAdsEnabled(); };
  services.canWatchRewardedVideo = [](const std::string& placement) {
    return AdGating::CanWatchRewardedVideo(placement);
  };
  services.showInterstitial = [](const std::string& placement) {
    ASceneManager* manager = ApplicationManager::currentSceneManager();
    // Without a current scene manager the answer is false, which tells the caller that no ad was
    // shown.
    return manager && manager->ShowInterstitial(placement);
  };
  services.showRewardedVideo = [](UIServices::RewardedVideoCallback callback, const std::string& placement) {
    ASceneManager* manager = ApplicationManager::currentSceneManager();
    // Here too a missing manager gives false, and the callback is then dropped without being
    // called, so callers must act on the return value.
    return manager && manager->ShowRewardedVideo(std::move(callback), placement);
  };
  services.setBannerVisible = [](bool visible) {
    if (ASceneManager* manager = ApplicationManager::currentSceneManager()) {
      if (visible) {
        manager->ShowBanner();
      } else {
        manager->HideBanner();
      }
    }
  };
  services.addCurrency = [](const std::string& name, uint64_t value, FeedbackFlags flags) {
    Wallet::AddCurrency(name, value, flags);
  };
  services.removeCurrency = [](const std::string& name, uint64_t value, FeedbackFlags flags) {
    Wallet::RemoveCurrency(name, value, flags);
  };
  services.requestSave = [] { ApplicationManager::RequestSave(); };
  services.onCurrencyChange = &ApplicationManager::onCurrencyChange;
  services.onRewardedVideoAvailabilityChange = &ApplicationManager::onRewardedVideoAvailabilityChange;
  services.onVipBought = &ApplicationManager::onVipBought;
  UIServices::Set(services);

  GameplayHooks& hooks = GameplayHooks::Get();
  hooks.uncoverScreen = [](float delay, bool blockInput) {
    // Without a fade manager the request does nothing. No completion callback is passed.
    if (FadeManager* fades = FadeManager::instance()) fades->FadeOut(delay, nullptr, blockInput);
  };
  // A crushed bonus character's coins fly from it to the HUD's counter, paying as they land.
  hooks.flyCoins = [](uint64_t amount, const glm::vec3& worldPoint, GameplayHooks::CoinArrival onArrived) {
    // The callback is moved into the closure because it has to outlive this call. It receives the
    // amount carried by the landing currency, not the total, and may be empty.
    SpawnFlyingCurrencyFromWorldPoint(worldPoint, amount, [onArrived = std::move(onArrived)](const Currency& currency) {
      if (onArrived) onArrived(currency.amount);
    });
  };
}

}  // namespace Tolvek
