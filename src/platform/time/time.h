// Frame time of the running game: scale, scaled and unscaled frame durations, the fixed step,
// real time since start and the frame count. One instance lives in the Runtime; read it through
// `engine::Time::Get()` (or the Runtime). Only the Runtime writes it.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Time scale applied to game time (0 pauses game time; real time and unscaled time go on).
  float timeScale = 1.0f;
  // Durations of the current frame, in seconds. Inside the per-physics-step phase `deltaTime`
  // equals `fixedDeltaTime`, as game engineers expect.
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  // The fixed physics step in force (seconds).
  float fixedDeltaTime = 1.0f / 60.0f;
  // Longest scaled time one frame may feed to the physics steps (a slow frame cannot spiral).
  float maximumDeltaTime = 1.0f / 3.0f;
  // Game time (scaled) and unscaled time since the start.
  double time = 0.0;
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;
  uint64_t frameCount = 0;
  // Requested frame rate (-1: platform default) and display synchronisation (0 off, 1 every refresh).
  int targetFrameRate = -1;
  int vSyncCount = 1;
  bool inFixedTimeStep = false;

  // The time of the live Runtime (a default instance when none is live, so tools can read it).
  static Time& Get();
  // Used by the Runtime to publish its instance; nullptr restores the default.
  static void SetCurrent(Time* time);
};

}  // namespace engine
