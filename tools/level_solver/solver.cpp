/*
 * Finds bomb placements that win a level by playing them in the lab and keeping what ends lowest.
 * Solve splits the level into groups of touching pieces, runs SolveDirect on each, plays the
 * joined placements on the whole level, and falls back to one search over everything. SolveDirect
 * raises the bomb count step by step and sends batches of placements through Search, which drops
 * repeats, holds the play budget and remembers the best result. EvaluateCandidates does the
 * playing, in forked processes when several workers are asked for, and folds the runs of a
 * placement under all seeds into one CandidateResult.
 */
#include "solver.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <sstream>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tolvek {

namespace {

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// Points in the piece's own frame whose extremes give its extent once rotated. They are used for
// bounds, not for an exact surface.
std::vector<glm::vec3> LocalPoints(const PieceDescription& piece) {
  std::vector<glm::vec3> points;
  switch (piece.shape) {
    case PieceShape::Box: {
      const glm::vec3 h = piece.size * 0.5f;
      // The three low bits of i pick the sign per axis: i = 5 (binary 101) gives +x, -y, +z, so 0
      // to 7 covers the eight corners.
      for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
      break;
    }
    case PieceShape::Cylinder: {
      // Sixteen directions around the y axis, on both end rims. Steps of 22.5 degrees hit the x
      // and z axes, so an upright cylinder gets its full radius; a tilted one may come out
      // slightly small.
      for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 16.0f;
        for (float y : {-piece.height * 0.5f, piece.height * 0.5f}) {
          points.push_back({piece.radius * std::cos(a), y, piece.radius * std::sin(a)});
        }
      }
      break;
    }
    case PieceShape::Convex: points = piece.points; break;
  }
  return points;
}

// Axis-aligned box around the rotated piece. The start values are inverted so that the first point
// sets both ends; a convex piece without points stays inverted and overlaps nothing.
Bounds WorldBounds(const PieceDescription& piece) {
  const glm::quat rotation(glm::radians(piece.rotation));
  Bounds bounds{glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (const glm::vec3& local : LocalPoints(piece)) {
    const glm::vec3 world = piece.position + rotation * local;
    bounds.min = glm::min(bounds.min, world);
    bounds.max = glm::max(bounds.max, world);
  }
  return bounds;
}

// Intervals must share more than 0.02, so pieces standing side by side do not count as stacked: 0
// to 1 against 0.99 to 2 shares 0.01 and gives false.
bool Overlap(float a0, float a1, float b0, float b1) { return a0 < b1 - 0.02f && b0 < a1 - 0.02f; }

// Record a worker sends back per play.
struct WireResult {
  // Index into the candidate and seed grid, candidate * seed count + seed index; the parent needs
  // it because records of different workers arrive interleaved.
  uint32_t job;
  int32_t result;
  int32_t bombsPlaced;
  float finalHeight;
  float seconds;
  int32_t coins;
  int32_t crushed;
  int32_t characters;
  // Fixed size, so that the record can be copied through a pipe as raw bytes; longer messages are
  // cut to 159 characters and the terminator.
  char error[160];
};

LabOutcome PlayOne(LevelLab& lab, const LevelDescription& level, const std::vector<SolutionBomb>& bombs, uint64_t seed,
                   float maxSeconds) {
  LabOptions options;
  options.seed = seed;
  options.maxSeconds = maxSeconds;
  // Plays already run side by side in worker processes: one physics thread each (the result is
  // the same for any count).
  engine::PhysicsSettings physics;
  physics.workerThreads = 1;
  options.physics = physics;
  return lab.Play(level, bombs, options);
}

// Folds one play into the running totals of its placement. The parameters are plain values rather
// than a LabOutcome, so that plays done in-process, records from a pipe and crashed plays go
// through the same path.
void Accumulate(CandidateResult& target, LabOutcome::Result result, float finalHeight, float seconds,
                const char* error, int32_t coins, int crushed, int characters) {
  // The first run sets both ends of the range; comparing with the initial field values instead
  // could leave a minimum that no run had. This has to happen before runs is raised below.
  target.fewestCoins = target.runs == 0 ? coins : std::min(target.fewestCoins, coins);
  target.mostCoins = target.runs == 0 ? coins : std::max(target.mostCoins, coins);
  target.fewestCrushed = target.runs == 0 ? crushed : std::min(target.fewestCrushed, crushed);
  target.mostCrushed = target.runs == 0 ? crushed : std::max(target.mostCrushed, crushed);
  target.characters = characters;
  target.runs += 1;
  if (result == LabOutcome::Result::Won) {
    target.wins += 1;
    // Time is tracked for won runs alone, so a run that times out does not count as a slow win.
    target.slowestSeconds = std::max(target.slowestSeconds, seconds);
  }
  if (result == LabOutcome::Result::Error) {
    target.errors += 1;
    // The first message is kept; later errors only raise the count.
    if (target.error.empty()) target.error = error;
  }
  // Undecided and erroneous runs count as standing at their height (an error as very high).
  const float height = result == LabOutcome::Result::Error ? 1e3f : finalHeight;
  // Running mean without a stored sum; it relies on runs already including this play. Heights 2
  // and then 4 give 2, then 2 + (4 - 2) / 2 = 3.
  target.meanFinalHeight += (height - target.meanFinalHeight) / static_cast<float>(target.runs);
  target.worstFinalHeight = std::max(target.worstFinalHeight, height);
}

}  // namespace

