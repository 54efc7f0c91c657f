/*
 * Drives the win screen as a chain of coroutines. OnEnable works out the reward and picks the
 * offer, ShowPanelCR reveals the parts in turn, ButtonRevealCR opens the choice, and a collect
 * coroutine credits the reward, counts down and leaves for the menu. Two flags hold the chain
 * together: m_collectStarted admits one choice and m_rewardCredited one payment, and OnEnable
 * clears both for the next win. Callbacks given to buttons, gauge, tweens and ads can outlast the
 * objects they use, so they hold a Ref and test it first.
 */
#include "ui/screens/win_panel.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/level/level.h"
#include "ui/meta/currency_counter.h"
#include "ui/meta/flying_currency.h"
#include "ui/meta/reward_gauge_multiplier.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/reflection_helper.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/main_panel.h"

#include <algorithm>
#include <cmath>

namespace Tolvek {

const engine::HookTable<WinPanel>& WinPanel::Hooks() {
  static const auto table = engine::HookTable<WinPanel>();
  return table;
}

void WinPanel::RemapReferences(const engine::CloneMap& map) {
  AUIPanel::RemapReferences(map);
  map.Remap(m_titleBanner);
  map.Remap(m_burstFx);
  map.Remap(m_modalImg);
  map.Remap(m_verticalLayoutMoveAndFade);
  for (auto& row : m_otherContainerDisplayArray) map.Remap(row);
  for (auto& row : m_counterDisplayArray) map.Remap(row);
  map.Remap(m_currencyGainCounterDisplay);
  map.Remap(m_itemUnlockGaugeMoveAndFade);
  map.Remap(m_btnContainerMove);
  // The list holds the addresses of the fields, so Remap changes the members themselves and not
  // copies of them.
  for (auto* button : {&m_normalCollectBtn, &m_RVMultiplyCollectBtn, &m_FakeRVMultiplyCollectBtn, &m_VIPCollectBtn,
                       &m_noThanksBtn}) {
    map.Remap(*button);
  }
  map.Remap(m_RVMultiplierManager);
  map.Remap(m_currencyBar);
}

// Unset or destroyed buttons are left out, so the result can be shorter than five and a position
// in it does not identify a button.
std::vector<PushButton*> WinPanel::AllButtons() const {
  std::vector<PushButton*> buttons;
  for (const auto* button : {&m_normalCollectBtn, &m_RVMultiplyCollectBtn, &m_FakeRVMultiplyCollectBtn,
                             &m_VIPCollectBtn, &m_noThanksBtn}) {
    if (PushButton* live = button->get()) buttons.push_back(live);
  }
  return buttons;
}

// Keeps the listener id together with a Ref to the button, so OnDestroy can unsubscribe and can
// skip a button that went first. A null button is ignored, which lets Awake pass optional
// references unchecked.
void WinPanel::Listen(PushButton* button, void (WinPanel::*handler)()) {
  if (!button) return;
  engine::Ref<WinPanel> self(this);
  const int id = button->onClick.AddListener([self, handler] {
    if (WinPanel* panel = self.get()) (panel->*handler)();
  });
  m_listeners.emplace_back(button, id);
}

// --- creation

void WinPanel::Awake() {
  AUIPanel::Awake();
  // Taken from the configuration once; NoThanksCollectCR waits on it while the gained counter runs
  // down.
  m_counterWFS = engine::WaitForSeconds{UIServices::Config().ui.WinPanelCounterGainTimer};
  if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) {
    engine::Ref<WinPanel> self(this);
    m_multiplierListener = gauge->onMultiplierUpdateAction.AddListener([self] {
      if (WinPanel* panel = self.get()) panel->OnMultiplierUpdate();
    });
  }
  if (PushButton* rv = m_RVMultiplyCollectBtn.get()) {
    engine::Ref<WinPanel> self(this);
    // This is a single slot and not a listener list: assigning replaces any earlier action, and
    // OnDestroy empties it with nullptr.
    rv->onInteractableChangeAction = [self](bool interactable) {
      if (WinPanel* panel = self.get()) panel->OnRVInteractableChange(interactable);
    };
  }
  Listen(m_normalCollectBtn.get(), &WinPanel::OnNormalCollect);
  Listen(m_RVMultiplyCollectBtn.get(), &WinPanel::OnRVMultiplyCollect);
  Listen(m_FakeRVMultiplyCollectBtn.get(), &WinPanel::OnFakeRVMultiplyCollect);
  Listen(m_VIPCollectBtn.get(), &WinPanel::OnVIPCollect);
  Listen(m_noThanksBtn.get(), &WinPanel::OnNoThanks);
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, awakeFunctions);
}

