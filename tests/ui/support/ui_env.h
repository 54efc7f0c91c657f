// An interface test environment without the application: a headless runtime with tweens and
// input, an in-memory configuration, catalogue and player data, and the interface services
// (UIServices) filled with doubles: a wallet on the player data, an ad door that records what was
// asked, a rewarded-video availability the test sets, and recorders of the sounds and haptics
// asked for through Feedback.
#pragma once

#include "audio/feedback.h"
#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/events/event.h"
#include "platform/input/input.h"
#include "platform/scene/headless_driver.h"
#include "platform/tween/tween_manager.h"
#include "ui/framework/ui_services.h"
#include "support/feedback_recorder.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

using namespace Tolvek;

using testsupport::LogLines;

// Feedback asked for, and what the interface asked of the application.
struct Recorded : testsupport::FeedbackRecord {
  std::vector<std::string> ads;  // "I:<placement>", "RV:<placement>"
  int saves = 0;
};

using testsupport::CoinCatalogue;

class UIEnv {
 public:
  explicit UIEnv(GameConfig configuration = {}, GameAssets catalogue = CoinCatalogue())
      : config(std::move(configuration)), assets(std::move(catalogue)) {
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    Feedback::Reset();
    engine::Input::Reset();
    ConnectRecorders();
    driver = std::make_unique<engine::HeadlessDriver>();
    tweens = std::make_unique<engine::TweenManager>(driver->runtime());
    driver->runtime().AddStage(engine::FramePhase::Input, &m_input);
    scene_ = &driver->runtime().LoadEmptyScene("MainScene");
    config.Initialize();
    assets.Initialize();
    datas.SetCatalogue(&config, &assets);
    datas.Initialize();

    UIServices services;
    services.config = &config;
    services.assets = &assets;
    services.datas = &datas;
    services.isAdsEnabled = [this] { return config.application.enableAds; };
    services.canWatchRewardedVideo = [this](const std::string&) { return config.application.enableAds && rewardedReady; };
    services.showInterstitial = [this](const std::string& placement) {
      recorded.ads.push_back("I:" + placement);
      return interstitialReady;
    };
    services.showRewardedVideo = [this](UIServices::RewardedVideoCallback callback, const std::string& placement) {
      recorded.ads.push_back("RV:" + placement);
      if (!rewardedReady) return false;
      pendingVideo = std::move(callback);
      return true;
    };
    services.addCurrency = [this](const std::string& name, uint64_t value, FeedbackFlags) {
      datas.currencyDictionary()[name] += value;
      onCurrencyChange.Raise(name, datas.GetCurrencyValue(name));
    };
    services.removeCurrency = [this](const std::string& name, uint64_t value, FeedbackFlags) {
      datas.currencyDictionary()[name] -= value;
      onCurrencyChange.Raise(name, datas.GetCurrencyValue(name));
    };
    services.requestSave = [this] { ++recorded.saves; };
    services.onCurrencyChange = &onCurrencyChange;
    services.onRewardedVideoAvailabilityChange = &onRewardedVideoAvailabilityChange;
    UIServices::Set(services);
  }
  ~UIEnv() {
    driver->runtime().LoadEmptyScene("Empty");
    driver->runtime().FlushDestroyed();
    driver->runtime().RemoveStage(engine::FramePhase::Input, &m_input);
    tweens.reset();
    driver.reset();
    UIServices::Clear();
    engine::Input::Reset();
    Feedback::Reset();
    GameConfig::ResetClassWideState();
  }
  UIEnv(const UIEnv&) = delete;
  UIEnv& operator=(const UIEnv&) = delete;

  engine::Scene& scene() { return *scene_; }
  void Frames(int count) { driver->RunFrames(count); }
  void Seconds(float seconds) {
    const int frames = static_cast<int>(seconds / driver->frameSeconds() + 0.5f);
    driver->RunFrames(frames);
  }
  // Reports the pending rewarded video's outcome to the screen that asked for it.
  void ReportRewarded(AdsManagement::RewardedVideoEvent event) {
    auto callback = std::move(pendingVideo);
    pendingVideo = nullptr;
    if (callback) callback(event);
  }

  GameConfig config;
  GameAssets assets;
  GameDatas datas;
  bool rewardedReady = true;
  bool interstitialReady = true;
  UIServices::RewardedVideoCallback pendingVideo;
  engine::Event<const std::string&, uint64_t> onCurrencyChange;
  engine::Event<bool> onRewardedVideoAvailabilityChange;
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<engine::TweenManager> tweens;
  Recorded recorded;

 private:
  void ConnectRecorders() { testsupport::RecordFeedbackInto(recorded); }

  engine::InputStage m_input;
  engine::Scene* scene_ = nullptr;
};

}  // namespace uitest
