// A headless bench for one level: a fresh main scene with the gameplay part composed as the game
// runs it (BuildMainSceneGameplay: game manager, camera director, input, player controller), the
// gameplay templates, a physics world and in-memory player data; the level is loaded through the game
// manager's rotation, started, given its bombs through the bomb manager, set off, and the run goes
// on until the height goal decides (or a time limit passes). Each play builds everything anew,
// so a play depends only on the level, the bombs and the seed of the gameplay's random numbers.
//
//   LevelLab lab(loaded.config, loaded.assets);
//   LabOutcome outcome = lab.Play(description, description.solution, {.seed = 7});
//
// Used by the level solver, the content tests and the benchmarks. Main thread only; one play at a
// time per process (the gameplay has class-wide state).
#pragma once

#include "config/game_assets.h"
#include "config/game_config.h"
#include "gameplay/level/level_description.h"

#include "platform/physics/physics_settings.h"
#include "platform/scene/frame_stage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

class Level;

struct LabOptions {
  uint64_t seed = 1;          // GameplayRandom seed, set before the level is built
  float maxSeconds = 40.0f;   // game seconds after the start before the play counts as undecided
  float frameSeconds = 1.0f / 60.0f;
  // Called every frame after the blasts, until the run ends, with the building's highest point
  // (optional).
  std::function<void(float seconds, float height)> onHeight{};
  // Chooses the bombs on the level as it is built and started, in place of the `bombs` given to
  // Play (optional; e.g. a placement that depends on where the pieces are).
  std::function<std::vector<SolutionBomb>(Level&)> chooseBombs{};
  // Called once the bombs are placed, before the boom (optional; e.g. to look at the level).
  std::function<void(Level&)> onPlaced{};
  // Called when the run ends, before the scene goes (optional; e.g. to list where pieces lie).
  std::function<void(Level&)> onEnd{};

  // For benchmarks: stages run in the physics-step phase just before and just after the physics
  // world's own step (nullptr: none); a call when the building's physics is switched on after
  // the blasts; and a run that goes on for at least this long after that, even once decided.
  std::optional<engine::PhysicsSettings> physics{};  // the world's settings (default: the tuned ones)
  engine::FrameStage* beforePhysicsStep = nullptr;
  engine::FrameStage* afterPhysicsStep = nullptr;
  std::function<void(Level&)> onPhysicsOn{};
  float minSecondsAfterPhysics = 0.0f;
};

struct LabOutcome {
  enum class Result { Won, Lost, Undecided, Error };
  Result result = Result::Error;
  int bombsPlaced = 0;
  float seconds = 0.0f;       // game seconds from the start to the decision (or to the time limit)
  float finalHeight = 0.0f;   // highest point when the run ended
  float lowestHeight = 0.0f;  // lowest highest point seen after the blasts
  float targetHeight = 0.0f;
  int frames = 0;
  int elementsAtEnd = 0;      // building elements left (cut pieces included)
  int32_t coins = 0;          // soft currency the attempt collected (crushed characters, pickups)
  int charactersCrushed = 0;  // of `characters` bonus characters
  int characters = 0;
  std::string error{};        // what went wrong for Error (bad level, bomb not placed, ...)

  bool won() const { return result == Result::Won; }
};

const char* ResultName(LabOutcome::Result result);

class LevelLab {
 public:
  // Copies of the authored configuration and catalogue (the catalogue's level list is replaced
  // by the level being played).
  LevelLab(GameConfig config, GameAssets assets);

  LabOutcome Play(const LevelDescription& level, const std::vector<SolutionBomb>& bombs,
                  const LabOptions& options = {});

 private:
  GameConfig m_config;
  GameAssets m_assets;
};

}  // namespace Tolvek
