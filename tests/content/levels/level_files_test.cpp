// The shipped level files as content: they load, carry a winning placement within their stock,
// teach on the first levels, grow to the big last level, and are authored so that the physics and
// the cameras can work with them (nothing under the ground, no pieces inside each other, every
// phase's view on the building).
#include "content_paths.h"

#include "gameplay/level/level_file.h"
#include "level_solver/solver.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace contenttest {
namespace {

using namespace Tolvek;

struct LoadedLevel {
  std::string file;
  LevelDescription description;
};

// The folder is parsed once, on the first call, and the same vector serves every test after that.
// A file that fails to load is reported against whichever test made that first call and is then
// left out, so later tests don't see it.
const std::vector<LoadedLevel>& AllLevels() {
  static const std::vector<LoadedLevel> levels = [] {
    std::vector<LoadedLevel> loaded;
    for (const auto& path : LevelFiles()) {
      auto parsed = LoadLevelFile(path);
      if (!parsed) {
        ADD_FAILURE() << parsed.Error();
        continue;
      }
      loaded.push_back({path.filename().string(), parsed.Value()});
    }
    return loaded;
  }();
  return levels;
}

// Matches the name stored inside the level, not the file name. The pointer leads into the static
// vector, so it stays valid between tests; it is null when no loaded level has the name, and
// callers assert that before using it.
const LevelDescription* Shipped(const std::string& name) {
  for (const auto& level : AllLevels()) {
    if (level.description.name == name) return &level.description;
  }
  return nullptr;
}

// World bounds of a piece from its authored shape.
void PieceBounds(const PieceDescription& piece, glm::vec3& min, glm::vec3& max) {
  std::vector<glm::vec3> local;
  if (piece.shape == PieceShape::Box) {
    // The three low bits of i pick the sign on each axis, which gives the eight corners: i = 5
    // (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
      local.push_back(0.5f * glm::vec3(i & 1 ? piece.size.x : -piece.size.x, i & 2 ? piece.size.y : -piece.size.y,
                                       i & 4 ? piece.size.z : -piece.size.z));
    }
  } else if (piece.shape == PieceShape::Cylinder) {
    // Even steps land on the bottom rim and odd ones on the top, 16 points each. Steps 0, 8, 16
    // and 24 fall on the x and z axes, so an upright cylinder gets its full width.
    for (int i = 0; i < 32; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
      local.push_back({piece.radius * std::cos(a), (i & 1 ? 0.5f : -0.5f) * piece.height, piece.radius * std::sin(a)});
    }
  } else {
    local = piece.points;
  }
  // The authored angles are in degrees. Each point is turned about the piece's own origin before
  // the position is added; the other order would swing the piece around the world origin.
  const glm::quat rotation(glm::radians(piece.rotation));
  // The bounds start inside out, so the first point sets both.
  min = glm::vec3(1e9f);
  max = glm::vec3(-1e9f);
  for (const auto& point : local) {
    const glm::vec3 world = piece.position + rotation * point;
    min = glm::min(min, world);
    max = glm::max(max, world);
  }
}

TEST(ShippedLevels, TheCatalogueNamesAtLeastFifteenLevelsAndEachHasAFileThatLoads) {
  const auto& loaded = ShippedConfiguration(true);  // checks that every named level has a file
  const auto& names = loaded.assets.gameLevels;
  ASSERT_GE(names.size(), 15u);
  // Only the first fifteen names and their order are fixed, from level_01 at i = 0 to level_15 at
  // i = 14. Later entries may have other names but must still load below.
  for (size_t i = 0; i < 15; ++i) {
    char expected[16];
    std::snprintf(expected, sizeof(expected), "level_%02zu", i + 1);
    EXPECT_EQ(names[i], expected);
  }
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    auto level = LoadLevelFile(LevelsFolder() / (name + ".json"));
    EXPECT_TRUE(level.IsOk()) << level.Error();
  }
}

TEST(ShippedLevels, EveryFileCarriesASolutionWithinItsStockAndInsideTheBands) {
  // With no levels the loop below would check nothing and the test would pass.
  ASSERT_FALSE(AllLevels().empty());
  for (const auto& level : AllLevels()) {
    SCOPED_TRACE(level.file);
    const LevelDescription& d = level.description;
    ASSERT_FALSE(d.solution.empty());
    EXPECT_LE(static_cast<int>(d.solution.size()), d.bombStock);
    std::set<std::string> used;
    for (const auto& bomb : d.solution) {
      SCOPED_TRACE(bomb.piece);
      const PieceDescription* piece = d.FindPiece(bomb.piece);
      ASSERT_NE(piece, nullptr);
      EXPECT_TRUE(piece->selectable);
      // The stored height is where the bomb goes: the snap would move it into the band.
      EXPECT_GE(bomb.height, piece->bombBand.x - 1e-3f);
      EXPECT_LE(bomb.height, piece->bombBand.y + 1e-3f);
      // insert reports false when the id is already in the set.
      EXPECT_TRUE(used.insert(bomb.piece).second) << "two bombs on one piece";
    }
  }
}

TEST(ShippedLevels, TheTargetLineLiesBetweenTheGroundAndTheTopOfTheBuilding) {
  for (const auto& level : AllLevels()) {
    SCOPED_TRACE(level.file);
    // Both limits are strict: with a highest piece top of 12, the target must lie above 0.5 and
    // below 12. A level without pieces keeps top at 0 and cannot meet both.
    float top = 0.0f;
    for (const auto& piece : level.description.pieces) top = std::max(top, PieceTop(piece));
    EXPECT_GT(level.description.targetHeight, 0.5f);
    EXPECT_LT(level.description.targetHeight, top) << "nothing to bring down";
  }
}

TEST(ShippedLevels, TheFirstLevelIsOneTowerAndOneBombAndTheFirstLevelsTeach) {
  const LevelDescription* first = Shipped("level_01");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->bombStock, 1);
  EXPECT_EQ(first->pieces.size(), 1u);
  EXPECT_TRUE(first->tutorialHint.has_value());
  for (const char* name : {"level_01", "level_02", "level_03", "level_04", "level_05"}) {
    SCOPED_TRACE(name);
    const LevelDescription* level = Shipped(name);
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->hints.empty());
    EXPECT_FALSE(level->hints.front().text.empty());
  }
}

TEST(ShippedLevels, LevelsGrowToALastLevelOfAtLeast300Pieces) {
  const LevelDescription* last = Shipped("level_15");
  ASSERT_NE(last, nullptr);
  EXPECT_GE(last->pieces.size(), 300u);
  size_t largest = 0;
  int mostBombs = 0;
  for (const auto& level : AllLevels()) {
    largest = std::max(largest, level.description.pieces.size());
    mostBombs = std::max(mostBombs, level.description.bombStock);
  }
  // Ties are allowed, but any file in the folder counts, so a bigger level kept outside the
  // catalogue fails this too.
  EXPECT_EQ(last->pieces.size(), largest);
  EXPECT_EQ(last->bombStock, mostBombs);
  // Rods and cube walls are part of the escalation.
  int withRods = 0, withCubes = 0;
  for (const auto& level : AllLevels()) {
    // Adds one per level that has rods, however many it has.
    withRods += !level.description.rods.empty();
    withCubes += !level.description.cubeWalls.empty();
  }
  EXPECT_GE(withRods, 2);
  EXPECT_GE(withCubes, 3);
}

TEST(ShippedLevels, NoPieceStartsUnderTheGroundOrInsideAnother) {
  for (const auto& level : AllLevels()) {
    SCOPED_TRACE(level.file);
    // A level without a ground of its own is measured against height 0.
    const float ground = level.description.ground ? level.description.ground->height : 0.0f;
    const auto& pieces = level.description.pieces;
    std::vector<glm::vec3> mins(pieces.size()), maxs(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      PieceBounds(pieces[i], mins[i], maxs[i]);
      EXPECT_GE(mins[i].y, ground - 0.005f) << pieces[i].id << " reaches under the ground";
    }
    // Exact for boxes that are not turned; turned pieces' bounds are too loose to compare.
    for (size_t i = 0; i < pieces.size(); ++i) {
      for (size_t j = i + 1; j < pieces.size(); ++j) {
        if (pieces[i].rotation != glm::vec3(0.0f) || pieces[j].rotation != glm::vec3(0.0f)) continue;
        if (pieces[i].shape != PieceShape::Box || pieces[j].shape != PieceShape::Box) continue;
        // Positive on an axis means the ranges overlap there: 0..2 and 1.5..3 give 0.5. Boxes
        // stacked at y 0..3 and 3..6 give 0 on y and pass, since only an overlap above 0.01 on all
        // three axes counts as shared volume.
        const glm::vec3 overlap = glm::min(maxs[i], maxs[j]) - glm::max(mins[i], mins[j]);
        EXPECT_FALSE(overlap.x > 0.01f && overlap.y > 0.01f && overlap.z > 0.01f)
            << pieces[i].id << " and " << pieces[j].id << " are inside each other";
      }
    }
  }
}

TEST(ShippedLevels, EveryPhaseHasAViewThatSeesTheBuilding) {
  for (const auto& level : AllLevels()) {
    SCOPED_TRACE(level.file);
    const auto& d = level.description;
    glm::vec3 min(1e9f), max(-1e9f);
    for (const auto& piece : d.pieces) {
      glm::vec3 pmin, pmax;
      PieceBounds(piece, pmin, pmax);
      min = glm::min(min, pmin);
      max = glm::max(max, pmax);
    }
    const glm::vec3 centre = (min + max) * 0.5f;
    const std::pair<const char*, const std::optional<CameraViewDescription>*> views[] = {
        {"start", &d.cameras.start}, {"inGame", &d.cameras.inGame}, {"won", &d.cameras.won},
        {"failed", &d.cameras.failed}};
    for (const auto& [name, view] : views) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(view->has_value());
      const glm::vec3 forward = glm::normalize((*view)->lookAt - (*view)->position);
      const glm::vec3 toCentre = glm::normalize(centre - (*view)->position);
      // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
      // the clamp prevents that. With a fov of 60 the angle must stay under 30 degrees.
      const float angle = glm::degrees(std::acos(std::clamp(glm::dot(forward, toCentre), -1.0f, 1.0f)));
      // Within the vertical half-angle: the middle of the building is on the screen.
      EXPECT_LT(angle, (*view)->fov * 0.5f);
      // Outside the building, not inside a piece.
      const bool inside = glm::all(glm::greaterThan((*view)->position, min)) && glm::all(glm::lessThan((*view)->position, max));
      // Being outside on one axis is enough, so a camera in front of the building at half its
      // height passes.
      EXPECT_FALSE(inside);
    }
  }
}

TEST(ShippedLevels, CutFacesHaveAColourOfTheirOwn) {
  for (const auto& level : AllLevels()) {
    SCOPED_TRACE(level.file);
    for (const auto& piece : level.description.pieces) {
      // The distance uses the first three components only. A difference of 0.05 in each gives
      // about 0.087 and fails; 0.06 gives about 0.104 and passes.
      EXPECT_GT(glm::length(glm::vec3(piece.cutColor) - glm::vec3(piece.color)), 0.1f) << piece.id;
    }
  }
}

}  // namespace
}  // namespace contenttest
