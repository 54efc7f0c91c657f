// Class-wide input state of the frame: touches with phases, the mouse, keys and the back key.
//
// Coordinates are pixels of the drawing surface (see screen.h) with the origin at the BOTTOM-LEFT
// corner and y growing upward, as phone engines report touches. The window driver converts from
// the window's top-left units; code that feeds input itself passes bottom-left pixels.
//
// Feeding: the window driver (or a test, or a headless script) queues raw events at any time with
// the Queue… operations. `BeginFrame` (run by `InputStage` at FramePhase::Input) applies them, so
// every query gives the same answer for the whole frame:
//   - a touch is `Began` in the frame its press arrives, then `Moved` in each frame in which its
//     position changed and `Stationary` otherwise, then `Ended` (or `Canceled`) for exactly one
//     frame, after which it is gone;
//   - a press and release that arrive between the same two frames are not lost: the release is
//     kept for the next frame (Began in one frame, Ended in the next). Keys and mouse buttons
//     behave the same way (down in one frame, up in the next);
//   - a new touch takes the smallest finger id not used by a touch still listed this frame.
// The mouse's left button acts as one touch while `simulateTouchWithMouse` is on (the default).
// Main thread only.
#pragma once

#include "platform/scene/frame_stage.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // movement since the previous frame (zero when it began)
  glm::vec2 startPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// The keys the game and its tools read; `Back` is the phone's back key, Escape on the desktop.
enum class KeyCode {
  None,
  Escape,
  Back = Escape,
  Space,
  Return,
  Backspace,
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

class Input {
 public:
  // Source ids of queued touches: any value the feeder likes (a platform finger id); the mouse
  // uses kMouseSource.
  static constexpr int64_t kMouseSource = -1;

  // --- touches
  static int touchCount();
  // Touches listed this frame, in the order they began.
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool simulateTouchWithMouse;

  // --- mouse (buttons 0 left, 1 right, 2 middle)
  static glm::vec2 mousePosition();
  static glm::vec2 mouseScrollDelta();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // --- keys
  static bool GetKey(KeyCode key);      // held this frame
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKeyUp(KeyCode key);    // went up this frame
  static bool anyKeyDown();
  // "Horizontal" (left/right arrows, A/D) and "Vertical" (up/down arrows, W/S): -1, 0 or 1;
  // other names read 0.
  static float GetAxisRaw(std::string_view axis);

  // --- feeding (window driver, tests, headless scripts)
  static void QueueTouchBegan(int64_t source, glm::vec2 position);
  static void QueueTouchMoved(int64_t source, glm::vec2 position);
  static void QueueTouchEnded(int64_t source, glm::vec2 position);
  static void QueueTouchCanceled(int64_t source);
  static void QueueMouseMotion(glm::vec2 position);
  static void QueueMouseButton(int button, bool down, glm::vec2 position);
  static void QueueMouseScroll(glm::vec2 delta);
  static void QueueKey(KeyCode key, bool down);
  // Focus lost: every touch is canceled and every held key and button released.
  static void QueueReleaseAll();

  // Applies the queued events and advances the phases (once per frame).
  static void BeginFrame();
  // Forgets every touch, key, button and queued event (tests, scene restarts).
  static void Reset();
};

// Runs Input::BeginFrame at FramePhase::Input:  runtime.AddStage(FramePhase::Input, &inputStage);
class InputStage final : public FrameStage {
 public:
  void RunStage(FramePhase phase, Runtime& runtime, float deltaSeconds) override;
};

}  // namespace engine
