// Reading level files (content/levels/<name>.json) into a LevelDescription.
//
// Schema (every key optional unless marked; an unknown key is a warning in the log that names the
// nearest valid key, as in every authored JSON file):
//   bombStock      int >= 0, required         bombs at the start
//   targetHeight   number, required           world height of the target line
//   currencyKeys   [string]                   currencies of the level (currency bar)
//   ground         {size int>0, subdivisions int>0, height number, color}
//   pieces         [piece], required, >= 1
//     id           string, required, unique   node name
//     shape        "box" | "cylinder" | "convex", required
//     size         [x, y, z] > 0              box, required for a box
//     radius, height  numbers > 0             cylinder, required for a cylinder; segments int 3..128
//     points       [[x, y, z], ...] >= 4      convex, required; must span a volume
//     position     [x, y, z]; rotation [x, y, z] Euler degrees
//     color, cutColor  "#RRGGBB" / "#RRGGBBAA"
//     bombBand     [min, max], min <= max     bomb heights on the piece's own axis
//     selectable   bool (true); highlight bool (true); mass number > 0 (1)
//     tag          string                     the node's tag ("Player": it picks up collectibles)
//   rods           [{id, from, to, radius, color}]; from/to = {piece (id, optional), offset [x, y, z]}
//   cubeWalls      [{id, position, rotation, cubeSize > 0, offsetMultiplier > 0, rows >= 1,
//                    columns >= 1, zOffset [min, max], color}]
//   cameras        {start, inGame, won, failed}: each {position, lookAt, fov in (0, 180)}
//   characters     [{position [x, y, z] (required, the feet), facing degrees about up (0: toward
//                    -Z), skin, haircut, accessory (ids of the character model, "" or absent:
//                    the level's worker look)}], at most 20
//   collectibles   [{position (required), kind "coin" (the default)}], at most 100
//   hints          [{id, position, text, size > 0, color}]  shown in game until a bomb is placed
//   tutorialHint   {id, position, text, size, color}        shown until the tutorial is completed
//   solution       [{piece (id of a selectable piece), height number}], at most bombStock entries
//
// Every problem is reported, one per line, as "<file>: <element>: <field>: <problem>", e.g.
//   level_03.json: pieces[2] "tower": size: expected an array of 3 numbers above 0, found number 2
//
// Limits, checked at load so that a level too big to simulate is refused: at most 1000 bodies
// (pieces, wall cubes and rods), 2000 m3 of pieces and cubes, every position and point within
// 100 m of the origin, a piece at most 50 m along each axis, a convex piece at most 256 points.
#pragma once

#include "gameplay/level/level_description.h"
#include "platform/device/result.h"

#include <filesystem>
#include <string>

namespace Tolvek {

// `fileName` names the file in messages; the level's name is its stem.
engine::Result<LevelDescription> ParseLevelFile(const std::string& text, const std::string& fileName);

// Reads and parses the file; a missing or unreadable file is an error naming it.
engine::Result<LevelDescription> LoadLevelFile(const std::filesystem::path& path);

}  // namespace Tolvek