float PieceTop(const PieceDescription& piece) { return WorldBounds(piece).max.y; }

// Evenly spaced bomb heights from the bottom to the top of the piece's band. At least one sample
// comes back, and the first is the low end, which SolveDirect relies on when it takes front().
std::vector<float> HeightSamples(const PieceDescription& piece, int count) {
  std::vector<float> samples;
  const float low = piece.bombBand.x, high = piece.bombBand.y;
  count = std::max(count, 1);
  for (int i = 0; i < count; ++i) {
    // A single sample sits at the low end; the special case also avoids dividing by zero. Three
    // samples of a band from 0.5 to 1.5 use t = 0, 0.5 and 1, giving 0.5, 1.0 and 1.5.
    const float t = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
    const float value = std::round((low + (high - low) * t) * 1000.0f) / 1000.0f;
    // In a very narrow band several samples round to the same thousandth; the repeats are dropped
    // so that no play is spent on them.
    if (samples.empty() || std::abs(samples.back() - value) > 1e-4f) samples.push_back(value);
  }
  return samples;
}

// Orders the selectable pieces by how much is likely to come down with them, judged from boxes,
// masses and rods without a play. The order decides which pieces enter the combination stage of
// SolveDirect and which come first when the budget runs short.
std::vector<std::string> RankPieces(const LevelDescription& level) {
  const size_t n = level.pieces.size();
  std::vector<Bounds> bounds(n);
  for (size_t i = 0; i < n; ++i) bounds[i] = WorldBounds(level.pieces[i]);
  // j rests on i: j's bottom at i's top and their footprints overlap.
  std::vector<std::vector<size_t>> above(n);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      // The tolerance works both ways: a bottom up to 0.08 above or below the other's top still
      // counts as resting on it, which allows for small gaps and for the error of the boxes.
      if (std::abs(bounds[j].min.y - bounds[i].max.y) < 0.08f &&
          Overlap(bounds[i].min.x, bounds[i].max.x, bounds[j].min.x, bounds[j].max.x) &&
          Overlap(bounds[i].min.z, bounds[i].max.z, bounds[j].min.z, bounds[j].max.z)) {
        above[i].push_back(j);
      }
    }
  }
  // Counts rod ends per piece id; ends without a piece are left out.
  std::map<std::string, int> rodEnds;
  for (const auto& rod : level.rods) {
    if (!rod.from.piece.empty()) rodEnds[rod.from.piece] += 1;
    if (!rod.to.piece.empty()) rodEnds[rod.to.piece] += 1;
  }
  struct Ranked {
    size_t index;
    float reach;  // how far the highest piece it holds (itself included) is above the line
    float load;   // mass it holds
  };
  std::vector<Ranked> ranked;
  for (size_t i = 0; i < n; ++i) {
    // Pieces that cannot be selected are not ranked, but they were kept in the support graph
    // above, so their mass and height still count for the pieces that hold them.
    if (!level.pieces[i].selectable) continue;
    // Walks upwards from piece i through everything resting on it, directly or through others. The
    // set guards against visiting a piece twice when it rests on several supports, so its mass is
    // added once.
    std::set<size_t> held{i};
    std::vector<size_t> open{i};
    while (!open.empty()) {
      const size_t k = open.back();
      open.pop_back();
      for (size_t j : above[k]) {
        if (held.insert(j).second) open.push_back(j);
      }
    }
    float top = -1e9f, load = 0.0f;
    for (size_t k : held) {
      top = std::max(top, bounds[k].max.y);
      if (k != i) load += level.pieces[k].mass;
    }
    // Each rod end on the piece itself weighs as much as half a unit of mass. With a line at 2, a
    // held top at 5, 3 units of mass above and one rod end, reach is 3 and load 3.5, a score of
    // 6.5.
    load += 0.5f * static_cast<float>(rodEnds[level.pieces[i].id]);
    ranked.push_back({i, top - level.targetHeight, load});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
    // Pieces that hold nothing above the line go last whatever their load, since taking them away
    // lowers nothing that is too high.
    const bool aUseful = a.reach > 0.0f, bUseful = b.reach > 0.0f;
    if (aUseful != bUseful) return aUseful;
    const float aScore = a.reach + a.load, bScore = b.reach + b.load;
    if (aScore != bScore) return aScore > bScore;
    // Lower pieces first among equals: a cut low takes more down.
    return bounds[a.index].min.y < bounds[b.index].min.y;
  });
  std::vector<std::string> ids;
  for (const auto& r : ranked) ids.push_back(level.pieces[r.index].id);
  return ids;
}

