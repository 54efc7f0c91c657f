// The game's own game manager: the level rotation (the first pass through every level in order,
// then endless replay of the levels after the onboarding ones) and the play-time clock.
#pragma once

#include "gameplay/flow/game_manager.h"

namespace Tolvek {

class QBXGameManager : public engine::ComponentBase<QBXGameManager, GameManager> {
 public:
  // Index of the next level and its pass number for a player with these counters, L levels and
  // S onboarding levels to skip after the first pass (S >= L counts as 0).
  struct Rotation {
    int index = 0;
    int loop = 1;
  };
  static Rotation ChooseLevel(int levelCount, int skipCount, int levelProgression, int totalLevelDoneCount,
                              int postGameLevelDoneCount);

  void SetTargetLevelAndLoadLevel() override;

 protected:
  // The play-time clock: every frame, in every state, adds the unscaled frame time.
  void Update() override;
};

}  // namespace Tolvek
