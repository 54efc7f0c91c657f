/*
 * Builds the play screen in code and keeps it in step with the game through events. The game
 * manager's events choose a phase, and SetPhase derives the title, button and banner from it; the
 * bomb stock and the frame-rate setting have events of their own. In the other direction, the
 * button's click goes to PressMainButton, which reads the phase to decide what to ask of the game
 * manager. A phase normally changes when the game reports back, not when the button is pressed;
 * asking for the next level is the exception.
 */
#include "app/scenes/quick_play_hud.h"

#include "gameplay/bombs/bomb_manager.h"
#include "data/game_datas.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/image.h"
#include "platform/canvas/selectable.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

#include <fmt/format.h>

namespace Tolvek {
namespace {

using namespace engine::ui;

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kInk{0.16f, 0.18f, 0.3f, 1.0f};
constexpr glm::vec4 kPlayGreen{0.36f, 0.8f, 0.42f, 1.0f};
constexpr glm::vec4 kBoomRed{0.95f, 0.36f, 0.33f, 1.0f};
constexpr glm::vec4 kNextBlue{0.33f, 0.6f, 0.95f, 1.0f};

// Scales the colour channels and keeps the alpha. With an amount of 0.12, kPlayGreen goes from
// (0.36, 0.8, 0.42) to about (0.32, 0.70, 0.37).
glm::vec4 Darker(const glm::vec4& color, float amount) { return {glm::vec3(color) * (1.0f - amount), color.a}; }

// A rounded pill with a darker lip below it, so it reads as a pressable block.
Image* Pill(engine::Node& node, const glm::vec4& color, float radius) {
  Image* image = AddImage(node, color, radius);
  // The style is edited as a copy, so nothing changes on the image until SetShape below.
  ShapeStyle shape = image->shape();
  shape.shadow = true;
  shape.shadowOffset = {0.0f, -14.0f};
  shape.shadowSoftness = 1.0f;
  shape.shadowColor = Darker(color, 0.35f);
  image->SetShape(shape);
  image->SetGradientType(GradientType::Vertical);
  image->SetGradientColor(Darker(color, 0.12f));
  return image;
}

Text* Label(engine::Node& node, const std::string& text, float size, const glm::vec4& color) {
  Text* label = AddText(node, text, size, color, true);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetOutline(0.18f, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f));
  // The text is no target for taps, so a label lying over the button does not take the press meant
  // for it.
  label->raycastTarget = false;
  return label;
}

}  // namespace

QuickPlayHud* QuickPlayHud::Create(engine::Scene& scene) {
  engine::Node* root = CreateCanvasNode(scene, "QuickPlayCanvas");
  auto* hud = root->AddComponent<QuickPlayHud>();

  engine::Node* top = CreateUiNode(*root, "LevelTitle", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -170.0f}, {900.0f, 130.0f});
  hud->m_levelText = Label(*top, "", 92.0f, kWhite);

  engine::Node* bombs = CreateUiNode(*root, "BombStock", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -300.0f}, {360.0f, 110.0f});
  Image* bombsBack = AddImage(*bombs, glm::vec4(0.1f, 0.12f, 0.22f, 0.45f), 55.0f);
  bombsBack->raycastTarget = false;
  engine::Node* bombIcon = CreateUiNode(*bombs, "Icon", {0.0f, 0.5f}, {0.0f, 0.5f}, {70.0f, 0.0f}, {84.0f, 84.0f});
  Image* icon = bombIcon->AddComponent<Image>();
  icon->SetSprite(icons::IconSprite(icons::IconKind::Bomb, 128, icons::IconStyle::Color));
  icon->SetPreserveAspect(true);
  icon->raycastTarget = false;
  engine::Node* bombCount = CreateStretchedNode(*bombs, "Count", {110.0f, 0.0f, 20.0f, 0.0f});
  hud->m_bombText = Label(*bombCount, "", 64.0f, kWhite);

  engine::Node* banner = CreateUiNode(*root, "Banner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 380.0f}, {920.0f, 200.0f});
  Image* bannerBack = Pill(*banner, glm::vec4(1.0f, 0.8f, 0.28f, 1.0f), 60.0f);
  bannerBack->raycastTarget = false;
  engine::Node* bannerLabel = CreateStretchedNode(*banner, "Label");
  hud->m_bannerText = Label(*bannerLabel, "", 84.0f, kWhite);
  hud->m_banner = banner;

  engine::Node* button = CreateUiNode(*root, "MainButton", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 260.0f}, {620.0f, 190.0f});
  Image* face = Pill(*button, kPlayGreen, 95.0f);
  auto* pressable = button->AddComponent<Button>();
  pressable->SetTargetGraphic(face);
  // The bare pointer is enough here: the button sits below the node that carries the HUD, so both
  // belong to the same canvas.
  pressable->onClick.AddListener([hud] { hud->PressMainButton(); });
  engine::Node* buttonLabel = CreateStretchedNode(*button, "Label");
  hud->m_buttonText = Label(*buttonLabel, "", 96.0f, kWhite);
  hud->m_button = pressable;

  engine::Node* fps = CreateUiNode(*root, "FrameRate", {0.0f, 1.0f}, {0.0f, 1.0f}, {130.0f, -50.0f}, {220.0f, 60.0f});
  hud->m_fpsText = Label(*fps, "", 40.0f, kWhite);
  // The event only tells of later changes, so the current setting is applied once here.
  hud->RefreshFpsVisibility();

  // The level may have finished loading before this HUD existed, and then onLevelLoaded will not
  // be heard for it. The flag covers that case; otherwise the HUD waits in Loading for the event.
  hud->SetPhase(GameManager::levelLoaded ? Phase::Menu : Phase::Loading);
  return hud;
}

