// Opens the game's window (the window driver, the 3-D renderer and the canvas over it), shows the
// canvas demo screen and optionally saves a screenshot:
//   canvas_demo [--screenshot FILE] [--frames N] [--window WxH] [--no-vsync] [--icon-sheet FILE]
// With --icon-sheet it only writes a picture of every procedural icon (no window needed).
#include "platform/canvas/demo/canvas_demo.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/gl_canvas_renderer.h"
#include "platform/canvas/icons/icons.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/runtime.h"
#include "platform/scene/scene.h"
#include "platform/window/window_driver.h"


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reads the command line, then either writes the icon sheet and ends, or opens a window and runs
// the demo scene in it. The icon path works on plain memory and returns before a window or GPU
// backend exists. The window path registers its input and drawing stages with the runtime, loads
// the scene, runs until the window driver returns, and then takes everything down in reverse. Bad
// arguments exit with 2, failures to open or write with 1.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "canvas_demo: %s\nusage: canvas_demo [--screenshot FILE] [--frames N] [--window WxH] "
                       "[--no-vsync] [--icon-sheet FILE]\n", problem.c_str());
  return 2;
}

// Lays the icons out in two rows, white style above and colour style below, with one column for
// each kind. Returns the process exit code.
int WriteIconSheet(const std::string& path) {
  using namespace engine::ui::icons;
  // A cell is 32 pixels larger than its icon, which leaves the 16 pixel margin used in the offsets
  // below.
  const int cell = 160, size = 128, count = static_cast<int>(IconKind::Count);
  const int width = cell * count, height = cell * 2;
  // Zero alpha marks a pixel as not yet painted; the fill pass after the loops relies on it.
  std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4, 0);
  for (int style = 0; style < 2; ++style) {
    for (int i = 0; i < count; ++i) {
      const auto pixels = RasterizeIcon(static_cast<IconKind>(i), size, style == 0 ? IconStyle::White : IconStyle::Color);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          // Icons come bottom row first; the sheet is written top row first, over a mid-blue.
          const uint8_t* src = &pixels[(static_cast<size_t>(size - 1 - y) * size + x) * 4];
          // For the colour row (style 1), icon 2, the top left pixel lands on row 160 + 16 = 176
          // and column 320 + 16 = 336.
          uint8_t* dst = &sheet[(static_cast<size_t>(style * cell + 16 + y) * width + i * cell + 16 + x) * 4];
          const float a = src[3] / 255.0f;
          const uint8_t back[3] = {70, 110, 200};
          // Straight alpha blending: white at alpha 128 over the red value 70 gives 255 * 0.502 +
          // 70 * 0.498, stored as 162.
          for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>(src[c] * a + back[c] * (1.0f - a));
          // Full alpha also tells the fill pass to skip this pixel, even where the icon itself was
          // transparent.
          dst[3] = 255;
        }
      }
    }
  }
  // Only the margins are still at zero alpha here; they get the same blue that was blended behind
  // the icons, so no cell edges show.
  for (size_t i = 0; i < sheet.size(); i += 4) {
    if (sheet[i + 3] == 0) {
      sheet[i] = 70;
      sheet[i + 1] = 110;
      sheet[i + 2] = 200;
      sheet[i + 3] = 255;
    }
  }
  // The PNG writer takes rows bottom first, as the GPU reads them back.
  std::vector<uint8_t> bottomUp(sheet.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // Row 0 goes to row 319 of the 320, and row 319 to row 0.
    std::copy_n(&sheet[static_cast<size_t>(y) * row], row, &bottomUp[static_cast<size_t>(height - 1 - y) * row]);
  }
  std::string error;
  if (!engine::WritePng(path, width, height, bottomUp.data(), &error)) {
    std::fprintf(stderr, "canvas_demo: cannot write '%s': %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::printf("wrote %s\n", path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::WindowSettings settings;
  settings.title = "Canvas demo";
  std::string iconSheet;
  bool framesGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--icon-sheet") {
      // The check comes before the increment, so a trailing --icon-sheet never reads past the
      // arguments.
      if (i + 1 >= argc) return Usage("--icon-sheet needs a file name");
      iconSheet = argv[++i];
      continue;
    }
    // Noted before parsing, because the settings alone do not show whether the frame number was
    // given or is a default.
    framesGiven = framesGiven || arg == "--frames";
    std::string error;
    switch (engine::ParseWindowArgument(argc, argv, i, settings, error)) {
      case engine::WindowArgument::Consumed:
        continue;
      case engine::WindowArgument::Error:
        return Usage(error);
      case engine::WindowArgument::NotMine:
        return Usage("unknown argument '" + arg + "'");
    }
  }
  if (!iconSheet.empty()) return WriteIconSheet(iconSheet);
  // A screenshot without --frames is taken at frame 30; an explicit --frames is kept.
  if (!settings.screenshotPath.empty() && !framesGiven) settings.screenshotFrame = 30;

  // The game's own window and GPU set-up: the window driver, the 3-D renderer (here only
  // clearing the screen through a camera) and the canvas over it.
  engine::Runtime runtime;
  engine::WindowDriver window(settings);
  std::string error;
  if (!window.Open(&error)) {
    std::fprintf(stderr, "canvas_demo: %s\n", error.c_str());
    return 1;
  }
  // OpenGL calls need a current context, so the backend is created only once the window is open.
  auto backend = engine::CreateGlRenderBackend(&error);
  if (!backend) {
    std::fprintf(stderr, "canvas_demo: %s\n", error.c_str());
    return 1;
  }
  // Lives outside the block so that the exit code survives it. The block destroys the renderer and
  // the stages while the window and the runtime still exist.
  int code = 0;
  {
    engine::Renderer renderer(std::move(backend));
    engine::InputStage inputStage;
    engine::ui::UiInputStage uiInput;
    engine::ui::CanvasRenderStage canvasStage;
    runtime.AddStage(engine::FramePhase::Input, &inputStage);
    runtime.AddStage(engine::FramePhase::Input, &uiInput);
    runtime.AddStage(engine::FramePhase::Render, &renderer);
    runtime.AddStage(engine::FramePhase::RenderInterface, &canvasStage);
    // The canvas follows the backend: it uses the GPU only if the renderer's backend draws there.
    canvasStage.EnableGpu(renderer.backend().drawsOnGpu());
    runtime.RegisterScene("CanvasDemo", [](engine::Scene& scene) {
      auto* camera = scene.CreateNode("Camera")->AddComponent<engine::Camera>();
      camera->clearFlags = engine::CameraClearFlags::SolidColor;
      camera->backgroundColor = {0.1f, 0.1f, 0.12f, 1.0f};
      engine::ui::BuildCanvasDemo(scene);
    });
    runtime.LoadScene("CanvasDemo");
    code = window.Run(runtime);
    if (window.screenshotWritten()) {
      // The draw count is read before the canvas renderer is released below.
      std::printf("wrote %s (%d draw calls)\n", settings.screenshotPath.c_str(),
                  static_cast<int>(canvasStage.renderer().drawCallsLastFrame()));
    }
    // The demo scene is replaced while the renderers and stages it was drawn with are still alive.
    runtime.LoadEmptyScene("Empty");
    canvasStage.renderer().Release();
    // The runtime was given the addresses of these local stages and outlives them, so each must be
    // removed before the block ends.
    runtime.RemoveStage(engine::FramePhase::RenderInterface, &canvasStage);
    runtime.RemoveStage(engine::FramePhase::Render, &renderer);
    runtime.RemoveStage(engine::FramePhase::Input, &uiInput);
    runtime.RemoveStage(engine::FramePhase::Input, &inputStage);
  }
  return code;
}
