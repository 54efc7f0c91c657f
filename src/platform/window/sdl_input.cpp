/*
 * Turns SDL events into calls on Input's queue. FeedInputEvent picks the case by event type,
 * converts positions to bottom-left pixels and maps buttons, keys and fingers through the helpers
 * above it. Its result tells whether the event was of an input kind, not whether something was
 * queued: dropped copies, key repeats and unmapped keys also return true.
 */
#include "platform/window/sdl_input.h"

namespace engine {

glm::vec2 WindowToScreenPoint(glm::vec2 p, const SurfaceMetrics& m) {
  // The ratio differs from 1 on high-density displays, and the lower bound of 1 avoids dividing by
  // a zero window size. With an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200,
  // 1200 - 100) = (200, 1100).
  const glm::vec2 scale = glm::vec2(m.drawableSize) / glm::max(glm::vec2(m.windowSize), glm::vec2(1.0f));
  return {p.x * scale.x, static_cast<float>(m.drawableSize.y) - p.y * scale.y};
}

KeyCode KeyFromSdl(SDL_Keycode key) {
  // The three range cases rely on letters, digits and function keys being consecutive in both SDL
  // and KeyCode: SDLK_c is SDLK_a + 2 and gives KeyCode::A + 2.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE:
    // The Android back button acts as Escape.
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

namespace {

// Folds device and finger into one id, so equal finger ids on two devices normally stay apart:
// device 1, finger 2 gives 1000003 ^ 2 = 1000001. The arithmetic is unsigned so that overflow
// wraps. A result equal to the mouse's id is moved to -2, keeping touches distinct from the mouse.
int64_t FingerSource(SDL_TouchID device, SDL_FingerID finger) {
  const auto source = static_cast<int64_t>((static_cast<uint64_t>(device) * 1000003ull) ^ static_cast<uint64_t>(finger));
  return source == Input::kMouseSource ? -2 : source;
}

int MouseButtonIndex(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

bool FeedInputEvent(const SDL_Event& event, const SurfaceMetrics& metrics) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger's copy
      Input::QueueMouseMotion(WindowToScreenPoint({event.motion.x, event.motion.y}, metrics));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;
      const int button = MouseButtonIndex(event.button.button);
      // Buttons other than left, right and middle map to -1 and are consumed without being queued.
      if (button >= 0) {
        Input::QueueMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                                WindowToScreenPoint({event.button.x, event.button.y}, metrics));
      }
      return true;
    }
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
      Input::QueueMouseScroll({static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse's copy
      const glm::vec2 size(metrics.drawableSize);
      // Finger positions are fractions of the window from the top-left, so they scale by the
      // drawable size directly and y is flipped: y = 0.25 at height 1200 gives 900.
      const glm::vec2 p(event.tfinger.x * size.x, (1.0f - event.tfinger.y) * size.y);
      // The id depends only on device and finger, so the began, moved and ended calls of one touch
      // carry the same source.
      const int64_t source = FingerSource(event.tfinger.touchId, event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) Input::QueueTouchBegan(source, p);
      if (event.type == SDL_FINGERMOTION) Input::QueueTouchMoved(source, p);
      if (event.type == SDL_FINGERUP) Input::QueueTouchEnded(source, p);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return true;
      const KeyCode key = KeyFromSdl(event.key.keysym.sym);
      if (key != KeyCode::None) Input::QueueKey(key, event.type == SDL_KEYDOWN);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
