// The renderer's demo in a window:
//   td_render_demo [--pieces N] [--no-shadows] [--screenshot FILE --frames N] [--window WxH]
// Drag to orbit, space to set the blast off, Escape to quit. Prints the draw-call count of the
// last frame.
#include "platform/demo/render_demo.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/runtime.h"
#include "platform/window/window_driver.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Run returns after this request and main then prints the statistics, so leaving with the Back key
// still gives the report.
class QuitOnBack : public engine::ComponentBase<QuitOnBack> {
 protected:
  void Update() override {
    if (engine::Input::GetKeyDown(engine::KeyCode::Back)) engine::Runtime::Get().RequestQuit();
  }
};

// The 2 it returns becomes the exit code for bad arguments; a window or render backend that fails
// gives 1.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "td_render_demo: %s\nusage: td_render_demo [--pieces N] [--no-shadows] [--screenshot FILE --frames N] [--window WxH] [--no-vsync]\n",
               problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  engine::WindowSettings settings;
  settings.title = "Tumbledown render demo";
  // 0 stands for the standard demo scene; --pieces accepts only 1 and up, so the option cannot
  // select it.
  int pieces = 0;
  bool shadows = true;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    switch (engine::ParseWindowArgument(argc, argv, i, settings, error)) {
      case engine::WindowArgument::Consumed:
        continue;
      case engine::WindowArgument::Error:
        return Usage(error);
      case engine::WindowArgument::NotMine:
        // Leaves only the switch, so the argument goes on to the demo's own options below.
        break;
    }
    const std::string arg = argv[i];
    if (arg == "--no-shadows") {
      shadows = false;
    } else if (arg == "--pieces" && i + 1 < argc) {
      // The extra ++i takes the value along, so the loop does not read it as an option of its own.
      const char* text = argv[++i];
      auto [end, ec] = std::from_chars(text, text + std::strlen(text), pieces);
      // from_chars stops at the first character that is no digit, so the end check turns down
      // "12x", which would otherwise pass as 12. A number too large for an int is caught by `ec`.
      if (ec != std::errc() || *end != '\0' || pieces < 1 || pieces > 100000) return Usage(std::string("--pieces: '") + text + "' is not a count from 1 to 100000");
    } else {
      return Usage("unknown argument '" + arg + "'");
    }
  }

  engine::Runtime runtime;
  engine::WindowDriver window(settings);
  std::string error;
  if (!window.Open(&error)) {
    engine::log::Error("{}", error);
    return 1;
  }
  // Comes after the window is open, since GL calls need a current graphics context.
  auto backend = engine::CreateGlRenderBackend(&error);
  if (!backend) {
    engine::log::Error("{}", error);
    return 1;
  }
  engine::Renderer renderer(std::move(backend));
  engine::InputStage input;
  runtime.AddStage(engine::FramePhase::Input, &input);
  runtime.AddStage(engine::FramePhase::Render, &renderer);

  runtime.RegisterScene("RenderDemo", [pieces](engine::Scene& scene) {
    if (pieces > 0) {
      engine::BuildPieceField(scene, pieces);
    } else {
      engine::BuildRenderDemo(scene);
    }
    scene.CreateNode("Quit")->AddComponent<QuitOnBack>();
  });
  runtime.LoadScene("RenderDemo");
  // Set before Run, so that --no-shadows holds from the first frame it draws.
  engine::RenderSettings::Current().shadows = shadows;

  const int code = window.Run(runtime);
  // A reference into the renderer, which still exists after Run and holds the figures of the last
  // frame.
  const auto& stats = renderer.lastStats();
  std::printf("screen %dx%d\n", engine::Screen::width(), engine::Screen::height());
  std::printf("last frame: %d draw calls (%d shadow, %d opaque, %d transparent, %d particle, %d label, %d sky), "
              "%d mesh instances, %lld triangles, %d particles, %d glyphs, %d visible / %d culled renderers\n",
              stats.drawCalls, stats.shadowDrawCalls, stats.opaqueDrawCalls, stats.transparentDrawCalls, stats.particleDrawCalls,
              stats.labelDrawCalls, stats.skyDrawCalls, stats.meshInstances, static_cast<long long>(stats.triangles), stats.particles,
              stats.glyphs, stats.visibleRenderers, stats.culledRenderers);
  // The runtime is declared before both stages and so outlives them; they are removed while they
  // still exist, in the reverse order of adding.
  runtime.RemoveStage(engine::FramePhase::Render, &renderer);
  runtime.RemoveStage(engine::FramePhase::Input, &input);
  return code;
}