void WinPanel::OnDestroy() {
  for (auto& [button, id] : m_listeners) {
    if (PushButton* live = button.get()) live->onClick.RemoveListener(id);
  }
  m_listeners.clear();
  if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) gauge->onMultiplierUpdateAction.RemoveListener(m_multiplierListener);
  if (PushButton* rv = m_RVMultiplyCollectBtn.get()) rv->onInteractableChangeAction = nullptr;
  m_modalTweener.value.Kill();
}

void WinPanel::Init() { ReflectionHelper::CallReflectionFunctions(Hooks(), *this, onInitFunctions); }

// Read afresh at each call, so the answer turns false as soon as OnFakeRVMultiplyCollect records
// the use. ChooseOffer and ButtonRevealCR both rely on it to agree on which multiply button is
// offered.
bool WinPanel::FreeMultiplyAvailable() const {
  return !UIServices::Datas().fakeRVclaimMultiplierUsed() && UIServices::Config().application.enableFakeRV;
}

// --- enable

void WinPanel::OnEnable() {
  AUIPanel::OnEnable();
  ResetToHiddenValue();
  SetCanClick(true);
  // The same panel can be enabled for win after win. A m_rewardCredited left over from the last
  // one would make CreditOnce refuse this reward, and a leftover m_collectStarted would block
  // every choice.
  m_collectStarted = false;
  m_rewardCredited = false;
  m_pendingAmount = 0;
  m_hasCollectedRVReward = false;
  m_buttonsRevealed = false;
  m_videoPending = false;
  if (AUIManager* manager = UIManager(); manager && m_currencyBar) manager->ShowTopCanvas(m_currencyBar.get());
  if (ATitleBanner* banner = m_titleBanner.get()) {
    banner->SetLevelTxt("LEVEL " + std::to_string(UIServices::Datas().totalLevelDoneCount()));
  }
  if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) {
    // Gives the same answer as FreeMultiplyAvailable: the veil is forced off exactly while the
    // free multiply can still be used.
    gauge->SetForceBlackVeilInvisible(UIServices::Datas().fakeRVclaimMultiplierUsed()
                                          ? false
                                          : UIServices::Config().application.enableFakeRV);
  }

  m_collectedCurrency = 0;
  const bool gaugeEnabled = UIServices::Config().application.enableWinPanelUnlockItemGauge;
  // The order of the tests matters: with the setting off, the prepare step is not called at all.
  // ResetToHiddenValue has switched the gauge's node on from the setting alone, so the next line
  // corrects it once the prepare step has answered.
  m_unlockGaugeActive = gaugeEnabled && m_prepareUnlockGauge && m_prepareUnlockGauge();
  if (MoveAndFadeRectTransform* unlock = m_itemUnlockGaugeMoveAndFade.get()) unlock->node().SetActive(m_unlockGaugeActive);

  GameManager* game = GameManager::instance();
  const Level* level = game ? game->level() : nullptr;
  // The clamp comes before the cast, since a negative count turned unsigned would become a huge
  // reward. With a floor of 20, a level that gave 12 pays 20 and one that gave 35 pays 35; without
  // a level the floor is paid.
  const uint64_t collected = level ? static_cast<uint64_t>(std::max(level->softCurrencyCollected, 0)) : 0;
  const auto floor = static_cast<uint64_t>(std::max(UIServices::Config().meta.defaultLevelMainCurrencyGain, 0));
  m_collectedCurrency = std::max(collected, floor);
  const auto reward = static_cast<float>(m_collectedCurrency);
  for (PushButton* button : {m_normalCollectBtn.get(), m_RVMultiplyCollectBtn.get(), m_FakeRVMultiplyCollectBtn.get()}) {
    if (button) button->SetCounterValueInstant(reward);
  }
  if (PushButton* vip = m_VIPCollectBtn.get()) vip->SetCounterValueInstant(reward * static_cast<float>(kVipMultiplier));

  ChooseOffer();
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, onEnableFunctions);
}

