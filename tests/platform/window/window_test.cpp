/*
 * Checks the window layer without opening a window: SDL events turned into engine input, command
 * line options turned into window settings, and pixels written to a PNG file. The input tests
 * build SDL events by hand, pass them to FeedInputEvent and call Input::BeginFrame before reading,
 * because fed events show up as the state of the next frame. Input is static state shared by the
 * tests, so the fixture resets it around each one. The argument tests walk an argv the way a main
 * function would, with the parser moving the index over the values it takes. The PNG test reads
 * its file back with stb_image, whose implementation is compiled here.
 */
#include "platform/input/input.h"
#include "platform/window/sdl_input.h"
#include "platform/window/window_driver.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Input;

class SdlInputTest : public ::testing::Test {
 protected:
  // Reset on both sides: before, so that nothing left by another test counts, and after, so that a
  // touch or key still held here does not leak out.
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // A high-DPI window: 540×960 units drawn into 1080×1920 pixels.
  const engine::SurfaceMetrics metrics{{540, 960}, {1080, 1920}};

  // The event is zeroed first, so fields not set here are 0. `which` names the mouse the event
  // came from; a test passes SDL_TOUCH_MOUSEID to make the event a copy of a finger.
  static SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, unlike mouse positions,
  // which are in window units. The device and finger ids must be the same in the down and up
  // events of one touch.
  static SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID device = 3, SDL_FingerID finger = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
};

// Points are scaled by pixels per unit, here 2, and y is turned over. (100, 200) becomes x = 200
// and y = 1920 - 400 = 1520.
TEST_F(SdlInputTest, WindowPointsBecomeBottomLeftPixels) {
  struct Case {
    glm::vec2 window, screen;
  };
  const Case cases[] = {{{0, 0}, {0, 1920}}, {{540, 960}, {1080, 0}}, {{100, 200}, {200, 1520}}};
  for (const auto& c : cases) {
    EXPECT_EQ(engine::WindowToScreenPoint(c.window, metrics), c.screen);
  }
}

TEST_F(SdlInputTest, LeftClickBecomesATouchInPixels) {
  EXPECT_TRUE(engine::FeedInputEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), metrics));
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(200, 1520));
  SDL_Event motion{};
  // The pointer moves 10 units right and 10 up, since window y grows downwards. Doubled and turned
  // over, that is a delta of (20, 20).
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 110;
  motion.motion.y = 190;
  engine::FeedInputEvent(motion, metrics);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 20));
  engine::FeedInputEvent(MouseButton(SDL_MOUSEBUTTONUP, 110, 190), metrics);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
}

TEST_F(SdlInputTest, FingersAreTouchesAndTheirMouseCopiesAreDropped) {
  // A quarter of 1080 is 270, and a quarter down from the top is 1920 - 480 = 1440. The mouse copy
  // below names the same point in window units: (135, 240).
  engine::FeedInputEvent(Finger(SDL_FINGERDOWN, 0.25f, 0.25f), metrics);
  // The copy SDL makes of a finger for mouse-only programs must not make a second touch.
  engine::FeedInputEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 135, 240, SDL_TOUCH_MOUSEID), metrics);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(270, 1440));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Same device, different finger id, so this is a second touch and not a move of the first.
  engine::FeedInputEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 3, 2), metrics);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 2);
  engine::FeedInputEvent(Finger(SDL_FINGERUP, 0.25f, 0.25f), metrics);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  // The second finger sent nothing in this frame but is still down.
  EXPECT_EQ(Input::GetTouch(1).phase, engine::TouchPhase::Stationary);
}

TEST_F(SdlInputTest, KeysMapAndRepeatsAreIgnored) {
  // The desktop Escape key and Android's back button share one key code.
  EXPECT_EQ(engine::KeyFromSdl(SDLK_ESCAPE), engine::KeyCode::Back);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_AC_BACK), engine::KeyCode::Back);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_SPACE), engine::KeyCode::Space);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_q), engine::KeyCode::Q);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_7), engine::KeyCode::Alpha7);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_F12), engine::KeyCode::F12);
  // A key without a counterpart gives None.
  EXPECT_EQ(engine::KeyFromSdl(SDLK_CAPSLOCK), engine::KeyCode::None);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  engine::FeedInputEvent(key, metrics);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Space));
  // SDL sends further key-down events with repeat set while a key is held. They must not count as
  // new presses, but the key stays held because no key-up came.
  key.key.repeat = 1;
  engine::FeedInputEvent(key, metrics);
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(engine::KeyCode::Space));
}

