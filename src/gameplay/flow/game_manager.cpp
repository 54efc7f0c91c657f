/*
 * Takes one level at a time from build to verdict. Once the configuration is ready, Init loads a
 * level through the LoadLevelCR coroutine, which removes the old level, builds the new one and
 * raises onLevelLoaded. StartGame then moves the state to InGame, LevelWon or LevelFailed moves it
 * to EndGame, and Revive returns it to InGame. SetGameState announces these changes, and the
 * manager listens to its own announcement to switch on the level's hints. Analytics reads the
 * counters when an event is sent, so each operation's order of updating and reporting matters.
 */
#include "gameplay/flow/game_manager.h"

#include "config/game_assets.h"
#include "config/game_config.h"
#include "config/template_registry.h"
#include "audio/feedback.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/flow/gameplay_hooks.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Tolvek {

// Copies the authored fields only: state, level, running load and subscription start afresh in the
// copy, and RemapReferences then remaps the music source through the clone map.
GameManager::GameManager(const GameManager& other)
    : engine::SceneSingleton<GameManager>(other),
      awakeFunctions(other.awakeFunctions),
      m_gameThemeAudioSource(other.m_gameThemeAudioSource) {}

void GameManager::RemapReferences(const engine::CloneMap& map) { map.Remap(m_gameThemeAudioSource); }

const engine::HookTable<GameManager>& GameManager::AwakeHooks() {
  static const auto table = engine::HookTable<GameManager>().Add("InitTutorial", &GameManager::InitTutorial);
  return table;
}

void GameManager::Awake() {
  engine::SceneSingleton<GameManager>::Awake();
  // A duplicate instance must neither run the hooks nor subscribe, or state events would be
  // handled twice.
  if (!IsTheInstance()) return;
  AwakeHooks().Invoke(*this, awakeFunctions);
  m_stateEnterSubscription = OnStateEnter.Subscribe([this](GameState state) { OnStateEntered(state); });
}

void GameManager::Start() {
  if (!IsTheInstance()) return;
  // The callback may run after this manager is gone, so it holds a Ref and checks it instead of
  // capturing `this`.
  engine::Ref<GameManager> self(this);
  GameConfig::RegisterOnInitializedCallback([self] {
    if (self) self->Init();
  });
}

void GameManager::OnDestroy() {
  m_stateEnterSubscription.Reset();
  // The flag is shared by the whole class; a duplicate being destroyed must not mark the real
  // instance's level as unloaded.
  if (IsTheInstance()) levelLoaded = false;
  engine::SceneSingleton<GameManager>::OnDestroy();
}

void GameManager::Init() {
  SetTargetLevelAndLoadLevel();
  if (auto& uncover = GameplayHooks::Get().uncoverScreen) {
    uncover(GameplayServices::Config().ui.fadeTransitionDelay, true);
  }
}

void GameManager::SetGameState(GameState state) {
  if (state == m_gameState) return;
  // Exit listeners still read the old state from gameState(), while enter listeners already read
  // the new one.
  OnStateExit.Raise(m_gameState);
  m_gameState = state;
  OnStateEnter.Raise(state);
}

void GameManager::OnStateEntered(GameState state) {
  if (state != GameState::InGame || !m_currentLevel) return;
  // Despite the list's name, entering InGame activates these objects; this happens after a revive
  // as well as at the start.
  for (auto& hint : m_currentLevel->tutoObjToDisable) {
    if (hint) hint->SetActive(true);
  }
}

void GameManager::SetTargetLevelAndLoadLevel() { LoadLevelWithIndex(0, nullptr); }

void GameManager::LoadLevelWithIndex(int levelIndex, std::function<void()> onComplete) {
  if (m_loadRoutine.IsRunning()) {
    engine::log::Warning("GameManager: a level load is running; the load of level {} is ignored", levelIndex);
    return;
  }
  m_inLoading = true;
  m_loadRoutine = StartCoroutine(LoadLevelCR(levelIndex, std::move(onComplete)));
}

