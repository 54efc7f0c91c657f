/*
 * Keeps a single black image and fades its alpha for the static Show and Hide, which do nothing
 * without an instance. Both go through Fade and share one tween, so a new call replaces the fade
 * in progress. A finished Show runs onShowComplete once, while a finished Hide deactivates the
 * image.
 */
#include "ui/framework/black_screen.h"

#include "platform/scene/node.h"

namespace Tolvek {

void BlackScreen::Awake() {
  if (s_singleton && s_singleton.get() != this) {
    engine::Destroy(nodePtr());
    return;
  }
  s_singleton = this;
}

void BlackScreen::Start() {
  // A duplicate turned away in Awake leaves its image alone.
  if (s_singleton.get() != this) return;
  for (const auto& child : node().children()) {
    if (auto* found = child->GetComponentInChildren<engine::ui::Image>(true)) {
      m_image = found;
      break;
    }
  }
  if (auto* picture = m_image.get()) {
    picture->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    picture->node().SetActive(false);
  }
}

void BlackScreen::OnDestroy() {
  m_tween.Kill();
  // A duplicate's destruction must not clear the instance in use.
  if (s_singleton.get() == this) s_singleton = nullptr;
}

void BlackScreen::Show(float fadeTime) {
  if (BlackScreen* screen = singleton()) screen->Fade(1.0f, fadeTime);
}

void BlackScreen::Hide(float fadeTime) {
  if (BlackScreen* screen = singleton()) screen->Fade(0.0f, fadeTime);
}

void BlackScreen::Fade(float alpha, float fadeTime) {
  engine::ui::Image* picture = m_image.get();
  if (!picture) return;
  m_tween.Kill();
  picture->node().SetActive(true);
  engine::Ref<engine::ui::Image> target(picture);
  const bool showing = alpha > 0.0f;
  // Starts from the current alpha: a Hide called while a Show is at 0.6 fades from 0.6 to 0
  // without a jump.
  m_tween = engine::tween::To([target] { return target ? target->color().a : 0.0f; },
                              [target](float value) {
                                if (target) target->SetAlpha(value);
                              },
                              alpha, fadeTime)
                .SetEase(engine::Ease::Linear)
                .SetTarget(this)
                .OnComplete([this, showing] {
                  if (showing) {
                    if (auto done = std::exchange(onShowComplete, nullptr)) done();
                  } else if (auto* faded = m_image.get()) {
                    faded->node().SetActive(false);
                  }
                });
}

}  // namespace Tolvek
