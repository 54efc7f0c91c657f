// Opens a window with a GL 3.3 core context, shows the canvas demo screen and optionally saves a
// screenshot:  canvas_demo [--screenshot FILE] [--frames N] [--size WxH] [--icon-sheet FILE]
// With --icon-sheet it only writes a picture of every procedural icon (no window needed).
#include "platform/canvas/demo/canvas_demo.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/gl_canvas_renderer.h"
#include "platform/canvas/icons/icons.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/scene/runtime.h"

#include <SDL.h>
#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage(const std::string& problem) {
  std::fprintf(stderr, "canvas_demo: %s\nusage: canvas_demo [--screenshot FILE] [--frames N] [--size WxH] "
                       "[--icon-sheet FILE]\n", problem.c_str());
  return 2;
}

int WriteIconSheet(const std::string& path) {
  using namespace engine::ui::icons;
  const int cell = 160, size = 128, count = static_cast<int>(IconKind::Count);
  const int width = cell * count, height = cell * 2;
  std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4, 0);
  for (int style = 0; style < 2; ++style) {
    for (int i = 0; i < count; ++i) {
      const auto pixels = RasterizeIcon(static_cast<IconKind>(i), size, style == 0 ? IconStyle::White : IconStyle::Color);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          // Icons come bottom row first; the sheet is written top row first, over a mid-blue.
          const uint8_t* src = &pixels[(static_cast<size_t>(size - 1 - y) * size + x) * 4];
          uint8_t* dst = &sheet[(static_cast<size_t>(style * cell + 16 + y) * width + i * cell + 16 + x) * 4];
          const float a = src[3] / 255.0f;
          const uint8_t back[3] = {70, 110, 200};
          for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>(src[c] * a + back[c] * (1.0f - a));
          dst[3] = 255;
        }
      }
    }
  }
  for (size_t i = 0; i < sheet.size(); i += 4) {
    if (sheet[i + 3] == 0) {
      sheet[i] = 70;
      sheet[i + 1] = 110;
      sheet[i + 2] = 200;
      sheet[i + 3] = 255;
    }
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, sheet.data(), width * 4)) {
    std::fprintf(stderr, "canvas_demo: cannot write '%s'\n", path.c_str());
    return 1;
  }
  std::printf("wrote %s\n", path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  std::string iconSheet;
  int frames = -1;
  int width = 1080, height = 1920;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--screenshot") {
      if (!value(screenshot)) return Usage("--screenshot needs a file name");
    } else if (arg == "--icon-sheet") {
      if (!value(iconSheet)) return Usage("--icon-sheet needs a file name");
    } else if (arg == "--frames") {
      if (!value(text)) return Usage("--frames needs a number");
      char* end = nullptr;
      frames = static_cast<int>(std::strtol(text.c_str(), &end, 10));
      if (*end || frames < 1) return Usage("--frames needs a positive whole number, not '" + text + "'");
    } else if (arg == "--size") {
      if (!value(text) || std::sscanf(text.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
        return Usage("--size needs WxH, each at least 64");
      }
    } else {
      return Usage("unknown argument '" + arg + "'");
    }
  }
  if (!iconSheet.empty()) return WriteIconSheet(iconSheet);
  if (!screenshot.empty() && frames < 0) frames = 30;

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "canvas_demo: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("Canvas demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "canvas_demo: no window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "canvas_demo: no GL 3.3 core context: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  int drawableWidth = width, drawableHeight = height;
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  engine::Screen::SetSize(drawableWidth, drawableHeight);

  {
    engine::Runtime runtime;
    engine::InputStage inputStage;
    engine::ui::UiInputStage uiInput;
    engine::ui::CanvasRenderStage canvasStage;
    runtime.AddStage(engine::FramePhase::Input, &inputStage);
    runtime.AddStage(engine::FramePhase::Input, &uiInput);
    runtime.AddStage(engine::FramePhase::RenderInterface, &canvasStage);
    canvasStage.EnableGpu();
    engine::Scene& scene = runtime.LoadEmptyScene("CanvasDemo");
    engine::ui::BuildCanvasDemo(scene);

    bool running = true;
    int frame = 0;
    uint64_t last = SDL_GetPerformanceCounter();
    while (running) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        const float scaleX = static_cast<float>(drawableWidth) / static_cast<float>(width);
        const float scaleY = static_cast<float>(drawableHeight) / static_cast<float>(height);
        auto toScreen = [&](int x, int y) {
          return glm::vec2(static_cast<float>(x) * scaleX, static_cast<float>(drawableHeight) - static_cast<float>(y) * scaleY);
        };
        if (event.type == SDL_QUIT) running = false;
        if (event.type == SDL_MOUSEMOTION) engine::Input::QueueMouseMotion(toScreen(event.motion.x, event.motion.y));
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
          engine::Input::QueueMouseButton(event.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                                          event.type == SDL_MOUSEBUTTONDOWN, toScreen(event.button.x, event.button.y));
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) running = false;
      }
      glViewport(0, 0, drawableWidth, drawableHeight);
      glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      const uint64_t now = SDL_GetPerformanceCounter();
      const float delta = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
      last = now;
      runtime.RunFrame(frames > 0 ? 1.0f / 60.0f : delta);
      ++frame;
      if (frames > 0 && frame >= frames) {
        if (!screenshot.empty()) {
          std::vector<uint8_t> pixels(static_cast<size_t>(drawableWidth) * drawableHeight * 4);
          glPixelStorei(GL_PACK_ALIGNMENT, 1);
          glReadPixels(0, 0, drawableWidth, drawableHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
          stbi_flip_vertically_on_write(1);
          if (!stbi_write_png(screenshot.c_str(), drawableWidth, drawableHeight, 4, pixels.data(), drawableWidth * 4)) {
            std::fprintf(stderr, "canvas_demo: cannot write '%s'\n", screenshot.c_str());
          } else {
            std::printf("wrote %s (%d draw calls)\n", screenshot.c_str(),
                        static_cast<int>(canvasStage.renderer().drawCallsLastFrame()));
          }
        }
        running = false;
      }
      SDL_GL_SwapWindow(window);
    }
    canvasStage.renderer().Release();
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
