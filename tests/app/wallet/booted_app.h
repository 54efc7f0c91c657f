// A booted application for tests of the wallet, the scene managers and the interface framework:
// a headless runtime with tweens and input, a data folder of its own, a fixed network answer, an
// application manager that has finished its boot, a scriptable ad agent, and recorders of the
// sounds and haptics asked for through the feedback connection points.
#pragma once

#include "app/application_manager.h"
#include "audio/feedback.h"
#include "platform/device/data_folder.h"
#include "platform/device/network.h"
#include "platform/input/input.h"
#include "platform/scene/headless_driver.h"
#include "platform/time/time.h"
#include "platform/tween/tween_manager.h"
#include "services/ads/a_ads_agent.h"
#include "support/feedback_recorder.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace apptest {

using namespace Tolvek;

// An ad agent the test drives: says what is ready, records show requests, reports on demand.
class ScriptedAdsAgent final : public AdsManagement::AAdsAgent {
 public:
  bool interstitialReady = true;
  bool rewardedReady = true;
  std::vector<std::string> shown;  // "I:<placement>" / "RV:<placement>"
  int bannerShows = 0;
  int bannerHides = 0;
  int interstitialQueries = 0;
  int32_t lastLevelCount = -1;

  bool IsInterstitialReady(const std::string&, int32_t eventToCompare) override {
    ++interstitialQueries;
    lastLevelCount = eventToCompare;
    return interstitialReady;
  }
  bool IsRewardedAdReady(const std::string&) override { return rewardedReady; }
  void ShowBanner() override { ++bannerShows; }
  void HideBanner() override { ++bannerHides; }

  // Reports to the pending callbacks (kept, as the simulated agent does, so a second report for
  // the same video reaches the same callback).
  void ReportInterstitial(AdsManagement::InterstitialEvent event) {
    if (m_interstitialEventAction) m_interstitialEventAction(event);
  }
  void ReportRewarded(AdsManagement::RewardedVideoEvent event) {
    if (m_rewardedVideoEventAction) m_rewardedVideoEventAction(event);
  }

 protected:
  void InitializeInternal() override {
    if (m_onInitializeDone) m_onInitializeDone(true);
  }
  void ShowInterstitialInternal(const std::string& placementId) override { shown.push_back("I:" + placementId); }
  void ShowRewardedVideoInternal(const std::string& placementId) override { shown.push_back("RV:" + placementId); }
};

using Recorded = testsupport::FeedbackRecord;
using testsupport::CoinCatalogue;

using testsupport::LogLines;

class BootedApp {
 public:
  // `beforeBoot` runs on the new manager before its boot (a store to set, ...).
  explicit BootedApp(GameConfig config = {}, GameAssets assets = CoinCatalogue(), bool withAgent = true,
                     std::function<void(ApplicationManager&)> beforeBoot = {}) {
    engine::DataFolder::SetPath(m_folder.path());
    m_previousReachability = engine::Network::SetReachability(&reachability);
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    Feedback::Reset();
    engine::Input::Reset();
    ConnectRecorders();
    driver = std::make_unique<engine::HeadlessDriver>();
    tweens = std::make_unique<engine::TweenManager>(driver->runtime());
    driver->runtime().AddStage(engine::FramePhase::Input, &m_input);
    auto& scene = driver->runtime().LoadEmptyScene("InitScene");
    app = scene.CreateNode("ApplicationManager")->AddComponent<ApplicationManager>(config, assets);
    if (withAgent) {
      auto owned = std::make_unique<ScriptedAdsAgent>();
      agent = owned.get();
      app->SetAdsAgent(std::move(owned));
    }
    if (beforeBoot) beforeBoot(*app);
    booted = driver->RunUntil([this] { return app->bootFinished(); }, 20);
    // Test content goes into its own scene; the application manager is persistent.
    scene_ = &driver->runtime().LoadEmptyScene("MainScene");
  }
  ~BootedApp() {
    driver->runtime().RemoveStage(engine::FramePhase::Input, &m_input);
    tweens.reset();
    driver.reset();
    engine::Input::Reset();
    Feedback::Reset();
    ApplicationManager::SetCurrentSceneManager(nullptr);
    engine::Network::SetReachability(m_previousReachability);
    engine::DataFolder::Reset();
  }
  BootedApp(const BootedApp&) = delete;
  BootedApp& operator=(const BootedApp&) = delete;

  engine::Scene& scene() { return *scene_; }
  const std::filesystem::path& folder() const { return m_folder.path(); }
  GameDatas& datas() { return ApplicationManager::datas(); }
  GameConfig& config() { return ApplicationManager::config(); }
  void Frames(int count) { driver->RunFrames(count); }
  void Seconds(float seconds) {
    const int frames = static_cast<int>(seconds / driver->frameSeconds() + 0.5f);
    driver->RunFrames(frames);
  }

  engine::FixedReachability reachability{true};
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<engine::TweenManager> tweens;
  ApplicationManager* app = nullptr;
  ScriptedAdsAgent* agent = nullptr;
  Recorded recorded;
  bool booted = false;

 private:
  void ConnectRecorders() { testsupport::RecordFeedbackInto(recorded); }

  testsupport::TempFolder m_folder;
  const engine::NetworkReachability* m_previousReachability = nullptr;
  engine::InputStage m_input;
  engine::Scene* scene_ = nullptr;
};

}  // namespace apptest
