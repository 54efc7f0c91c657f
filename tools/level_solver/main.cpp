// level_solver: is a level winnable with its bomb stock, and with how few bombs?
//
//   level_solver content/levels/level_04.json            search and report
//   level_solver --write content/levels/level_0*.json     ... and store the found placement
//   level_solver --verify content/levels/*.json           replay each file's own solution
//   level_solver --play "tower@-1.5,beam@0" --trace FILE  play one placement, print the heights
//   level_solver --touch ...                             only placements a finger can make from the
//                                                        level's in-game view (search, verify, play)
//
// Exit code: 0 when every file is winnable (or its solution verified), 1 when one is not, 2 on
// bad arguments or unreadable files.
#include "level_forge/level_json_format.h"
#include "level_solver/solver.h"
#include "level_solver/touch_reach.h"

#include "config/config_loader.h"
#include "gameplay/building/building_element.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_file.h"
#include "platform/device/atomic_file.h"
#include "platform/log/log.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

using namespace Tolvek;

// Parsed command line with its defaults. seeds and confirm are only counts here; main turns them
// into the seed lists inside solver once all options are read, because the confirmation list
// depends on both. Every other numeric option is written straight into solver.
struct Arguments {
  std::vector<std::string> files;
  bool write = false;
  bool verify = false;
  bool trace = false;
  bool verbose = false;
  bool survey = false;
  bool touch = false;
  std::string play;
  int seeds = 6;
  int confirm = 10;
  SolverOptions solver;
};

// Takes the stream so that --help can print to standard output with exit code 0, while a bad
// command line prints the same text to standard error.
void Usage(std::ostream& out) {
  out << "usage: level_solver [--write | --verify | --play PIECE@HEIGHT,...] [--survey] [--touch] [--trace] [--seeds N]\n"
         "                    [--confirm N] [--workers N] [--budget PLAYS] [--samples N] [--max-bombs N] [--verbose]\n"
         "                    LEVEL.json...\n";
}

// Accepts a number only if it uses up the whole text: "12x" stops after 2 of 3 characters and is
// refused. Text that is no number, or one too large for int, makes std::stoi throw and ends in
// false as well. out is assigned on success only, so a default survives a failed parse.
bool ParseInt(const std::string& text, int& out, int min) {
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size() || value < min) return false;
    out = value;
    return true;
  } catch (...) {
    return false;
  }
}

// Splits on commas and then on '@': "tower@-1.5,beam@0" gives tower at -1.5 and beam at 0, in that
// order. Bombs are appended as they are read, so after a failure the list may already hold the
// earlier items and should not be used.
bool ParseBombs(const std::string& text, std::vector<SolutionBomb>& bombs, std::string& error) {
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) {
    // Searching from the right lets a piece id contain '@' itself, since only the last one
    // separates the height. A position of 0 would mean an empty piece id.
    const auto at = item.rfind('@');
    if (at == std::string::npos || at == 0) {
      error = "--play: \"" + item + "\" is not PIECE@HEIGHT";
      return false;
    }
    try {
      size_t used = 0;
      const float height = std::stof(item.substr(at + 1), &used);
      if (used != item.size() - at - 1) throw std::invalid_argument("trailing");
      bombs.push_back({item.substr(0, at), height});
    } catch (...) {
      error = "--play: \"" + item.substr(at + 1) + "\" in \"" + item + "\" is not a number";
      return false;
    }
  }
  if (bombs.empty()) error = "--play: no bombs given";
  return !bombs.empty();
}

// Seeds depend only on their index: 11, 1000014, 2000017 and so on. Runs are therefore repeatable,
// and a longer list always begins with the shorter one, which main relies on to split off the
// confirmation seeds.
std::vector<uint64_t> SeedList(int count) {
  std::vector<uint64_t> seeds;
  for (int i = 0; i < count; ++i) seeds.push_back(11 + 1000003ull * static_cast<uint64_t>(i));
  return seeds;
}

