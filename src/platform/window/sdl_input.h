// Translation of SDL events into engine::Input: window units to drawable pixels with the origin at
// the bottom-left, fingers (normalised 0..1) to pixels, the mouse's synthetic copies of finger
// events dropped (the fingers already are touches), SDL keys to KeyCode (repeats ignored).
#pragma once

#include "platform/input/input.h"

#include <SDL.h>

#include <glm/glm.hpp>

namespace engine {

struct SurfaceMetrics {
  glm::ivec2 windowSize{1};    // window units (mouse coordinates)
  glm::ivec2 drawableSize{1};  // pixels
};

// Window-unit point (origin top-left) to drawable pixels (origin bottom-left).
glm::vec2 WindowToScreenPoint(glm::vec2 windowPoint, const SurfaceMetrics& metrics);
KeyCode KeyFromSdl(SDL_Keycode key);
// Feeds one event to Input; returns false when the event is not input.
bool FeedInputEvent(const SDL_Event& event, const SurfaceMetrics& metrics);

}  // namespace engine
