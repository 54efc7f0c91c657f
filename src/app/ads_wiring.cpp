/*
 * Builds an ad agent whose ads are shown as nodes in the persistent scene. The settings are loaded
 * first because the agent takes them in its constructor. A set of callbacks is then filled and
 * handed over, and through these the agent opens and closes its screens. An opening callback
 * returns true only when a screen was created, so the agent can tell a shown ad from a refused
 * one.
 */
#include "app/ads_wiring.h"

#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/runtime.h"
#include "services/ads/editor_ad_agent.h"
#include "ui/screens/ads/editor_ad_screens.h"

namespace Tolvek {

std::unique_ptr<AdsManagement::AAdsAgent> CreateDesktopAdAgent() {
  using namespace AdsManagement;
  AdAgentSettings settings;
  if (auto loaded = LoadAdAgentSettings(DefaultAdAgentSettingsPath()); loaded.IsOk()) {
    settings = std::move(loaded).Value();
    for (const auto& warning : settings.warnings) engine::log::Warning("{}", warning);
  } else {
    engine::log::Error("{} (the ads keep their default pacing)", loaded.Error());
  }
  auto agent = std::make_unique<EditorAdAgent>(settings);

  // The banner on screen, destroyed when the agent hides it.
  auto banner = std::make_shared<engine::Ref<EditorBanner>>();
  EditorAdScreens screens;
  screens.openInterstitial = [](const std::string&, const std::string& label, float seconds,
                                std::function<void()> onClose) {
    // Without a runtime there is no persistent scene to build in: the ad is reported as not shown,
    // and onClose is not called from here.
    if (!engine::Runtime::HasCurrent()) return false;
    return CreateEditorInterstitial(engine::Runtime::Get().persistentScene(), label, seconds, std::move(onClose)) != nullptr;
  };
  screens.openRewardedVideo = [](const std::string&, const std::string& label, float seconds,
                                 std::function<void(bool)> onEnd) {
    if (!engine::Runtime::HasCurrent()) return false;
    return CreateEditorRewardedVideo(engine::Runtime::Get().persistentScene(), label, seconds, std::move(onEnd)) != nullptr;
  };
  // Both banner callbacks capture the same shared slot by value, so it outlives this function and
  // closeBanner finds what openBanner stored.
  screens.openBanner = [banner](const std::string& resource) {
    if (!engine::Runtime::HasCurrent()) return false;
    EditorBanner* created = CreateEditorBanner(engine::Runtime::Get().persistentScene(), resource);
    *banner = created;
    return created != nullptr;
  };
  screens.closeBanner = [banner] {
    if (EditorBanner* shown = banner->get()) engine::Destroy(shown->nodePtr());
    *banner = nullptr;
  };
  screens.screenSize = [] { return std::pair<int, int>{engine::Screen::width(), engine::Screen::height()}; };
  agent->SetScreens(std::move(screens));
  return agent;
}

}  // namespace Tolvek
