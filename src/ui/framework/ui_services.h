// Where the interface finds what lives above it or beside it: the configuration, the catalogue,
// the player data, the wallet, the ad gating and the scene's ad door, and the class-wide events
// the application raises. The application fills it at boot, before the main scene is built;
// interface tests fill it with in-memory doubles (tests/ui/support/ui_services_double.h). Not
// owned. Main thread only.
//
//   UIServices::Set({.config = &config, .assets = &assets, .datas = &datas, ...});
//
// An empty function entry means "not connected": the helpers below then answer as a game without
// ads, purchases or wallet feedback would (no video, nothing changes).
#pragma once

#include "config/feedback_flags.h"
#include "platform/events/event.h"
#include "services/ads/a_ads_agent.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tolvek {

struct GameConfig;
struct GameAssets;
class GameDatas;

struct UIServices {
  using RewardedVideoCallback = std::function<void(AdsManagement::RewardedVideoEvent)>;

  GameConfig* config = nullptr;
  GameAssets* assets = nullptr;
  GameDatas* datas = nullptr;

  // Ad gating.
  std::function<bool()> isAdsEnabled;
  std::function<bool(const std::string& placement)> canWatchRewardedVideo;
  // The current scene manager's ad door: true when the ad was started.
  std::function<bool(const std::string& placement)> showInterstitial;
  std::function<bool(RewardedVideoCallback callback, const std::string& placement)> showRewardedVideo;
  // The banner ad of the current scene: shown (when the gating allows one) or hidden.
  std::function<void(bool visible)> setBannerVisible;

  // The wallet.
  std::function<void(const std::string& name, uint64_t value, FeedbackFlags flags)> addCurrency;
  std::function<void(const std::string& name, uint64_t value, FeedbackFlags flags)> removeCurrency;
  // Asks for the player data to reach the save file soon (at most one write per frame).
  std::function<void()> requestSave;

  // Class-wide events raised above the interface: a balance changed (name, new balance); the
  // rewarded-video availability poll changed.
  engine::Event<const std::string&, uint64_t>* onCurrencyChange = nullptr;
  engine::Event<bool>* onRewardedVideoAvailabilityChange = nullptr;
  // The VIP subscription was bought.
  engine::Event<>* onVipBought = nullptr;

  static void Set(const UIServices& services);
  static void Clear();
  static const UIServices& Get();
  static bool IsSet();

  // Each asserts that the app (or the test) connected it.
  static GameConfig& Config();
  static GameAssets& Assets();
  static GameDatas& Datas();

  // Helpers that answer "no" or do nothing when the entry is not connected.
  static bool IsAdsEnabled();
  static bool CanWatchRewardedVideo(const std::string& placement);
  static bool ShowInterstitial(const std::string& placement);
  static bool ShowRewardedVideo(RewardedVideoCallback callback, const std::string& placement);
  static void SetBannerVisible(bool visible);
  static void AddCurrency(const std::string& name, uint64_t value, FeedbackFlags flags);
  static void RemoveCurrency(const std::string& name, uint64_t value, FeedbackFlags flags);
  static void RequestSave();
  // The player's reduced-motion setting (no button bounces, short fades); false without data.
  static bool ReducedMotion();
  // The longest fade while motion is reduced.
  static constexpr float kReducedMotionFadeSeconds = 0.2f;
};

}  // namespace Tolvek
