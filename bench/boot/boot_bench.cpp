// The start of the game as a player waits for it, beside the time to read the content files.
//
//   BM_ColdStart/N        each iteration first reads every file of content/ from disk, then runs
//                         the game binary, `tumbledown --headless --frames N`, with a new data
//                         folder: process start, libraries, configuration, audio with every sound,
//                         the first scene and N frames (1: the first frame; 5: the first level
//                         built, as BM_BootToFirstLevel counts), quit. Before each of the two the
//                         content files are dropped from the page cache (posix_fadvise), so both
//                         read them from disk. Time: the process start; counters read_ms and
//                         start_ms (means) and ratio = start / read.
//   BM_BootToFirstLevel   in this process, everything from the configuration to the first level
//                         built: engine systems, the audio layer (sound table, every clip, the
//                         music), the player data, the loading sequence and the main scene; the
//                         content is dropped from the cache first here too. Counters frames and
//                         ratio against the same run's read_ms. Caches that live for the whole
//                         process (the interface's glyph atlas) are filled by the first iteration
//                         only: BM_ColdStart/5 is the time a player waits for the first level.
//
// Everything runs on one core: the benchmark pins itself (and so the game it starts) to the first
// core it may use.
#include "app/audio_wiring.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "platform/device/data_folder.h"
#include "platform/scene/headless_driver.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void PinToOneCore() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    return;
  }
}

std::vector<std::filesystem::path> ContentFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TD_CONTENT_DIR)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

// Drops the files' pages from the page cache, so that the next read comes from the disk.
void DropFromCache(const std::vector<std::filesystem::path>& files) {
  for (const auto& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// Reads every file whole; returns the bytes read.
size_t ReadAll(const std::vector<std::filesystem::path>& files) {
  static std::vector<char> buffer(1 << 20);
  size_t total = 0;
  for (const auto& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<size_t>(got);
    ::close(fd);
  }
  return total;
}

// The mean time of a cold read of the content, measured once per benchmark that compares to it.
double ColdReadMilliseconds(const std::vector<std::filesystem::path>& files, int times) {
  double sum = 0.0;
  for (int i = 0; i < times; ++i) {
    DropFromCache(files);
    const auto start = Clock::now();
    benchmark::DoNotOptimize(ReadAll(files));
    sum += MillisecondsSince(start);
  }
  return sum / times;
}

std::filesystem::path NewDataFolder() {
  char pattern[] = "/tmp/tumbledown-boot-XXXXXX";
  return ::mkdtemp(pattern);
}

void BM_ColdStart(benchmark::State& state) {
  PinToOneCore();
  const auto files = ContentFiles();
  const std::filesystem::path folder = NewDataFolder();
  double readSum = 0.0, startSum = 0.0;
  size_t bytes = 0;
  for (auto _ : state) {
    DropFromCache(files);
    auto start = Clock::now();
    bytes = ReadAll(files);
    readSum += MillisecondsSince(start);

    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    DropFromCache(files);
    std::string binary = TD_GAME_BINARY, headless = "--headless", frames = "--frames",
                one = std::to_string(state.range(0)),
                dataDir = "--data-dir", folderText = folder.string();
    char* argv[] = {binary.data(), headless.data(), frames.data(), one.data(), dataDir.data(), folderText.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv, environ);
    int status = 0;
    const bool exited = spawned == 0 && ::waitpid(child, &status, 0) == child;
    const double elapsed = MillisecondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not start and quit cleanly");
      break;
    }
    startSum += elapsed;
    state.SetIterationTime(elapsed / 1000.0);
  }
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["read_ms"] = readSum / n;
    state.counters["start_ms"] = startSum / n;
    state.counters["ratio"] = readSum > 0.0 ? startSum / readSum : 0.0;
    state.counters["content_kb"] = static_cast<double>(bytes) / 1024.0;
    state.counters["files"] = static_cast<double>(files.size());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ColdStart)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void ResetForAFreshPlayer(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  engine::DataFolder::SetPath(folder);
  Tolvek::GameConfig::ResetClassWideState();
  Tolvek::GameDatas::ResetClassWideState();
  Tolvek::CameraManager::ResetClassWideState();
}

void BM_BootToFirstLevel(benchmark::State& state) {
  PinToOneCore();
  const auto files = ContentFiles();
  const double readMs = ColdReadMilliseconds(files, 5);
  const std::filesystem::path folder = NewDataFolder();
  ResetForAFreshPlayer(folder);
  int frames = 0;
  double sum = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    DropFromCache(files);
    state.ResumeTiming();
    const auto start = Clock::now();
    Tolvek::ConfigLoadOptions options;
    options.checkLevelFiles = false;
    auto loaded = Tolvek::LoadConfiguration(options);
    if (!loaded.IsOk()) {
      state.SkipWithError(loaded.Error().c_str());
      break;
    }
    auto driver = std::make_unique<engine::HeadlessDriver>();
    auto systems = std::make_unique<Tolvek::EngineSystems>(driver->runtime(), Tolvek::EngineSystemsOptions{});
    Tolvek::ConnectAudio(driver->runtime(), systems->audio());
    Tolvek::RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    const bool ready = driver->RunUntil(
        [&] {
          auto* scene = driver->runtime().activeScene();
          return Tolvek::GameManager::levelLoaded && scene && scene->name() == "MainScene";
        },
        600);
    sum += MillisecondsSince(start);
    frames = static_cast<int>(driver->runtime().time().frameCount);
    if (!ready) {
      state.SkipWithError("the first level was not built within 600 frames");
      break;
    }
    state.PauseTiming();
    systems.reset();
    driver.reset();
    ResetForAFreshPlayer(folder);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["read_ms"] = readMs;
  if (state.iterations() > 0) state.counters["ratio"] = sum / static_cast<double>(state.iterations()) / readMs;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BootToFirstLevel)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
