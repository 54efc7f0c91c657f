/*
 * Brackets each full-screen advertisement: the gate is asked, BeginAd freezes the game, and the
 * agent's report leads to EndAd, which lets it run again. The agent's callbacks hold a Ref to the
 * manager instead of a bare pointer, because the scene can be destroyed while the ad is still up.
 * Awake and OnDestroy keep the application's current manager in step with the life of the scene.
 */
#include "app/scene_managers/a_scene_manager.h"

#include "app/application_manager.h"
#include "app/scene_managers/ad_gating.h"
#include "audio/feedback.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"
#include "ui/framework/a_ui_manager.h"

namespace Tolvek {

namespace {
constexpr const char* kLoadingAdText = "Loading ad";
}

// A copy still refers to the source's UI manager until RemapReferences moves it to the cloned one.
// A rewarded callback that is waiting stays with the source.
ASceneManager::ASceneManager(const ASceneManager& other) : engine::Component(other), m_UIManager(other.m_UIManager) {}

void ASceneManager::SetUIManager(AUIManager* manager) { m_UIManager = manager; }

void ASceneManager::RemapReferences(const engine::CloneMap& map) { map.Remap(m_UIManager); }

void ASceneManager::Awake() {
  if (!ApplicationManager::isInitialized()) {
    ApplicationManager::LoadScene(SceneId::InitScene);
    return;
  }
  ApplicationManager::SetCurrentSceneManager(this);
  // The UI manager has to be set before this runs: SetUIManager only stores the reference and does
  // not repeat this hand-over.
  if (AUIManager* ui = m_UIManager.get()) ui->SetSceneManager(this);
}

void ASceneManager::OnDestroy() {
  // The application must never hold a manager whose scene is gone.
  if (ApplicationManager::currentSceneManager() == this) ApplicationManager::SetCurrentSceneManager(nullptr);
}

void ASceneManager::BeginAd() {
  if (AUIManager* ui = UI()) ui->OpenProcessingPopup(kLoadingAdText);
  engine::Time::Get().timeScale = 0.0f;
  Feedback::PauseAllSounds();
}

// Time and sound are restored even when the scene went away meanwhile: the game must not stay
// frozen.
void ASceneManager::EndAd(const engine::Ref<ASceneManager>& manager) {
  if (manager) {
    if (AUIManager* ui = manager->UI()) ui->CloseProcessingPopup();
  }
  engine::Time::Get().timeScale = 1.0f;
  Feedback::PlayAllSounds();
}

bool ASceneManager::ShowInterstitial(const std::string& placement) {
  // Passing the gate also proves that an agent exists, so it is used below without a null check.
  if (!AdGating::CanWatchInterstitial(placement)) return false;
  BeginAd();
  engine::Ref<ASceneManager> self(this);
  ApplicationManager::adsAgent()->ShowInterstitial([self](AdsManagement::InterstitialEvent) { EndAd(self); },
                                                   placement);
  return true;
}

bool ASceneManager::ShowRewardedVideo(RewardedVideoCallback callback, const std::string& placement) {
  // Stored before the agent is called, so that an event reported from inside ShowRewardedVideo
  // already finds its callback.
  m_rewardedAdCallback.Set(std::move(callback));
  if (!AdGating::CanWatchRewardedVideo(placement)) return false;
  BeginAd();
  engine::Ref<ASceneManager> self(this);
  ApplicationManager::adsAgent()->ShowRewardedVideo(
      [self](AdsManagement::RewardedVideoEvent event) {
        // The pause ends first, so the callback runs with game time and sound already restored.
        EndAd(self);
        if (self) self->m_rewardedAdCallback.Invoke(event);
      },
      placement);
  return true;
}

void ASceneManager::ShowBanner() {
  if (!AdGating::ShouldShowBannerAd()) return;
  if (AdsManagement::AAdsAgent* agent = ApplicationManager::adsAgent()) agent->ShowBanner();
}

void ASceneManager::HideBanner() {
  if (AdsManagement::AAdsAgent* agent = ApplicationManager::adsAgent()) agent->HideBanner();
}

void ASceneManager::CloseActivePopup(bool force) {
  if (AUIManager* ui = UI()) ui->CloseActivePopup(force);
}

void ASceneManager::SetSceneReady() { onSceneReady.Raise(); }

}  // namespace Tolvek
