/*
 * Opens an SDL window with an OpenGL context and drives the program's frame loop through it. Open
 * must succeed before Run, which registers this object as the runtime's Present stage, then on
 * each pass pumps events, measures the frame time and calls RunFrame. That call comes back into
 * RunStage, which saves screenshots and swaps the buffers. Window events set m_minimised, which
 * holds back frames, while quitting goes through the runtime's own flag. The screenshot from the
 * settings and those queued by RequestScreenshot share SaveFrame and WritePng, but only the first
 * affects Run's return value.
 */
#include "platform/window/window_driver.h"

#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/scene/runtime.h"
#include "platform/window/sdl_input.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/browser.h"
#endif

#include <SDL.h>
#include "platform/render/gl/gl_api.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Accepts the text only when the whole of it is a number that fits an int: "12x" stops at the x,
// so ptr is not end, and an empty text or an overflow sets ec.
bool ParseInt(const char* text, int& value) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// On Consumed, index rests on the last word used, so a caller's ++index moves to the next option.
// On NotMine and Error the settings keep their old values.
WindowArgument ParseWindowArgument(int argc, char** argv, int& index, WindowSettings& settings, std::string& error) {
  const std::string arg = argv[index];
  auto value = [&](const char* what) -> const char* {
    if (index + 1 >= argc) {
      error = arg + " needs " + what;
      return nullptr;
    }
    return argv[++index];
  };
  if (arg == "--screenshot") {
    const char* file = value("a file name");
    if (!file) return WindowArgument::Error;
    settings.screenshotPath = file;
    return WindowArgument::Consumed;
  }
  if (arg == "--frames") {
    const char* text = value("a frame count");
    if (!text) return WindowArgument::Error;
    int frames = 0;
    if (!ParseInt(text, frames) || frames < 1) {
      error = "--frames: '" + std::string(text) + "' is not a frame count of 1 or more";
      return WindowArgument::Error;
    }
    settings.screenshotFrame = frames;
    return WindowArgument::Consumed;
  }
  if (arg == "--window") {
    const char* text = value("a size such as 540x960");
    if (!text) return WindowArgument::Error;
    const std::string size = text;
    const size_t x = size.find('x');
    int w = 0, h = 0;
    // For "540x960" x is 3, so the parts are "540" and "960"; "540x960x2" leaves "960x2" for the
    // height and fails. Nothing is stored until both numbers pass.
    if (x == std::string::npos || !ParseInt(size.substr(0, x).c_str(), w) || !ParseInt(size.substr(x + 1).c_str(), h) ||
        w < 16 || h < 16 || w > 16384 || h > 16384) {
      error = "--window: '" + size + "' is not a size such as 540x960 (16 to 16384 each)";
      return WindowArgument::Error;
    }
    settings.width = w;
    settings.height = h;
    return WindowArgument::Consumed;
  }
  if (arg == "--no-vsync") {
    settings.vsync = false;
    return WindowArgument::Consumed;
  }
  return WindowArgument::NotMine;
}

bool WritePng(const std::string& path, int width, int height, const unsigned char* bottomUpRgba, std::string* error) {
  if (width <= 0 || height <= 0 || !bottomUpRgba) {
    if (error) *error = "empty image";
    return false;
  }
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> flipped(row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Rows are copied in reverse: with a height of 3, output row 0 takes input row 2.
    std::memcpy(&flipped[static_cast<size_t>(y) * row], bottomUpRgba + static_cast<size_t>(height - 1 - y) * row, row);
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
    if (error) *error = "could not write '" + path + "'";
    return false;
  }
  return true;
}

WindowDriver::WindowDriver(WindowSettings settings) : m_settings(std::move(settings)) {}

// Only queues the request; RunStage serves it in the next Present phase, so it waits while
// m_minimised holds back frames.
void WindowDriver::RequestScreenshot(std::string path, std::function<void(bool, const std::string&)> done) {
  m_requests.push_back({std::move(path), std::move(done)});
}

bool WindowDriver::SaveFrame(const std::string& path, std::string* error) {
  const glm::ivec2 size = drawableSize();
  std::vector<unsigned char> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  // The back buffer holds the finished frame only until the swap, so this must run before
  // SDL_GL_SwapWindow. Framebuffer 0 is the window's own; rendering may have left another one
  // bound for reading.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window has no transparency
  return WritePng(path, size.x, size.y, pixels.data(), error);
}

WindowDriver::~WindowDriver() { Close(); }

