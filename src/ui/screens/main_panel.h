// The main menu. The level about to be played is already built behind it; the menu shows the
// player's name and rank, the level progression, the upgrade block (while upgrades are enabled),
// and the start, shop, settings and no-ads buttons, runs the daily gift, and starts the game.
//
// Each time it is enabled it clears the panel history, so the menu is always the root; back on
// the menu only closes popups (the root's leave-game question is the manager's).
#pragma once

#include "config/unlockable_content.h"

#include "config/upgrader_config.h"
#include "ui/meta/upgrade_container.h"
#include "services/ads/a_ads_agent.h"
#include "platform/camera_rig/virtual_camera.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/events/event.h"
#include "platform/scene/hook_table.h"
#include "platform/tween/tween.h"
#include "ui/framework/a_ui_panel.h"
#include "ui/framework/a_ui_top_canvas.h"
#include "ui/framework/push_button.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

class SlideArea;

class MainPanel : public engine::ComponentBase<MainPanel, AUIPanel> {
 public:
  // Raised by the level half a second after it is set up: does the player still need the
  // tutorial hints?
  static inline engine::Event<bool> onNeedTuto;
  // Raised after an upgrade is applied; the upgrade cards listen.
  static inline engine::Event<UpgradeType>& onUpgradeApplied = UpgradeContainer::onUpgradeAppliedEvent;
  // The placement of the video that pays an upgrade.
  static constexpr const char* kFreeUpgradePlacement = "RV_FreeUpgrade";

  // --- scene data
  engine::Ref<engine::Node> m_tapTuto;
  engine::Ref<engine::Node> m_cbTuto;
  engine::Ref<engine::Node> m_tutoGradient;
  std::vector<std::string> awakeFunctions;
  std::vector<std::string> hidePanelFunctions;
  std::vector<std::string> showPanelFunctions;
  std::vector<std::string> resetToHiddenValueFunctions;
  std::vector<std::string> onEnableFunctions;
  bool m_skipMainPanel = false;
  engine::Ref<engine::ui::Image> m_modalImg;
  engine::Ref<engine::VirtualCamera> m_mainMenuVCam;
  engine::Ref<engine::ui::CanvasGroup> m_containerFadeCanvasGroup;
  engine::Ref<MoveAndFadeRectTransform> m_playerContainerMoveAndFade;
  engine::Ref<engine::ui::Text> m_playerNameText;
  engine::Ref<engine::ui::Text> m_playerRankText;
  engine::Ref<MoveAndFadeRectTransform> m_levelProgressionContainerMoveAndFade;
  // Refreshes the level progression strip (set by the scene's builder with the strip).
  std::function<void()> m_updateLevelProgression;
  engine::Ref<MoveAndFadeRectTransform> m_upgraderMoveAndFade;
  bool m_useSlideAreaToStart = false;
  engine::Ref<SlideArea> m_slideArea;
  engine::Ref<PushButton> m_startBtn;
  engine::Ref<PushButton> m_noAdsBtn;
  engine::Ref<PushButton> m_shopBtn;
  engine::Ref<PushButton> m_settingsBtn;
  // The currency bar shown with the menu, and the panels the shop and settings buttons open
  // (none until those screens exist).
  engine::Ref<AUITopCanvas> m_currencyBar;
  std::optional<UIKind> m_shopPanelKind;
  std::optional<UIKind> m_settingsPanelKind;
  // The daily gift opens the item unlock popup with a random content drawn like the shop's random
  // unlock while some remain, or else with the configured coins. In a scene without that popup
  // the coins are credited at once and `m_giftToast` tells the player.
  engine::Ref<engine::Node> m_giftToast;
  // Shown instead of the start hints when the level behind the menu could not be built.
  engine::Ref<engine::ui::Text> m_levelErrorText;

  void Init() {}
  // Hook: the start hints follow onNeedTuto.
  void AwakeCB();
  void UpdatePlayerInfos();
  bool OnBackAction() override { return false; }
  // Start: the HUD opens, the game manager starts the level.
  void StartGame();

  static const engine::HookTable<MainPanel>& Hooks();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void ResetToHiddenValue() override;
  engine::Routine ShowPanelCR(float delay, bool instant) override;
  engine::Routine HidePanelCR(float delay, bool instant) override;

 private:
  void OnNeedTuto(bool need);
  void ShowLevelError(bool failed);
  void UpdateButtons();
  void UpdateShopBadge();
  void FinishShow();
  void OneTimeOffer();
  void PlaceMenuView();
  // The backdrop's and the content's opacity, at once for a duration of 0.
  void FadeBackdrop(float alpha, float duration);
  void FadeContent(float alpha, float duration);
  void OpenShop();
  void OpenSettings();
  // The upgrade cards' clicks: pay the next level with the named currency or with a video.
  void OnUpgradeClicked(const std::string& currency, UpgradeType type, bool byVideo);
  void OnUpgradeVideo(AdsManagement::RewardedVideoEvent event);
  void ApplyUpgrade();
  void SetUpgradesTouchable(bool touchable);

  UpgradeType m_upgradeTypeClicked = UpgradeType::Upgrade0;
  bool m_upgradeVideoPending = false;

  glm::vec4 m_modalColor{0.0f};
  engine::ui::Transient<engine::Tween> m_fadeContainerTween;
  engine::ui::Transient<engine::Tween> m_modalTween;
  engine::SubscriptionBag m_subscriptions;
  engine::SubscriptionBag m_slideSubscription;
};

}  // namespace Tolvek
