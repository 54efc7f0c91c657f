// Builds the level progression displays in code, in the look of the game's interface, for the
// 1080x1920 reference canvas.
//
//   LevelProgressionContainer: this world's picture, the level slots on a track, the next
//   world's picture; each slot a white stroke round a coloured fill, the bonus slot wider with a
//   coin over it. World pictures are coloured rounded tiles with an icon of the icon set.
//     LevelProgression
//       WorldNow (Icon), Track, Slots (HorizontalLayoutGroup) / Slot0.. (Stroke, Fill, BonusIcon),
//       WorldNext (Icon)
//
//   LevelGaugeProgression: a fill bar between two round badges with the level numbers.
//     LevelGauge
//       Track (Fill), LevelFrom (Text), LevelTo (Text)
//
// Both are centred horizontally with their top edge `top` units below the parent's top edge.
#pragma once

#include "ui/meta/level_progression.h"

#include <string>
#include <vector>

namespace Tolvek {

// Six worlds: grass, desert, sea, snow, lava, night, each with its own icon.
std::vector<WorldPicture> DefaultWorldPictures();

// `levelCountPerWorld` slots (the bonus one at `bonusLevelIndex`).
LevelProgressionContainer* CreateLevelProgressionContainer(engine::Node& parent,
                                                           const std::string& name = "LevelProgression",
                                                           float top = 600.0f, int levelCountPerWorld = 4,
                                                           int bonusLevelIndex = 1);
LevelGaugeProgression* CreateLevelGaugeProgression(engine::Node& parent, const std::string& name = "LevelGauge",
                                                   float top = 200.0f);

}  // namespace Tolvek
