// The desktop window and main loop: an SDL2 window with an OpenGL 3.3 core context (libepoxy),
// 540×960 portrait by default, resizable, high-DPI aware (engine::Screen follows the drawable
// size in pixels, not window units), 4× multisampling when the display offers it, vsync.
//
//   engine::WindowDriver window(settings);
//   if (!window.Open(&error)) ...                 // the GL context is current afterwards
//   engine::Renderer renderer(engine::CreateGlRenderBackend(&error));
//   runtime.AddStage(engine::FramePhase::Render, &renderer);
//   window.onBackground = [] { ... };  window.onQuit = [] { ... };
//   return window.Run(runtime);
//
// Each loop pass: SDL events → engine::Input (mouse, fingers, keys; see input.h), then
// Runtime::RunFrame(dt), whose Present stage (this driver) takes the screenshot when due and
// swaps. Minimising calls onBackground and pauses the loop (no frames) until the window is
// restored, which calls onForeground. Closing the window calls onQuit and ends the loop at the
// end of the frame. With a screenshot requested, frames advance by exactly 1/60 s, frame N is
// read back and written as a PNG, and the runtime is asked to quit.
#pragma once

#include "platform/scene/frame_stage.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class Runtime;

struct WindowSettings {
  std::string title = "Tumbledown";
  int width = 540;  // window units
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  int msaaSamples = 4;  // 0: off; falls back to none when unavailable
  std::string screenshotPath;  // empty: no screenshot
  int screenshotFrame = 1;     // the frame (1 = first) that is saved
};

// Command-line options of the window: "--screenshot FILE", "--frames N", "--window WxH",
// "--no-vsync". `index` points at the current argument and is advanced past its values.
enum class WindowArgument { NotMine, Consumed, Error };
WindowArgument ParseWindowArgument(int argc, char** argv, int& index, WindowSettings& settings, std::string& error);

class WindowDriver final : public FrameStage {
 public:
  explicit WindowDriver(WindowSettings settings = {});
  ~WindowDriver() override;
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  // Starts SDL video, opens the window and makes its GL context current.
  bool Open(std::string* error);
  void Close();
  bool isOpen() const { return m_window != nullptr; }

  // Runs frames until the runtime is asked to quit. Returns 0, or 1 when a requested screenshot
  // could not be written.
  int Run(Runtime& runtime);
  // Applies pending window events (also feeds Input); used by Run.
  void PumpEvents(Runtime& runtime);

  std::function<void()> onBackground;
  std::function<void()> onForeground;
  std::function<void()> onQuit;
  std::function<void(int width, int height)> onResize;  // drawable pixels

  glm::ivec2 windowSize() const;
  glm::ivec2 drawableSize() const;
  int msaaSamples() const { return m_samples; }
  bool screenshotWritten() const { return m_screenshotWritten; }
  // Saves the next presented frame as a PNG without ending the run, then calls `done(ok, error)`.
  void RequestScreenshot(std::string path, std::function<void(bool ok, const std::string& error)> done);

  // Present phase: screenshot when due, then the buffer swap.
  void RunStage(FramePhase phase, Runtime& runtime, float deltaSeconds) override;

 private:
  void UpdateScreenSize();
  void ApplySwapInterval(int vSyncCount);
  // Reads the back buffer and writes it as a PNG.
  bool SaveFrame(const std::string& path, std::string* error);

  WindowSettings m_settings;
  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  bool m_ownsVideo = false;
  bool m_minimised = false;
  bool m_screenshotWritten = false;
  int m_exitCode = 0;
  int m_samples = 0;
  int m_swapInterval = -100;
  struct ScreenshotRequest {
    std::string path;
    std::function<void(bool, const std::string&)> done;
  };
  std::vector<ScreenshotRequest> m_requests;
};

// Writes a bottom-up RGBA image (as glReadPixels gives it) as a top-down PNG.
bool WritePng(const std::string& path, int width, int height, const unsigned char* bottomUpRgba, std::string* error);

}  // namespace engine
