// Builds the rival displays in code, in the look of the game's interface, for the 1080x1920
// reference canvas.
//
//   VsPlayerInfo: two name plates that slide in from the screen edges, the player's (blue) on
//   the left and the rival's (red) on the right, each with the name, "Rank n" and the score in a
//   round badge, a gleam that sweeps the plate on every score change, and a "VS" badge between.
//     VsPlayerInfo
//       PlayerBox / RivalBox (RectMask)   Plate, Gleam, Name, Rank, ScoreBadge (Score)
//       VsBadge
//
//   VsPlayerGauge: a tug-of-war bar, the player's part (blue) from the left over the rival's
//   (red), the names and ranks above its ends and the scores inside them.
//     VsPlayerGauge
//       PlayerName, PlayerRank, RivalName, RivalRank
//       Bar (RectMask)   RivalPart, PlayerPart (Knot), PlayerGleam, RivalGleam, PlayerScore, RivalScore
//
// Both are placed with their top edge `top` units below the parent's top edge, centred.
#pragma once

#include "ui/meta/vs_player_display.h"

#include <string>

namespace Tolvek {

VsPlayerInfo* CreateVsPlayerInfo(engine::Node& parent, const std::string& name = "VsPlayerInfo", float top = 220.0f);
VsPlayerGauge* CreateVsPlayerGauge(engine::Node& parent, const std::string& name = "VsPlayerGauge",
                                   float top = 220.0f);

}  // namespace Tolvek