// Starts from everything hidden and switches on one collect button. The plain-only and no-ads test
// comes first, so it also wins over a subscription. The no-thanks button stays hidden here;
// NoThanksDelayCR brings it in later.
void WinPanel::ChooseOffer() {
  for (PushButton* button : AllButtons()) button->node().SetActive(false);
  RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get();
  if (gauge) gauge->node().SetActive(false);
  if (m_showSimpleCollectOnly || !UIServices::IsAdsEnabled()) {
    if (PushButton* normal = m_normalCollectBtn.get()) normal->node().SetActive(true);
    return;
  }
  if (UIServices::Datas().subscribed()) {
    if (PushButton* vip = m_VIPCollectBtn.get()) vip->node().SetActive(true);
    return;
  }
  if (gauge) gauge->node().SetActive(true);
  if (FreeMultiplyAvailable()) {
    if (PushButton* free = m_FakeRVMultiplyCollectBtn.get()) free->node().SetActive(true);
  } else if (PushButton* rv = m_RVMultiplyCollectBtn.get()) {
    rv->node().SetActive(true);
  }
  if (gauge && m_RVMultiplyCollectBtn) gauge->OnRVMultiplyInteractableChange(m_RVMultiplyCollectBtn->isInteractable(), false);
}

// Covers the gap between a choice and its payment, such as the 0.2 seconds CollectCR may wait
// first. m_pendingAmount was set when the choice was made, so the amount is known even if the
// coroutine never gets to its credit step. Passing no button makes the coins start from the gained
// counter.
void WinPanel::OnDisable() {
  // A collect that began pays even when the panel goes before its credit step.
  if (m_collectStarted && !m_rewardCredited) CreditOnce(m_pendingAmount, nullptr);
  m_modalTweener.value.Kill();
  AUIPanel::OnDisable();
}

// --- hidden values

void WinPanel::ResetToHiddenValue() {
  AUIPanel::ResetToHiddenValue();
  if (ATitleBanner* banner = m_titleBanner.get()) banner->ResetToHiddenAnimation();
  // A backdrop fade still running would overwrite the colour set on the next line.
  m_modalTweener.value.Kill();
  if (engine::ui::Image* modal = m_modalImg.get()) modal->SetColor(m_modalColorOffOn[0]);
  if (MoveAndFadeRectTransform* buttons = m_btnContainerMove.get()) buttons->SetVisible(false, true);
  if (MoveAndFadeRectTransform* unlock = m_itemUnlockGaugeMoveAndFade.get()) {
    unlock->node().SetActive(UIServices::Config().application.enableWinPanelUnlockItemGauge);
    unlock->SetVisible(false, true);
  }
  if (MoveAndFadeRectTransform* column = m_verticalLayoutMoveAndFade.get()) column->SetVisible(false, true);
  for (auto& row : m_counterDisplayArray) {
    if (CurrencyCounter* counter = row.get()) {
      counter->SetVisible(false, true);
      // Back to zero, so that no number from an earlier win shows when the row appears again.
      counter->SetCurrencyInstant(0);
    }
  }
  for (auto& row : m_otherContainerDisplayArray) {
    if (MoveAndFadeRectTransform* mover = row.get()) mover->SetVisible(false, true);
  }
  if (CurrencyCounter* gained = m_currencyGainCounterDisplay.get()) {
    gained->SetVisible(false, true);
    gained->SetCurrencyInstant(0);
  }
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, resetToHiddenValueFunctions);
}

// --- show

