/*
 * Drives the in-level screen by turning game events into widget changes. Awake subscribes to bomb,
 * height and level events for the panel's whole life, while OnEnable and OnDisable bracket the
 * currency subscription. Some steps are chosen by data: the panel's lists of hook names are looked
 * up in the Hooks table when it wakes, is enabled, shows, hides or resets. LateUpdate keeps the
 * height line on its world target, and a coroutine counting down m_tutorialTimer brings up the
 * idle hint. OnLevelEnd leads to the end screen or to ReturnToMenu, which OnHome also uses.
 */
#include "ui/screens/game_panel.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/height/height_checker.h"
#include "gameplay/height/height_plan.h"
#include "gameplay/input/input_manager.h"
#include "gameplay/input/slide_area.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_currency_events.h"
#include "platform/canvas/canvas.h"
#include "platform/render/camera.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/reflection_helper.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/main_panel.h"

#include <fmt/format.h>

#include <algorithm>

namespace Tolvek {
namespace {

// The container mover that holds the boom button's group.
constexpr size_t kBoomContainer = 3;

// Null when there is no game manager or it has no level, so callers test the result before they
// use it.
Level* CurrentLevel() {
  GameManager* game = GameManager::instance();
  return game ? game->level() : nullptr;
}

}  // namespace

// The strings must match the names in the panel's function lists, such as awakeFunctions. Hooks
// that take the instant flag go in through AddInstant, the others through Add. The table is built
// on the first call and shared by all panels.
const engine::HookTable<GamePanel>& GamePanel::Hooks() {
  static const auto table = engine::HookTable<GamePanel>()
                                .Add("AwakeQBX", &GamePanel::AwakeQBX)
                                .Add("OnEnableQBX", &GamePanel::OnEnableQBX)
                                .Add("ResetToHiddenValueQBX", &GamePanel::ResetToHiddenValueQBX)
                                .AddInstant("ShowPanelQBX", &GamePanel::ShowPanelQBX)
                                .AddInstant("HidePanelCRQBX", &GamePanel::HidePanelCRQBX);
  return table;
}

void GamePanel::Awake() {
  AUIPanel::Awake();
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, awakeFunctions);
  // The stock event reports changes only, so the current stock is read once here to give the text
  // and button a correct start.
  if (Level* level = CurrentLevel(); level && level->bombManager()) {
    UpdateBombStock(level->bombManager()->bombStock(), level->bombManager()->maxBombStock);
  }
  m_subscriptions += BombManager::onBombStockChange.Subscribe([this](int stock, int max) { UpdateBombStock(stock, max); });
  if (auto* boom = m_boomButton.get()) boom->onClick.AddListener([this] { OnBoom(); });
  m_subscriptions += HeightChecker::isDestructionValid.Subscribe([this](bool valid) { OnDestructionValid(valid); });
  m_subscriptions += Level::onGameStateChanged.Subscribe([this](bool show) {
    if (auto* animator = m_heightLineAnimator.get()) animator->SetBool("Show", show);
  });
  // Comes last so that the panel starts hidden; through its hook this also hides the idle hint at
  // once.
  ResetToHiddenValue();
}

void GamePanel::AwakeQBX() {
  if (auto* home = m_homeBtn.get()) home->onClick.AddListener([this] { OnHome(); });
  m_subscriptions += GameManager::onLevelEnd.Subscribe([this](bool won) { OnLevelEnd(won); });
  // A wait of -1 turns the idle hint off, so no pointer listener is needed then, nor when the
  // hint's node is inactive at this point.
  if (SlideArea* area = m_slideArea.get();
      area && m_timeWithoutInputToTutorial != -1.0f && m_tutorialFade && m_tutorialFade->node().activeSelf()) {
    m_subscriptions += area->onPointerDownAction.Subscribe([this] {
      m_tutorialTimer = m_timeWithoutInputToTutorial;
      // A touch while the hint is up fades it out and, in a running game, starts a new countdown.
      if (m_tutorialFade && m_tutorialFade->isVisible()) {
        ShowTutorial(false, false);
        GameManager* game = GameManager::instance();
        if (game && game->gameState() == GameState::InGame) {
          // The old countdown is stopped before its handle is overwritten; otherwise two could run
          // and both would lower the same timer.
          StopCoroutine(m_showTutorialCoroutine);
          m_showTutorialCoroutine = StartCoroutine(ShowTutorialCR());
        }
      }
    });
  }
  m_scores = {0, 0};
}

