// Builders of the game's two scenes. "InitScene" holds the application manager and moves on to
// "MainScene" at once; "MainScene" holds the per-scene managers, the camera, the light and the
// interface.
#pragma once

#include "config/game_assets.h"
#include "config/game_config.h"

namespace engine {
class Runtime;
}

namespace Tolvek {

struct SceneBuildOptions {
  bool headless = false;
  // Reminders become systemd user timers on the session bus (a player's windowed run); otherwise
  // they are only kept in the data folder's schedule (headless runs, scripts, tests, benchmarks).
  bool reminderTimers = false;
};

// Registers both scenes with the runtime; the application manager is built from these records.
void RegisterGameScenes(engine::Runtime& runtime, const GameConfig& config, const GameAssets& assets,
                        const SceneBuildOptions& options);

}  // namespace Tolvek