// The return value tells the caller whether the event was input; a quit event is left to the
// caller.
TEST_F(SdlInputTest, OtherEventsAreNotInput) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(engine::FeedInputEvent(quit, metrics));
}

TEST(WindowArgumentsTest, ScreenshotFramesAndSize) {
  struct Case {
    std::vector<std::string> args;
    engine::WindowArgument result;
    // Searched for inside the message. An empty string is found in any text, so rows without an
    // error pass this check by themselves.
    const char* errorPart;
  };
  // "12x" must be refused as a whole and not read as 12. "8x8" is well formed but below the
  // smallest size, so its message gives the range instead.
  const Case cases[] = {
      {{"--screenshot", "out.png"}, engine::WindowArgument::Consumed, ""},
      {{"--frames", "30"}, engine::WindowArgument::Consumed, ""},
      {{"--window", "720x1280"}, engine::WindowArgument::Consumed, ""},
      {{"--no-vsync"}, engine::WindowArgument::Consumed, ""},
      {{"--demo"}, engine::WindowArgument::NotMine, ""},
      {{"--screenshot"}, engine::WindowArgument::Error, "needs a file name"},
      {{"--frames", "0"}, engine::WindowArgument::Error, "'0' is not a frame count"},
      {{"--frames", "12x"}, engine::WindowArgument::Error, "'12x'"},
      {{"--window", "720"}, engine::WindowArgument::Error, "not a size"},
      {{"--window", "8x8"}, engine::WindowArgument::Error, "16 to 16384"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    std::vector<std::string> storage = c.args;
    storage.insert(storage.begin(), "program");
    std::vector<char*> argv;
    // argv points into the strings of storage, so it is filled after the program name has been
    // inserted; changing storage later could leave the pointers dangling.
    for (auto& s : storage) argv.push_back(s.data());
    int index = 1;
    engine::WindowSettings settings;
    std::string error;
    EXPECT_EQ(engine::ParseWindowArgument(static_cast<int>(argv.size()), argv.data(), index, settings, error), c.result);
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    if (c.result == engine::WindowArgument::Consumed) {
      // The index is left on the last argument used, not after it: 2 for "--window 720x1280", 1
      // for "--no-vsync". The caller's own increment then reaches the next option.
      EXPECT_EQ(index, static_cast<int>(argv.size()) - 1);
    }
  }
  engine::WindowSettings settings;
  std::vector<std::string> storage = {"p", "--window", "720x1280", "--frames", "5", "--screenshot", "a.png"};
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  std::string error;
  // The parser moves i over the values, so the options are read at 1, 3 and 5.
  for (int i = 1; i < static_cast<int>(argv.size()); ++i) {
    ASSERT_EQ(engine::ParseWindowArgument(static_cast<int>(argv.size()), argv.data(), i, settings, error),
              engine::WindowArgument::Consumed);
  }
  EXPECT_EQ(settings.width, 720);
  EXPECT_EQ(settings.height, 1280);
  EXPECT_EQ(settings.screenshotFrame, 5);
  EXPECT_EQ(settings.screenshotPath, "a.png");
}

TEST(WritePngTest, BottomUpPixelsAreWrittenTopDown) {
  // 2×2 image as read back from the GPU: row 0 is the bottom row.
  const unsigned char pixels[] = {255, 0, 0, 255, 255, 0, 0, 255,   // bottom: red
                                  0, 0, 255, 255, 0, 0, 255, 255};  // top: blue
  const auto path = (std::filesystem::temp_directory_path() / "td_window_test.png").string();
  std::string error;
  ASSERT_TRUE(engine::WritePng(path, 2, 2, pixels, &error)) << error;
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels fixes the layout at four bytes per pixel whatever the file stores; n
  // receives the file's own channel count.
  unsigned char* image = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(image[2], 255);       // first row of the file (top) is blue
  // A row is 2 pixels of 4 bytes, so byte 8 starts the second row.
  EXPECT_EQ(image[8 + 0], 255);   // second row is red
  stbi_image_free(image);
  std::filesystem::remove(path);

  // A folder that does not exist must give false and a message naming the path.
  EXPECT_FALSE(engine::WritePng("/nonexistent-folder/x.png", 2, 2, pixels, &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace
