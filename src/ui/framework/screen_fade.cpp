/*
 * Routes static fade calls through one shared hook holder, built on first use; an empty fade-in
 * hook still lets the caller's covered step run.
 */
#include "ui/framework/screen_fade.h"

namespace Tolvek {

ScreenFade& ScreenFade::Get() {
  static ScreenFade fade;
  return fade;
}

void ScreenFade::FadeIn(float delay, bool blockInput, std::function<void()> onCovered) {
  if (auto& fade = Get().fadeIn) {
    fade(delay, blockInput, std::move(onCovered));
  } else if (onCovered) {
    onCovered();
  }
}

void ScreenFade::FadeOut(float delay, bool blockInput) {
  if (auto& fade = Get().fadeOut) fade(delay, blockInput);
}

}  // namespace Tolvek