// The parameters are taken by value because they must live in the coroutine frame across the frame
// waits.
engine::Routine GameManager::LoadLevelCR(int levelIndex, std::function<void()> onComplete) {
  RemoveCurrentLevel();
  co_await engine::NextFrame{};

  m_currentLevelIndex = levelIndex;
  const auto& levels = GameplayServices::Assets().gameLevels;
  if (levels.empty()) {
    const std::string message = "the catalogue has no game levels; nothing to load";
    engine::log::Error("GameManager: {}", message);
    m_inLoading = false;
    onLevelLoadFailed.Raise(message);
    co_return;
  }
  const int count = static_cast<int>(levels.size());
  // Wraps any index into the list, negatives included: with 5 levels, 7 gives 2 and -1 gives 4.
  // m_currentLevelIndex keeps the unwrapped value, which IncreaseLevelDoneCount compares with the
  // progression.
  const std::string& name = levels[static_cast<size_t>(((levelIndex % count) + count) % count)];
  engine::Scene* scene = node().scene();
  auto built = GameplayServices::Levels().Instantiate(name, *scene);
  if (!built) {
    const std::string message = fmt::format("level {} (\"{}\") could not be built: {}", levelIndex, name, built.Error());
    engine::log::Error("GameManager: {}", message);
    // Each failure path clears this flag, since QBXGameManager refuses to choose a level while it
    // is set.
    m_inLoading = false;
    onLevelLoadFailed.Raise(message);
    co_return;
  }
  m_currentLevel = built.Value();
  m_currentLevel->Initialize();
  co_await engine::NextFrame{};

  PlayGameTheme();
  // Both flags are settled before onComplete and onLevelLoaded run, so listeners see a finished
  // load.
  m_inLoading = false;
  levelLoaded = true;
  if (onComplete) onComplete();
  onLevelLoaded.Raise();
}

void GameManager::RemoveCurrentLevel() {
  if (m_currentLevel) engine::Destroy(&m_currentLevel->node());
  m_currentLevel = nullptr;
  levelLoaded = false;
}

engine::AnalyticsProperties GameManager::LevelAnalyticsProperties() const {
  const GameDatas& datas = GameplayServices::Datas();
  return {
      {"level_number", datas.totalLevelDoneCount() + 1},
      {"level_name", m_currentLevel ? m_currentLevel->node().name() : std::string()},
      {"level_count", datas.totalLevelStartedCount()},
      {"level_diff", std::string("easy")},
      {"level_loop", m_levelLoop},
      {"level_random", false},
      {"level_type", std::string("normal")},
      {"level_mode", std::string("classic")},
  };
}

int GameManager::RoundHalfToEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  double rounded = below;
  // An exact half goes up only from an odd floor. fmod of a negative odd number is -1, hence the
  // comparison with 0: -0.5 has floor -1 and gives 0, -1.5 has floor -2 and stays there.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded += 1.0;
  return static_cast<int>(rounded);
}

void GameManager::SendLevelFinish(const char* result, bool forceSending) {
  auto properties = LevelAnalyticsProperties();
  const bool won = std::string_view(result) == "win";
  properties.emplace_back("result", std::string(result));
  properties.emplace_back("time", RoundHalfToEven(m_levelTime));
  properties.emplace_back("progress", won ? 100 : 0);
  properties.emplace_back("continue", m_currentLevelAdsWatchedToContinue);
  // Bombs of the stock in use at the verdict (placed, exploded or not), for the desktop report.
  const BombManager* bombs = m_currentLevel ? m_currentLevel->bombManager() : nullptr;
  // Starting stock less what remains: 5 at the start and 2 left reports 3. Clamped at 0 should the
  // stock exceed its starting value; also 0 without a level or bomb manager.
  properties.emplace_back("bombs_used", bombs ? std::max(0, m_currentLevel->m_startBombStock - bombs->bombStock()) : 0);
  if (auto& send = GameplayHooks::Get().sendAnalytics) send("level_finish", properties, forceSending);
}