// The handlers capture this, so the bag that holds the subscriptions is cleared in OnDestroy;
// without that, an event could reach a destroyed HUD. The refresh methods test their labels for
// null, so they also work before Create has filled them in.
void QuickPlayHud::Awake() {
  m_subscriptions += GameManager::onLevelLoaded.Subscribe([this] { SetPhase(Phase::Menu); });
  m_subscriptions += GameManager::onLevelStart.Subscribe([this] { SetPhase(Phase::InGame); });
  m_subscriptions += GameManager::onRevive.Subscribe([this] { SetPhase(Phase::InGame); });
  m_subscriptions += GameManager::onLevelEnd.Subscribe([this](bool won) { SetPhase(won ? Phase::Won : Phase::Lost); });
  m_subscriptions += BombManager::onBombStockChange.Subscribe([this](int stock, int) { RefreshBombs(stock); });
  m_subscriptions += GameDatas::onFPSCounterVisibilityUpdated.Subscribe([this] { RefreshFpsVisibility(); });
}

void QuickPlayHud::RefreshFpsVisibility() {
  // Without player data the counter stays hidden; the pointer is tested before Datas() is used.
  const bool visible = GameplayServices::Get().datas && GameplayServices::Datas().isFPSCounterVisible();
  if (m_fpsText) m_fpsText->node().SetActive(visible);
}

void QuickPlayHud::Update() {
  // Frames per second of real time, refreshed twice a second.
  m_fpsElapsed += engine::Time::Get().unscaledDeltaTime;
  ++m_fpsFrames;
  if (m_fpsElapsed < 0.5f) return;
  // Divides by the time really elapsed, not by a fixed half second, so a late frame does not
  // inflate the figure: 30 frames in 0.5 s give 60, while 30 frames in 0.6 s give 50. The divisor
  // is at least 0.5 here.
  if (m_fpsText) m_fpsText->SetText(fmt::format("{:.0f} FPS", static_cast<float>(m_fpsFrames) / m_fpsElapsed));
  m_fpsElapsed = 0.0f;
  m_fpsFrames = 0;
}

void QuickPlayHud::PressMainButton() {
  auto* manager = GameManager::instance();
  if (!manager) return;
  switch (m_phase) {
    // The phase is left alone: onLevelStart moves it to InGame once the level has really started.
    case Phase::Menu: manager->StartGame(); break;
    case Phase::InGame:
      // A press does nothing while there is no level or the level has no bomb manager.
      if (Level* level = manager->level(); level && level->bombManager()) level->bombManager()->ExplodeAllBombs();
      break;
    case Phase::Won:
    case Phase::Lost:
      // Set before the load is requested. It hides the button, so a second press cannot ask for
      // another load, and if onLevelLoaded is raised during the call below, its Menu phase is the
      // one that remains.
      SetPhase(Phase::Loading);
      manager->SetGameState(GameState::InMenu);
      manager->SetTargetLevelAndLoadLevel();
      break;
    case Phase::Loading: break;
  }
}

void QuickPlayHud::RefreshBombs(int stock) {
  if (m_bombText) m_bombText->SetText(fmt::format("x {}", stock));
}

// Sets the whole look from the phase alone, keeping nothing from the phase before, so phases may
// come in any order or repeat.
void QuickPlayHud::SetPhase(Phase phase) {
  m_phase = phase;
  auto* manager = GameManager::instance();
  Level* level = manager ? manager->level() : nullptr;
  // Counted from 1 for the player: the level being played is the one after those done.
  const int levelNumber = GameplayServices::Get().datas ? GameplayServices::Datas().totalLevelDoneCount() + 1 : 1;
  // With four levels done the title reads LEVEL 5; with no level it is blank.
  if (m_levelText) m_levelText->SetText(level ? fmt::format("LEVEL {}", levelNumber) : "");
  // Read directly, because onBombStockChange reports only changes and the label must also be right
  // when the phase changes without one.
  if (level && level->bombManager()) RefreshBombs(level->bombManager()->bombStock());

  struct Look {
    const char* label;
    glm::vec4 color;
    const char* banner;
  };
  Look look{"", kPlayGreen, ""};
  switch (phase) {
    case Phase::Loading: look = {"", kPlayGreen, ""}; break;
    case Phase::Menu: look = {"PLAY", kPlayGreen, ""}; break;
    case Phase::InGame: look = {"BOOM!", kBoomRed, ""}; break;
    case Phase::Won: look = {"NEXT", kNextBlue, "LEVEL COMPLETE!"}; break;
    case Phase::Lost: look = {"RETRY", kNextBlue, "TOO HIGH!"}; break;
  }
  if (m_buttonText) m_buttonText->SetText(look.label);
  if (m_button) {
    // Hidden while loading, when a press would have no effect.
    m_button->node().SetActive(phase != Phase::Loading);
    // The target graphic is held as a more general type, hence the cast. The gradient and the lip
    // are derived from the face colour, so they are recomputed with the amounts used in Pill (0.12
    // and 0.35); otherwise a red button would keep its green edge.
    if (auto* face = dynamic_cast<Image*>(m_button->targetGraphic())) {
      face->SetColor(look.color);
      face->SetGradientColor(Darker(look.color, 0.12f));
      ShapeStyle shape = face->shape();
      shape.shadowColor = Darker(look.color, 0.35f);
      face->SetShape(shape);
    }
  }
  // An empty text means no banner, so it appears only for Won and Lost.
  if (m_banner) m_banner->SetActive(look.banner[0] != '\0');
  if (m_bannerText) m_bannerText->SetText(look.banner);
}

}  // namespace Tolvek