engine::Routine WinPanel::ShowPanelCR(float delay, bool instant) {
  // Kept in a field because OnUnlockGaugeFinished and ButtonRevealCR run outside this coroutine
  // and need it too.
  m_showInstant = instant;
  if (AUIManager* manager = UIManager(); manager && m_currencyBar) manager->ShowTopCanvas(m_currencyBar.get());
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  if (UIServices::Config().ui.interstitialBeforeWinPanel) UIServices::ShowInterstitial(kInterstitialPlacement);

  if (engine::ui::Image* modal = m_modalImg.get()) {
    // The fade of an earlier show or hide must stop first, or two tweens would write the same
    // colour.
    m_modalTweener.value.Kill();
    engine::Ref<engine::ui::Image> ref(modal);
    m_modalTweener.value = engine::tween::To([ref] { return ref ? ref->color() : glm::vec4(0.0f); },
                                             [ref](glm::vec4 colour) {
                                               if (ref) ref->SetColor(colour);
                                             },
                                             m_modalColorOffOn[1], 1.0f)
                               .SetEase(engine::Ease::Linear)
                               .SetTarget(this);
  }
  if (ATitleBanner* banner = m_titleBanner.get()) banner->PlayShowAnimation(m_showInstant);
  if (!m_showInstant) co_await engine::WaitForSeconds{0.1f};
  if (engine::Node* burst = m_burstFx.get()) {
    // The node may still be active from the previous win; switching it off first makes the next
    // line a real activation.
    burst->SetActive(false);
    burst->SetActive(true);
  }

  if (!m_showInstant) co_await engine::WaitForSeconds{m_verticalLayoutMoveDelay};
  if (MoveAndFadeRectTransform* column = m_verticalLayoutMoveAndFade.get()) column->SetVisible(true, false);
  // This wait also runs in instant mode, as does the one after each counter row, so an instant
  // show still takes a little time.
  co_await engine::WaitForSeconds{m_verticalLayoutPostMoveDelay};

  if (!m_otherContainerDisplayArray.empty()) {
    if (!m_showInstant) co_await engine::WaitForSeconds{m_otherContainerDisplayShowDelay};
    for (auto& row : m_otherContainerDisplayArray) {
      if (MoveAndFadeRectTransform* mover = row.get()) mover->SetVisible(true, m_showInstant);
      if (!m_showInstant) co_await engine::WaitForSeconds{m_otherContainerDisplayFrq};
    }
  }
  if (!m_counterDisplayArray.empty()) {
    if (!m_showInstant) co_await engine::WaitForSeconds{m_counterDisplayShowDelay};
    for (auto& row : m_counterDisplayArray) {
      if (CurrencyCounter* counter = row.get()) counter->SetVisible(true, m_showInstant);
      co_await engine::WaitForSeconds{m_counterDisplayFrq};
    }
  }

  if (!m_showInstant) co_await engine::WaitForSeconds{m_currencyGainCounterShowDelay};
  if (CurrencyCounter* gained = m_currencyGainCounterDisplay.get()) {
    gained->SetVisible(true, m_showInstant);
    if (m_showInstant) {
      gained->SetCurrencyInstant(m_collectedCurrency);
    } else {
      gained->UpdateDisplay(m_collectedCurrency, "", "", m_currencyGainCounterUpdateDuration, "0");
    }
  }

  // Without a gauge the buttons follow at once. With one, the reveal hangs on the callback: an
  // m_animateUnlockGauge that never calls it leaves the player without buttons.
  if (!m_unlockGaugeActive) {
    StartButtonReveal();
  } else {
    if (!m_showInstant) co_await engine::WaitForSeconds{m_itemGaugeShowDelay};
    if (MoveAndFadeRectTransform* unlock = m_itemUnlockGaugeMoveAndFade.get()) unlock->SetVisible(true, false);
    if (!m_showInstant) co_await engine::WaitForSeconds{m_itemGaugeUpdateDelay};
    if (m_animateUnlockGauge) {
      engine::Ref<WinPanel> self(this);
      m_animateUnlockGauge([self](bool completed) {
        if (WinPanel* panel = self.get()) panel->OnUnlockGaugeFinished(completed);
      });
    } else {
      OnUnlockGaugeFinished(false);
    }
  }
  co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, showPanelFunctions, instant);
}