std::string FormatBombs(const std::vector<SolutionBomb>& bombs) {
  std::ostringstream out;
  for (size_t i = 0; i < bombs.size(); ++i) out << (i ? " " : "") << bombs[i].piece << "@" << bombs[i].height;
  return out.str();
}

// Plays every candidate under every seed and returns one result per candidate, in the order given.
// A play that reports nothing is entered as an error, so runs equals the number of seeds in either
// mode.
std::vector<CandidateResult> EvaluateCandidates(LevelLab& lab, const LevelDescription& level,
                                                const std::vector<std::vector<SolutionBomb>>& candidates,
                                                const std::vector<uint64_t>& seeds, int workers, float maxSeconds) {
  std::vector<CandidateResult> results(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) results[i].bombs = candidates[i];
  const size_t jobs = candidates.size() * seeds.size();
  if (jobs == 0) return results;

  if (workers <= 1) {
    for (size_t job = 0; job < jobs; ++job) {
      // Jobs run through the seeds of one candidate before the next: with 2 seeds, job 5 is
      // candidate 2 under seed 1. The workers and the parent below use the same split.
      const size_t c = job / seeds.size();
      const LabOutcome outcome = PlayOne(lab, level, candidates[c], seeds[job % seeds.size()], maxSeconds);
      Accumulate(results[c], outcome.result, outcome.finalHeight, outcome.seconds, outcome.error.c_str(), outcome.coins,
                 outcome.charactersCrushed, outcome.characters);
    }
    return results;
  }

  // No more processes than plays, so that each worker has at least one job.
  const size_t count = std::min<size_t>(static_cast<size_t>(workers), jobs);
  struct Worker {
    pid_t pid;
    int fd;
    std::string buffer;
  };
  std::vector<Worker> pool;
  for (size_t w = 0; w < count; ++w) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFds[0]);
      // Worker w takes jobs w, w + count, w + 2 * count and so on. The split is fixed before the
      // fork, so the workers need no queue or lock between them.
      for (size_t job = w; job < jobs; job += count) {
        const size_t c = job / seeds.size();
        const LabOutcome outcome = PlayOne(lab, level, candidates[c], seeds[job % seeds.size()], maxSeconds);
        // Zeroed first, so that the error text ends in a null byte even when strncpy fills the 159
        // bytes it is given.
        WireResult wire{};
        wire.job = static_cast<uint32_t>(job);
        wire.result = static_cast<int32_t>(outcome.result);
        wire.bombsPlaced = outcome.bombsPlaced;
        wire.finalHeight = outcome.finalHeight;
        wire.seconds = outcome.seconds;
        wire.coins = outcome.coins;
        wire.crushed = outcome.charactersCrushed;
        wire.characters = outcome.characters;
        std::strncpy(wire.error, outcome.error.c_str(), sizeof(wire.error) - 1);
        const char* data = reinterpret_cast<const char*>(&wire);
        size_t left = sizeof(wire);
        // write may take fewer bytes than asked, so the loop goes on until the whole record is
        // out; a cut record would shift every later one in this pipe.
        while (left > 0) {
          const ssize_t written = write(pipeFds[1], data, left);
          if (written <= 0) _exit(2);
          data += written;
          left -= static_cast<size_t>(written);
        }
      }
      close(pipeFds[1]);
      // _exit rather than exit: the child holds copies of the parent's buffered output and exit
      // handlers, and must neither flush nor run them.
      _exit(0);
    }
    // The parent's copy of the write end has to go before the next fork. Otherwise the parent, or
    // a later child that inherited it, would hold the pipe open and the read loop would not see
    // its end.
    close(pipeFds[1]);
    if (pid < 0) {
      close(pipeFds[0]);
      break;
    }
    pool.push_back({pid, pipeFds[0], {}});
  }
  // Without a single worker the plays run in this process; passing 1 for workers takes the serial
  // branch, so the call does not recurse further.
  if (pool.empty()) return EvaluateCandidates(lab, level, candidates, seeds, 1, maxSeconds);

  // Marks the jobs that reported back; whatever is still false after the loop was lost with its
  // worker.
  std::vector<bool> seen(jobs, false);
  size_t open = pool.size();
  // Reads from all workers at once until each pipe has closed. Draining them in turn would leave
  // the others blocked on a full pipe.
  while (open > 0) {
    std::vector<pollfd> fds;
    for (const auto& worker : pool) {
      // Finished workers have fd -1 and are left out of the poll set.
      if (worker.fd >= 0) fds.push_back({worker.fd, POLLIN, 0});
    }
    // A failed poll, for example one interrupted by a signal, is tried again with a freshly built
    // set.
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (auto& worker : pool) {
      if (worker.fd < 0) continue;
      const auto it = std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == worker.fd; });
      // A hangup or error is read as well: read then returns the remaining bytes first and 0 or
      // less at the end, which is what closes the worker.
      if (it == fds.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[4096];
      const ssize_t got = read(worker.fd, chunk, sizeof(chunk));
      if (got <= 0) {
        close(worker.fd);
        worker.fd = -1;
        --open;
        continue;
      }
      worker.buffer.append(chunk, static_cast<size_t>(got));
      // A chunk can end inside a record, so the rest waits in the worker's buffer. At 192 bytes a
      // record, a full chunk of 4096 holds 21 whole ones and 64 bytes of the next.
      while (worker.buffer.size() >= sizeof(WireResult)) {
        WireResult wire;
        std::memcpy(&wire, worker.buffer.data(), sizeof(wire));
        worker.buffer.erase(0, sizeof(wire));
        if (wire.job >= jobs) continue;
        seen[wire.job] = true;
        wire.error[sizeof(wire.error) - 1] = '\0';
        Accumulate(results[wire.job / seeds.size()], static_cast<LabOutcome::Result>(wire.result), wire.finalHeight,
                   wire.seconds, wire.error, wire.coins, wire.crushed, wire.characters);
      }
    }
  }
  // Collects the ended children so that they do not stay as zombies. The exit status is not
  // needed, because lost plays show up in seen.
  for (const auto& worker : pool) waitpid(worker.pid, nullptr, 0);
  // A worker that died (a crash in a play) leaves its plays unreported: they count as errors.
  for (size_t job = 0; job < jobs; ++job) {
    if (!seen[job]) Accumulate(results[job / seeds.size()], LabOutcome::Result::Error, 0.0f, 0.0f, "the play crashed", 0, 0, 0);
  }
  return results;
}

