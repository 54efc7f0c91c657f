/*
 * Simulates interstitials, rewarded videos and banners with screens opened through the m_screens
 * callbacks. A show request only records the kind of ad, its placement and a countdown; Tick runs
 * the countdown and OpenPending then opens the screen. The outcome comes back through the lambda
 * given to that screen, which clears the current name and calls the event callback. Both kinds
 * share one pending slot, so a second request made before the screen opens replaces the first.
 */
#include "services/ads/editor_ad_agent.h"

#include "platform/log/log.h"

namespace AdsManagement {
namespace {
// Handed unchanged to the screen callback and also listed in ScreenResources, so the interface has
// to know the screen under this exact spelling.
constexpr const char* kInterstitialResource = "EditorIniterstitial";
constexpr const char* kRewardedResource = "EditorRewardedVideo";
}  // namespace

EditorAdAgent::EditorAdAgent(const AdAgentSettings& settings) : AAdsAgent(settings.pacing), m_desktop(settings.desktop) {}

const std::vector<std::string>& EditorAdAgent::ScreenResources() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names{kInterstitialResource,
                                              kRewardedResource,
                                              "EditorPhoneBannerTop",
                                              "EditorPhoneBannerBottom",
                                              "EditorTabletBannerTop",
                                              "EditorTabletBannerBottom",
                                              "EditorPhoneSmartBannerTop",
                                              "EditorPhoneSmartBannerBottom",
                                              "EditorTabletSmartBannerTop",
                                              "EditorTabletSmartBannerBottom"};
  return names;
}

// A phone-sized window with TOP gives "EditorPhoneBannerTop"; a position other than TOP counts as
// the bottom edge.
std::string EditorAdAgent::BannerResource(int width, int height, BannerPosition position) {
  const std::string size = isTabletFormat(width, height) ? "Tablet" : "Phone";
  return "Editor" + size + "Banner" + (position == BannerPosition::TOP ? "Top" : "Bottom");
}

void EditorAdAgent::InitializeInternal() {
  MarkInitialized();
  if (m_onInitializeDone) m_onInitializeDone(true);
}

bool EditorAdAgent::IsInterstitialReady(const std::string&, int32_t eventToCompare) {
  return PacingAllows(eventToCompare);
}

void EditorAdAgent::ShowInterstitialInternal(const std::string& placementId) {
  m_pending = Pending::Interstitial;
  m_pendingPlacement = placementId;
  m_openIn = kOpenDelay;
}

void EditorAdAgent::ShowRewardedVideoInternal(const std::string& placementId) {
  m_pending = Pending::Rewarded;
  m_pendingPlacement = placementId;
  m_openIn = kOpenDelay;
}

void EditorAdAgent::Tick(float deltaTime, float unscaledDeltaTime) {
  AAdsAgent::Tick(deltaTime, unscaledDeltaTime);
  if (m_pending == Pending::None) return;
  // Real time is used, so the wait goes on while game time is paused. With ticks of 0.2 s the 0.5
  // s delay goes to 0.3, 0.1, then -0.1, and the screen opens on the third tick.
  m_openIn -= unscaledDeltaTime;
  if (m_openIn <= 0.0f) OpenPending();
}

void EditorAdAgent::OpenPending() {
  const Pending pending = m_pending;
  // Cleared before a screen or callback runs: a callback called below may ask for another ad, and
  // that new request must survive.
  m_pending = Pending::None;
  const std::string label = "Placement: " + m_pendingPlacement;
  if (pending == Pending::Interstitial) {
    const bool opened = m_screens.openInterstitial &&
                        m_screens.openInterstitial(kInterstitialResource, label, m_desktop.interstitialSeconds, [this] {
                          m_currentInterstitial.clear();
                          // Comes before the Closed report, so a callback that asks for the next
                          // ad already meets the restarted pacing.
                          RestartPacing();
                          if (m_interstitialEventAction) m_interstitialEventAction(InterstitialEvent::Closed);
                        });
    if (opened) {
      m_currentInterstitial = kInterstitialResource;
    } else {
      engine::log::Warning("The simulated interstitial has no screen to show on");
      if (m_interstitialEventAction) m_interstitialEventAction(InterstitialEvent::Failed);
    }
    return;
  }
  const bool opened =
      m_screens.openRewardedVideo &&
      m_screens.openRewardedVideo(kRewardedResource, label, m_desktop.rewardedVideoSeconds, [this](bool watchedToEnd) {
        m_currentRewardedVideo.clear();
        if (!m_rewardedVideoEventAction) return;
        // The callback may be replaced by what it starts; keep this video's one.
        auto callback = m_rewardedVideoEventAction;
        if (watchedToEnd) {
          callback(RewardedVideoEvent::Rewarded);
          callback(RewardedVideoEvent::Closed);
          if (m_pacing.m_rewardedResetsInterTimers) RestartPacing();
        } else {
          callback(RewardedVideoEvent::Closed);
        }
      });
  if (opened) {
    m_currentRewardedVideo = kRewardedResource;
  } else {
    engine::log::Warning("The simulated rewarded video has no screen to show on");
    if (m_rewardedVideoEventAction) m_rewardedVideoEventAction(RewardedVideoEvent::Failed);
  }
}

void EditorAdAgent::ShowBanner() {
  // A banner that is already up stays as it is; a new window size counts only after HideBanner and
  // another ShowBanner.
  if (!m_currentBanner.empty() || !m_screens.openBanner) return;
  const auto [width, height] = m_screens.screenSize ? m_screens.screenSize() : std::pair<int, int>{1080, 1920};
  const std::string resource = BannerResource(width, height, m_desktop.bannerPosition);
  // The name is kept only when the screen opened, so a failed attempt can be repeated.
  if (m_screens.openBanner(resource)) m_currentBanner = resource;
}

void EditorAdAgent::HideBanner() {
  if (m_currentBanner.empty()) return;
  if (m_screens.closeBanner) m_screens.closeBanner();
  m_currentBanner.clear();
}

}  // namespace AdsManagement