// The gauge can finish after the panel has closed, and then no reveal may start. The completed
// flag is ignored because the buttons come either way.
void WinPanel::OnUnlockGaugeFinished(bool) {
  if (!node().activeInHierarchy()) return;
  if (m_itemGaugeHideOnFinish) {
    if (MoveAndFadeRectTransform* unlock = m_itemUnlockGaugeMoveAndFade.get()) unlock->SetVisible(false, m_showInstant);
  }
  StartButtonReveal();
}

void WinPanel::StartButtonReveal() {
  // A second call replaces a reveal still waiting, so two never run side by side.
  m_buttonRevealCoroutine.Stop();
  m_buttonRevealCoroutine = StartCoroutine(ButtonRevealCR());
}

engine::Routine WinPanel::ButtonRevealCR() {
  if (!m_showInstant) co_await engine::WaitForSeconds{m_btnContainerShowDelay};
  SetCanClick(true);
  m_buttonsRevealed = true;
  if (MoveAndFadeRectTransform* buttons = m_btnContainerMove.get()) buttons->SetVisible(true, false);
  // The plain way out is held back while the free multiply is on offer, and it has no purpose
  // where ChooseOffer already gave the plain collect button.
  if (!FreeMultiplyAvailable() && !m_showSimpleCollectOnly && UIServices::IsAdsEnabled()) {
    m_noThanksCoroutine.Stop();
    m_noThanksCoroutine = StartCoroutine(NoThanksDelayCR());
  }
  // The cursor moves only when a multiply button is the offer; for the other buttons the gauge has
  // no say in the amount.
  if (Shown(m_RVMultiplyCollectBtn) || Shown(m_FakeRVMultiplyCollectBtn)) {
    if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) gauge->StartCursorLoop();
  }
}

// Counts frame by frame instead of using one long wait, so that time with clicks blocked is left
// out: a delay of 3 seconds with clicks blocked for 1 shows the button after 4. This also holds
// the countdown still once a collect has blocked clicks. A delay of zero shows the button without
// waiting a frame.
engine::Routine WinPanel::NoThanksDelayCR() {
  float left = UIServices::Config().ui.noThankBtnApparitionDelay;
  while (left > 0.0f) {
    co_await engine::NextFrame{};
    if (CanClick()) left -= engine::Time::Get().deltaTime;
  }
  if (PushButton* noThanks = m_noThanksBtn.get()) noThanks->node().SetActive(true);
}

// --- multiplier

uint64_t WinPanel::MultipliedReward() const {
  const RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get();
  const int multiplier = gauge ? std::max(gauge->currentMultiplier, 1) : 1;
  return m_collectedCurrency * static_cast<uint64_t>(multiplier);
}

void WinPanel::OnMultiplierUpdate() {
  const std::string text = std::to_string(MultipliedReward());
  if (PushButton* rv = m_RVMultiplyCollectBtn.get()) rv->SetValueText(text);
  if (PushButton* free = m_FakeRVMultiplyCollectBtn.get()) free->SetValueText(text);
}

void WinPanel::OnRVInteractableChange(bool interactable) {
  // While the free button is the offer, the video's availability must not change the gauge.
  if (Shown(m_FakeRVMultiplyCollectBtn)) return;
  if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) gauge->OnRVMultiplyInteractableChange(interactable, false);
}

// --- choices

void WinPanel::OnNormalCollect() {
  if (!CanClick()) return;
  StartCollect(m_collectedCurrency, m_normalCollectBtn.get(), false);
}

void WinPanel::OnVIPCollect() {
  if (!CanClick()) return;
  StartCollect(m_collectedCurrency * kVipMultiplier, m_VIPCollectBtn.get(), false);
}

// The gauge is stopped before MultipliedReward is read, so the amount comes from the multiplier
// held at the tap and not from a cursor still moving.
void WinPanel::OnFakeRVMultiplyCollect() {
  if (!CanClick()) return;
  if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) {
    gauge->StopLoopOnClick();
    gauge->alreadyClicked = true;
    gauge->SetForceBlackVeilInvisible(true);
  }
  m_hasCollectedRVReward = true;
  StartCollect(MultipliedReward(), m_FakeRVMultiplyCollectBtn.get(), true);
  UIServices::Datas().SetFakeRVclaimMultiplierUsed(true);
}