// Replaces just the "solution" entry and writes the rest of the parsed level back through
// levelfile::Format. The file is opened for truncation only after it has been read and parsed, so
// a file with invalid JSON is left as it was.
bool WriteSolution(const std::string& path, const std::vector<SolutionBomb>& bombs, std::string& error) {
  auto text = engine::ReadFile(path);
  if (!text) {
    error = text.Error();
    return false;
  }
  levelfile::Json level;
  try {
    level = levelfile::Json::parse(text.Value());
  } catch (const std::exception& parseError) {
    error = path + ": not valid JSON: " + parseError.what();
    return false;
  }
  levelfile::Json solution = levelfile::Json::array();
  for (const auto& bomb : bombs) solution.push_back({{"piece", bomb.piece}, {"height", levelfile::Round3(bomb.height)}});
  level["solution"] = solution;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << levelfile::Format(level);
  if (!out) {
    error = path + ": could not be written";
    return false;
  }
  return true;
}

// Prints one line per placement. Coins and crushed characters appear only when the level has
// characters or some run earned coins, and a range such as 3-5 is shown only when the runs differ.
// The stream's float notation is put back at the end because std::fixed would otherwise stick to
// std::cout.
void PrintResult(const std::string& name, const CandidateResult& result) {
  std::cout << name << ": " << FormatBombs(result.bombs) << " won " << result.wins << "/" << result.runs
            << " seeds, mean final height " << std::fixed << std::setprecision(2) << result.meanFinalHeight
            << " m, worst " << result.worstFinalHeight << " m, slowest win " << result.slowestSeconds << " s";
  if (result.characters > 0 || result.mostCoins > 0) {
    std::cout << ", coins " << result.fewestCoins;
    if (result.mostCoins != result.fewestCoins) std::cout << "-" << result.mostCoins;
    std::cout << " (" << result.fewestCrushed;
    if (result.mostCrushed != result.fewestCrushed) std::cout << "-" << result.mostCrushed;
    std::cout << " of " << result.characters << " characters crushed)";
  }
  if (!result.error.empty()) std::cout << " (error: " << result.error << ")";
  std::cout << std::defaultfloat << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  // hardware_concurrency may return 0 when the count is unknown, so at least one worker is kept.
  // --workers overrides this.
  args.solver.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Reads the number following the current option. i is captured by reference, so the increment
    // makes the loop skip the value instead of taking it for a file name. A missing or too small
    // value ends the program with code 2.
    auto value = [&](int& out, int min) {
      if (i + 1 >= argc || !ParseInt(argv[i + 1], out, min)) {
        std::cerr << "level_solver: " << arg << " needs a whole number of at least " << min << "\n";
        std::exit(2);
      }
      ++i;
    };
    if (arg == "--write") args.write = true;
    else if (arg == "--verify") args.verify = true;
    else if (arg == "--trace") args.trace = true;
    else if (arg == "--verbose") args.verbose = true;
    else if (arg == "--survey") args.survey = true;
    else if (arg == "--touch") args.touch = true;
    else if (arg == "--play") {
      if (i + 1 >= argc) {
        std::cerr << "level_solver: --play needs PIECE@HEIGHT,...\n";
        return 2;
      }
      args.play = argv[++i];
    } else if (arg == "--seeds") value(args.seeds, 1);
    else if (arg == "--workers") value(args.solver.workers, 1);
    else if (arg == "--confirm") value(args.confirm, 0);
    else if (arg == "--budget") value(args.solver.budget, 1);
    else if (arg == "--samples") value(args.solver.heightSamples, 1);
    else if (arg == "--max-bombs") value(args.solver.maxBombs, 1);
    else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "level_solver: unknown option " << arg << "\n";
      Usage(std::cerr);
      return 2;
    } else {
      args.files.push_back(arg);
    }
  }
  // --verify takes its bombs from each file, so it cannot be combined with bombs from --play or
  // with storing a new solution.
  if (args.files.empty() || (args.verify && (args.write || !args.play.empty()))) {
    Usage(std::cerr);
    return 2;
  }
  args.solver.seeds = SeedList(args.seeds);
  // Confirmation seeds follow on from the search seeds.
  {
    // With the defaults this builds 16 seeds and drops the first 6, which are exactly the search
    // seeds, so the 10 left were not used in the search. --confirm 0 leaves the list empty.
    const auto more = SeedList(args.seeds + args.confirm);
    args.solver.confirmSeeds.assign(more.begin() + args.seeds, more.end());
  }
  std::vector<SolutionBomb> playBombs;
  if (!args.play.empty()) {
    std::string error;
    if (!ParseBombs(args.play, playBombs, error)) {
      std::cerr << "level_solver: " << error << "\n";
      return 2;
    }
  }
  if (!args.verbose) engine::log::ConfigureLogging("", false);

  ConfigLoadOptions configOptions;
  configOptions.checkLevelFiles = false;
  auto loaded = LoadConfiguration(configOptions);
  if (!loaded) {
    std::cerr << "level_solver: the configuration cannot be read: " << loaded.Error() << "\n";
    return 2;
  }
  LevelLab lab(loaded.Value().config, loaded.Value().assets);

  // Keeps the worst outcome over all files: 2 is assigned directly, while 1 goes through std::max
  // so that it cannot hide an earlier 2. One bad file does not stop the others.
  int status = 0;
  for (const std::string& file : args.files) {
    auto parsed = LoadLevelFile(file);
    if (!parsed) {
      std::cerr << parsed.Error() << "\n";
      status = 2;
      continue;
    }
    const LevelDescription& level = parsed.Value();

    // Replays given bombs instead of searching. With --survey, the --play bombs are a fixed base
    // for the survey further down, so that case passes by here.
    if (args.verify || (!args.play.empty() && !args.survey)) {
      const auto& bombs = args.verify ? level.solution : playBombs;
      // Only --verify can get here with no bombs, since ParseBombs refuses an empty list. A file
      // without a solution counts as not verified.
      if (bombs.empty()) {
        std::cout << level.name << ": no solution in the file\n";
        status = std::max(status, 1);
        continue;
      }
      auto results = EvaluateCandidates(lab, level, {bombs}, args.solver.seeds, args.solver.workers, 40.0f);
      PrintResult(level.name, results.front());
      if (!results.front().robust()) status = std::max(status, 1);
      if (args.touch) {
        // Checked apart from the win itself: a placement that wins on the seeds still sets status
        // 1 if one of its bombs is listed here.
        const auto untouchable = UntouchableBombs(lab, level, bombs);
        if (untouchable.empty()) std::cout << level.name << ": every bomb can be touched in from the in-game view\n";
        for (const auto& problem : untouchable) std::cout << level.name << ": not by touch: " << problem << "\n";
        if (!untouchable.empty()) status = std::max(status, 1);
      }
      if (args.trace) {
        // The first seed that does not win (else the first seed), played again with its heights.
        LabOptions options;
        options.seed = args.solver.seeds.front();
        for (uint64_t seed : args.solver.seeds) {
          LabOptions probe;
          probe.seed = seed;
          if (!lab.Play(level, bombs, probe).won()) {
            options.seed = seed;
            break;
          }
        }
        // Earliest time for the next printed height. The first call at 0 s prints, and later ones
        // are skipped until 0.25 s after the last printed one. The callback holds this by
        // reference, so it must outlive the Play call below.
        float next = 0.0f;
        options.onHeight = [&](float seconds, float height) {
          if (seconds < next) return;
          next = seconds + 0.25f;
          std::cout << "  t=" << std::fixed << std::setprecision(2) << seconds << " s  height " << height << " m\n"
                    << std::defaultfloat;
        };
        options.onEnd = [](Level& played) {
          for (const auto& element : played.m_buildingElements) {
            if (!element || !element->col) continue;
            const glm::vec3 p = element->node().position();
            // The printed top is the height of the collider's point nearest to (0, 100, 0), not a
            // bounding box maximum. Elements without a collider were skipped above, and rb is
            // tested before use because it may be null.
            const glm::vec3 top = element->col->ClosestPoint({0.0f, 100.0f, 0.0f});
            std::cout << "    " << element->node().name() << " at (" << std::fixed << std::setprecision(2) << p.x << ", "
                      << p.y << ", " << p.z << "), top " << top.y << (element->rb && element->rb->IsSleeping() ? " asleep" : "")
                      << "\n" << std::defaultfloat;
          }
        };
        const LabOutcome outcome = lab.Play(level, bombs, options);
        std::cout << "  seed " << options.seed << ": " << ResultName(outcome.result) << " after " << outcome.seconds
                  << " s, " << outcome.elementsAtEnd << " elements\n";
      }
      continue;
    }

 if (args.survey) {
      // Every ranked piece at every height sample, one bomb (plus `--play` bombs when given).
      std::vector<std::vector<SolutionBomb>> candidates;
      // Three ranked pieces with five heights each would give 15 candidates, each starting with
      // the --play bombs. The result of FindPiece is dereferenced unchecked, so RankPieces has to
      // return ids that this level contains.
      for (const auto& id : RankPieces(level)) {
        for (float height : HeightSamples(*level.FindPiece(id), args.solver.heightSamples)) {
          auto candidate = playBombs;
          candidate.push_back({id, height});
          candidates.push_back(candidate);
        }
      }
      const auto results =
          EvaluateCandidates(lab, level, candidates, args.solver.seeds, args.solver.workers, args.solver.maxSeconds);
      // A survey only reports: losing placements leave the exit status alone, and nothing is
      // written to the file.
      for (const auto& result : results) PrintResult(level.name, result);
      continue;
    }

    std::cout << level.name << ": " << level.pieces.size() << " pieces, stock " << level.bombStock << ", target "
              << level.targetHeight << " m\n";
    TouchReach reach;
    if (args.touch) {
      // Samples heights twice as densely as the search, and at least 8: a setting of 3 gives 8, a
      // setting of 5 gives 10.
      reach = FindTouchReach(lab, level, std::max(args.solver.heightSamples * 2, 8));
      if (!reach.error.empty()) {
        std::cerr << "level_solver: " << reach.error << "\n";
        status = 2;
        continue;
      }
      size_t selectable = 0;
      for (const auto& piece : level.pieces) selectable += piece.selectable;
      std::cout << "  touch: " << reach.heights.size() << " of " << selectable
                << " selectable pieces can be touched from the in-game view\n";
      // Points into this iteration's reach, so it is valid for this file's Solve call only.
      args.solver.touchHeights = &reach.heights;
    }
    args.solver.progress = &std::cout;
    const SolveReport report = Solve(lab, level, args.solver);
    // Cleared before reach goes out of scope, since args.solver lives on into the next file and
    // would keep a dangling pointer.
    args.solver.touchHeights = nullptr;
    if (report.winnable) {
      std::cout << level.name << ": winnable with " << report.fewestBombs << " of " << level.bombStock << " bombs: ";
      PrintResult("found", report.best);
      // Absent when no confirmation plays ran, as with --confirm 0. These counts are only printed;
      // neither the status nor the writing below depends on them.
      if (report.confirmRuns > 0) {
        std::cout << "  confirmed: " << report.confirmWins << "/" << report.confirmRuns << " wins under further seeds ("
                  << report.candidates << " placements, " << report.plays << " plays)\n";
      }
      // Reached only for a winnable level, so a failed search leaves the solution already in the
      // file alone.
      if (args.write) {
        std::string error;
        if (WriteSolution(file, report.best.bombs, error)) std::cout << "  written to " << file << "\n";
        else {
          std::cerr << error << "\n";
          status = 2;
        }
      }
    } else {
      // The best losing placement is still shown, and "budget exhausted" tells a search that was
      // cut short from one that ran out of candidates.
      std::cout << level.name << ": no winning placement found within " << level.bombStock << " bombs ("
                << report.candidates << " placements, " << report.plays << " plays"
                << (report.budgetExhausted ? ", budget exhausted" : "") << "); best: ";
      PrintResult("best", report.best);
      status = std::max(status, 1);
    }
  }
  return status;
}