namespace {

// More wins first, then the lower mean height, then fewer bombs. Wins are compared as counts, so
// both results should have been played under the same number of seeds.
bool Better(const CandidateResult& a, const CandidateResult& b) {
  if (a.wins != b.wins) return a.wins > b.wins;
  if (a.meanFinalHeight != b.meanFinalHeight) return a.meanFinalHeight < b.meanFinalHeight;
  return a.bombs.size() < b.bombs.size();
}

// Takes its argument by copy and sorts it, so that the order of the bombs does not matter: B@1 A@2
// and A@2 B@1 both become "A@2 B@1".
std::string Key(std::vector<SolutionBomb> bombs) {
  std::sort(bombs.begin(), bombs.end(), [](const SolutionBomb& a, const SolutionBomb& b) {
    return a.piece != b.piece ? a.piece < b.piece : a.height < b.height;
  });
  return FormatBombs(bombs);
}

// State shared by the batches of one SolveDirect call: the placements already tried, the plays
// spent and the best result so far. It holds references, so the lab, level and options must
// outlive it.
class Search {
 public:
  Search(LevelLab& lab, const LevelDescription& level, const SolverOptions& options)
      : m_lab(lab), m_level(level), m_options(options) {}

  // Plays the candidates not played yet (within the budget); returns the results of this batch.
  std::vector<CandidateResult> Run(const std::vector<std::vector<SolutionBomb>>& candidates) {
    std::vector<std::vector<SolutionBomb>> fresh;
    for (const auto& candidate : candidates) {
      // The budget counts plays, not placements, and a placement is taken only if all its seeds
      // fit. With a budget of 100, 3 seeds and 96 plays done, one more fits (99) and the second
      // (102) sets exhausted.
      if (plays + static_cast<int>((fresh.size() + 1) * m_options.seeds.size()) > m_options.budget) {
        exhausted = true;
        break;
      }
      if (m_seen.insert(Key(candidate)).second) fresh.push_back(candidate);
    }
    auto results = EvaluateCandidates(m_lab, m_level, fresh, m_options.seeds, m_options.workers, m_options.maxSeconds);
    plays += static_cast<int>(fresh.size() * m_options.seeds.size());
    played += static_cast<int>(fresh.size());
    for (const auto& result : results) {
      // The best is kept over all batches and bomb counts; SolveDirect reports it when nothing
      // wins.
      if (!haveBest || Better(result, best)) {
        best = result;
        haveBest = true;
      }
    }
    return results;
  }

  int plays = 0;
  int played = 0;
  bool exhausted = false;
  bool haveBest = false;
  CandidateResult best{};

 private:
  LevelLab& m_lab;
  const LevelDescription& m_level;
  const SolverOptions& m_options;
  std::set<std::string> m_seen;
};

// Appends the ways to pick k pieces in list order: A, B, C with k = 2 gives AB, AC, BC. As the
// list is ranked, reaching the limit cuts off combinations that begin further down. Fewer than k
// pieces yield nothing.
void Combinations(const std::vector<std::string>& pieces, size_t k, size_t start, std::vector<std::string>& current,
                  std::vector<std::vector<std::string>>& out, size_t limit) {
  if (out.size() >= limit) return;
  if (current.size() == k) {
    out.push_back(current);
    return;
  }
  for (size_t i = start; i < pieces.size(); ++i) {
    current.push_back(pieces[i]);
    Combinations(pieces, k, i + 1, current, out, limit);
    current.pop_back();
    if (out.size() >= limit) return;
  }
}

}  // namespace

