/*
 * Runs the whole game from parsed options, in the order script, device, configuration, then a
 * windowed or headless run. RunGame reads the script before anything starts, and an autoplay run
 * leaves before the configuration is loaded here. Both runners build a runtime with its engine
 * systems, hook RunLimit and an optional script runner to the end of each frame, load the first
 * scene and loop until a quit is requested. They then notify the application manager while the
 * systems still exist. The quit signal flag is the state shared between the signal handler and the
 * loop.
 */
#include "app/game_app.h"

#include "app/application_manager.h"
#include "app/audio_wiring.h"
#include "app/autoplay/autoplay.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "app/script/script_runner.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "platform/canvas/demo/canvas_demo.h"
#include "platform/demo/render_demo.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/scene/headless_driver.h"
#include "platform/window/window_driver.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <tuple>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace Tolvek {
namespace {

std::atomic<bool> g_quitSignal{false};

// The handler does nothing but set the atomic flag, because little else is allowed inside a signal
// handler. RunLimit sees the flag at the end of a frame, and the saving happens later in normal
// code.
void OnQuitSignal(int) { g_quitSignal = true; }

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Quit as the platform reports it: the application manager saves, then the device flushes.
void NotifyQuit() {
  if (auto* manager = ApplicationManager::singleton()) manager->OnApplicationQuit();
}

// Ends the run after a number of frames, or when a quit signal arrived.
class RunLimit final : public engine::FrameStage {
 public:
  explicit RunLimit(std::optional<int> frames) : m_frames(frames) {}
  void RunStage(engine::FramePhase, engine::Runtime& runtime, float) override {
    ++m_ran;
    // The frame is counted before the test, so a limit of 3 quits at the end of the third frame,
    // and a limit of 0 still runs one. Without a limit only the signal flag ends the run from
    // here.
    if (g_quitSignal || (m_frames && m_ran >= *m_frames)) runtime.RequestQuit();
  }

 private:
  std::optional<int> m_frames;
  int m_ran = 0;
};

// The demo fills an empty scene and returns before the game's scenes are registered. Otherwise the
// scenes are registered first, as the first one is then loaded by name.
void LoadFirstScene(engine::Runtime& runtime, const CommandLine& options, const LoadedConfiguration& loaded) {
  if (options.demo) {
    auto& scene = runtime.LoadEmptyScene("RenderDemo");
    engine::BuildRenderDemo(scene);
    // The interface panel floats over the lower part of the 3-D view: no full-screen backdrop.
    const auto panel = engine::ui::BuildCanvasDemo(scene);
    for (const auto& child : panel.root->children()) {
      const auto& name = child->name();
      if (name == "Background" || name == "Bubble" || name == "TitleBanner") child->SetActive(false);
    }
    if (engine::Node* card = panel.root->FindChild("Card")) {
      card->SetLocalScale(glm::vec3(0.46f));
      card->Translate({0.0f, -420.0f, 0.0f});
    }
    return;
  }
  // Reminder timers are on only for an ordinary windowed session: a script, a screenshot, a frame
  // limit or a headless run each turns them off.
  RegisterGameScenes(runtime, loaded.config, loaded.assets,
                     {.headless = options.headless,
                      .reminderTimers = !options.headless && !options.script && !options.screenshot && !options.frames});
  runtime.LoadScene(SceneName(SceneId::InitScene));
}

// The --script run's runner on the runtime's end of frame, for as long as it lives.
struct AttachedScript {
  // The runtime is given the address of the runner inside this object, so the object must not be
  // copied or moved once built. Both runners therefore construct it in place with emplace.
  AttachedScript(engine::Runtime& runtime, std::vector<ScriptStep> steps, ScriptRunnerOptions options)
      : runtime(runtime), runner(std::move(steps), std::move(options)) {
    runtime.AddStage(engine::FramePhase::EndOfFrame, &runner);
  }
  ~AttachedScript() { runtime.RemoveStage(engine::FramePhase::EndOfFrame, &runner); }
  int Finish() {
    runner.Stop("the game quit before the script ended");
    return runner.exitCode();
  }
  engine::Runtime& runtime;
  ScriptRunner runner;
};

// Without a script the run ends after --frames frames, or 600 when none is given. With a script
// there is no default limit, but an explicit --frames still cuts it short.
int RunHeadless(const CommandLine& options, const LoadedConfiguration& loaded, std::vector<ScriptStep>* script) {
  engine::HeadlessDriver driver;
  auto& runtime = driver.runtime();
  EngineSystems systems(runtime, {});
  ConnectAudio(runtime, systems.audio());
  // A script ends the run itself.
  RunLimit limit(script ? options.frames : options.frames.value_or(600));
  runtime.AddStage(engine::FramePhase::EndOfFrame, &limit);
  std::optional<AttachedScript> attached;
  if (script) attached.emplace(runtime, std::move(*script), ScriptRunnerOptions{.out = &std::cout});

  LoadFirstScene(runtime, options, loaded);
  while (!runtime.quitRequested()) driver.RunFrame();
  NotifyQuit();
  // The limit is a local that dies before the runtime does, so it has to be unregistered or the
  // runtime would keep a dangling pointer.
  runtime.RemoveStage(engine::FramePhase::EndOfFrame, &limit);
  return attached ? attached->Finish() : 0;
}

int RunWindowed(const CommandLine& options, const LoadedConfiguration& loaded, std::vector<ScriptStep>* script) {
  engine::WindowSettings settings;
  if (options.window) std::tie(settings.width, settings.height) = *options.window;
  if (options.screenshot) {
    settings.screenshotPath = *options.screenshot;
    settings.screenshotFrame = options.frames.value_or(1);
  }
  // Declared before the runtime and the systems so that it is destroyed after them: the systems'
  // destructor releases GL resources and needs the context to be current still.
  engine::WindowDriver window(settings);
  std::string error;
  if (!window.Open(&error)) {
    engine::log::Error("The window could not be opened: {}", error);
    return 1;
  }
  auto backend = engine::CreateGlRenderBackend(&error);
  if (!backend) {
    engine::log::Error("The renderer could not start: {}", error);
    return 1;
  }
  engine::Runtime runtime;
  EngineSystems systems(runtime, {.renderBackend = std::move(backend), .nullAudio = false});
  ConnectAudio(runtime, systems.audio());
  // With --screenshot the frame number says which frame to save, so it is not used as a run limit
  // as well.
  RunLimit limit(options.screenshot ? std::nullopt : options.frames);
  runtime.AddStage(engine::FramePhase::EndOfFrame, &limit);

  window.onBackground = [] {
    if (auto* manager = ApplicationManager::singleton()) manager->OnApplicationPause(true);
  };
  window.onForeground = [] {
    if (auto* manager = ApplicationManager::singleton()) manager->OnApplicationPause(false);
  };
  std::optional<AttachedScript> attached;
  if (script) {
    ScriptRunnerOptions scriptOptions{.out = &std::cout};
    scriptOptions.screenshot = [&window](const std::string& path, std::function<void(bool, const std::string&)> done) {
      window.RequestScreenshot(path, std::move(done));
    };
    attached.emplace(runtime, std::move(*script), std::move(scriptOptions));
  }
  LoadFirstScene(runtime, options, loaded);
  int code = window.Run(runtime);
  NotifyQuit();  // window closed, signal, or the run limit
  runtime.RemoveStage(engine::FramePhase::EndOfFrame, &limit);
  // The higher code wins, so a failed script (1) is not hidden by a window that closed normally
  // (0), nor the reverse.
  if (attached) code = std::max(code, attached->Finish());
  return code;
}

}  // namespace

