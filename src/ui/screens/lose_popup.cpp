/*
 * Runs one loss from opening to exit. Init clears the previous showing's state and switches on the
 * buttons that fit the player, while the show routine animates the pieces in. A choice, made
 * directly or through a rewarded video, only raises a flag and asks for a close; HidePopupCR later
 * reads the flags and does the real work. It either revives in place or hands over to the menu
 * fade, whose callback ends the popup and loads the level. Init must therefore run before each
 * showing's choices.
 */
#include "ui/screens/lose_popup.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/flow/game_manager.h"
#include "platform/scene/node.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/push_button.h"
#include "ui/framework/reflection_helper.h"
#include "ui/framework/ui_look.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_panel.h"
#include "ui/screens/main_panel.h"

namespace Tolvek {

namespace {

// The backdrop's opacity while shown.
constexpr float kBackdropAlpha = 0.72f;

}  // namespace

const engine::HookTable<LosePopup>& LosePopup::Hooks() {
  static const auto table = engine::HookTable<LosePopup>();
  return table;
}

// Each scene reference held by this class needs a line here, or a cloned popup would not have it
// remapped. The listener list is left out because Awake fills it.
void LosePopup::RemapReferences(const engine::CloneMap& map) {
  AClosablePopup::RemapReferences(map);
  map.Remap(m_titleBanner);
  map.Remap(m_btnContainerMove);
  for (auto* button : {&m_retryRVBtn, &m_retryFakeRVBtn, &m_retryVIPBtn, &m_reviveRVBtn, &m_reviveFakeRVBtn,
                       &m_reviveVIPBtn, &m_skipRVBtn, &m_skipFakeRVBtn, &m_skipVIPBtn, &m_noThanksBtn, &m_nextBtn}) {
    map.Remap(*button);
  }
  map.Remap(m_backdrop);
  map.Remap(m_card);
}

// Empty references are skipped, so the list can be shorter than the field list and an index does
// not identify a button.
std::vector<PushButton*> LosePopup::AllButtons() const {
  std::vector<PushButton*> buttons;
  for (const auto* button : {&m_retryRVBtn, &m_retryFakeRVBtn, &m_retryVIPBtn, &m_reviveRVBtn, &m_reviveFakeRVBtn,
                             &m_reviveVIPBtn, &m_skipRVBtn, &m_skipFakeRVBtn, &m_skipVIPBtn, &m_noThanksBtn, &m_nextBtn}) {
    if (PushButton* live = button->get()) buttons.push_back(live);
  }
  return buttons;
}

// A missing button is skipped, so a layout may leave some out. The callback holds a Ref instead of
// a bare `this`, so a click that outlives the popup does nothing.
void LosePopup::Listen(PushButton* button, void (LosePopup::*handler)()) {
  if (!button) return;
  engine::Ref<LosePopup> self(this);
  const int id = button->onClick.AddListener([self, handler] {
    if (LosePopup* popup = self.get()) (popup->*handler)();
  });
  m_listeners.emplace_back(button, id);
}

void LosePopup::Awake() {
  AClosablePopup::Awake();
  // Read once here, replacing the field's 3.5 s default; a setting changed later does not reach
  // this popup.
  m_noThxDelayWFS = engine::WaitForSeconds{UIServices::Config().ui.noThankBtnApparitionDelay};
  // Shares the no-thanks handler: it closes with neither choice flag raised.
  Listen(m_nextBtn.get(), &LosePopup::OnNoThanks);
  Listen(m_retryRVBtn.get(), &LosePopup::OnVideoSecondChance);
  Listen(m_reviveRVBtn.get(), &LosePopup::OnVideoSecondChance);
  // Free and subscriber buttons need no video, so retry and revive share one handler; HidePopupCR
  // tells the two modes apart through m_useReviveNotRetry.
  for (PushButton* direct : {m_retryFakeRVBtn.get(), m_retryVIPBtn.get(), m_reviveFakeRVBtn.get(), m_reviveVIPBtn.get()}) {
    Listen(direct, &LosePopup::OnDirectSecondChance);
  }
  Listen(m_skipRVBtn.get(), &LosePopup::OnVideoSkip);
  Listen(m_skipFakeRVBtn.get(), &LosePopup::OnDirectSkip);
  Listen(m_skipVIPBtn.get(), &LosePopup::OnDirectSkip);
  Listen(m_noThanksBtn.get(), &LosePopup::OnNoThanks);
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, awakeFunctions);
}

void LosePopup::OnDestroy() {
  AClosablePopup::OnDestroy();
  for (auto& [button, id] : m_listeners) {
    // A button may be destroyed before the popup, so each reference is checked before its listener
    // is removed.
    if (PushButton* live = button.get()) live->onClick.RemoveListener(id);
  }
  m_listeners.clear();
}