// Searches one level as a whole. Each bomb count goes through three batches, and the loop stops at
// the first count with an accepted placement, which is why that count is reported as the fewest.
SolveReport SolveDirect(LevelLab& lab, const LevelDescription& level, const SolverOptions& options) {
  SolveReport report;
  // A negative maxBombs means the level's whole stock; a larger value is cut to the stock.
  const int maxBombs = options.maxBombs < 0 ? level.bombStock : std::min(options.maxBombs, level.bombStock);
  std::vector<std::string> ranked = RankPieces(level);
  // A structure of a few pieces can afford finer heights.
  const int heightSamples = level.pieces.size() <= 3 ? std::max(options.heightSamples, 8) : options.heightSamples;
  std::map<std::string, std::vector<float>> samples;
  if (options.touchHeights) {
    // Given touch heights replace the band samples, and pieces without an entry drop out of the
    // search. Each listed piece needs at least one height, because the first batch takes front().
    std::erase_if(ranked, [&](const std::string& id) { return !options.touchHeights->count(id); });
    for (const auto& id : ranked) samples[id] = options.touchHeights->at(id);
  } else {
    for (const auto& id : ranked) samples[id] = HeightSamples(*level.FindPiece(id), heightSamples);
  }

  Search search(lab, level, options);
  auto say = [&](int bombs, const std::string& what) {
    if (!options.progress) return;
    *options.progress << "  " << bombs << " bomb(s), " << what << ": " << search.played << " placements, "
                      << search.plays << " plays; best " << FormatBombs(search.best.bombs) << " won "
                      << search.best.wins << "/" << search.best.runs << ", mean height " << search.best.meanFinalHeight
                      << " (target " << level.targetHeight << ")\n";
  };
  // Accepts the best robust placement of a search stage once it also wins under the
  // confirmation seeds.
  auto done = [&](int bombs, std::vector<CandidateResult> stage) {
    std::vector<CandidateResult> robust;
    for (auto& result : stage) {
      if (result.robust() && result.bombs.size() == static_cast<size_t>(bombs)) robust.push_back(result);
    }
    if (robust.empty()) return false;
    // The lowest worst run goes first, so the cut to confirmCandidates keeps the placements with
    // the most room below the line.
    std::sort(robust.begin(), robust.end(), [](const CandidateResult& a, const CandidateResult& b) {
      return a.worstFinalHeight < b.worstFinalHeight;
    });
    if (robust.size() > static_cast<size_t>(options.confirmCandidates)) robust.resize(options.confirmCandidates);
    if (!options.confirmSeeds.empty()) {
      std::vector<std::vector<SolutionBomb>> again;
      for (const auto& result : robust) again.push_back(result.bombs);
      auto confirmed =
          EvaluateCandidates(lab, level, again, options.confirmSeeds, options.workers, options.maxSeconds);
      // Confirmation plays are added to the report directly and do not use up the search budget,
      // which counts only what goes through Search.
      report.plays += static_cast<int>(again.size() * options.confirmSeeds.size());
      size_t pick = confirmed.size();
      for (size_t i = 0; i < confirmed.size(); ++i) {
        // pick equal to the size means nothing chosen yet, so the first result is taken without a
        // comparison.
        if (pick == confirmed.size() || Better(confirmed[i], confirmed[pick])) pick = i;
      }
      if (options.progress) {
        for (size_t i = 0; i < confirmed.size(); ++i) {
          *options.progress << "    confirm " << FormatBombs(robust[i].bombs) << ": " << confirmed[i].wins << "/"
                            << confirmed[i].runs << ", worst " << confirmed[i].worstFinalHeight << "\n";
        }
      }
      if (pick == confirmed.size() || !confirmed[pick].robust()) return false;
      report.confirmWins = confirmed[pick].wins;
      report.confirmRuns = confirmed[pick].runs;
      // The confirmed winner goes to the front, where it becomes report.best; the others that
      // passed follow as alternatives. The entries kept are those of the search seeds, while the
      // confirmation counts are stored separately.
      std::vector<CandidateResult> kept{robust[pick]};
      for (size_t i = 0; i < confirmed.size(); ++i) {
        if (i != pick && confirmed[i].robust()) kept.push_back(robust[i]);
      }
      robust = kept;
    }
    if (!report.winnable) report.alternatives = robust;
    // Reached only with collectAlternatives, since otherwise the first accepted stage ends the
    // search.
    if (report.winnable) {
      // A later stage of the same bomb count: more alternatives, the best found so far kept.
      for (const auto& result : robust) report.alternatives.push_back(result);
      std::stable_sort(report.alternatives.begin(), report.alternatives.end(),
                       [](const CandidateResult& a, const CandidateResult& b) {
                         return a.worstFinalHeight < b.worstFinalHeight;
                       });
      return !options.collectAlternatives;
    }
    report.winnable = true;
    report.fewestBombs = bombs;
    report.best = robust.front();
    return !options.collectAlternatives;
  };

  std::vector<CandidateResult> beam;  // best partial placements of the previous bomb count
  for (int bombs = 1; bombs <= maxBombs && !report.winnable && !search.exhausted; ++bombs) {
    // (With collectAlternatives the stages below run on after a win; the loop ends after them.)
    std::vector<CandidateResult> round;
    // Every combination of the best-ranked pieces, each at the lowest point of its band.
    {
      std::vector<std::string> top(ranked.begin(), ranked.begin() + std::min<size_t>(ranked.size(), options.rankedPieces));
      std::vector<std::vector<std::string>> combos;
      std::vector<std::string> current;
      // At most 400 combinations per bomb count: 12 pieces with 3 bombs give 220 and all are
      // tried, with 4 bombs they give 495 and the last 95 are left out.
      Combinations(top, static_cast<size_t>(bombs), 0, current, combos, 400);
      std::vector<std::vector<SolutionBomb>> candidates;
      for (const auto& combo : combos) {
        std::vector<SolutionBomb> candidate;
        for (const auto& id : combo) candidate.push_back({id, samples[id].front()});
        candidates.push_back(candidate);
      }
      auto results = search.Run(candidates);
      round.insert(round.end(), results.begin(), results.end());
      say(bombs, "lowest band points");
      if (done(bombs, results)) break;
    }
    // The beam: the previous round's best placements, each extended by one more bomb.
    {
      std::vector<std::vector<SolutionBomb>> candidates;
      std::vector<CandidateResult> bases = beam;
      // The first round has no earlier placements, so it extends an empty one: every ranked piece
      // at every sample height.
      if (bombs == 1) bases = {CandidateResult{}};
      for (const auto& base : bases) {
        for (const auto& id : ranked) {
          // A placement holds at most one bomb per piece. Two bases of one bomb each, 5 pieces and
          // 4 heights therefore give 2 * 4 * 4 = 32 candidates.
          if (std::any_of(base.bombs.begin(), base.bombs.end(), [&](const SolutionBomb& b) { return b.piece == id; })) {
            continue;
          }
          for (float height : samples[id]) {
            auto candidate = base.bombs;
            candidate.push_back({id, height});
            candidates.push_back(candidate);
          }
        }
      }
      auto results = search.Run(candidates);
      round.insert(round.end(), results.begin(), results.end());
      say(bombs, "band samples");
      if (done(bombs, results)) break;
    }
    // Heights of the best placements of this round, one bomb at a time.
    {
      std::sort(round.begin(), round.end(), Better);
      std::vector<std::vector<SolutionBomb>> candidates;
      // The four best placements are varied. With two bombs of 4 samples each that is 8
      // candidates, of which 2 equal the placement itself and are dropped by Run. With one bomb
      // the batch before has already covered these heights.
      for (size_t r = 0; r < std::min<size_t>(round.size(), 4); ++r) {
        for (size_t b = 0; b < round[r].bombs.size(); ++b) {
          for (float height : samples[round[r].bombs[b].piece]) {
            auto candidate = round[r].bombs;
            candidate[b].height = height;
            candidates.push_back(candidate);
          }
        }
      }
      auto results = search.Run(candidates);
      round.insert(round.end(), results.begin(), results.end());
      say(bombs, "height tuning");
      if (done(bombs, results)) break;
    }
    // Sorted again because the tuning batch added results; the best of them seed the next bomb
    // count even though none was accepted.
    std::sort(round.begin(), round.end(), Better);
    beam.assign(round.begin(), round.begin() + std::min<size_t>(round.size(), options.beamWidth));
  }
  if (!report.winnable) report.best = search.best;
  // Added rather than assigned, because done has already entered the confirmation plays.
  report.plays += search.plays;
  report.candidates = search.played;
  report.budgetExhausted = search.exhausted && !report.winnable;
  return report;
}

