#include "ui/screens/main_panel.h"

#include "ui/screens/item_unlock_popup.h"

#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/input/slide_area.h"
#include "platform/canvas/rect_transform.h"
#include "platform/scene/node.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/reflection_helper.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_panel.h"
#include "ui/framework/ui_look.h"

#include <glm/gtc/quaternion.hpp>

namespace Tolvek {
namespace {

constexpr int kMenuViewPriority = 100;
// How much farther back than the level's own view the menu looks from, as a share of the view's
// distance to its target: the whole building, with room for the menu around it.
constexpr float kMenuViewPullBack = 0.22f;
// Looking a little higher lowers the building into the space between the menu's blocks.
constexpr float kMenuViewPitchUpDegrees = 3.0f;

}  // namespace

const engine::HookTable<MainPanel>& MainPanel::Hooks() {
  static const auto table = engine::HookTable<MainPanel>().Add("AwakeCB", &MainPanel::AwakeCB);
  return table;
}

void MainPanel::Awake() {
  AUIPanel::Awake();
  if (auto* upgrades = m_upgraderMoveAndFade.get()) upgrades->node().SetActive(appConfig().enableUpgraders);
  if (auto* modal = m_modalImg.get()) modal->raycastTarget = !m_useSlideAreaToStart;
  if (auto* start = m_startBtn.get()) {
    start->node().SetActive(!m_useSlideAreaToStart);
    start->onClick.AddListener([this] { StartGame(); });
  }
  if (auto* shop = m_shopBtn.get()) shop->onClick.AddListener([this] { OpenShop(); });
  if (auto* settings = m_settingsBtn.get()) settings->onClick.AddListener([this] { OpenSettings(); });
  // The no-ads button's own purchase behaviour does its work.
  if (auto* modal = m_modalImg.get()) m_modalColor = modal->color();
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, awakeFunctions);
  ResetToHiddenValue();
  m_subscriptions += GameManager::onLevelLoadFailed.Subscribe([this](const std::string&) { ShowLevelError(true); });
  m_subscriptions += GameManager::onLevelLoaded.Subscribe([this] {
    ShowLevelError(false);
    // The level built under the menu: frame it.
    if (node().activeInHierarchy() && !isHiding()) PlaceMenuView();
  });
  // The badge follows the wallet, and the shop closing over the menu (which is not shown again).
  if (UIServices::Get().onCurrencyChange) {
    m_subscriptions += UIServices::Get().onCurrencyChange->Subscribe([this](const std::string&, uint64_t) { UpdateShopBadge(); });
  }
  m_subscriptions += GameDatas::onEquipUnlockableContent.Subscribe([this](const UnlockableContent&) { UpdateShopBadge(); });
  if (m_skipMainPanel) {
    m_subscriptions += GameManager::onLevelLoaded.Subscribe([this] { StartGame(); });
  }
  m_subscriptions += UpgradeContainer::onUpgradeCLickedAction.Subscribe(
      [this](const std::string& currency, UpgradeType type, bool byVideo) { OnUpgradeClicked(currency, type, byVideo); });
}

void MainPanel::OnDestroy() {
  m_subscriptions.Clear();
  m_slideSubscription.Clear();
}

void MainPanel::AwakeCB() {
  m_subscriptions += onNeedTuto.Subscribe([this](bool need) { OnNeedTuto(need); });
}

void MainPanel::OnNeedTuto(bool need) {
  if (auto* tap = m_tapTuto.get()) tap->SetActive(!need);
  if (auto* hint = m_cbTuto.get()) hint->SetActive(need);
  if (auto* gradient = m_tutoGradient.get()) gradient->SetActive(!need);
}

void MainPanel::ShowLevelError(bool failed) {
  if (auto* error = m_levelErrorText.get(); error && error->node().parent()) error->node().parent()->SetActive(failed);
  if (failed) {
    if (auto* tap = m_tapTuto.get()) tap->SetActive(false);
    if (auto* hint = m_cbTuto.get()) hint->SetActive(false);
  }
  if (auto* start = m_startBtn.get()) start->SetIsInteractable(!failed);
}

