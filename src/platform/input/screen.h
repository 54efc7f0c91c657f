// Size of the game's drawing surface in pixels, shared by input (touch positions), the cameras
// (projection aspect and screen points) and the interface canvases.
//
// The window driver keeps it equal to the drawable size of the window (high-DPI pixels, not window
// units); headless runs keep the portrait default or set it themselves. Main thread only.
#pragma once

namespace engine {

class Screen {
 public:
  static int width() { return s_width; }
  static int height() { return s_height; }
  // Dots per inch of the display (0 when unknown).
  static float dpi() { return s_dpi; }
  static void SetSize(int width, int height) {
    s_width = width > 0 ? width : 1;
    s_height = height > 0 ? height : 1;
  }
  static void SetDpi(float dpi) { s_dpi = dpi; }

  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

 private:
  static inline int s_width = kDefaultWidth;
  static inline int s_height = kDefaultHeight;
  static inline float s_dpi = 0.0f;
};

}  // namespace engine
