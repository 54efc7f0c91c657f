// The end-of-level screen of a won level. Its show is a timed reveal (backdrop, title banner with
// the level number, the main column sliding in, the gained-currency counter counting up to the
// level's reward, the unlock gauge when there is one, then the button row), then it offers one way
// to collect the reward (the level's soft currency, at least the configured
// `defaultLevelMainCurrencyGain`):
//   - normalCollectBtn: the reward (the only offer without ads, or in plain-collect-only mode);
//   - VIPCollectBtn: five times the reward, for subscribers;
//   - RVMultiplyCollectBtn: the reward times the multiplier gauge's zone, after a rewarded video;
//   - FakeRVMultiplyCollectBtn: the same once for free, in place of the video button, while the
//     player has not used it and the application's `enableFakeRV` is on;
//   - noThanksBtn: after the UI setting `noThankBtnApparitionDelay` (game time, counted only while
//     the panel can be clicked) once the free multiply is used or off, with ads: the plain reward.
// Collecting credits the whole amount to the wallet at once (exactly once per win: a second press,
// a closed panel or a late video answer never pays again), flies the coins into the currency bar
// (which counts them in as they land), counts the button's number down, asks for the "I_end_game"
// interstitial and fades back to the menu while the next level is built. The back key never
// leaves it. The HUD opens it and calls Init.
//
// The unlock gauge's place: `m_itemUnlockGaugeMoveAndFade` (the node "ItemUnlockGauge" in the main
// column) and the two steps `m_prepareUnlockGauge` / `m_animateUnlockGauge`, which the panel's
// builder fills with the gauge toward the next item of the win panel's list; without them (or
// with no item left) the buttons follow the gained counter.
#pragma once

#include "platform/canvas/image.h"
#include "platform/routine/routine.h"
#include "platform/scene/hook_table.h"
#include "platform/tween/tween.h"
#include "services/ads/a_ads_agent.h"
#include "ui/framework/a_ui_panel.h"
#include "ui/framework/a_ui_top_canvas.h"
#include "ui/framework/move_and_fade_rect_transform.h"
#include "ui/framework/push_button.h"
#include "ui/framework/title_banner.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tolvek {

class CurrencyCounter;
class RewardGaugeMultiplier;

class WinPanel : public engine::ComponentBase<WinPanel, AUIPanel> {
 public:
  static constexpr const char* kInterstitialPlacement = "I_end_game";
  static constexpr const char* kMultiplyPlacement = "RV_WinPanel_GaugeMultiplyReward";
  static constexpr uint64_t kVipMultiplier = 5;

  // --- scene data
  std::vector<std::string> awakeFunctions;
  std::vector<std::string> hidePanelFunctions;
  std::vector<std::string> showPanelFunctions;
  std::vector<std::string> resetToHiddenValueFunctions;
  std::vector<std::string> onEnableFunctions;
  std::vector<std::string> onInitFunctions;
  engine::Ref<ATitleBanner> m_titleBanner;
  engine::Ref<engine::Node> m_burstFx;  // restarted by the reveal (any node with looping tweens)
  engine::Ref<engine::ui::Image> m_modalImg;
  std::array<glm::vec4, 2> m_modalColorOffOn{glm::vec4(0.04f, 0.06f, 0.19f, 0.0f), glm::vec4(0.04f, 0.06f, 0.19f, 0.6f)};
  engine::Ref<MoveAndFadeRectTransform> m_verticalLayoutMoveAndFade;
  float m_verticalLayoutMoveDelay = 0.3f;
  float m_verticalLayoutPostMoveDelay = 0.5f;
  std::vector<engine::Ref<MoveAndFadeRectTransform>> m_otherContainerDisplayArray;
  float m_otherContainerDisplayShowDelay = 0.5f;
  float m_otherContainerDisplayFrq = 0.15f;
  std::vector<engine::Ref<CurrencyCounter>> m_counterDisplayArray;
  float m_counterDisplayShowDelay = 0.5f;
  float m_counterDisplayFrq = 0.15f;
  engine::Ref<CurrencyCounter> m_currencyGainCounterDisplay;
  float m_currencyGainCounterShowDelay = 0.5f;
  float m_currencyGainCounterUpdateDuration = 0.3f;
  engine::Ref<MoveAndFadeRectTransform> m_itemUnlockGaugeMoveAndFade;
  bool m_useWinPanelUnlockList = true;
  float m_itemGaugeShowDelay = 2.0f;
  float m_itemGaugeUpdateDelay = 2.0f;
  bool m_itemGaugeHideOnFinish = true;
  float m_btnContainerShowDelay = 1.5f;
  engine::Ref<MoveAndFadeRectTransform> m_btnContainerMove;
  bool m_showSimpleCollectOnly = false;
  engine::Ref<PushButton> m_normalCollectBtn;
  engine::Ref<PushButton> m_RVMultiplyCollectBtn;
  engine::Ref<PushButton> m_FakeRVMultiplyCollectBtn;
  engine::Ref<PushButton> m_VIPCollectBtn;
  engine::Ref<PushButton> m_noThanksBtn;
  engine::Ref<RewardGaugeMultiplier> m_RVMultiplierManager;
  engine::Ref<AUITopCanvas> m_currencyBar;

