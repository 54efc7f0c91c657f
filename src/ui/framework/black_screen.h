// A process-wide full-screen black image that fades in and out. The first instance is the
// `singleton`; a later one destroys its own node at creation. On its first frame it finds the
// image among its children, makes it transparent black and hides it. Screen fades of the game go
// through the fade manager instead; this is a plain cover for tools and special screens.
#pragma once

#include "platform/canvas/image.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <functional>

namespace Tolvek {

class BlackScreen : public engine::ComponentBase<BlackScreen> {
 public:
  static BlackScreen* singleton() { return s_singleton.get(); }

  // Run and cleared when a Show fade ends.
  std::function<void()> onShowComplete;

  // Both act on the singleton (nothing without one).
  static void Show(float fadeTime);
  static void Hide(float fadeTime);

  engine::ui::Image* image() const { return m_image.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Fade(float alpha, float fadeTime);
  engine::Ref<engine::ui::Image> m_image;
  engine::Tween m_tween;
  static inline engine::Ref<BlackScreen> s_singleton;
};

}  // namespace Tolvek
