// Popups with a tinted full-screen backdrop and a body that scales in (AInfoPopup), the plain
// information popup with a title and a message, and the processing popup that covers the screen
// while an advertisement loads (not a registered popup: it never becomes the active popup).
#pragma once

#include "platform/canvas/image.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "ui/framework/a_ui_popup.h"

#include <string>

namespace Tolvek {

class AInfoPopup : public AClosablePopup {
 public:
  AInfoPopup() = default;
  AInfoPopup(const AInfoPopup& other);

  // Scene data.
  engine::Ref<engine::ui::Image> m_modalImg;
  engine::Ref<engine::ui::RectTransform> m_mainContainerRectTfm;
  engine::EaseFunction m_showCurve{engine::Ease::OutBack};
  engine::Ref<engine::ParticleSystem> m_openPS;  // optional

  // Backdrop hidden (opacity 0, authored colour), body at scale 0, animations stopped.
  void ResetToHiddenValue() override;
  const glm::vec4& modalColor() const { return m_modalColor; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  engine::Routine ShowPopupCR(float delay, bool instant) override;
  engine::Routine HidePopupCR(float delay, bool instant) override;

  glm::vec4 m_modalColor{0.0f, 0.0f, 0.0f, 0.6f};  // captured at creation
  engine::Tween m_modalTween;
  engine::Tween m_containerTween;

 private:
  void StopTweens();
};

class InformationPopup : public engine::ComponentBase<InformationPopup, AClosablePopup> {
 public:
  engine::Ref<engine::ui::Text> m_message;
  engine::Ref<engine::ui::Text> m_title;

  void message(const std::string& text);
  void title(const std::string& text);

  void RemapReferences(const engine::CloneMap& map) override;
};

class ProcessingPopup : public engine::ComponentBase<ProcessingPopup> {
 public:
  engine::Ref<engine::ui::Text> m_message;
  engine::Ref<engine::ui::Image> m_processIndicator;
  // Turns of the indicator per second, on real time (the game's time stands still during ads).
  float indicatorTurnsPerSecond = 0.8f;

  void message(const std::string& text);
  std::string message() const;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;
};

}  // namespace Tolvek
