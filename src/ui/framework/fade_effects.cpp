/*
 * Covers and uncovers the screen by tweening one number: the opacity of a black image, or the side
 * of a square opening in a black cover. A fade reads any starting value it needs, calls Begin to
 * kill the running tween, activate the node and set the blocker, then calls AnimateTo, whose end
 * callback lands in FinishFadeIn or FinishFadeOut. A finished fade in leaves the node active, so
 * the cover stays up; a finished fade out deactivates it. Both effects share FadeManager's two
 * finished events.
 */
#include "ui/framework/fade_effects.h"

#include "config/game_config.h"
#include "platform/canvas/canvas.h"
#include "platform/scene/node.h"
#include "ui/framework/fade_manager.h"
#include "ui/framework/ui_services.h"

#include <algorithm>

namespace Tolvek {

// --- base

void BaseFadeEffect::FadeIn(float, std::function<void()> onComplete, bool) {
  // The base runs only the completion; the node, the tween and FadeManager's finished events are
  // left alone.
  if (onComplete) onComplete();
}

void BaseFadeEffect::FadeOut(float, std::function<void()> onComplete, bool) {
  if (onComplete) onComplete();
}

void BaseFadeEffect::RemapReferences(const engine::CloneMap& map) { map.Remap(m_blockModal); }

void BaseFadeEffect::Stop() {
  m_tween.Kill();
  m_tween = {};
  ++m_fadeCount;
  if (nodePtr()) node().SetActive(false);
}

// Both effects call this before they change what is drawn. The counter goes up even if nothing was
// running, which is how FinishFadeOut notices a fade started from one of its own steps.
void BaseFadeEffect::Begin(bool blockRaycast) {
  m_tween.Kill();
  m_tween = {};
  ++m_fadeCount;
  node().SetActive(true);
  if (engine::Node* blocker = m_blockModal.get()) blocker->SetActive(blockRaycast);
}

void BaseFadeEffect::FinishFadeIn(const std::function<void()>& onComplete) {
  if (onComplete) onComplete();
  FadeManager::onFadeInFinishedAction.RaiseAndClear();
}

void BaseFadeEffect::FinishFadeOut(const std::function<void()>& onComplete) {
  // Read before the steps run. If it is 7 here and a step calls FadeIn, Begin makes it 8, the test
  // below fails and the new cover stays active.
  const uint64_t fade = m_fadeCount;
  if (onComplete) onComplete();
  FadeManager::onFadeOutFinishedAction.RaiseAndClear();
  // A step that started a new fade keeps the node.
  if (fade == m_fadeCount) node().SetActive(false);
}

float BaseFadeEffect::FadeDuration() {
  const float duration = UIServices::Config().ui.fadeTransitionDuration;
  // Reduced motion can only shorten a fade: a configured duration below the cap is kept.
  return UIServices::ReducedMotion() ? std::min(duration, UIServices::kReducedMotionFadeSeconds) : duration;
}

// --- simple fade

void SimpleFade::RemapReferences(const engine::CloneMap& map) {
  BaseFadeEffect::RemapReferences(map);
  map.Remap(m_image);
}

float SimpleFade::alpha() const {
  const engine::ui::Image* image = m_image.get();
  return image ? image->color().a : 0.0f;
}

void SimpleFade::ShowBlackScreen() {
  // The screen is covered: taps must not reach what is under the cover either.
  Begin(true);
  // Set after Begin has killed the tween, so a running fade cannot write its own opacity over
  // this.
  if (auto* image = m_image.get()) image->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
}

void SimpleFade::FadeIn(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  Begin(blockRaycast);
  AnimateTo(1.0f, fadeDelay, [this, done = std::move(onComplete)] { FinishFadeIn(done); });
}

void SimpleFade::FadeOut(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  Begin(blockRaycast);
  AnimateTo(0.0f, fadeDelay, [this, done = std::move(onComplete)] { FinishFadeOut(done); });
}

// No start value is passed: the tween reads it from the image, so a fade that replaces a
// half-finished one goes on from that opacity. With no image the callbacks draw nothing, but the
// end steps still run.
void SimpleFade::AnimateTo(float alpha, float fadeDelay, std::function<void()> onEnd) {
  engine::Ref<engine::ui::Image> image(m_image.get());
  m_tween = engine::tween::To([image] { return image ? image->color().a : 0.0f; },
                              [image](float value) {
                                if (image) image->SetColor({0.0f, 0.0f, 0.0f, value});
                              },
                              alpha, FadeDuration())
                .SetEase(engine::Ease::Linear)
                .SetDelay(fadeDelay)
                .SetTarget(this)
                .OnComplete(std::move(onEnd));
}

// --- logo fade

void LogoFade::RemapReferences(const engine::CloneMap& map) {
  BaseFadeEffect::RemapReferences(map);
  map.Remap(m_verticalRectTransform);
  map.Remap(m_midHorizontalLayoutElement);
  map.Remap(m_logoLayoutElement);
}

float LogoFade::TargetSize() const {
  glm::vec2 size{0.0f};
  if (auto* rect = node().GetComponent<engine::ui::RectTransform>()) {
    if (engine::ui::Canvas* canvas = rect->canvas()) {
      // A canvas that has not been laid out yet reports a zero size, which would make the target
      // zero as well. If the update does not help, the portrait size below stands in: with a ratio
      // of 1.5 it gives 1.5 * 1920 = 2880.
      if (canvas->size() == glm::vec2(0.0f)) canvas->ForceUpdate();
      size = canvas->size();
    }
  }
  if (size == glm::vec2(0.0f)) size = {1080.0f, 1920.0f};
  return UIServices::Config().ui.fadeScaleRatio * std::max(size.x, size.y);
}

void LogoFade::SetOpeningSize(float size) {
  m_openingSize = std::max(0.0f, size);
  if (auto* logo = m_logoLayoutElement.get()) {
    logo->SetMinWidth(m_openingSize);
    logo->SetMinHeight(m_openingSize);
    logo->SetPreferredWidth(m_openingSize);
    logo->SetPreferredHeight(m_openingSize);
  }
  engine::ui::RectTransform* frame = m_verticalRectTransform.get();
  if (!frame) return;
  // The frame stretches over the screen plus the opening on each axis, so an opening larger than
  // the screen still sits in the middle with cover pieces of zero or more around it.
  frame->SetSizeDelta(glm::vec2(m_openingSize));
  if (auto* row = m_midHorizontalLayoutElement.get()) {
    // The row is as wide as the frame: with a parent 1080 wide and an opening of 300 it gets 1380,
    // which leaves 1080 for the two side covers.
    float frameWidth = m_openingSize;
    if (auto* parent = frame->node().parent()) {
      if (auto* parentRect = parent->GetComponent<engine::ui::RectTransform>()) {
        frameWidth += parentRect->cachedRect().width;
      }
    }
    row->SetMinWidth(frameWidth);
    row->SetMinHeight(m_openingSize);
    row->SetPreferredHeight(m_openingSize);
  }
}

void LogoFade::ShowBlackScreen() {
  Begin(true);
  SetOpeningSize(0.0f);
}

void LogoFade::FadeIn(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  // From the opening on screen when the cover is up already (no flash of the scene), else from a
  // clear screen.
  const bool shown = node().activeSelf();
  // The active state and the opening have to be read before Begin, which activates the node. A
  // visible opening of 400 with a target of 2880 starts at 400; a hidden cover starts at 2880,
  // whatever size was left from the last fade.
  const float target = TargetSize();
  const float from = shown ? std::min(m_openingSize, target) : target;
  Begin(blockRaycast);
  AnimateTo(from, 0.0f, engine::Ease::OutCubic, fadeDelay, [this, done = std::move(onComplete)] { FinishFadeIn(done); });
}

void LogoFade::FadeOut(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  const bool shown = node().activeSelf();
  const float target = TargetSize();
  // If the cover was not up, start and target are equal: nothing visible moves, yet the delay, the
  // duration and the end steps still run.
  const float from = shown ? std::min(m_openingSize, target) : target;
  Begin(blockRaycast);
  AnimateTo(from, target, engine::Ease::InCubic, fadeDelay, [this, done = std::move(onComplete)] { FinishFadeOut(done); });
}

void LogoFade::AnimateTo(float from, float to, engine::Ease ease, float fadeDelay, std::function<void()> onEnd) {
  // Applied at once, so this opening is on screen during the delay and is what the tween's getter
  // reads as its start.
  SetOpeningSize(from);
  engine::Ref<LogoFade> self(this);
  m_tween = engine::tween::To([self] { return self ? self->openingSize() : 0.0f; },
                              [self](float value) {
                                if (self) self->SetOpeningSize(value);
                              },
                              to, FadeDuration())
                .SetEase(ease)
                .SetDelay(fadeDelay)
                .SetTarget(this)
                .OnComplete(std::move(onEnd));
}

}  // namespace Tolvek
