// The settings: the full panel opened from the menu (switch rows, the quality chooser, music and
// sound-effect sliders with mute, privacy, terms and restore buttons, the version line) and its
// row components. Every choice goes to the player data or the sound settings at once; the views
// keep no state of their own. Rows are named after their fields without "m_" (vibrationElement,
// musicSlider, ...); a row's node is also its push button, so a tap anywhere on it toggles it.
#pragma once

#include "audio/ui_sounds.h"
#include "platform/audio/audio_source.h"
#include "config/sound_info.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/tween/tween.h"
#include "ui/framework/a_ui_panel.h"
#include "ui/framework/push_button.h"

#include <functional>
#include <string>
#include <vector>

namespace Tolvek {

struct SettingsColors {
  static constexpr glm::vec4 GREEN{0.2f, 0.8f, 0.3f, 1.0f};
  static constexpr glm::vec4 BACKDARKBLUE{0.15f, 0.2f, 0.4f, 1.0f};
};

// Base of one row: its background, hidden on every second row.
class SettingsElement : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> m_backColorImg;
  void DisableBackColor();
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(m_backColorImg); }
};

// An on/off switch row: a dot that slides over a coloured track, an optional icon.
class SettingsRadialElement : public engine::ComponentBase<SettingsRadialElement, SettingsElement> {
 public:
  std::function<void()> onClick;
  engine::Ref<engine::ui::RectTransform> m_dot;
  engine::Ref<engine::ui::Image> m_background;  // the switch's track
  engine::Ref<engine::ui::Image> m_icon;        // optional
  engine::ui::Sprite m_offSprite;
  engine::ui::Sprite m_onSprite;
  engine::Ref<engine::Node> m_offMark;  // shown over the icon while off (optional)
  engine::Ref<PushButton> m_button;
  engine::Ref<engine::ui::Text> m_stateText;  // "ON" / "OFF" (optional)
  glm::vec2 dotXLocalPoses{-40.0f, 40.0f};    // x: off, y: on

  void SetRadialValue(bool isOn, bool instant);
  bool isOn() const { return m_isOn; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override { m_animation.value.Kill(); }

 private:
  bool m_isOn = false;
  engine::ui::Transient<engine::Sequence> m_animation;
};

// A left/right chooser row.
class SettingsEnumElement : public SettingsElement {
 public:
  std::function<void()> onClick;
  engine::Ref<engine::ui::Image> m_background;
  engine::Ref<PushButton> m_leftBtn;
  engine::Ref<PushButton> m_rightBtn;
  engine::Ref<PushButton> m_rowBtn;  // a tap on the row steps right
  engine::Ref<engine::ui::Text> m_valueText;
  int m_currentEnumIndex = 0;

  virtual void OnClickLeft() {}
  virtual void OnClickRight() {}
  // The background flashes green and fades back to dark blue.
  void AnimateBackColor();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override { m_colorTween.value.Kill(); }

 private:
  engine::ui::Transient<engine::Tween> m_colorTween;
};

enum class QualitySettings : int32_t { LOW = 0, MID = 1, COUNT = 2 };
const char* QualityName(QualitySettings quality);

// LOW or MID, stored as the player's shadow setting.
class SettingsQualityChooseElement : public engine::ComponentBase<SettingsQualityChooseElement, SettingsEnumElement> {
 public:
  void OnClickLeft() override;
  void OnClickRight() override;

 protected:
  void OnEnable() override;

 private:
  void Apply();
  void ShowName();
};

// A volume row: slider, mute button, an icon that shows muted below `m_muteValue`.
class SettingsSoundSliderElement : public engine::ComponentBase<SettingsSoundSliderElement, SettingsElement> {
 public:
  SoundManagerTracks m_track = SoundManagerTracks::Music;
  engine::Ref<ClickSoundSlider> m_slider;
  engine::Ref<engine::ui::Image> m_icon;
  engine::ui::Sprite m_mutedSprite;
  engine::ui::Sprite m_audibleSprite;
  engine::Ref<engine::Node> m_mutedMark;  // optional slash over the icon
  engine::Ref<engine::ui::Text> m_percentText;  // optional "40%"
  float m_muteValue = 0.01f;
  engine::Ref<PushButton> m_muteBtn;

  // The slider takes the track's volume as the mixer has it, then the icon follows.
  void UpdateSliderValue();
  void UpdateIcon();
  bool showsMuted() const { return m_showsMuted; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  void ShowPercent();
  bool m_showsMuted = false;
};

class SettingsPanel : public engine::ComponentBase<SettingsPanel, AUIPanel> {
 public:
  engine::Ref<PushButton> m_closeBtn;
  std::vector<engine::Ref<SettingsElement>> m_elementArray;  // in display order
  engine::Ref<SettingsRadialElement> m_vibrationElement;
  engine::Ref<SettingsRadialElement> m_joystickVisibilityElement;  // no behaviour
  engine::Ref<SettingsRadialElement> m_joystickTypeElement;        // no behaviour
  engine::Ref<SettingsRadialElement> m_stackingElement;
  engine::Ref<SettingsRadialElement> m_notificationElement;
  engine::Ref<SettingsRadialElement> m_fpsCounterElement;
  // Accessibility, kept in the preferences: camera shakes and button bounces off with short
  // fades; the target line told apart by its pattern and shape as well as its colour.
  engine::Ref<SettingsRadialElement> m_reducedMotionElement;
  engine::Ref<SettingsRadialElement> m_colorBlindLineElement;
  engine::Ref<SettingsQualityChooseElement> m_qualityChooseElement;
  engine::Ref<SettingsSoundSliderElement> m_musicSlider;
  engine::Ref<SettingsSoundSliderElement> m_sfxSlider;
  engine::Ref<PushButton> m_privacyBtn;
  engine::Ref<PushButton> m_termsOfServiceBtn;
  engine::Ref<PushButton> m_restorePurchase;
  engine::Ref<PushButton> m_reloadLevelBtn;  // not wired
  engine::Ref<engine::ui::Text> m_versionText;
  std::string m_privacyURL;
  std::string m_TermOfServiceURL;

  void Init();
  void OnClickCloseBtn();
  void OnClickVibration();
  void OnClickVisibilityJoystick() {}
  void OnClickJoystickType() {}
  void OnClickStacking();
  void OnClickNotifications();
  void OnClickFPSCounter();
  void OnClickReducedMotion();
  void OnClickColorBlindLine();
  void OnRestorePurchase();
  void OnPrivacySettingsButtonClicked();
  void OnTOSSettingsButtonClicked();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  engine::Routine ShowPanelCR(float delay, bool instant) override;
  engine::Routine HidePanelCR(float delay, bool instant) override;
};

// Asks the store to restore purchases when there is one (false: none, nothing asked).
bool RestorePurchasesThenShow(AUIManager* manager);
// Opens the restore result popup through `manager` with the result.
void OpenRestoreResult(AUIManager* manager, bool restored);

}  // namespace Tolvek
