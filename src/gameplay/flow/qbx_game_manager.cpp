/*
 * Picks the next level from the player's saved counters and runs the play-time clock. The first
 * pass follows the progression; after that the list repeats without its opening levels, and the
 * chosen index goes to the base class to load.
 */
#include "gameplay/flow/qbx_game_manager.h"

#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/flow/gameplay_services.h"
#include "platform/time/time.h"

namespace Tolvek {

QBXGameManager::Rotation QBXGameManager::ChooseLevel(int levelCount, int skipCount, int levelProgression,
                                                     int totalLevelDoneCount, int postGameLevelDoneCount) {
  if (levelProgression < levelCount) return {levelProgression, 1};
  // A skip count that covers the whole list is dropped, which also keeps `replayed` above zero for
  // the modulo.
  const int skip = skipCount < levelCount ? skipCount : 0;
  const int replayed = levelCount - skip;
  // A negative counter (hand-edited save) must not pick an index before the replayed range.
  int offset = postGameLevelDoneCount % replayed;
  if (offset < 0) offset += replayed;
  // With 10 levels, 3 skipped, 12 done in total and 2 of them post-game: index 3 + 2 = 5, loop (12
  // - 3) / 7 + 1 = 2.
  return {skip + offset, (totalLevelDoneCount - skip) / replayed + 1};
}

void QBXGameManager::SetTargetLevelAndLoadLevel() {
  const int levelCount = static_cast<int>(GameplayServices::Assets().gameLevels.size());
  if (m_inLoading || levelCount == 0) return;
  m_inLoading = true;
  const GameDatas& datas = GameplayServices::Datas();
  const Rotation rotation =
      ChooseLevel(levelCount, GameplayServices::Config().meta.onBoardingGameLevelToSkipCount, datas.levelProgression(),
                  datas.totalLevelDoneCount(), datas.postGameLevelDoneCount());
  m_levelLoop = rotation.loop;
  LoadLevelWithIndex(rotation.index, nullptr);
}

// Unscaled time, so slow motion does not distort it; StartGame resets it.
void QBXGameManager::Update() { m_levelTime += engine::Time::Get().unscaledDeltaTime; }

}  // namespace Tolvek