void MainPanel::OnEnable() {
  AUIPanel::OnEnable();
  if (AUIManager* manager = UIManager()) manager->SetCurrentPanelAsRoot();
  if (m_updateLevelProgression && m_levelProgressionContainerMoveAndFade &&
      m_levelProgressionContainerMoveAndFade->node().activeSelf()) {
    m_updateLevelProgression();
  }
  UpdateButtons();
  UpdatePlayerInfos();
  UpdateShopBadge();
}

void MainPanel::UpdateButtons() {
  const auto& app = appConfig();
  if (auto* noAds = m_noAdsBtn.get()) {
    noAds->node().SetActive(app.enableNoAdsPurchase && !gameData().IsIAPAlreadyPurchased(IAPType::NOADS));
  }
  if (auto* shop = m_shopBtn.get()) shop->node().SetActive(app.enableShop);
  if (auto* settings = m_settingsBtn.get()) settings->node().SetActive(app.enableSettings);
}

void MainPanel::UpdatePlayerInfos() {
  if (!m_playerContainerMoveAndFade || !m_playerContainerMoveAndFade->node().activeSelf()) return;
  const std::string& playerName = gameData().playerName();
  if (auto* name = m_playerNameText.get()) name->SetText(playerName);
  if (auto* rank = m_playerRankText.get()) {
    rank->SetText("RANK " + std::to_string(gameData().levelProgression()));
    // Without a name the rank takes the whole plate.
    if (auto* rect = rank->node().GetComponent<engine::ui::RectTransform>()) {
      rect->SetAnchorMax({1.0f, playerName.empty() ? 1.0f : 0.5f});
    }
  }
}

void MainPanel::UpdateShopBadge() {
  PushButton* shop = m_shopBtn.get();
  if (!shop) return;
  if (appConfig().enableShop && gameData().HasShopPurchaseAvailable()) {
    shop->ShowNotification("!");
  } else {
    shop->HideNotification();
  }
}

void MainPanel::ResetToHiddenValue() {
  AUIPanel::ResetToHiddenValue();
  FadeBackdrop(0.0f, 0.0f);
  FadeContent(0.0f, 0.0f);
  SetUpgradesTouchable(false);
  for (auto* block : {m_levelProgressionContainerMoveAndFade.get(), m_playerContainerMoveAndFade.get(),
                      m_upgraderMoveAndFade.get()}) {
    if (block && block->node().activeSelf()) block->SetVisible(false, true);
  }
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, resetToHiddenValueFunctions);
}