// An unreadable script returns 2 before the device services are started. From a successful start
// onwards, each way out calls StopDevice before returning.
int RunGame(const CommandLine& options) {
  InstallQuitSignals();
  std::optional<std::vector<ScriptStep>> script;
  if (options.script) {
    ScriptParseResult parsed = LoadScript(*options.script);
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "tumbledown: %s\n", parsed.error.c_str());
      return 2;
    }
    script = std::move(parsed.steps);
  }
  // The autoplay's lines are its output: the log stays in the data folder.
  if (auto status = engine::StartDevice({.dataDir = options.dataDir.value_or(""), .logToConsole = !options.autoplay});
      !status.IsOk()) {
    // A second game on the same folder would overwrite the first one's progress.
    if (status.Code() == std::errc::resource_unavailable_try_again) return 3;
    // Other start failures are only logged, and the game goes on.
    engine::log::Warning("{}", status.Error());
  }
  // Set ahead of the autoplay branch so that it covers both kinds of run. The parser accepts only
  // seeds above 0, so the cast cannot wrap.
  if (options.seed) GameDatas::SetContentSeed(static_cast<uint64_t>(*options.seed));
  if (options.autoplay) {
    const int code = RunAutoplay(*options.autoplay, std::cout, options.autoplayLoseFirst, options.autoplaySpend);
    engine::StopDevice();
    return code;
  }
  ConfigLoadOptions configOptions;
  // The shipped level files are still being authored: their names are not checked yet.
  configOptions.checkLevelFiles = false;
  auto loaded = LoadConfiguration(configOptions);
  if (!loaded.IsOk()) {
    engine::log::Error("The game cannot start: {}", loaded.Error());
    engine::StopDevice();
    return 1;
  }
  for (const auto& warning : loaded.Value().warnings) engine::log::Warning("{}", warning);

  int code = 0;
  // Points into the local optional, or is null without a script. The runner moves the steps out,
  // so they are good for one run.
  std::vector<ScriptStep>* steps = script ? &*script : nullptr;
  code = options.headless ? RunHeadless(options, loaded.Value(), steps) : RunWindowed(options, loaded.Value(), steps);
  engine::StopDevice();
  return code;
}

}  // namespace Tolvek
