// The level solver: finds bomb placements that win a level, each candidate played headless
// through the game's own flow (LevelLab) under several seeds of the gameplay's random numbers; a
// placement counts as winning only when it wins under every seed.
//
// Search: candidates with one bomb first, then two, ... up to the stock, so the first winning
// bomb count is the fewest the search found. Pieces are ranked by what they hold above the target
// line (their own top, the pieces resting on them, the rods they carry); heights start at the
// lowest point of each piece's band. Small levels get every combination of the ranked pieces at
// their lowest band points; then a beam of the best partial placements (lowest final heights) is
// extended piece by piece over the height samples, within a budget of plays.
//
// Plays run in forked worker processes (the gameplay keeps class-wide state, so one play per
// process at a time); `workers` 1 plays in this process.
#pragma once

#include "app/autoplay/level_lab.h"
#include "gameplay/level/level_description.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Tolvek {

struct SolverOptions {
  std::vector<uint64_t> seeds{11, 23, 37, 41};
  // A placement that wins under every seed is played again under these before it is accepted;
  // among the confirmed ones the one ending lowest is chosen.
  std::vector<uint64_t> confirmSeeds{};
  int confirmCandidates = 6;
  // Go on through every search stage of the winning bomb count, gathering more winning
  // placements (the structures of a level are solved this way, to have others to swap in).
  bool collectAlternatives = false;
  int workers = 1;
  int budget = 4000;       // plays (candidates × seeds) at most
  int heightSamples = 4;   // points per band: its lowest point and evenly spaced ones above
  int beamWidth = 10;
  int maxBombs = -1;       // -1: the level's stock
  int rankedPieces = 14;   // pieces considered in the exhaustive combinations
  float maxSeconds = 40.0f;
  std::ostream* progress = nullptr;  // one line per search round when set
  // When set, only these pieces at these heights are tried (the bombs a finger can place,
  // level_solver/touch_reach.h); the heights stand in for the band samples.
  const std::map<std::string, std::vector<float>>* touchHeights = nullptr;
};

struct CandidateResult {
  std::vector<SolutionBomb> bombs;
  int wins = 0;
  int runs = 0;
  int errors = 0;
  float meanFinalHeight = 0.0f;
  float worstFinalHeight = 0.0f;
  float slowestSeconds = 0.0f;  // of the winning runs
  // Soft currency the placement earns (crushed characters, coins picked up), over the runs.
  int32_t fewestCoins = 0, mostCoins = 0;
  int fewestCrushed = 0, mostCrushed = 0, characters = 0;
  std::string error{};

  bool robust() const { return runs > 0 && wins == runs; }
};

struct SolveReport {
  bool winnable = false;
  int fewestBombs = 0;  // bombs of `best` when winnable
  CandidateResult best{};
  int plays = 0;
  int candidates = 0;
  int confirmWins = 0;  // of `best`, under the confirmation seeds
  int confirmRuns = 0;
  // Every placement with the fewest bombs that won under all seeds, the best first.
  std::vector<CandidateResult> alternatives{};
  bool budgetExhausted = false;
};

// Plays every candidate under every seed.
std::vector<CandidateResult> EvaluateCandidates(LevelLab& lab, const LevelDescription& level,
                                                const std::vector<std::vector<SolutionBomb>>& candidates,
                                                const std::vector<uint64_t>& seeds, int workers, float maxSeconds);

// Pieces in the order the search tries them, most promising first; pieces that hold nothing
// above the target line come last.
std::vector<std::string> RankPieces(const LevelDescription& level);
// The highest point of a piece as authored (world).
float PieceTop(const PieceDescription& piece);
// Heights to try on a piece: its band's lowest point first, rounded to millimetres.
std::vector<float> HeightSamples(const PieceDescription& piece, int count);

// Levels of several separate structures (pieces touching each other form one) are solved one
// structure at a time, each on its own copy of the ground, and the placements played together;
// when that does not win (or for one structure), the whole level is searched at once.
SolveReport Solve(LevelLab& lab, const LevelDescription& level, const SolverOptions& options);
SolveReport SolveDirect(LevelLab& lab, const LevelDescription& level, const SolverOptions& options);
// The piece ids of each structure: pieces whose bounds touch belong to one.
std::vector<std::vector<std::string>> Structures(const LevelDescription& level);

std::string FormatBombs(const std::vector<SolutionBomb>& bombs);

}  // namespace Tolvek
