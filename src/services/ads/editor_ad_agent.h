// The desktop ad agent: no SDK, the ads are simulated by in-game screens that the interface
// provides through `EditorAdScreens` (the application connects them at boot; unconnected, a show
// request fails at once and no banner appears).
//
// - Interstitial: half a second of real time after the request its screen opens with the label
//   "Placement: <name>"; closing it reports Closed and restarts the pacing.
// - Rewarded video: its screen plays the video; watched to the end and closed, it reports Rewarded
//   then Closed (the scene manager forwards the first); left early it reports Closed only, so
//   nothing is paid. Always ready.
// - Banner: one screen at a time, at the configured edge, phone or tablet sized by the window.
// The pacing is the shared one; the simulated agent sends no analytics events.
#pragma once

#include "services/ads/a_ads_agent.h"
#include "services/ads/ad_agent_settings.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace AdsManagement {

// The interface's side of the simulated ads. Each open* returns false when it could not open.
struct EditorAdScreens {
  // `resource` is the screen's name ("EditorIniterstitial"); `onClose` is called once when the
  // player closes it.
  std::function<bool(const std::string& resource, const std::string& label, float seconds,
                     std::function<void()> onClose)>
      openInterstitial;
  // `onEnd(watchedToEnd)` once, when the player leaves the video.
  std::function<bool(const std::string& resource, const std::string& label, float seconds,
                     std::function<void(bool watchedToEnd)> onEnd)>
      openRewardedVideo;
  std::function<bool(const std::string& resource)> openBanner;
  std::function<void()> closeBanner;
  // The window's size in pixels, for the banner variant.
  std::function<std::pair<int, int>()> screenSize;
};

class EditorAdAgent final : public AAdsAgent {
 public:
  explicit EditorAdAgent(const AdAgentSettings& settings = {});

  void SetScreens(EditorAdScreens screens) { m_screens = std::move(screens); }

  bool IsInterstitialReady(const std::string& placementId, int32_t eventToCompare) override;
  bool IsRewardedAdReady(const std::string&) override { return true; }
  void ShowBanner() override;
  void HideBanner() override;
  void Tick(float deltaTime, float unscaledDeltaTime) override;

  // The resource names of the simulated screens, in the order the agent knows them.
  static const std::vector<std::string>& ScreenResources();
  // The banner screen for a window of that size at `position`.
  static std::string BannerResource(int width, int height, BannerPosition position);

  const std::string& currentInterstitial() const { return m_currentInterstitial; }
  const std::string& currentRewardedVideo() const { return m_currentRewardedVideo; }
  const std::string& currentBanner() const { return m_currentBanner; }

  // Real seconds between a show request and its screen.
  static constexpr float kOpenDelay = 0.5f;

 protected:
  void InitializeInternal() override;
  void ShowInterstitialInternal(const std::string& placementId) override;
  void ShowRewardedVideoInternal(const std::string& placementId) override;

 private:
  enum class Pending { None, Interstitial, Rewarded };
  void OpenPending();

  DesktopAdSettings m_desktop;
  EditorAdScreens m_screens;
  Pending m_pending = Pending::None;
  std::string m_pendingPlacement;
  float m_openIn = 0.0f;
  std::string m_currentInterstitial;
  std::string m_currentRewardedVideo;
  std::string m_currentBanner;
};

}  // namespace AdsManagement
