#include "app/autoplay/autoplay.h"

#include "app/application_manager.h"
#include "app/autoplay/solution_player.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_registry.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/scene/headless_driver.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace Tolvek {

namespace {

// The first error logged while it lives, for the report of a level that went wrong.
struct LoggedErrors {
  std::string first;
  LoggedErrors() { engine::log::SetObserver(&Record, this); }
  ~LoggedErrors() { engine::log::SetObserver(nullptr, nullptr); }
  LoggedErrors(const LoggedErrors&) = delete;
  LoggedErrors& operator=(const LoggedErrors&) = delete;
  static void Record(engine::log::Level level, std::string_view text, void* user) {
    auto* self = static_cast<LoggedErrors*>(user);
    if (level == engine::log::Level::Error && self->first.empty()) self->first = std::string(text);
  }
};

// A level in play that is built and ready to start.
bool LevelReady(const GameManager* manager) {
  return manager && GameManager::levelLoaded && !manager->inLoading() && manager->level();
}

void PrintLevel(std::ostream& out, const AutoplayLevel& level) {
  out << level.name << ": bombs " << level.bombsPlaced << "/" << level.bombStock << ", "
      << (!level.error.empty() ? "error" : !level.decided ? "undecided" : level.won ? "won" : "lost") << ", "
      << std::fixed << std::setprecision(2) << level.seconds << " s" << std::defaultfloat;
  if (!level.error.empty()) out << " (" << level.error << ")";
  out << "\n";
}

}  // namespace

bool AutoplayReport::allWon() const {
  if (!booted || levels.empty()) return false;
  for (const auto& level : levels) {
    if (!level.won) return false;
  }
  return true;
}

long PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

AutoplayReport Autoplay(const LoadedConfiguration& loaded, const AutoplayOptions& options, std::ostream* out) {
  AutoplayReport report;
  LoggedErrors errors;
  const auto wallStart = std::chrono::steady_clock::now();
  {
    engine::HeadlessDriver driver;
    auto& runtime = driver.runtime();
    EngineSystems systems(runtime, {});
    const float frame = driver.frameSeconds();
    const int bootFrames = static_cast<int>(20.0f / frame);

    GameplayRandom::Seed(options.seed);
    RegisterGameScenes(runtime, loaded.config, loaded.assets, {.headless = true});
    runtime.LoadScene(SceneName(SceneId::InitScene));
    report.booted = driver.RunUntil([] { return LevelReady(GameManager::instance()); }, bootFrames);
    if (!report.booted) {
      report.error = errors.first.empty() ? "no level was loaded within 20 s of the boot" : errors.first;
    }

    bool ended = false, won = false;
    float endedAt = 0.0f;
    engine::Subscription ending = GameManager::onLevelEnd.Subscribe([&](bool isWin) {
      if (ended) return;
      ended = true;
      won = isWin;
      if (GameManager* manager = GameManager::instance()) endedAt = manager->levelTime();
    });

    for (int step = 0; report.booted && step < options.levelCount; ++step) {
      GameManager* manager = GameManager::instance();
      Level* level = manager->level();
      AutoplayLevel played;
      played.name = level->node().name();
      auto description = GameplayServices::Levels().Description(played.name);
      if (!description) {
        played.error = description.Error();
      } else {
        played.bombStock = level->bombManager() ? level->bombManager()->bombStock() : 0;
        ended = false;
        errors.first.clear();
        manager->StartGame();
        const PlacementReport placement = PlaceBombs(*level, description.Value()->solution);
        played.bombsPlaced = placement.placed;
        if (!placement.error.empty()) {
          played.error = placement.error;
        } else {
          level->bombManager()->ExplodeAllBombs();
          driver.RunUntil([&] { return ended; }, static_cast<int>(options.maxSecondsPerLevel / frame));
          played.decided = ended;
          played.won = ended && won;
          played.seconds = ended ? endedAt : manager->levelTime();
        }
      }
      report.levels.push_back(played);
      if (out) PrintLevel(*out, played);
      if (step + 1 >= options.levelCount) break;

      // The next level of the rotation, as the end screens ask for it.
      GameplayRandom::Seed(options.seed + static_cast<uint64_t>(step) + 1);
      manager->SetTargetLevelAndLoadLevel();
      const Level* previous = level;
      const bool next = driver.RunUntil(
          [&] { return LevelReady(GameManager::instance()) && GameManager::instance()->level() != previous; },
          static_cast<int>(10.0f / frame));
      if (!next) {
        AutoplayLevel missing;
        missing.name = "(next level)";
        missing.error = errors.first.empty() ? "the next level was not loaded" : errors.first;
        report.levels.push_back(missing);
        if (out) PrintLevel(*out, missing);
        break;
      }
    }
    ending.Reset();
    if (auto* manager = ApplicationManager::singleton()) manager->OnApplicationQuit();
    // The scenes go while the engine systems are still there.
    runtime.LoadEmptyScene("Empty");
    driver.RunFrame();
    runtime.FlushDestroyed();
    GameplayServices::Clear();
  }
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  report.peakMemoryKiB = PeakMemoryKiB();
  if (out) {
    int wins = 0;
    double simulated = 0.0;
    for (const auto& level : report.levels) {
      wins += level.won;
      simulated += level.seconds;
    }
    if (!report.booted) *out << "autoplay: the game did not boot: " << report.error << "\n";
    *out << "autoplay: " << wins << "/" << report.levels.size() << " levels won, " << std::fixed
         << std::setprecision(1) << simulated << " s simulated in " << report.wallSeconds << " s, peak memory "
         << report.peakMemoryKiB / 1024 << " MB" << std::defaultfloat << "\n";
  }
  return report;
}

int RunAutoplay(int levelCount, std::ostream& out) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tumbledown-autoplay-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    out << "autoplay: no temporary data folder could be made in " << std::filesystem::temp_directory_path() << "\n";
    return 2;
  }
  const std::filesystem::path folder = pattern;
  if (auto status = engine::StartDevice({.dataDir = folder.string(), .logToConsole = false}); !status.IsOk()) {
    out << "autoplay: " << status.Error() << "\n";
  }
  int code = 2;
  auto loaded = LoadConfiguration();
  if (!loaded) {
    out << "autoplay: the configuration cannot be read: " << loaded.Error() << "\n";
  } else {
    AutoplayOptions options;
    options.levelCount = levelCount;
    const AutoplayReport report = Autoplay(loaded.Value(), options, &out);
    code = !report.booted ? 2 : report.allWon() ? 0 : 1;
  }
  engine::StopDevice();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return code;
}

}  // namespace Tolvek