void WinPanel::OnRVMultiplyCollect() {
  // Clicks are not blocked while the video is being asked for, so m_videoPending is what turns
  // away a second tap.
  if (!CanClick() || m_videoPending || m_collectStarted) return;
  if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) {
    gauge->StopLoopOnClick();
    gauge->alreadyClicked = true;
    gauge->SetForceBlackVeilInvisible(true);
  }
  engine::Ref<WinPanel> self(this);
  // Set before the request because the answer may arrive inside the call. If it has,
  // OnRewardedVideo has already cleared the flag and the check after the call does not report a
  // second result; a request that did not start and gave no answer is treated as Failed.
  m_videoPending = true;
  const bool started = UIServices::ShowRewardedVideo(
      [self](AdsManagement::RewardedVideoEvent event) {
        if (WinPanel* panel = self.get()) panel->OnRewardedVideo(event);
      },
      kMultiplyPlacement);
  if (!started && m_videoPending) OnRewardedVideo(AdsManagement::RewardedVideoEvent::Failed);
}

// Payment hangs on Rewarded alone, whichever order the events come in: a Closed that follows it
// stops at the guard because the collect has started, and a Rewarded that follows Closed still
// pays.
void WinPanel::OnRewardedVideo(AdsManagement::RewardedVideoEvent event) {
  m_videoPending = false;
  // A late answer after the panel left (or after another collect) pays nothing more.
  if (!node().activeInHierarchy() || m_collectStarted) return;
  switch (event) {
    case AdsManagement::RewardedVideoEvent::Rewarded:
      m_hasCollectedRVReward = true;
      StartCollect(MultipliedReward(), m_RVMultiplyCollectBtn.get(), true);
      break;
    case AdsManagement::RewardedVideoEvent::Failed:
      if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) {
        // Nothing was paid, so the gauge is released and the player can choose again.
        gauge->alreadyClicked = false;
        gauge->SetForceBlackVeilInvisible(false);
      }
      SetCanClick(true);
      break;
    case AdsManagement::RewardedVideoEvent::Closed:
      break;
  }
}

// Sets the same state as StartCollect but runs a different coroutine, since here the gained
// counter runs down and not a button's number. m_pendingAmount must be set before the coroutine
// starts so that OnDisable can pay if the panel closes early.
void WinPanel::OnNoThanks() {
  if (!CanClick() || m_collectStarted) return;
  if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) gauge->PauseLoop();
  SetCanClick(false);
  m_collectStarted = true;
  m_pendingAmount = m_collectedCurrency;
  m_collectCoroutine = StartCoroutine(NoThanksCollectCR());
}

// --- collect

void WinPanel::StartCollect(uint64_t amount, PushButton* button, bool waitFirst) {
  if (m_collectStarted) return;
  SetCanClick(false);
  m_collectStarted = true;
  m_pendingAmount = amount;
  m_collectCoroutine = StartCoroutine(CollectCR(amount, engine::Ref<PushButton>(button), waitFirst));
}

void WinPanel::CreditOnce(uint64_t amount, PushButton* from) {
  if (m_rewardCredited) return;
  // Set before the early returns below, so a reward of zero or a missing main currency also counts
  // as settled and is not tried again.
  m_rewardCredited = true;
  if (amount == 0) return;
  const auto& currency = UIServices::Config().meta.mainCurrency;
  if (!currency) return;
  // The coins leave from the button (or the gained counter) and the bar counts them in.
  glm::vec2 start{0.0f};
  if (from) {
    start = glm::vec2(from->node().position());
  } else if (CurrencyCounter* gained = m_currencyGainCounterDisplay.get()) {
    start = glm::vec2(gained->node().position());
  }
  FlyCurrencyIntoBar(currency->name, amount, start, BarCredit::AlreadyCredited);
  UIServices::AddCurrency(currency->name, amount, FeedbackFlags::Haptic | FeedbackFlags::Sound);
}