// Groups pieces whose boxes touch, directly or through other pieces: if A touches B and B touches
// C, all three form one group. Rods do not join groups. Ids within a group keep the level's order.
std::vector<std::vector<std::string>> Structures(const LevelDescription& level) {
  const size_t n = level.pieces.size();
  std::vector<Bounds> bounds(n);
  for (size_t i = 0; i < n; ++i) bounds[i] = WorldBounds(level.pieces[i]);
  std::vector<size_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  // Finds the representative of a group and shortens the parent chain on the way, which keeps
  // later lookups short.
  auto find = [&](size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  const float touch = 0.06f;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      bool near = true;
      for (int axis = 0; axis < 3; ++axis) {
        // Boxes must come within 0.06 of each other on all three axes; a gap on one axis is enough
        // to keep them apart.
        near = near && bounds[i].min[axis] <= bounds[j].max[axis] + touch &&
               bounds[j].min[axis] <= bounds[i].max[axis] + touch;
      }
      if (near) parent[find(i)] = find(j);
    }
  }
  std::map<size_t, std::vector<std::string>> groups;
  for (size_t i = 0; i < n; ++i) groups[find(i)].push_back(level.pieces[i].id);
  std::vector<std::vector<std::string>> result;
  for (auto& [root, ids] : groups) result.push_back(std::move(ids));
  return result;
}