void GamePanel::OnDestroy() {
  // The handlers capture `this`, and events such as onLevelEnd are static and can outlive the
  // panel, so they must be released here.
  m_subscriptions.Clear();
  m_currencySubscription.Clear();
}

void GamePanel::OnEnable() {
  AUIPanel::OnEnable();
  // Kept in its own bag because it is dropped at each disable; in m_subscriptions it would pile up
  // one handler per enable.
  m_currencySubscription += LevelCurrencyEvents::onCurrencyArrived.Subscribe([this](uint64_t) { OnCurrencyArrived(); });
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, onEnableFunctions);
  PlaceHeightLine();
  // Every attempt starts with home in reach.
  if (auto* home = m_homeBtn.get()) home->SetIsInteractable(true);
  // A new attempt's line shows until its outcome is decided.
  if (auto* animator = m_heightLineAnimator.get()) animator->SetBool("Show", true);
  if (auto* hand = m_tutoHand.get()) hand->SetActive(false);
}

void GamePanel::OnDisable() {
  m_currencySubscription.Clear();
  AUIPanel::OnDisable();
}

// Undoes the SetCanClick(false) that OnHome or OnLevelEnd left behind when the panel was last
// used.
void GamePanel::OnEnableQBX() { SetCanClick(true); }

// Repeated every frame so that the line stays on the target while the camera moves.
void GamePanel::LateUpdate() { PlaceHeightLine(); }

// Projects the victory plane's position to the screen and moves only the line's y. Any missing
// piece leaves the line where it was.
void GamePanel::PlaceHeightLine() {
  engine::ui::RectTransform* line = m_heightLine.get();
  Level* level = CurrentLevel();
  engine::Camera* camera = engine::Camera::main();
  if (!line || !level || !level->heightChecker || !camera) return;
  HeightPlan* plan = level->heightChecker->m_victoryHeightPlan.get();
  if (!plan) return;
  const glm::vec3 screen = camera->WorldToScreenPoint(plan->node().position());
  engine::ui::Canvas* canvas = line->canvas();
  // A z of zero or less means the target is not in front of the camera, and its projected y would
  // be meaningless.
  if (!canvas || screen.z <= 0.0f) return;
  // Screen pixels to the line's parent space: the canvas's scale, y from the bottom.
  const float scale = canvas->scaleFactor();
  // The line is anchored at its parent's vertical centre (the parent may leave an edge to a banner).
  const engine::Node* parent = line->node().parent();
  // Without a parent the canvas's middle is used; its size is in canvas units, so it is multiplied
  // by the scale to give pixels like screen.y.
  const float centre = parent ? parent->position().y : canvas->size().y * 0.5f * scale;
  // With a scale of 2, a centre at 960 and a target at pixel 1160, the line sits at (1160 - 960) /
  // 2 = 100 units above the centre.
  const float y = (screen.y - centre) / scale;
  line->SetAnchoredPosition({line->anchoredPosition().x, y});
}

