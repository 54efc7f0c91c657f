// The two looks of the screen fade, driven by the FadeManager (call them through it):
//   SimpleFade  a full-screen black image whose opacity is animated (linear);
//   LogoFade    a black cover with the game's logo cut out of it: the opening shrinks to nothing
//               to cover the screen (OutCubic) and grows past the screen's edges to uncover it
//               (InCubic). The cover pieces around the opening fill the rest through layout.
// Both take their duration from the `fadeTransitionDuration` interface setting; `fadeDelay` is
// the wait before the animation starts.
//
// At the end of a fade in: the completion, then FadeManager::onFadeInFinishedAction (emptied).
// At the end of a fade out: the completion, then FadeManager::onFadeOutFinishedAction (emptied),
// then the effect's node goes inactive. A fade started while another runs stops the first one
// without running any of its end steps.
#pragma once

#include "platform/canvas/image.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <functional>

namespace Tolvek {

class BaseFadeEffect : public engine::Component {
 public:
  // Full-screen input blocker, active while a fade asks for it.
  engine::Ref<engine::Node> m_blockModal;

  // The base shows nothing and completes at once.
  virtual void ShowBlackScreen() {}
  virtual void FadeIn(float fadeDelay, std::function<void()> onComplete, bool blockRaycast);
  virtual void FadeOut(float fadeDelay, std::function<void()> onComplete, bool blockRaycast);

  // Stops the running fade without its end steps and hides the effect.
  void Stop();
  bool IsFading() const { return m_tween.IsActive(); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override { m_tween.Kill(); }

  // Stops the running fade (no end steps), activates the node and sets the blocker.
  void Begin(bool blockRaycast);
  // Ends of a fade that ran to its end (see the header comment).
  void FinishFadeIn(const std::function<void()>& onComplete);
  void FinishFadeOut(const std::function<void()>& onComplete);
  static float FadeDuration();

  engine::Tween m_tween;
  // Counts fades started or stopped, so that an end step that starts a new fade is not undone.
  uint64_t m_fadeCount = 0;
};

class SimpleFade : public engine::ComponentBase<SimpleFade, BaseFadeEffect> {
 public:
  engine::Ref<engine::ui::Image> m_image;

  void ShowBlackScreen() override;
  void FadeIn(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) override;
  void FadeOut(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) override;

  float alpha() const;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void AnimateTo(float alpha, float fadeDelay, std::function<void()> onEnd);
};

class LogoFade : public engine::ComponentBase<LogoFade, BaseFadeEffect> {
 public:
  // The frame holding the cover rows (top cover, middle row, bottom cover).
  engine::Ref<engine::ui::RectTransform> m_verticalRectTransform;
  // The middle row: left cover, the logo opening, right cover.
  engine::Ref<engine::ui::LayoutElement> m_midHorizontalLayoutElement;
  // The opening (a square picture of the logo cut out of black).
  engine::Ref<engine::ui::LayoutElement> m_logoLayoutElement;

  void ShowBlackScreen() override;
  void FadeIn(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) override;
  void FadeOut(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) override;

  // Side of the square opening in canvas units (0: fully covered).
  float openingSize() const { return m_openingSize; }
  void SetOpeningSize(float size);
  // `fadeScaleRatio` times the larger side of the canvas: the opening then clears the screen.
  float TargetSize() const;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void AnimateTo(float from, float to, engine::Ease ease, float fadeDelay, std::function<void()> onEnd);
  float m_openingSize = 0.0f;
};

}  // namespace Tolvek
