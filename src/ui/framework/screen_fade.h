// Connection point from the UI manager to the screen fade (the fade manager of the interface
// framework), used by OpenPanelWithFade. The fade manager connects itself when it is created and
// disconnects when destroyed; tests connect recorders.
//
// While nothing is connected a fade covers nothing: `FadeIn` runs its covered step at once and
// `FadeOut` does nothing, so screen changes still happen.
#pragma once

#include <functional>

namespace Tolvek {

struct ScreenFade {
  // Covers the screen after `delay` seconds (input blocked when asked) and then runs `onCovered`
  // once, as the fade-in-finished step.
  std::function<void(float delay, bool blockInput, std::function<void()> onCovered)> fadeIn;
  // Uncovers the screen after `delay` seconds.
  std::function<void(float delay, bool blockInput)> fadeOut;

  static ScreenFade& Get();
  static void Reset() { Get() = ScreenFade{}; }

  static void FadeIn(float delay, bool blockInput, std::function<void()> onCovered);
  static void FadeOut(float delay, bool blockInput);
};

}  // namespace Tolvek
