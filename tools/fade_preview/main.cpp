// Opens a window over a sample interface (the canvas demo screen), runs one screen fade or the
// title banner and saves a screenshot at a chosen moment, to look at them:
//   fade_preview --effect logo|simple|banner [--at SECONDS] [--screenshot FILE] [--size WxH]
// The fade effects uncover the screen from the start (0.5 s with the default settings); the
// banner drops in from the start. Without --screenshot the window stays open until closed.
#include "config/game_config.h"
#include "platform/canvas/demo/canvas_demo.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/gl_canvas_renderer.h"
#include "platform/canvas/image.h"
#include "platform/canvas/ui_builder.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/scene/runtime.h"
#include "platform/tween/tween_manager.h"
#include "ui/framework/fade_builders.h"
#include "ui/framework/ui_services.h"

#include <SDL.h>
#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Prints the problem and the usage line to stderr and returns 2, so a bad argument can end main
// with `return Usage(...)`. Failures to start SDL, the window or the GL context return 1 instead.
int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "fade_preview: %s\nusage: fade_preview --effect logo|simple|banner [--at SECONDS] "
               "[--screenshot FILE] [--size WxH]\n",
               problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string effect;
  std::string screenshot;
  // Read only when a screenshot is asked for. The default falls about halfway through a 0.5 s
  // fade.
  float at = 0.25f;
  int width = 1080, height = 1920;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the current option and moves `i` onto it, so the loop does not then
    // read the value as an option of its own. Returns false when the option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--effect") {
      if (!value(effect)) return Usage("--effect needs logo, simple or banner");
    } else if (arg == "--screenshot") {
      if (!value(screenshot)) return Usage("--screenshot needs a file name");
    } else if (arg == "--at") {
      if (!value(text)) return Usage("--at needs a number of seconds");
      char* end = nullptr;
      at = std::strtof(text.c_str(), &end);
      // strtof leaves `end` at the first character it could not use, so "0.5s" is refused instead
      // of being read as 0.5.
      if (*end || at < 0.0f) return Usage("--at needs seconds (0 or more), not '" + text + "'");
    } else if (arg == "--size") {
      // value() has to come first: sscanf reads `text`, which is filled only when the option has a
      // value.
      if (!value(text) || std::sscanf(text.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
        return Usage("--size needs WxH, each at least 64");
      }
    } else {
      return Usage("unknown argument '" + arg + "'");
    }
  }
  // Checked after the loop so that one test catches both a missing --effect and an unknown name.
  if (effect != "logo" && effect != "simple" && effect != "banner") return Usage("--effect needs logo, simple or banner");

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "fade_preview: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("Fade preview", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "fade_preview: no window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "fade_preview: no GL 3.3 core context: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  int drawableWidth = width, drawableHeight = height;
  // On a high-DPI display the drawable can have more pixels than the window size asked for. The
  // viewport, the interface's screen size and the screenshot all use this pixel size.
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  engine::Screen::SetSize(drawableWidth, drawableHeight);

  // The services hold a plain pointer to `config`, so it is declared outside the block below and
  // outlives everything built there. The services are set before the fade manager and the banner
  // are created.
  Tolvek::GameConfig config;
  config.Initialize();
  Tolvek::UIServices services;
  services.config = &config;
  Tolvek::UIServices::Set(services);
  {
    // The block makes the runtime, the scene and the stages go away before the GL context is
    // deleted further down.
    engine::Runtime runtime;
    engine::TweenManager tweens(runtime);
    engine::InputStage inputStage;
    engine::ui::UiInputStage uiInput;
    engine::ui::CanvasRenderStage canvasStage;
    runtime.AddStage(engine::FramePhase::Input, &inputStage);
    runtime.AddStage(engine::FramePhase::Input, &uiInput);
    runtime.AddStage(engine::FramePhase::RenderInterface, &canvasStage);
    canvasStage.EnableGpu();
    engine::Scene& scene = runtime.LoadEmptyScene("FadePreview");
    engine::ui::CanvasDemo demo = engine::ui::BuildCanvasDemo(scene);

    Tolvek::FadeManager* fades = Tolvek::CreateFadeManager(scene);
    if (effect == "banner") {
      demo.titleBanner->SetActive(false);  // the demo's own ribbon makes way for the game's banner
      fades->node().SetActive(false);  // only the banner
      Tolvek::AnimatorTitleBanner* banner =
          Tolvek::CreateTitleBanner(*demo.root, "LEVEL COMPLETE", "LEVEL 12", {0.0f, -260.0f});
      // Puts the banner in its hidden state first, so that the show animation starts from there.
      banner->ResetToHiddenAnimation();
      banner->PlayShowAnimation(false);
    } else if (effect == "logo") {
      fades->LogoFadeOut(0.0f);
    } else {
      // The black screen must be up before the fade out starts, since the fade is what uncovers
      // the interface.
      fades->ShowSimpleBlackScreen();
      fades->SimpleFadeOut(0.0f);
    }

    const float step = 1.0f / 60.0f;
    // Rounds to the nearest whole frame: 0.25 s at 60 steps a second gives 15. Time advances by a
    // fixed step per frame, not by the clock, so a screenshot shows the same moment on a slow
    // machine.
    const int frames = static_cast<int>(at / step + 0.5f);
    bool running = true;
    int frame = 0;
    while (running) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        // Only clears the flag; the current frame is still run and shown before the loop ends.
        if (event.type == SDL_QUIT) running = false;
      }
      glViewport(0, 0, drawableWidth, drawableHeight);
      glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      runtime.RunFrame(step);
      ++frame;
      // `frame` already counts the frame just drawn, so --at 0 captures the first one and --at
      // 0.25 the sixteenth.
      if (!screenshot.empty() && frame >= frames + 1) {
        // The cast makes the whole product size_t, so a large drawable does not overflow int.
        std::vector<uint8_t> pixels(static_cast<size_t>(drawableWidth) * drawableHeight * 4);
        // Packs the rows without padding, to match the stride of drawableWidth * 4 given to the
        // PNG writer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Must happen before the swap: this reads the back buffer, whose content is undefined once
        // it has been swapped.
        glReadPixels(0, 0, drawableWidth, drawableHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // GL returns the bottom row first, while a PNG starts at the top.
        stbi_flip_vertically_on_write(1);
        if (!stbi_write_png(screenshot.c_str(), drawableWidth, drawableHeight, 4, pixels.data(), drawableWidth * 4)) {
          std::fprintf(stderr, "fade_preview: cannot write '%s'\n", screenshot.c_str());
        } else {
          std::printf("wrote %s (%s at %.2f s)\n", screenshot.c_str(), effect.c_str(), at);
        }
        running = false;
      }
      SDL_GL_SwapWindow(window);
    }
    // Done while the GL context still exists, because GL objects can only be deleted with their
    // context current.
    canvasStage.renderer().Release();
  }
  // Drops the shared services while `config`, which they point to, is still alive.
  Tolvek::UIServices::Clear();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