void GameManager::StartGame() {
  GameDatas& datas = GameplayServices::Datas();
  // Raised before the event is sent, so level_count includes this start.
  datas.SetTotalLevelStartedCount(datas.totalLevelStartedCount() + 1);
  if (auto& send = GameplayHooks::Get().sendAnalytics) send("level_start", LevelAnalyticsProperties(), true);
  m_levelTime = 0.0f;
  SetGameState(GameState::InGame);
  onLevelStart.Raise();
}

void GameManager::LevelWon() {
  SetGameState(GameState::EndGame);
  // Must precede the two updates below: level_number is derived from the done count, and
  // "continue" reports the revives that the reset wipes out.
  SendLevelFinish("win", true);
  IncreaseLevelDoneCount();
  m_currentLevelAdsWatchedToContinue = 0;
  Feedback::PlayHapticDirect(HapticType::Success);
  Feedback::PlayNamedSound("FinishTask");
  onLevelEnd.Raise(true);
}

void GameManager::LevelFailed() {
  SetGameState(GameState::EndGame);
  // The revive counter is left alone here, so a Revive after this failure adds to it.
  SendLevelFinish("lose", false);
  Feedback::PlayHapticDirect(HapticType::Failure);
  Feedback::PlayNamedSound("LevelFailed");
  onLevelEnd.Raise(false);
}

void GameManager::LeaveGame() { SendLevelFinish("leave", true); }

void GameManager::Revive() {
  m_currentLevelAdsWatchedToContinue += 1;
  SetGameState(GameState::InGame);
  onRevive.Raise();
}

void GameManager::IncreaseLevelDoneCount() {
  GameDatas& datas = GameplayServices::Datas();
  // Winning the level at the progression mark moves the mark and restarts the post-game count;
  // winning any other level, as in the replay rotation, only raises the post-game count.
  if (datas.levelProgression() == m_currentLevelIndex) {
    datas.SetLevelProgression(datas.levelProgression() + 1);
    datas.SetPostGameLevelDoneCount(0);
  } else {
    datas.SetPostGameLevelDoneCount(datas.postGameLevelDoneCount() + 1);
  }
  datas.SetTotalLevelDoneCount(datas.totalLevelDoneCount() + 1);
}

void GameManager::InitTutorial() {
  GameDatas& datas = GameplayServices::Datas();
  if (!GameplayServices::Config().game.useTutorial) {
    // With the tutorial switched off, the player data is marked as having completed it.
    datas.SetHaveCompleteTutorial(true);
    return;
  }
  if (datas.haveCompleteTutorial()) return;
  const std::string& name = GameplayServices::Assets().tutorialManagerPrefab;
  if (name.empty()) return;
  if (!m_currentLevel) {
    engine::log::Info("GameManager: InitTutorial without a level in play; no tutorial object created");
    return;
  }
  auto created = GameplayServices::Templates().Instantiate(name);
  if (!created) {
    engine::log::Error("GameManager: tutorial template: {}", created.Error());
    return;
  }
  m_tutorialManager = node().scene()->Adopt(std::move(created).Value(), &m_currentLevel->node());
}

void GameManager::PlayGameTheme() {
  Feedback::StopMusicFade(m_gameThemeAudioSource.get());
}

void GameManager::FadeOutGameTheme(std::function<void()> callback) {
  // Stops a fade already running on the music before the new one starts. The new one takes 80% of
  // the screen transition: 0.4 s for a transition of 0.5 s.
  PlayGameTheme();
  const float duration = 0.8f * GameplayServices::Config().ui.fadeTransitionDuration;
  Feedback::FadeOutMusic(m_gameThemeAudioSource.get(), duration, std::move(callback));
}

}  // namespace Tolvek