  // The unlock gauge (filled by the unlockable content). Prepare: chooses the gauge's reward,
  // sets the gauge at once to its current value and answers whether it shows this time.
  // Animate: fills it and calls `finished(completed)` when its animation ends.
  std::function<bool()> m_prepareUnlockGauge;
  std::function<void(std::function<void(bool completed)> finished)> m_animateUnlockGauge;

  // Runs `onInitFunctions`; the HUD calls it right after opening the panel.
  void Init();
  bool OnBackAction() override { return false; }

  // State, for tests and tools.
  uint64_t collectedCurrency() const { return m_collectedCurrency; }
  bool hasCollected() const { return m_rewardCredited; }
  // What the collect under way pays (0 before a choice).
  uint64_t collectingAmount() const { return m_collectStarted ? m_pendingAmount : 0; }
  bool hasCollectedRVReward() const { return m_hasCollectedRVReward; }
  bool noThanksDelayRunning() const { return m_noThanksCoroutine.IsRunning(); }
  bool buttonsRevealed() const { return m_buttonsRevealed; }
  // The five choice buttons, in field order.
  std::vector<PushButton*> AllButtons() const;

  static const engine::HookTable<WinPanel>& Hooks();
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  engine::Routine ShowPanelCR(float delay, bool instant) override;
  engine::Routine HidePanelCR(float delay, bool instant) override;

 private:
  void ChooseOffer();
  void StartButtonReveal();
  engine::Routine ButtonRevealCR();
  engine::Routine NoThanksDelayCR();
  void OnUnlockGaugeFinished(bool completed);
  void OnMultiplierUpdate();
  void OnRVInteractableChange(bool interactable);

  void OnNormalCollect();
  void OnVIPCollect();
  void OnFakeRVMultiplyCollect();
  void OnRVMultiplyCollect();
  void OnRewardedVideo(AdsManagement::RewardedVideoEvent event);
  void OnNoThanks();

  void StartCollect(uint64_t amount, PushButton* button, bool waitFirst);
  engine::Routine CollectCR(uint64_t amount, engine::Ref<PushButton> button, bool waitFirst);
  engine::Routine NoThanksCollectCR();
  // Credits the reward of this win once; later calls do nothing.
  void CreditOnce(uint64_t amount, PushButton* from);
  void GoToNextScreen();

  uint64_t MultipliedReward() const;
  bool FreeMultiplyAvailable() const;
  bool Shown(const engine::Ref<PushButton>& button) const { return button && button->node().activeSelf(); }
  void Listen(PushButton* button, void (WinPanel::*handler)());

  uint64_t m_collectedCurrency = 0;
  bool m_showInstant = false;
  bool m_hasCollectedRVReward = false;
  bool m_unlockGaugeActive = false;
  bool m_buttonsRevealed = false;
  // One reward per win: set when the collect starts, then credited at most once.
  bool m_collectStarted = false;
  bool m_rewardCredited = false;
  uint64_t m_pendingAmount = 0;
  bool m_videoPending = false;
  engine::WaitForSeconds m_counterWFS{1.5f};
  engine::RoutineHandle m_buttonRevealCoroutine;
  engine::RoutineHandle m_noThanksCoroutine;
  engine::RoutineHandle m_collectCoroutine;
  engine::ui::Transient<engine::Tween> m_modalTweener;
  std::vector<std::pair<engine::Ref<PushButton>, int>> m_listeners;
  int m_multiplierListener = 0;
};

}  // namespace Tolvek
