/*
 * Holds one process-wide UIServices value and forwards the static calls to its entries. Set stores
 * a copy, so later edits to the caller's struct have no effect until Set runs again, while the
 * objects behind its pointers stay shared. Config, Assets and Datas need their pointer to be set;
 * the other helpers test their entry first.
 */
#include "ui/framework/ui_services.h"

#include "data/game_datas.h"

#include <cassert>

namespace Tolvek {
namespace {
UIServices& Live() {
  // Built on first use, so it does not depend on the initialisation order of other source files.
  static UIServices services;
  return services;
}
bool g_set = false;
}  // namespace

void UIServices::Set(const UIServices& services) {
  // Replaces everything: an entry left out of the new value becomes empty, not kept from the
  // previous Set.
  Live() = services;
  g_set = true;
}

void UIServices::Clear() {
  Live() = UIServices{};
  g_set = false;
}

const UIServices& UIServices::Get() { return Live(); }
bool UIServices::IsSet() { return g_set; }

GameConfig& UIServices::Config() {
  // The assert checks this precondition only in builds without NDEBUG.
  assert(Live().config && "UIServices::Set was not called with a configuration (the app does it at boot)");
  return *Live().config;
}

GameAssets& UIServices::Assets() {
  assert(Live().assets && "UIServices::Set was not called with a catalogue (the app does it at boot)");
  return *Live().assets;
}

GameDatas& UIServices::Datas() {
  assert(Live().datas && "UIServices::Set was not called with the player data (the app does it at boot)");
  return *Live().datas;
}

bool UIServices::ReducedMotion() { return g_set && Live().datas && Live().datas->reducedMotion(); }

bool UIServices::IsAdsEnabled() { return Live().isAdsEnabled && Live().isAdsEnabled(); }

bool UIServices::CanWatchRewardedVideo(const std::string& placement) {
  return Live().canWatchRewardedVideo && Live().canWatchRewardedVideo(placement);
}

bool UIServices::ShowInterstitial(const std::string& placement) {
  return Live().showInterstitial && Live().showInterstitial(placement);
}

bool UIServices::ShowRewardedVideo(RewardedVideoCallback callback, const std::string& placement) {
  // Without a connected entry the callback is dropped uncalled, so false is the caller's only
  // signal.
  return Live().showRewardedVideo && Live().showRewardedVideo(std::move(callback), placement);
}

void UIServices::SetBannerVisible(bool visible) {
  if (auto& set = Live().setBannerVisible) set(visible);
}

void UIServices::AddCurrency(const std::string& name, uint64_t value, FeedbackFlags flags) {
  if (auto& add = Live().addCurrency) add(name, value, flags);
}

void UIServices::RemoveCurrency(const std::string& name, uint64_t value, FeedbackFlags flags) {
  if (auto& remove = Live().removeCurrency) remove(name, value, flags);
}

void UIServices::RequestSave() {
  if (auto& save = Live().requestSave) save();
}

}  // namespace Tolvek
