// The game flow: one level at a time. Chooses and builds the next level from the catalogue's
// level list, tracks the game state, starts and ends a level, counts revives and play time,
// advances the player's level counters on a win and reports every start and end to analytics.
// The main scene holds one `QBXGameManager` (the rotation rule and the play-time clock); the
// screens call the operations below and the level listens to the class-wide events.
//
// A scene singleton: the first instance registers itself, a later one destroys itself.
// Needs GameplayServices (configuration, catalogue, player data, templates, levels).
#pragma once

#include "gameplay/flow/game_state.h"
#include "platform/analytics/analytics_event.h"
#include "platform/events/event.h"
#include "platform/scene/hook_table.h"
#include "platform/scene/scene_singleton.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace Tolvek {

class Level;

class GameManager : public engine::SceneSingleton<GameManager> {
 public:
  GameManager() = default;
  GameManager(const GameManager& other);
  void RemapReferences(const engine::CloneMap& map) override;

  // --- authored
  std::vector<std::string> awakeFunctions{};  // run on creation (e.g. "InitTutorial")
  engine::Ref<engine::AudioSource> m_gameThemeAudioSource{};

  // --- class-wide events
  static inline engine::Event<> onLevelLoaded;
  // A level could not be built (the message names the level and the problem); no level is live.
  static inline engine::Event<const std::string&> onLevelLoadFailed;
  static inline engine::Event<> onLevelStart;
  static inline engine::Event<> onRevive;
  static inline engine::Event<bool> onLevelEnd;
  static inline engine::Event<GameState> OnStateEnter;
  static inline engine::Event<GameState> OnStateExit;
  // True once a level is built, false while it is being replaced.
  static inline bool levelLoaded = false;

  // --- state
  GameState gameState() const { return m_gameState; }
  // A different value raises OnStateExit(old), stores, then raises OnStateEnter(new).
  void SetGameState(GameState state);
  bool inLoading() const { return m_inLoading; }
  Level* level() const { return m_currentLevel.get(); }
  int currentLevelIndex() const { return m_currentLevelIndex; }
  int levelLoop() const { return m_levelLoop; }
  float levelTime() const { return m_levelTime; }
  int currentLevelAdsWatchedToContinue() const { return m_currentLevelAdsWatchedToContinue; }
  engine::Node* tutorialManager() const { return m_tutorialManager.get(); }

  // --- operations
  // Chooses the next level and loads it (the base class loads index 0).
  virtual void SetTargetLevelAndLoadLevel();
  // Replaces the level in play by the one at `levelIndex` (mod the list's length) over three
  // frames; `onComplete` runs once it is built. Ignored while a load runs.
  void LoadLevelWithIndex(int levelIndex, std::function<void()> onComplete = nullptr);
  void StartGame();
  void Revive();
  void LevelWon();
  void LevelFailed();
  void LeaveGame();
  void IncreaseLevelDoneCount();
  void RemoveCurrentLevel();
  void InitTutorial();
  void PlayGameTheme();
  void FadeOutGameTheme(std::function<void()> callback);

  // The eight level parameters of "level_start" and "level_finish", in order.
  engine::AnalyticsProperties LevelAnalyticsProperties() const;
  // Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static int RoundHalfToEven(double value);

  // Operations the authored hook list may name.
  static const engine::HookTable<GameManager>& AwakeHooks();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Runs once the configuration is initialised: load the first level, uncover the screen.
  void Init();

  GameState m_gameState = GameState::InMenu;
  bool m_inLoading = false;
  engine::Ref<Level> m_currentLevel{};
  int m_currentLevelIndex = 0;
  int m_currentLevelAdsWatchedToContinue = 0;
  engine::Ref<engine::Node> m_tutorialManager{};
  int m_levelLoop = 1;
  float m_levelTime = 0.0f;

 private:
  engine::Routine LoadLevelCR(int levelIndex, std::function<void()> onComplete);
  void SendLevelFinish(const char* result, bool forceSending);
  void OnStateEntered(GameState state);

  engine::RoutineHandle m_loadRoutine{};
  engine::Subscription m_stateEnterSubscription{};
};

}  // namespace Tolvek
