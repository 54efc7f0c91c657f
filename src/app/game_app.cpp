#include "app/game_app.h"

#include "app/application_manager.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "platform/audio/audio_engine.h"
#include "platform/canvas/demo/canvas_demo.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/gl_canvas_renderer.h"
#include "platform/demo/render_demo.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/scene/headless_driver.h"
#include "platform/tween/tween_manager.h"
#include "platform/window/window_driver.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <cstdio>

namespace Tolvek {
namespace {

std::atomic<bool> g_quitSignal{false};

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
    if (g_quitSignal || (m_frames && m_ran >= *m_frames)) runtime.RequestQuit();
  }

 private:
  std::optional<int> m_frames;
  int m_ran = 0;
};

void LoadFirstScene(engine::Runtime& runtime, const CommandLine& options, const LoadedConfiguration& loaded) {
  if (options.demo) {
    auto& scene = runtime.LoadEmptyScene("RenderDemo");
    engine::BuildRenderDemo(scene);
    engine::ui::BuildCanvasDemo(scene);
    return;
  }
  RegisterGameScenes(runtime, loaded.config, loaded.assets, {.headless = options.headless});
  runtime.LoadScene(SceneName(SceneId::InitScene));
}

int RunHeadless(const CommandLine& options, const LoadedConfiguration& loaded) {
  engine::HeadlessDriver driver;
  auto& runtime = driver.runtime();
  engine::TweenManager tweens(runtime);
  engine::PhysicsWorld physics(runtime);
  engine::InputStage input;  // headless input comes from Input::Queue… (autoplay, tests)
  runtime.AddStage(engine::FramePhase::Input, &input);
  engine::ui::UiInputStage uiInput;
  runtime.AddStage(engine::FramePhase::Input, &uiInput);
  engine::ui::CanvasRenderStage canvas;  // layouts and draw lists stay current; nothing drawn
  runtime.AddStage(engine::FramePhase::RenderInterface, &canvas);
  engine::AudioEngine audio({.device = engine::AudioEngineSettings::Device::Null});
  audio.AttachTo(runtime);
  engine::Renderer renderer;  // null backend: the same scene walk, nothing drawn
  runtime.AddStage(engine::FramePhase::Render, &renderer);
  RunLimit limit(options.frames.value_or(600));
  runtime.AddStage(engine::FramePhase::EndOfFrame, &limit);

  LoadFirstScene(runtime, options, loaded);
  while (!runtime.quitRequested()) driver.RunFrame();
  NotifyQuit();
  runtime.RemoveStage(engine::FramePhase::Render, &renderer);
  runtime.RemoveStage(engine::FramePhase::EndOfFrame, &limit);
  runtime.RemoveStage(engine::FramePhase::Input, &input);
  runtime.RemoveStage(engine::FramePhase::Input, &uiInput);
  runtime.RemoveStage(engine::FramePhase::RenderInterface, &canvas);
  audio.DetachFrom(runtime);
  return 0;
}

int RunWindowed(const CommandLine& options, const LoadedConfiguration& loaded) {
  engine::WindowSettings settings;
  if (options.screenshot) {
    settings.screenshotPath = *options.screenshot;
    settings.screenshotFrame = options.frames.value_or(1);
  }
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
  engine::TweenManager tweens(runtime);
  engine::PhysicsWorld physics(runtime);
  engine::InputStage input;
  runtime.AddStage(engine::FramePhase::Input, &input);
  engine::ui::UiInputStage uiInput;
  runtime.AddStage(engine::FramePhase::Input, &uiInput);
  engine::ui::CanvasRenderStage canvas;
  canvas.EnableGpu();
  runtime.AddStage(engine::FramePhase::RenderInterface, &canvas);
  engine::AudioEngine audio;
  audio.AttachTo(runtime);
  engine::Renderer renderer(std::move(backend));
  runtime.AddStage(engine::FramePhase::Render, &renderer);
  RunLimit limit(options.screenshot ? std::nullopt : options.frames);
  runtime.AddStage(engine::FramePhase::EndOfFrame, &limit);

  window.onBackground = [] {
    if (auto* manager = ApplicationManager::singleton()) manager->OnApplicationPause(true);
  };
  window.onForeground = [] {
    if (auto* manager = ApplicationManager::singleton()) manager->OnApplicationPause(false);
  };
  LoadFirstScene(runtime, options, loaded);
  const int code = window.Run(runtime);
  NotifyQuit();  // window closed, signal, or the run limit
  runtime.RemoveStage(engine::FramePhase::Render, &renderer);
  runtime.RemoveStage(engine::FramePhase::EndOfFrame, &limit);
  runtime.RemoveStage(engine::FramePhase::Input, &input);
  runtime.RemoveStage(engine::FramePhase::Input, &uiInput);
  runtime.RemoveStage(engine::FramePhase::RenderInterface, &canvas);
  canvas.renderer().Release();  // while the GL context is still current
  audio.DetachFrom(runtime);
  return code;
}

}  // namespace

int RunGame(const CommandLine& options) {
  InstallQuitSignals();
  if (auto status = engine::StartDevice({.dataDir = options.dataDir.value_or("")}); !status.IsOk()) {
    engine::log::Warning("{}", status.Error());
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
  code = options.headless ? RunHeadless(options, loaded.Value()) : RunWindowed(options, loaded.Value());
  engine::StopDevice();
  return code;
}

}  // namespace Tolvek
