// The level rotation: the first pass plays every level in order, then the levels after the
// onboarding ones repeat forever.
#include "gameplay/flow/qbx_game_manager.h"

#include <gtest/gtest.h>

namespace {

using Tolvek::QBXGameManager;

// Feeds a table of player counters straight to the static ChooseLevel and compares the index and
// loop it returns, so no scene or manager is needed.
struct RotationCase {
  const char* what;
  int levels, skip, progression, totalDone, postGameDone;
  int index, loop;
};

// After the campaign the index is skip + postGameDone mod (levels - skip), and the loop is
// (totalDone - skip) / (levels - skip) + 1 in whole numbers. For 20 levels, skip 5 and 35 wins: 5
// + 15 mod 15 = 5, and 30 / 15 + 1 = 3.
const RotationCase kRotation[] = {
    {"fresh player", 20, 5, 0, 0, 0, 0, 1},
    {"campaign in progress", 20, 5, 7, 7, 0, 7, 1},
    {"last campaign level", 20, 5, 19, 19, 0, 19, 1},
    {"after the 20th win: first replay starts at the skip", 20, 5, 20, 20, 0, 5, 2},
    {"inside the first replay", 20, 5, 20, 27, 7, 12, 2},
    {"last level of the first replay", 20, 5, 20, 34, 14, 19, 2},
    {"after the 35th win: back to the skip, loop 3", 20, 5, 20, 35, 15, 5, 3},
    {"skip equal to the list: treated as 0", 4, 4, 4, 6, 2, 2, 2},
    {"skip above the list: treated as 0", 4, 9, 4, 8, 4, 0, 3},
    {"no skip", 3, 0, 3, 5, 2, 2, 2},
};

TEST(LevelRotation, ChoosesIndexAndLoopFromTheCounters) {
  for (const RotationCase& row : kRotation) {
    SCOPED_TRACE(row.what);
    const auto rotation =
        QBXGameManager::ChooseLevel(row.levels, row.skip, row.progression, row.totalDone, row.postGameDone);
    EXPECT_EQ(rotation.index, row.index);
    EXPECT_EQ(rotation.loop, row.loop);
  }
}

}  // namespace