namespace {

// Box around a rotated grid of cubes. Its extremes lie at the corner cubes, so the first and last
// row and column at both z offsets are enough.
Bounds WallBounds(const CubeWallDescription& wall) {
  const glm::quat rotation(glm::radians(wall.rotation));
  Bounds bounds{glm::vec3(1e9f), glm::vec3(-1e9f)};
  const float a = wall.cubeSize * wall.offsetMultiplier;
  const float h = wall.cubeSize * 0.5f;
  for (int c : {0, wall.columns - 1}) {
    for (int r : {0, wall.rows - 1}) {
      for (float z : {wall.zOffset.x, wall.zOffset.y}) {
        const glm::vec3 centre = wall.position + rotation * glm::vec3(a * static_cast<float>(c), a * static_cast<float>(r), z);
        // 1.42 is just over the square root of 2, so the margin covers a cube turned 45 degrees
        // about one axis: a cube of size 1 reaches 0.71 from its centre instead of 0.5.
        bounds.min = glm::min(bounds.min, centre - glm::vec3(h * 1.42f));
        bounds.max = glm::max(bounds.max, centre + glm::vec3(h * 1.42f));
      }
    }
  }
  return bounds;
}

// The level with only the pieces of `ids`, the cube walls near them and the rods between them.
LevelDescription PartOf(const LevelDescription& level, const std::vector<std::string>& ids, size_t index) {
  LevelDescription part;
  part.name = level.name + "_part" + std::to_string(index + 1);
  part.bombStock = level.bombStock;
  part.targetHeight = level.targetHeight;
  part.ground = level.ground;
  part.cameras = level.cameras;
  const std::set<std::string> keep(ids.begin(), ids.end());
  Bounds bounds{glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (const auto& piece : level.pieces) {
    if (!keep.count(piece.id)) continue;
    part.pieces.push_back(piece);
    const Bounds b = WorldBounds(piece);
    bounds.min = glm::min(bounds.min, b.min);
    bounds.max = glm::max(bounds.max, b.max);
  }
  for (const auto& wall : level.cubeWalls) {
    const Bounds b = WallBounds(wall);
    bool near = true;
    for (int axis = 0; axis < 3; ++axis) {
      near = near && b.min[axis] <= bounds.max[axis] + 0.1f && bounds.min[axis] <= b.max[axis] + 0.1f;
    }
    // A wall near several structures goes into the part of each of them, so that every part is
    // played with the walls that may hold it or stand in its way.
    if (near) part.cubeWalls.push_back(wall);
  }
  for (const auto& rod : level.rods) {
    // An end without a piece does not stand in the way, so a rod from a kept piece to such an end
    // stays; a rod to a piece of another structure is dropped.
    const bool from = rod.from.piece.empty() || keep.count(rod.from.piece);
    const bool to = rod.to.piece.empty() || keep.count(rod.to.piece);
    if (from && to) part.rods.push_back(rod);
  }
  return part;
}

}  // namespace

// Solves structure by structure where the level falls into several, because searching a few bombs
// on each is far cheaper than searching all of them together. Any failure along the way ends in
// SolveDirect on the whole level.
SolveReport Solve(LevelLab& lab, const LevelDescription& level, const SolverOptions& options) {
  const auto structures = Structures(level);
  if (structures.size() <= 1) return SolveDirect(lab, level, options);

  // Each structure that reaches above the line is solved on its own, then the placements are
  // put together and played on the whole level.
  SolveReport report;
  std::vector<SolutionBomb> combined;
  std::vector<std::vector<CandidateResult>> alternatives;  // per structure
  bool complete = true;
  for (size_t i = 0; i < structures.size(); ++i) {
    const LevelDescription part = PartOf(level, structures[i], i);
    float top = -1e9f;
    for (const auto& piece : part.pieces) top = std::max(top, PieceTop(piece));
    // A structure already at or below the line needs no bomb and takes none from the stock.
    if (top <= level.targetHeight) continue;
    if (options.progress) {
      *options.progress << " structure " << i + 1 << " (" << part.pieces.size() << " pieces from " << structures[i].front()
                        << ", top " << top << " m):\n";
    }
    SolverOptions partOptions = options;
    // One winning placement per structure may fail once the structures stand together; the
    // alternatives give the swap rounds below something to choose from.
    partOptions.collectAlternatives = true;
    const int left = level.bombStock - static_cast<int>(combined.size());
    // Later structures get what the earlier ones left, at most 3 each by default: a stock of 4
    // with 2 used leaves 2. The floor of 1 still allows a try with nothing left; the total is
    // checked against the stock before the joined play.
    partOptions.maxBombs = std::max(1, std::min(left, options.maxBombs < 0 ? 3 : options.maxBombs));
    // Each call starts a Search of its own, so the budget applies per structure and not to the
    // sum.
    const SolveReport solved = SolveDirect(lab, part, partOptions);
    report.plays += solved.plays;
    report.candidates += solved.candidates;
    if (!solved.winnable) {
      if (options.progress) *options.progress << "  structure " << i + 1 << ": no placement found\n";
      complete = false;
      break;
    }
    combined.insert(combined.end(), solved.best.bombs.begin(), solved.best.bombs.end());
    alternatives.push_back(solved.alternatives.empty() ? std::vector<CandidateResult>{solved.best} : solved.alternatives);
  }
  if (complete && !combined.empty() && static_cast<int>(combined.size()) <= level.bombStock) {
    // Search and confirmation seeds are played together here, so a win on the whole level needs no
    // separate confirmation.
    std::vector<uint64_t> seeds = options.seeds;
    seeds.insert(seeds.end(), options.confirmSeeds.begin(), options.confirmSeeds.end());
    auto flatten = [](const std::vector<std::vector<SolutionBomb>>& parts) {
      std::vector<SolutionBomb> bombs;
      for (const auto& part : parts) bombs.insert(bombs.end(), part.begin(), part.end());
      return bombs;
    };
    std::vector<std::vector<SolutionBomb>> choice;
    for (const auto& options_ : alternatives) choice.push_back(options_.front().bombs);
    auto current = EvaluateCandidates(lab, level, {flatten(choice)}, seeds, options.workers, options.maxSeconds).front();
    report.plays += static_cast<int>(seeds.size());
    report.candidates += 1;
    // Structures fall into each other: swap one structure's placement for another of its own
    // winning ones at a time, keeping what ends lowest on the whole level.
    for (int round = 0; round < 4 && !current.robust(); ++round) {
      if (options.progress) {
        *options.progress << " whole level: " << FormatBombs(current.bombs) << " won " << current.wins << "/"
                          << current.runs << ", mean height " << current.meanFinalHeight << "\n";
      }
      std::vector<std::vector<SolutionBomb>> swaps;
      // Runs parallel to swaps: entry i names the structure and the alternative that trial i put
      // in, so the winner can be written back to choice.
      std::vector<std::pair<size_t, size_t>> which;
      for (size_t part = 0; part < alternatives.size(); ++part) {
        for (size_t alt = 0; alt < alternatives[part].size(); ++alt) {
          // Alternatives with another number of bombs are skipped, which keeps the total within
          // the stock checked above; the current placement itself would only repeat a known
          // result.
          if (alternatives[part][alt].bombs.size() != choice[part].size() ||
              FormatBombs(alternatives[part][alt].bombs) == FormatBombs(choice[part])) {
            continue;
          }
          auto trial = choice;
          trial[part] = alternatives[part][alt].bombs;
          swaps.push_back(flatten(trial));
          which.emplace_back(part, alt);
        }
      }
      if (swaps.empty()) break;
      auto results = EvaluateCandidates(lab, level, swaps, seeds, options.workers, options.maxSeconds);
      report.plays += static_cast<int>(swaps.size() * seeds.size());
      report.candidates += static_cast<int>(swaps.size());
      size_t best = results.size();
      for (size_t i = 0; i < results.size(); ++i) {
        // A swap has to beat the current placement as well as the other swaps. If none does,
        // further rounds would try the same swaps again, so the loop ends.
        if (Better(results[i], current) && (best == results.size() || Better(results[i], results[best]))) best = i;
      }
      if (best == results.size()) break;
      // choice and current must change together, as the next round builds its trials from choice
      // and compares them with current.
      choice[which[best].first] = alternatives[which[best].first][which[best].second].bombs;
      current = results[best];
    }
    if (options.progress) {
      *options.progress << " whole level, structures together: " << FormatBombs(current.bombs) << " won "
                        << current.wins << "/" << current.runs << "\n";
    }
    if (current.robust()) {
      report.winnable = true;
      report.fewestBombs = static_cast<int>(current.bombs.size());
      report.best = current;
      report.confirmWins = current.wins;
      report.confirmRuns = current.runs;
      return report;
    }
  }
  if (options.progress) *options.progress << " the structures together do not win; searching the whole level\n";
  SolveReport direct = SolveDirect(lab, level, options);
  // The plays spent on the structures and their joined trials stay in the totals, although their
  // placements are given up.
  direct.plays += report.plays;
  direct.candidates += report.candidates;
  return direct;
}

}  // namespace Tolvek