void GamePanel::OnDestructionValid(bool valid) {
  const glm::vec4 tint = valid ? glm::vec4(0.0f, 1.0f, 0.0f, 1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  for (auto& image : m_heightLineImage) {
    // Only red, green and blue change; each image keeps its own alpha.
    if (image) image->SetColor(glm::vec4(glm::vec3(tint), image->color().a));
  }
}

// Shows the bombs left and swaps the emphasis between the counter and the boom button: the button
// shrinks away while bombs remain and grows once they are all placed.
void GamePanel::UpdateBombStock(int _stock, int _maxStock) {
  PushButton* boom = m_boomButton.get();
  engine::ui::Text* text = m_bombStockText.get();
  if (boom) {
    boom->SetIsLoopBouncing(_stock <= 0);
    // At least one bomb must be placed before the button works: with a maximum of 3, a stock of 3
    // disables it and a stock of 2 enables it.
    boom->SetIsInteractable(_stock < _maxStock);
  }
  if (text) text->SetText(std::to_string(std::max(_stock, 0)));
  // Earlier animations are stopped first, since two stock changes in quick succession would
  // otherwise scale the same nodes towards different sizes.
  m_stockSequence.value.Kill();
  if (text) engine::tween::KillTweensOf(&text->node());
  if (boom) engine::tween::KillTweensOf(&boom->node());
  // A negative stock is shown as 0 but not animated. The text and button states above are already
  // set by then.
  if (_stock < 0 || !text || !boom) return;
  engine::Node* textNode = &text->node();
  engine::Node* boomNode = &boom->node();
  m_stockSequence.value = engine::tween::NewSequence();
  if (_stock > 0) {
    m_stockSequence.value.Append(engine::tween::Scale(boomNode, 0.0f, 0.2f).SetEase(engine::Ease::Linear));
    m_stockSequence.value.Append(engine::tween::Scale(textNode, 1.33f, 0.25f).SetEase(engine::Ease::Linear));
  } else {
    m_stockSequence.value.Append(engine::tween::Scale(textNode, 0.0f, 0.2f).SetEase(engine::Ease::Linear));
    m_stockSequence.value.Append(engine::tween::Scale(boomNode, 1.4f, 0.25f).SetEase(engine::Ease::Linear));
    // Runs when both steps are done, 0.2 + 0.25 = 0.45 seconds after the stock reached zero. The
    // hand then appears only for a player whose tutorial is not complete.
    m_stockSequence.value.OnComplete([this] {
      if (auto* hand = m_tutoHand.get()) hand->SetActive(!gameData().haveCompleteTutorial());
    });
  }
  m_stockSequence.value.SetTarget(this);
}

// Sets off the bombs, then blocks the button and fades out its row so that it can't be pressed
// again in this attempt. Revive brings the row back.
void GamePanel::OnBoom() {
  if (Level* level = CurrentLevel(); level && level->bombManager()) level->bombManager()->ExplodeAllBombs();
  if (auto* boom = m_boomButton.get()) boom->SetIsInteractable(false);
  if (m_containerMoveArray.size() > kBoomContainer && m_containerMoveArray[kBoomContainer]) {
    m_containerMoveArray[kBoomContainer]->SetVisible(false, false);
  }
}

void GamePanel::OnCurrencyArrived() {
  GameManager* game = GameManager::instance();
  Level* level = CurrentLevel();
  if (!game || !level || game->gameState() != GameState::InGame) return;
  // Shows the level's running total, not the amount that has just arrived. The clamp comes before
  // the cast because a negative int would turn into a huge unsigned number.
  if (m_showCollectedCurrency) m_showCollectedCurrency(static_cast<uint64_t>(std::max(level->softCurrencyCollected, 0)), false);
}

void GamePanel::ShowPanelQBX(bool) {
  if (AUIManager* manager = UIManager(); manager && m_currencyBar) manager->HideTopCanvas(m_currencyBar->GetType());
  // The count holds finished levels, so the one being played is one higher: 0 done gives "LEVEL
  // 1".
  if (auto* level = m_levelText.get()) level->SetText("LEVEL " + std::to_string(gameData().totalLevelDoneCount() + 1));
  if (m_showCollectedCurrency) m_showCollectedCurrency(0, true);
  if (m_updateLevelGauge) m_updateLevelGauge(0.0f);
  if (m_tutorialFade && m_tutorialFade->node().activeSelf()) {
    if (m_showTutorialOnShowPanel) {
      // The first hint can have its own, usually shorter, wait; otherwise the countdown starts
      // from the idle time, unless that is -1.
      m_tutorialTimer = m_showTutorialDelay;
      StopCoroutine(m_showTutorialCoroutine);
      m_showTutorialCoroutine = StartCoroutine(ShowTutorialCR());
    } else if (m_timeWithoutInputToTutorial != -1.0f) {
      m_tutorialTimer = m_timeWithoutInputToTutorial;
      StopCoroutine(m_showTutorialCoroutine);
      m_showTutorialCoroutine = StartCoroutine(ShowTutorialCR());
    }
  }
  m_scores = {0, 0};
  if (m_initRivals) m_initRivals(gameData().playerName());
}

void GamePanel::HidePanelCRQBX(bool _instant) {
  if (AUIManager* manager = UIManager(); manager && m_currencyBar) manager->HideTopCanvas(m_currencyBar->GetType());
  if (m_tutorialFade && m_tutorialFade->node().activeSelf()) {
    // Stopped before the hint is hidden, or the countdown could bring it up again while the panel
    // goes away.
    StopCoroutine(m_showTutorialCoroutine);
    if (m_tutorialFade->isVisible()) ShowTutorial(false, _instant);
  }
}

void GamePanel::ResetToHiddenValueQBX() {
  if (m_tutorialFade && m_tutorialFade->node().activeSelf()) ShowTutorial(false, true);
}

void GamePanel::ResetToHiddenValue() {
  AUIPanel::ResetToHiddenValue();
  ReflectionHelper::CallReflectionFunctions(Hooks(), *this, resetToHiddenValueFunctions);
}

void GamePanel::ShowTutorial(bool visible, bool instant) {
  if (auto* fade = m_tutorialFade.get()) fade->SetVisible(visible, instant);
}

// Waits until a hint that is still fading out is gone, then shows it again when m_tutorialTimer
// runs out. The timer is a member so that the pointer handler can refill it.
engine::Routine GamePanel::ShowTutorialCR() {
  while (m_tutorialFade && m_tutorialFade->isVisible()) co_await engine::NextFrame{};
  while (true) {
    if (m_tutorialTimer <= 0.0f) {
      ShowTutorial(true, false);
      co_return;
    }
    GameManager* game = GameManager::instance();
    // Time counts only while the game is in play, so the hint is not reached in other states.
    if (game && game->gameState() == GameState::InGame) m_tutorialTimer -= engine::Time::Get().deltaTime;
    // Comes after the subtraction so that a touch wins: with a wait of 5, a touched frame ends at
    // 5 and not slightly below it.
    if (InputManager::isTouching()) m_tutorialTimer = m_timeWithoutInputToTutorial;
    co_await engine::NextFrame{};
  }
}

// The hooks run after the container starts to show, and the show counts as finished only after
// m_showDuration; an instant show skips that wait.
engine::Routine GamePanel::ShowPanelCR(float delay, bool instant) {
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  SetContainerVisible(true, instant);
  co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, showPanelFunctions, instant);
  if (!instant) co_await engine::WaitForSeconds{m_showDuration};
  OnShowFinished();
}