// The reward is credited before the countdown, so the loop only animates the label and cutting it
// short costs the player nothing. With an amount of 100 and a timer of 1.5 seconds, the label
// reads 67 after half a second (100 * 1.0 / 1.5, rounded). A timer of zero skips the loop, so the
// division never meets it, and the label goes straight to 0.
engine::Routine WinPanel::CollectCR(uint64_t amount, engine::Ref<PushButton> button, bool waitFirst) {
  const float total = UIServices::Config().ui.WinPanelCounterGainTimer;
  float t = total;
  if (waitFirst) co_await engine::WaitForSeconds{0.2f};
  CreditOnce(amount, button.get());
  while (t > 0.0f) {
    co_await engine::NextFrame{};
    t -= engine::Time::Get().deltaTime;
    if (t <= 0.0f || total <= 0.0f) break;
    const double shown = std::nearbyint(static_cast<double>(amount) * t / total);
    if (PushButton* live = button.get()) live->SetValueText(std::to_string(static_cast<uint64_t>(shown)));
  }
  if (PushButton* live = button.get()) live->SetValueText("0");
  co_await engine::WaitForSeconds{0.6f};
  GoToNextScreen();
}

// Waits as long as the gained counter takes to run down to zero, then 0.6 seconds more. With a
// timer of 1.5 seconds the player leaves 2.3 seconds after the tap.
engine::Routine WinPanel::NoThanksCollectCR() {
  co_await engine::WaitForSeconds{0.2f};
  CreditOnce(m_collectedCurrency, nullptr);
  if (CurrencyCounter* gained = m_currencyGainCounterDisplay.get()) {
    gained->UpdateDisplay(static_cast<uint64_t>(0), "", "", UIServices::Config().ui.WinPanelCounterGainTimer, "0");
  }
  co_await m_counterWFS;
  co_await engine::WaitForSeconds{0.6f};
  GoToNextScreen();
}

void WinPanel::GoToNextScreen() {
  // The counterpart of the request in ShowPanelCR: the same setting decides whether the
  // interstitial is asked for before the panel or on leaving it, so a win does not ask at both
  // ends.
  if (!UIServices::Config().ui.interstitialBeforeWinPanel) UIServices::ShowInterstitial(kInterstitialPlacement);
  AUIManager* manager = UIManager();
  if (!manager) return;
  // The callback captures nothing and looks the game manager up when it runs, so it does not
  // depend on this panel still existing.
  manager->OpenPanelWithFade<MainPanel>([] {
    if (GameManager* game = GameManager::instance()) game->SetTargetLevelAndLoadLevel();
  });
}

// --- hide

engine::Routine WinPanel::HidePanelCR(float delay, bool instant) {
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get()) {
    gauge->PauseLoop();
    gauge->StopAllCoroutines();
  }
  if (!instant) {
    if (engine::ui::Image* modal = m_modalImg.get()) {
      // A quick exit can catch the one-second show fade unfinished. The new fade starts from the
      // colour reached so far, so the backdrop does not jump.
      m_modalTweener.value.Kill();
      engine::Ref<engine::ui::Image> ref(modal);
      m_modalTweener.value = engine::tween::To([ref] { return ref ? ref->color() : glm::vec4(0.0f); },
                                               [ref](glm::vec4 colour) {
                                                 if (ref) ref->SetColor(colour);
                                               },
                                               m_modalColorOffOn[0], 0.5f)
                                 .SetEase(engine::Ease::Linear)
                                 .SetTarget(this);
    }
    if (ATitleBanner* banner = m_titleBanner.get()) banner->PlayHideAnimation(false);
    if (MoveAndFadeRectTransform* buttons = m_btnContainerMove.get()) buttons->SetVisible(false, false);
    co_await m_hideDurationWFS;
  }
  co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, hidePanelFunctions, instant);
  // Comes last, after the hide animations and the hook coroutines have ended, so the hide is not
  // reported finished while they still run.
  OnHideFinished();
}

}  // namespace Tolvek
