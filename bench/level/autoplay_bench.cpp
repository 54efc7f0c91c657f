// The autoplay of every shipped level: the whole game booted headless plays the fifteen levels
// with their stored placements (app/autoplay/autoplay.h).
//   BM_AutoplayAllLevels: one run; counters peak_mb (VmHWM of the process after the run, the
//   target is under 150 MB), won (levels won of 15), simulated_s (game seconds played) and
//   wall_s; the autoplay's lines go to stderr. Run it on its own (--benchmark_filter) so that nothing else raised the peak before.
#include "app/autoplay/autoplay.h"
#include "platform/device/device.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

using namespace Tolvek;

void BM_AutoplayAllLevels(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tumbledown-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary data folder");
    return;
  }
  engine::StartDevice({.dataDir = pattern, .logToConsole = false});
  auto loaded = LoadConfiguration();
  if (!loaded) {
    state.SkipWithError(loaded.Error().c_str());
    return;
  }
  AutoplayReport report;
  for (auto _ : state) report = Autoplay(loaded.Value(), {.levelCount = 15}, &std::cerr);
  int won = 0;
  double simulated = 0.0;
  for (const auto& level : report.levels) {
    won += level.won;
    simulated += level.seconds;
  }
  state.counters["peak_mb"] = static_cast<double>(report.peakMemoryKiB) / 1024.0;
  state.counters["won"] = won;
  state.counters["simulated_s"] = simulated;
  state.counters["wall_s"] = report.wallSeconds;
  engine::StopDevice();
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}

BENCHMARK(BM_AutoplayAllLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