void LosePopup::ResetToHiddenValue() {
  if (auto* row = m_btnContainerMove.get()) row->SetVisible(false, true);
  if (auto* banner = m_titleBanner.get()) banner->ResetToHiddenAnimation();
  if (auto* backdrop = m_backdrop.get()) {
    // Running tweens go first, or a fade left from an earlier showing would overwrite the alpha
    // set below.
    engine::tween::KillTweensOf(backdrop);
    glm::vec4 color = backdrop->color();
    color.a = 0.0f;
    backdrop->SetColor(color);
  }
  if (engine::Node* card = m_card.get()) {
    engine::tween::KillTweensOf(card);
    card->SetLocalScale(glm::vec3(0.0f));
  }
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, resetToHiddenValueFunctions);
}

void LosePopup::Init(bool showSkipBtnInRV) {
  ResetToHiddenValue();
  SetCanClick(true);
  m_retryOrReviveValidated = false;
  m_skipValidated = false;
  m_leavingThroughMenu = false;
  // While this is false OnVideoResult ignores answers, so a late one from an earlier showing
  // cannot choose here.
  m_videoPending = false;
  // A delay left running would reveal the no-thanks button too early in this showing.
  StopCoroutine(m_noThanksCoroutine);

  GameDatas& datas = gameData();
  // The level being played is one past those done: with 4 done the banner reads "LEVEL 5".
  if (auto* banner = m_titleBanner.get()) banner->SetLevelTxt("LEVEL " + std::to_string(datas.totalLevelDoneCount() + 1));

  for (PushButton* button : AllButtons()) button->node().SetActive(false);
  auto show = [](const engine::Ref<PushButton>& button) {
    if (PushButton* live = button.get()) live->node().SetActive(true);
  };

  const auto& application = UIServices::Config().application;
  // Tested before the subscription, so with ads off a subscriber also gets just the next button.
  if (m_showOnlyNextBtn || !application.enableAds) {
    show(m_nextBtn);
  } else if (datas.subscribed()) {
    // Skip wins over revive, and revive over retry. Subscribers see no-thanks at once, without the
    // delay.
    show(showSkipBtnInRV ? m_skipVIPBtn : m_useReviveNotRetry ? m_reviveVIPBtn : m_retryVIPBtn);
    show(m_noThanksBtn);
  } else {
    m_noThanksCoroutine = StartCoroutine(NoThanksDelayCR());
    // With enableFakeRV on and the free chance unused, the free button shows; once it is used, or
    // with the setting off, the video button takes its place.
    const bool freeChance = !datas.fakeRVRetryUsed() && application.enableFakeRV;
    if (showSkipBtnInRV) {
      show(freeChance ? m_skipFakeRVBtn : m_skipRVBtn);
    } else if (m_useReviveNotRetry) {
      show(freeChance ? m_reviveFakeRVBtn : m_reviveRVBtn);
    } else {
      show(freeChance ? m_retryFakeRVBtn : m_retryRVBtn);
    }
  }
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, initFunctions);
}

engine::Routine LosePopup::NoThanksDelayCR() {
  co_await m_noThxDelayWFS;
  if (PushButton* button = m_noThanksBtn.get()) button->node().SetActive(true);
}

engine::Routine LosePopup::ShowPopupCR(float delay, bool instant) {
  // The opener calls Init right after opening: the show starts once Init has reset the popup.
  if (delay != 0.0f) {
    co_await engine::WaitForSeconds{delay};
  } else {
    co_await engine::NextFrame{};
  }
  if (auto* backdrop = m_backdrop.get()) {
    if (instant) {
      glm::vec4 color = backdrop->color();
      color.a = kBackdropAlpha;
      backdrop->SetColor(color);
    } else {
      look::FadeGraphic(*backdrop, kBackdropAlpha, m_showDuration, this);
    }
  }
  if (engine::Node* card = m_card.get()) {
    engine::tween::KillTweensOf(card);
    if (instant) {
      card->SetLocalScale(glm::vec3(1.0f));
    } else {
      // Starts 0.15 s after the backdrop's fade, and grows from the zero scale left by
      // ResetToHiddenValue.
      engine::tween::Scale(card, 1.0f, m_showDuration).SetEase(engine::Ease::OutBack).SetDelay(0.15f);
    }
  }
  if (auto* banner = m_titleBanner.get()) banner->PlayShowAnimation(instant);
  // Awaited before the button row appears, so a slow hook also delays the choices.
  co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, showPanelFunctions, instant);
  if (instant) {
    if (auto* row = m_btnContainerMove.get()) row->SetVisible(true, true);
  } else {
    co_await m_showDurationWFS;
    if (auto* row = m_btnContainerMove.get()) row->SetVisible(true, false);
  }
}

// --- choices

void LosePopup::OnVideoSecondChance() {
  if (!CanClick()) return;
  AskForVideo(kRetryPlacement, false);
}

void LosePopup::OnVideoSkip() {
  if (!CanClick()) return;
  AskForVideo(kSkipPlacement, true);
}

void LosePopup::AskForVideo(const char* placement, bool skip) {
  engine::Ref<LosePopup> self(this);
  // Raised before the request, because OnVideoResult drops any answer that finds it false.
  m_videoPending = true;
  const bool started = UIServices::ShowRewardedVideo(
      [self, skip](AdsManagement::RewardedVideoEvent event) {
        if (LosePopup* popup = self.get()) popup->OnVideoResult(event, skip);
      },
      placement);
  if (started) {
    SetCanClick(false);
  } else {
    // No video started, so no answer is expected; clicks were never blocked and the choices stay
    // usable.
    m_videoPending = false;
  }
}