engine::Routine GamePanel::HidePanelCR(float delay, bool instant) {
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  SetContainerVisible(false, instant);
  co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, hidePanelFunctions, instant);
  if (!instant) co_await engine::WaitForSeconds{m_hideDuration};
  OnHideFinished();
}

bool GamePanel::OnBackAction() {
  // Back presses the home button when a player could press it.
  PushButton* home = m_homeBtn.get();
  // The same conditions as a real press, so back does nothing once OnLevelEnd has disabled home or
  // OnHome has blocked clicks.
  if (home && home->node().activeInHierarchy() && CanClick() && home->isInteractable()) OnHome();
  return false;
}

void GamePanel::OnHome() {
  // Blocked first so that a second back press during the fade can't leave the game twice.
  SetCanClick(false);
  if (GameManager* game = GameManager::instance()) game->LeaveGame();
  ReturnToMenu();
}

void GamePanel::ReturnToMenu() {
  AUIManager* manager = UIManager();
  if (!manager) return;
  // The next level is loaded in the callback given to the manager, not here, so the load is tied
  // to the fade. Without a manager neither happens.
  manager->OpenPanelWithFade<MainPanel>([] {
    if (GameManager* game = GameManager::instance()) game->SetTargetLevelAndLoadLevel();
  });
}

void GamePanel::Revive() {
  // Reverses what OnLevelEnd did to the home button, which the continued attempt needs again.
  if (auto* home = m_homeBtn.get()) home->SetIsInteractable(true);
  if (GameManager* game = GameManager::instance()) game->Revive();
  // The revived attempt has bombs to place again: the bombs' row and the boom button come back.
  if (m_containerMoveArray.size() > kBoomContainer && m_containerMoveArray[kBoomContainer]) {
    m_containerMoveArray[kBoomContainer]->SetVisible(true, false);
  }
}

void GamePanel::OnScoreChanged(bool _isPlayer, int _scoreInc) {
  const int side = _isPlayer ? 0 : 1;
  // The argument is an increment but the widget receives the total: 2 and then 3 for the player
  // send 2 and then 5 for side 0.
  m_scores[side] += _scoreInc;
  if (m_updateRivalScore) m_updateRivalScore(side, m_scores[side]);
}

void GamePanel::OnLevelEnd(bool won) {
  // The attempt is over: home (and back through it) no longer leaves it; the idle hint and the
  // bombs' row go (the bombs may have been set off with the space bar, not the boom button).
  if (auto* home = m_homeBtn.get()) home->SetIsInteractable(false);
  if (m_containerMoveArray.size() > kBoomContainer && m_containerMoveArray[kBoomContainer]) {
    m_containerMoveArray[kBoomContainer]->SetVisible(false, false);
  }
  // The countdown ends before the visibility test, so it can't raise the hint over the end screen.
  StopCoroutine(m_showTutorialCoroutine);
  if (m_tutorialFade && m_tutorialFade->node().activeSelf() && m_tutorialFade->isVisible()) ShowTutorial(false, false);
  // With an end screen the panel stops here, and what follows is up to that screen.
  if (m_openEndScreen) {
    m_openEndScreen(won);
    return;
  }
  // No end screens in this scene: back to the menu over the next level.
  SetCanClick(false);
  ReturnToMenu();
}

}  // namespace Tolvek
