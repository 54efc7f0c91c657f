// The per-scene manager: registers itself as the application's current scene manager, hands
// itself to the scene's UI manager, and is the one door through which screens ask for
// advertisements. It asks the ad gating first, covers the screen with the processing popup
// ("Loading ad"), freezes game time (scale 0) and pauses every sound while the ad runs, and
// restores both at the agent's first report.
//
// A scene started without a live application manager loads the first scene instead, where the
// application manager is created.
#pragma once

#include "platform/events/event.h"
#include "platform/events/one_shot.h"
#include "platform/scene/component.h"
#include "services/ads/a_ads_agent.h"

#include <functional>
#include <string>

namespace Tolvek {

class AUIManager;

class ASceneManager : public engine::Component {
 public:
  using RewardedVideoCallback = std::function<void(AdsManagement::RewardedVideoEvent)>;

  ASceneManager() = default;
  ASceneManager(const ASceneManager& other);

  // Raised by SetSceneReady.
  static inline engine::Event<> onSceneReady;

  // The scene's UI manager (scene data).
  virtual AUIManager* UI() const { return m_UIManager.get(); }
  void SetUIManager(AUIManager* manager);

  // True when an interstitial was started.
  bool ShowInterstitial(const std::string& placement);
  // True when a video was started; `callback` then gets the agent's first event only. When no
  // video can be shown the callback is kept but never called.
  bool ShowRewardedVideo(RewardedVideoCallback callback, const std::string& placement);
  void ShowBanner();
  void HideBanner();
  void CloseActivePopup(bool force);
  void SetSceneReady();
  // Nothing in the base; the main scene quits the application.
  virtual void OnQuit() {}

  // A rewarded callback is waiting for its event.
  bool hasPendingRewardedCallback() const { return m_rewardedAdCallback.IsPending(); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void Start() override {}
  void OnDestroy() override;

  engine::Ref<AUIManager> m_UIManager;
  engine::OneShot<AdsManagement::RewardedVideoEvent> m_rewardedAdCallback;

 private:
  void BeginAd();
  static void EndAd(const engine::Ref<ASceneManager>& manager);
};

}  // namespace Tolvek