// The first answer clears the pending flag, so one request can lead to one choice at most, even if
// several events arrive.
void LosePopup::OnVideoResult(AdsManagement::RewardedVideoEvent event, bool skip) {
  if (!m_videoPending) return;
  m_videoPending = false;
  using AdsManagement::RewardedVideoEvent;
  if (event == RewardedVideoEvent::Rewarded) {
    Choose(skip);
    return;
  }
  // A failed video, or one closed before its reward, leaves every choice available again
  // (unless the popup is already on its way out).
  if (!m_retryOrReviveValidated && !m_skipValidated && !isHiding() && !m_leavingThroughMenu) SetCanClick(true);
}

void LosePopup::OnDirectSecondChance() {
  if (!CanClick()) return;
  Choose(false);
}

void LosePopup::OnDirectSkip() {
  if (!CanClick()) return;
  Choose(true);
}

void LosePopup::CloseAndRetryOrReviveLevel() { Choose(false); }
void LosePopup::CloseAndSkipLevel() { Choose(true); }

// Raises one flag for HidePopupCR to consume after the close delay. Once the menu fade has begun
// that routine returns early, so a flag raised then would stay unread; hence the guard.
void LosePopup::Choose(bool skip) {
  if (m_leavingThroughMenu) return;
  SetCanClick(false);
  (skip ? m_skipValidated : m_retryOrReviveValidated) = true;
  Close(kChoiceCloseDelay, false);
}

// Raises no flag, so the hide counts no level, spends no free chance and goes straight to the menu
// fade.
void LosePopup::OnNoThanks() {
  if (m_leavingThroughMenu) return;
  SetCanClick(false);
  Close(kNoThanksCloseDelay, false);
}

// --- hide

engine::Routine LosePopup::HidePopupCR(float delay, bool instant) {
  // The fade to the menu is under way: it ends the popup itself.
  if (m_leavingThroughMenu) co_return;
  // Repeated here because the close button and the back key arrive without passing through Choose
  // or OnNoThanks.
  SetCanClick(false);
  StopCoroutine(m_noThanksCoroutine);
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};

  GameManager* game = GameManager::instance();
  if (m_skipValidated) {
    // Cleared before counting, so a second run of the hide cannot count the same skip twice. The
    // save is requested after the count so that it includes it.
    m_skipValidated = false;
    if (game) game->IncreaseLevelDoneCount();
    UIServices::RequestSave();
  }
  co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, hidePanelFunctions, instant);

  if (m_retryOrReviveValidated) {
    m_retryOrReviveValidated = false;
    // Any second chance, a paid one too, uses up the free one.
    gameData().SetFakeRVRetryUsed(true);
    UIServices::RequestSave();
    // Only revive finishes inside this block; retry falls through to the menu fade, which reloads
    // the level.
    if (m_useReviveNotRetry) {
      if (auto* banner = m_titleBanner.get()) banner->PlayHideAnimation(false);
      // The banner gets a 0.25 s head start before the row, backdrop and card leave.
      co_await engine::WaitForSeconds{0.25f};
      if (auto* row = m_btnContainerMove.get()) row->SetVisible(false, false);
      if (auto* backdrop = m_backdrop.get()) look::FadeGraphic(*backdrop, 0.0f, m_hideDuration, this);
      if (engine::Node* card = m_card.get()) {
        engine::tween::KillTweensOf(card);
        engine::tween::Scale(card, 0.0f, m_hideDuration).SetEase(engine::Ease::InBack);
      }
      AUIManager* manager = UIManager();
      if (GamePanel* hud = manager ? manager->GetPanel<GamePanel>() : nullptr) {
        // The HUD's own Revive is preferred; the game manager is called directly only when no
        // GamePanel is found. Play resumes while the popup is still animating out.
        hud->Revive();
      } else if (game) {
        game->Revive();
      }
      // Lets the fade and the shrink play out before the popup is ended.
      co_await m_hideDurationWFS;
      OnHideFinished();
      co_return;
    }
  }
  FadeToMainMenuAndLoadLevel();
}

void LosePopup::FadeToMainMenuAndLoadLevel() {
  if (m_leavingThroughMenu) return;
  AUIManager* manager = UIManager();
  if (!manager) {
    // Without a manager there is no fade to wait for, so the popup ends at once.
    OnHideFinished();
    return;
  }
  // Set before the panel opens, so a hide started by that change returns at once instead of
  // running the exit twice.
  m_leavingThroughMenu = true;
  engine::Ref<LosePopup> self(this);
  manager->OpenPanelWithFade<MainPanel>([self] {
    if (LosePopup* popup = self.get()) {
      popup->m_leavingThroughMenu = false;
      popup->OnHideFinished();
    }
    // Kept outside the popup check: the level loads even if the popup was destroyed during the
    // fade.
    if (GameManager* game = GameManager::instance()) game->SetTargetLevelAndLoadLevel();
  });
}

}  // namespace Tolvek