bool WindowDriver::Open(std::string* error) {
  if (m_window) return true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = std::string("SDL video did not start: ") + SDL_GetError();
      return false;
    }
    // Close shuts SDL video down only when this object started it, so a subsystem started
    // elsewhere keeps running.
    m_ownsVideo = true;
  }
#if defined(__EMSCRIPTEN__)
  // The canvas fills the page; SDL follows the page's size and pixel ratio from then on.
  if (m_settings.screenshotPath.empty()) {
    const glm::ivec2 page = web::PageSize();
    m_settings.width = page.x;
    m_settings.height = page.y;
  }
#endif
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (m_settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (m_settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;

  // Multisampling first; displays without such visuals (some virtual ones) get a plain context.
  std::vector<int> sampleChoices;
  if (m_settings.msaaSamples > 0) sampleChoices.push_back(m_settings.msaaSamples);
  sampleChoices.push_back(0);
  std::string lastError;
  for (int samples : sampleChoices) {
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both, and each attempt starts again from the defaults.
    SDL_GL_ResetAttributes();
#if defined(__EMSCRIPTEN__)
    // WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    m_window = SDL_CreateWindow(m_settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_settings.width,
                                m_settings.height, flags);
    if (!m_window) {
      lastError = SDL_GetError();
      continue;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
      lastError = SDL_GetError();
      // The pixel format belongs to the window, so the next sample count needs a new window, not
      // just a new context. Nulling m_window also lets the check after the loop see the failure.
      SDL_DestroyWindow(m_window);
      m_window = nullptr;
      continue;
    }
    m_samples = samples;
    break;
  }
  if (!m_window) {
    if (error) *error = "no OpenGL 3.3 core window could be opened: " + lastError;
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(m_window, m_context);
  ApplySwapInterval(m_settings.vsync ? 1 : 0);
  UpdateScreenSize();
  log::Info("Window {}x{} (drawable {}x{}), {}x multisampling", windowSize().x, windowSize().y, drawableSize().x,
            drawableSize().y, m_samples);
  return true;
}

void WindowDriver::Close() {
#if defined(__EMSCRIPTEN__)
  // The page owns the canvas: it keeps showing the last frame after the game ends (the tab's
  // closing frees the context).
  if (m_window) return;
#endif
  // The context goes before the window it was made for. Clearing the pointers and m_ownsVideo
  // makes a second Close, such as the destructor's, do nothing.
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  if (m_window) SDL_DestroyWindow(m_window);
  m_context = nullptr;
  m_window = nullptr;
  if (m_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_ownsVideo = false;
}

glm::ivec2 WindowDriver::windowSize() const {
  glm::ivec2 size(0);
  if (m_window) SDL_GetWindowSize(m_window, &size.x, &size.y);
  return size;
}

glm::ivec2 WindowDriver::drawableSize() const {
  glm::ivec2 size(0);
  if (m_window) SDL_GL_GetDrawableSize(m_window, &size.x, &size.y);
  return size;
}

void WindowDriver::UpdateScreenSize() {
  const glm::ivec2 size = drawableSize();
  Screen::SetSize(size.x, size.y);
  float ddpi = 0.0f;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
}

void WindowDriver::ApplySwapInterval(int vSyncCount) {
  // Counts above 1 are treated as 1. m_swapInterval starts at -100, which matches neither 0 nor 1,
  // so the first call gets through; later calls with the same wish return early, so Run can call
  // this every frame.
  const int wanted = vSyncCount > 0 ? 1 : 0;
  if (wanted == m_swapInterval) return;
  // Stored before the driver answers: it is the interval asked for, not proof that vsync is on,
  // and a refused request is not repeated every frame.
  m_swapInterval = wanted;
  // Adaptive vsync first, then plain; some drivers refuse both, which only costs tearing.
  if (wanted && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(wanted);
}

void WindowDriver::PumpEvents(Runtime& runtime) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    const SurfaceMetrics metrics{windowSize(), drawableSize()};
    if (FeedInputEvent(event, metrics)) continue;
    switch (event.type) {
      case SDL_QUIT:
        if (onQuit) onQuit();
        runtime.RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        // Going to the background can arrive as more than one event, for example minimised and
        // then hidden. m_minimised lets only the first one call the callback. The foreground cases
        // mirror this, so a SHOWN event at startup does not call onForeground.
        if (!m_minimised && onBackground) onBackground();
        m_minimised = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (m_minimised && onForeground) onForeground();
        m_minimised = false;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            if (!m_minimised && onBackground) onBackground();
            m_minimised = true;
#if defined(__EMSCRIPTEN__)
            web::PersistStorage();  // the page may be closed while hidden
#endif
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (m_minimised && onForeground) onForeground();
            m_minimised = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Screen must be updated first, because onResize is given its new width and height.
            UpdateScreenSize();
            if (onResize) onResize(Screen::width(), Screen::height());
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Input::QueueReleaseAll();  // no key or finger stays stuck down
            break;
          case SDL_WINDOWEVENT_CLOSE:
            if (onQuit) onQuit();
            runtime.RequestQuit();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

int WindowDriver::Run(Runtime& runtime) {
  if (!m_window) {
    log::Error("WindowDriver::Run: the window is not open; call Open first");
    return 1;
  }
  // RunFrame reaches RunStage through this registration; the RemoveStage after the loop keeps the
  // runtime from holding a pointer to a driver that may be destroyed.
  runtime.AddStage(FramePhase::Present, this);
  const bool screenshot = !m_settings.screenshotPath.empty();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  while (!runtime.quitRequested()) {
    PumpEvents(runtime);
    if (runtime.quitRequested()) break;
    // A screenshot run goes on while minimised, otherwise it could wait for a restore that does
    // not come.
    if (m_minimised && !screenshot) {
      // Like a phone app in the background: no frames until restored.
#if defined(__EMSCRIPTEN__)
      web::WaitForNextFrame();
#else
      // A null event leaves the queue as it is, so PumpEvents still sees what ended the wait.
      SDL_WaitEventTimeout(nullptr, 100);
#endif
      // Restarts the clock so that the paused time does not count towards the next dt.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / frequency);
    last = now;
    // The fixed step makes frame N show the same game time whatever the machine's speed: 60 steps
    // of 1/60 s make 1 s. In a normal run a 2 s stall is passed on as 0.25 s, so the game slows
    // down rather than jumping.
    dt = screenshot ? 1.0f / 60.0f : std::clamp(dt, 0.0f, 0.25f);
    ApplySwapInterval(runtime.time().vSyncCount);
    runtime.RunFrame(dt);

#if defined(__EMSCRIPTEN__)
    // The browser paces the frames.
    web::WaitForNextFrame();
#else
    const int target = runtime.time().targetFrameRate;
    // Only used without vsync, whose swap already waits. At a target of 30 with 10 ms spent, 33.3
    // - 10 leaves 23.3 ms, and the delay is cut to 23 whole milliseconds.
    if (!screenshot && target > 0 && m_swapInterval == 0) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      const double wait = 1.0 / target - spent;
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
#endif
  }
  runtime.RemoveStage(FramePhase::Present, this);
  // m_screenshotWritten is set after a failed save too, so this catches only a run that quit
  // before the frame came up.
  if (screenshot && !m_screenshotWritten && m_exitCode == 0) {
    log::Error("The screenshot '{}' was not taken: the run ended before frame {}", m_settings.screenshotPath,
               m_settings.screenshotFrame);
    m_exitCode = 1;
  }
  return m_exitCode;
}

void WindowDriver::RunStage(FramePhase phase, Runtime& runtime, float) {
  if (phase != FramePhase::Present || !m_window) return;
  if (!m_settings.screenshotPath.empty() && !m_screenshotWritten &&
      runtime.time().frameCount >= static_cast<uint64_t>(m_settings.screenshotFrame)) {
    std::string error;
    if (SaveFrame(m_settings.screenshotPath, &error)) {
      log::Info("Screenshot of frame {} written to '{}' ({}x{})", runtime.time().frameCount, m_settings.screenshotPath,
                drawableSize().x, drawableSize().y);
    } else {
      log::Error("Screenshot failed: {}", error);
      m_exitCode = 1;
    }
    // Set even after a failure, so the save is tried once and the run ends instead of failing
    // again every frame.
    m_screenshotWritten = true;
    runtime.RequestQuit();
  }
  // Callbacks may ask for more: those are the next frame's.
  std::vector<ScreenshotRequest> requests = std::move(m_requests);
  // A moved-from vector has no promised contents; clearing it gives the callbacks an empty queue
  // to add to, while the loop walks its own vector.
  m_requests.clear();
  for (auto& request : requests) {
    std::string error;
    const bool ok = SaveFrame(request.path, &error);
    if (request.done) request.done(ok, error);
  }
  SDL_GL_SwapWindow(m_window);
#if defined(__EMSCRIPTEN__)
  web::FramePresented();
#endif
}

}  // namespace engine
