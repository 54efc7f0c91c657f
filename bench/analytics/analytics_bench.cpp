// Recording analytics events as the game does: the dispatcher, the SQLite row inside the frame's
// transaction and the JSON line appended to the events file. A "frame" sends N events, commits
// once and appends the buffered lines (the file write a forced send does), so the figure per
// event is the whole cost amortised over the frame. Against it in the same run: the same events
// each committed on its own (no batching). Files in a temporary folder on the same disk as /tmp.
#include "services/analytics/analytics_manager.h"
#include "services/analytics/desktop_analytics.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbledown-bench-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// A "level_finish" as the game sends it: thirteen properties.
const Tolvek::AnalyticsProperties& LevelFinish() {
  static const Tolvek::AnalyticsProperties properties = {
      {"level_number", 12},          {"level_name", std::string("level_12")}, {"level_count", 40},
      {"level_diff", std::string("easy")}, {"level_loop", 1},               {"level_random", false},
      {"level_type", std::string("normal")}, {"level_mode", std::string("classic")}, {"result", std::string("win")},
      {"time", 7},                   {"progress", 100},                       {"continue", 0},
      {"bombs_used", 3}};
  return properties;
}

void PerEvent(benchmark::State& state, int64_t events) {
  state.counters["per_event"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// N events in one frame: one commit, one append.
void BM_EventsBatchedPerFrame(benchmark::State& state) {
  BenchFolder folder;
  Tolvek::DesktopAnalytics analytics(folder.path(), [] { return 1'800'000'000.25; });
  const int perFrame = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < perFrame; ++i) Tolvek::AnalyticsManager::SendEvent("level_finish", LevelFinish(), false);
    analytics.Flush();
  }
  PerEvent(state, state.iterations() * perFrame);
}
BENCHMARK(BM_EventsBatchedPerFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The baseline: every event committed and appended on its own.
void BM_EventsEachOnItsOwn(benchmark::State& state) {
  BenchFolder folder;
  Tolvek::DesktopAnalytics analytics(folder.path(), [] { return 1'800'000'000.25; });
  for (auto _ : state) {
    Tolvek::AnalyticsManager::SendEvent("level_finish", LevelFinish(), false);
    analytics.Flush();
  }
  PerEvent(state, state.iterations());
}
BENCHMARK(BM_EventsEachOnItsOwn)->Unit(benchmark::kMicrosecond);

// The dispatcher and the two back ends' in-memory work only (no transaction end, no file write).
void BM_EventInMemoryOnly(benchmark::State& state) {
  BenchFolder folder;
  Tolvek::DesktopAnalytics analytics(folder.path(), [] { return 1'800'000'000.25; });
  int64_t sent = 0;
  for (auto _ : state) {
    Tolvek::AnalyticsManager::SendEvent("level_finish", LevelFinish(), false);
    if (++sent % 1000 == 0) {
      state.PauseTiming();
      analytics.Flush();
      state.ResumeTiming();
    }
  }
  PerEvent(state, state.iterations());
}
BENCHMARK(BM_EventInMemoryOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