void MainPanel::PlaceMenuView() {
  engine::VirtualCamera* menuView = m_mainMenuVCam.get();
  CameraManager* director = CameraManager::instance();
  engine::VirtualCamera* levelView = director ? director->showedCamera() : nullptr;
  if (!menuView) return;
  // Without a level view to start from, the menu keeps the level's own view.
  if (!levelView || levelView == menuView) return;
  const engine::CameraState state = levelView->ComputeRawState();
  const glm::vec3 forward = state.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  float distance = 10.0f;
  if (engine::Node* target = director->m_defaultTarget.get()) {
    distance = std::max(1.0f, glm::length(target->position() - state.position));
  }
  const glm::quat pitchUp = glm::angleAxis(glm::radians(-kMenuViewPitchUpDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
  menuView->positionRule = engine::PositionRule::NodePose;
  menuView->lookAt = nullptr;
  menuView->node().SetPosition(state.position - forward * (distance * kMenuViewPullBack));
  menuView->node().SetRotation(state.rotation * pitchUp);
  menuView->lens = levelView->lens;
  menuView->SetPriority(kMenuViewPriority);
}

void MainPanel::FadeBackdrop(float alpha, float duration) {
  m_modalTween.value.Kill();
  engine::ui::Image* modal = m_modalImg.get();
  if (!modal) return;
  if (duration <= 0.0f) {
    modal->SetColor(glm::vec4(glm::vec3(m_modalColor), alpha));
  } else {
    m_modalTween.value = look::FadeGraphic(*modal, alpha, duration, this);
  }
}

void MainPanel::FadeContent(float alpha, float duration) {
  m_fadeContainerTween.value.Kill();
  engine::ui::CanvasGroup* content = m_containerFadeCanvasGroup.get();
  if (!content) return;
  if (duration <= 0.0f) {
    content->SetAlpha(alpha);
  } else {
    m_fadeContainerTween.value = look::FadeGroup(*content, alpha, duration, engine::Ease::Linear, this);
  }
}

engine::Routine MainPanel::ShowPanelCR(float delay, bool instant) {
  if (GameManager* game = GameManager::instance()) game->SetGameState(GameState::InMenu);
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  if (AUIManager* manager = UIManager(); manager && m_currencyBar) manager->ShowTopCanvas(m_currencyBar.get());

  FadeBackdrop(m_modalColor.a, instant ? 0.0f : 0.5f);
  PlaceMenuView();

  SetContainerVisible(true, instant);
  FadeContent(1.0f, instant ? 0.0f : 0.3f);
  for (auto* block : {m_levelProgressionContainerMoveAndFade.get(), m_playerContainerMoveAndFade.get(),
                      m_upgraderMoveAndFade.get()}) {
    if (block && block->node().activeSelf()) block->SetVisible(true, instant);
  }
  co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, showPanelFunctions, instant);
  if (!instant) co_await engine::WaitForSeconds{0.5f};
  FinishShow();
}

void MainPanel::FinishShow() {
  if (appConfig().enableDailyGift && gameData().hasDailyGiftAvailable()) {
    gameData().UpdateLastDailyGiftDate();
    OneTimeOffer();
  }
  if (m_useSlideAreaToStart) {
    if (auto* area = m_slideArea.get()) {
      m_slideSubscription.Clear();
      m_slideSubscription += area->onHorizontalSlideAction.Subscribe([this] { StartGame(); });
    }
  }
  SetUpgradesTouchable(true);
  OnShowFinished();  // CanClick = true
}

void MainPanel::OneTimeOffer() {
  const uint64_t coins = UIServices::Config().meta.dailyMainCurrencyGiftValue;
  if (AUIManager* manager = UIManager(); manager && manager->GetPopup(KindOf<ItemUnlockPopup>())) {
    // While random content remains the gift is one of them, drawn like the shop's random unlock.
    GameDatas& datas = UIServices::Datas();
    UnlockableContentRef content = datas.HasRandomUnlockableContentRemaining() ? datas.SelectRandomUnlockableContent() : nullptr;
    if (auto* popup = manager->OpenPopup<ItemUnlockPopup>()) {
      if (content) {
        popup->Init(std::move(content), nullptr);
      } else {
        popup->Init(coins);
      }
      return;
    }
  }
  // No item unlock popup in this scene: the gift's coins arrive at once, with the toast.
  if (const auto& currency = UIServices::Config().meta.mainCurrency) {
    UIServices::AddCurrency(currency->name, coins, FeedbackFlags::Haptic | FeedbackFlags::Sound);
  }
  if (engine::Node* toast = m_giftToast.get()) {
    engine::tween::KillTweensOf(toast);
    toast->SetActive(true);
    toast->SetLocalScale(glm::vec3(0.0f));
    engine::tween::Scale(toast, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
    engine::tween::Scale(toast, 0.0f, 0.25f)
        .SetDelay(2.6f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([ref = engine::Ref<engine::Node>(toast)] {
          if (ref) ref->SetActive(false);
        });
  }
}

engine::Routine MainPanel::HidePanelCR(float delay, bool instant) {
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  if (AUIManager* manager = UIManager(); manager && m_currencyBar) {
    manager->HideTopCanvas(m_currencyBar->GetType());
  }
  SetUpgradesTouchable(false);
  FadeBackdrop(0.0f, instant ? 0.0f : 0.3f);
  if (auto* menuView = m_mainMenuVCam.get()) menuView->SetPriority(0);
  SetContainerVisible(false, instant);
  FadeContent(0.0f, instant ? 0.0f : 0.3f);
  for (auto* block : {m_levelProgressionContainerMoveAndFade.get(), m_playerContainerMoveAndFade.get(),
                      m_upgraderMoveAndFade.get()}) {
    if (block && block->node().activeSelf()) block->SetVisible(false, instant);
  }
  co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, hidePanelFunctions, instant);
  co_await engine::WaitForSeconds{m_hideDuration};
  OnHideFinished();
}

void MainPanel::StartGame() {
  // Nothing to play while the level behind the menu could not be built.
  if (!GameManager::levelLoaded) return;
  if (m_useSlideAreaToStart) m_slideSubscription.Clear();
  AUIManager* manager = UIManager();
  if (!manager) return;
  if (auto* hud = manager->OpenPanel<GamePanel>(0.0f, false, true, false, false, true)) hud->Init();
  if (GameManager* game = GameManager::instance()) game->StartGame();
}

void MainPanel::OpenShop() {
  AUIManager* manager = UIManager();
  if (!manager || !m_shopPanelKind || !CanClick()) return;
  AUIPanel* shop = manager->OpenPanel(*m_shopPanelKind, 0.0f, false, true, true);
  if (!shop) return;
  // The shop opens over the menu, which stays current underneath; its 3-D preview is seen through
  // a window of the shop, so the menu's blocks step aside until the shop has closed.
  FadeContent(0.0f, 0.2f);
  FadeBackdrop(0.0f, 0.2f);
  engine::Ref<MainPanel> self(this);
  shop->AppendOnCloseAnimationFinished([self] {
    if (!self || !self->node().activeInHierarchy()) return;
    self->FadeContent(1.0f, 0.25f);
    self->FadeBackdrop(self->m_modalColor.a, 0.25f);
    self->UpdateShopBadge();
  });
}

void MainPanel::OpenSettings() {
  if (AUIManager* manager = UIManager(); manager && m_settingsPanelKind) {
    manager->OpenPanel(*m_settingsPanelKind, 0.0f, false, true, false);
  }
}

void MainPanel::OnUpgradeClicked(const std::string& currency, UpgradeType type, bool byVideo) {
  if (!CanClick()) return;
  m_upgradeTypeClicked = type;
  if (byVideo) {
    SetCanClick(false);
    m_upgradeVideoPending = true;
    engine::Ref<MainPanel> self(this);
    const bool started = UIServices::ShowRewardedVideo(
        [self](AdsManagement::RewardedVideoEvent event) {
          if (MainPanel* menu = self.get()) menu->OnUpgradeVideo(event);
        },
        kFreeUpgradePlacement);
    // No video could start: the menu takes clicks again at once.
    if (!started && m_upgradeVideoPending) {
      m_upgradeVideoPending = false;
      SetCanClick(true);
    }
    return;
  }
  // The card offers the purchase only when the balance pays it; a balance that fell meanwhile
  // buys nothing (the wallet would refuse the payment and the level would come free).
  GameDatas& datas = UIServices::Datas();
  const uint64_t price = datas.GetCurrentUpgradePrice(type);
  if (datas.IsUpgradeMaxed(type) || datas.GetCurrencyValue(currency) < price) return;
  UIServices::RemoveCurrency(currency, price, FeedbackFlags::Haptic | FeedbackFlags::Sound);
  ApplyUpgrade();
}

void MainPanel::OnUpgradeVideo(AdsManagement::RewardedVideoEvent event) {
  if (!m_upgradeVideoPending) return;
  m_upgradeVideoPending = false;
  if (event == AdsManagement::RewardedVideoEvent::Rewarded) {
    ApplyUpgrade();
    // No wallet change asks for the save here.
    UIServices::RequestSave();
    return;
  }
  // Failed, or closed before the reward: nothing is bought and the menu takes clicks again (a
  // closed video must not leave the menu blocked).
  SetCanClick(true);
}

void MainPanel::ApplyUpgrade() {
  SetCanClick(true);
  UIServices::Datas().IncreaseUpgradeLevel(static_cast<int32_t>(m_upgradeTypeClicked), 1);
  onUpgradeApplied.Raise(m_upgradeTypeClicked);
}

void MainPanel::SetUpgradesTouchable(bool touchable) {
  // The cards slide across the level as the menu goes: a touch meant for the level must not land
  // on them (nor buy anything) on the way.
  MoveAndFadeRectTransform* block = m_upgraderMoveAndFade.get();
  if (engine::ui::CanvasGroup* group = block ? block->m_canvasGroup.get() : nullptr) group->SetBlocksRaycasts(touchable);
}

}  // namespace Tolvek
