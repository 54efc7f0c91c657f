// The popup shown when a level is lost. It offers one second chance: retry the level (reload it)
// or, in revive mode, revive in place (go on with the building as it stands), and in its skip
// variant skip the level. Each chance is paid by a rewarded video, given once for free to every
// player while the application's `enableFakeRV` is on (the player data's `fakeRVRetryUsed` then
// records it), or given without a video to subscribers. A no-thanks button shows after the UI
// setting `noThankBtnApparitionDelay` and goes back to the menu over the same level; without ads
// the next button is the only choice and does the same.
//
// Flow per loss: the HUD opens it and calls Init(false); the show slides the banner and buttons
// in; one choice closes it (0.3 s after a second chance or skip, 0.2 s after no thanks, at once by
// the close button or the back key, which choose nothing); the hide counts a skip as a done level,
// records that a second chance was used, then either revives through the HUD (revive mode) or
// fades to the menu, ending the popup and loading the target level under the cover.
#pragma once

#include "platform/canvas/image.h"
#include "platform/routine/routine.h"
#include "platform/scene/hook_table.h"
#include "services/ads/a_ads_agent.h"
#include "ui/framework/a_ui_popup.h"
#include "ui/framework/move_and_fade_rect_transform.h"
#include "ui/framework/title_banner.h"

#include <string>
#include <vector>

namespace Tolvek {

class LosePopup : public engine::ComponentBase<LosePopup, AClosablePopup> {
 public:
  static constexpr const char* kRetryPlacement = "RV_LosePopUp_Retry";
  static constexpr const char* kSkipPlacement = "RV_LosePopUp_Skip";
  static constexpr float kChoiceCloseDelay = 0.3f;
  static constexpr float kNoThanksCloseDelay = 0.2f;

  // --- scene data
  std::vector<std::string> awakeFunctions;
  std::vector<std::string> hidePanelFunctions;
  std::vector<std::string> showPanelFunctions;
  std::vector<std::string> resetToHiddenValueFunctions;
  std::vector<std::string> initFunctions;
  engine::Ref<ATitleBanner> m_titleBanner;
  engine::Ref<MoveAndFadeRectTransform> m_btnContainerMove;
  engine::Ref<PushButton> m_retryRVBtn;
  engine::Ref<PushButton> m_retryFakeRVBtn;
  engine::Ref<PushButton> m_retryVIPBtn;
  bool m_useReviveNotRetry = false;
  engine::Ref<PushButton> m_reviveRVBtn;
  engine::Ref<PushButton> m_reviveFakeRVBtn;
  engine::Ref<PushButton> m_reviveVIPBtn;
  engine::Ref<PushButton> m_skipRVBtn;
  engine::Ref<PushButton> m_skipFakeRVBtn;
  engine::Ref<PushButton> m_skipVIPBtn;
  engine::Ref<PushButton> m_noThanksBtn;
  engine::Ref<PushButton> m_nextBtn;
  bool m_showOnlyNextBtn = false;
  // The dim backdrop and the message card, faded and scaled in with the show.
  engine::Ref<engine::ui::Image> m_backdrop;
  engine::Ref<engine::Node> m_card;

  // Prepares the popup for one loss (the HUD calls it right after opening it).
  void Init(bool showSkipBtnInRV);
  // The direct second chance and skip, without the click check.
  void CloseAndRetryOrReviveLevel();
  void CloseAndSkipLevel();
  // Back to the menu: under the cover the popup ends and the target level is loaded.
  void FadeToMainMenuAndLoadLevel();

  // State, for tests and tools.
  bool retryOrReviveValidated() const { return m_retryOrReviveValidated; }
  bool skipValidated() const { return m_skipValidated; }
  bool noThanksDelayRunning() const { return m_noThanksCoroutine.IsRunning(); }
  bool leavingThroughMenu() const { return m_leavingThroughMenu; }
  // The eleven choice buttons, in field order.
  std::vector<PushButton*> AllButtons() const;

  static const engine::HookTable<LosePopup>& Hooks();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  engine::Routine ShowPopupCR(float delay, bool instant) override;
  engine::Routine HidePopupCR(float delay, bool instant) override;

 private:
  void OnVideoSecondChance();
  void OnDirectSecondChance();
  void OnVideoSkip();
  void OnDirectSkip();
  void OnNoThanks();
  // Asks for a video; a reward chooses (skip or second chance) and closes.
  void AskForVideo(const char* placement, bool skip);
  void OnVideoResult(AdsManagement::RewardedVideoEvent event, bool skip);
  void Choose(bool skip);
  engine::Routine NoThanksDelayCR();
  void Listen(PushButton* button, void (LosePopup::*handler)());

  bool m_retryOrReviveValidated = false;
  bool m_skipValidated = false;
  // Set once the hide has started the fade to the menu: later closes change nothing.
  bool m_leavingThroughMenu = false;
  // A video was asked for in this showing and has not answered yet.
  bool m_videoPending = false;
  engine::WaitForSeconds m_noThxDelayWFS{3.5f};
  engine::RoutineHandle m_noThanksCoroutine;
  std::vector<std::pair<engine::Ref<PushButton>, int>> m_listeners;
};

}  // namespace Tolvek
