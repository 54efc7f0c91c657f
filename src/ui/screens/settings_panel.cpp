/*
 * Runs the settings panel and its rows, passing each choice on to the player data or to the sound
 * settings. A row turns taps into a callback or a direct change, and the panel's Awake connects
 * the switch rows to handlers that flip a stored value and then redraw the row from it. Opening
 * the panel calls Init first, so the switches and sliders are reread before they appear. The
 * quality chooser and the sound sliders do their own storing and need no handler from the panel.
 * Tweens started by a row are killed before a new one starts, since both would write to the same
 * dot or colour.
 */
#include "ui/screens/settings_panel.h"

#include "audio/feedback.h"
#include "audio/sound_library.h"
#include "config/application_settings.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/device/link_opener.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "services/purchasing/purchase_manager.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/ui_services.h"

#include <cmath>

namespace Tolvek {

namespace {

// A null sound is skipped, so a sound that is not set never stops a panel from opening or closing.
void PlayUISound(const std::shared_ptr<SoundInfo>& sound) {
  if (sound) Feedback::PlaySound(*sound);
}

// Goes through UIServices without a check, so the services must be in place before a handler runs.
// SettingsQualityChooseElement::OnEnable tests for them itself before calling this.
GameDatas& Datas() { return UIServices::Datas(); }

// A choice is kept at once: the player data asks for a save as soon as it changes.
void Keep() { UIServices::RequestSave(); }

}  // namespace

// --- rows

void SettingsElement::DisableBackColor() {
  if (auto* background = m_backColorImg.get()) background->node().SetActive(false);
}

void SettingsRadialElement::Awake() {
  if (auto* button = m_button.get()) {
    // The callback is looked up at the time of the tap, so onClick may be assigned before or after
    // this row wakes, and a row without one ignores taps.
    button->onClick.AddListener([this] {
      if (onClick) onClick();
    });
  }
}

// Draws the given state without calling onClick or storing anything, so it is free to be called
// from Init as well as after a tap. With the default dotXLocalPoses, on moves the dot to x = 40
// and off to x = -40.
void SettingsRadialElement::SetRadialValue(bool isOn, bool instant) {
  m_isOn = isOn;
  // A running slide has to stop first, even for an instant change, or it would go on moving the
  // dot and tinting the track towards the previous state.
  m_animation.value.Kill();
  const float x = isOn ? dotXLocalPoses.y : dotXLocalPoses.x;
  const glm::vec4 color = isOn ? SettingsColors::GREEN : SettingsColors::BACKDARKBLUE;
  engine::ui::RectTransform* dot = m_dot.get();
  engine::ui::Image* track = m_background.get();
  if (instant) {
    if (dot) dot->SetAnchoredPosition({x, dot->anchoredPosition().y});
    if (track) track->SetColor(color);
  } else {
    // Dot and track are joined, so they move together over 0.15 seconds, and either one may be
    // absent.
    engine::Sequence sequence = engine::tween::NewSequence();
    if (dot) {
      // The tween holds a Ref and tests it at each step, because the dot may be destroyed while
      // the slide is still running.
      engine::Ref<engine::ui::RectTransform> ref(dot);
      sequence.Join(engine::tween::To([ref] { return ref ? ref->anchoredPosition().x : 0.0f; },
                                      [ref](float value) {
                                        if (ref) ref->SetAnchoredPosition({value, ref->anchoredPosition().y});
                                      },
                                      x, 0.15f)
                        .SetEase(engine::Ease::Linear));
    }
    if (track) {
      engine::Ref<engine::ui::Image> ref(track);
      sequence.Join(engine::tween::To([ref] { return ref ? ref->color() : glm::vec4(0.0f); },
                                      [ref](glm::vec4 value) {
                                        if (ref) ref->SetColor(value);
                                      },
                                      color, 0.15f)
                        .SetEase(engine::Ease::Linear));
    }
    // Kept so that the next SetRadialValue or OnDestroy can kill the slide.
    m_animation.value = sequence.SetTarget(this);
  }
  // Icon, mark and word change at once, even when the dot and the colour are animated.
  if (auto* icon = m_icon.get()) icon->SetSprite(isOn ? m_onSprite : m_offSprite);
  if (auto* mark = m_offMark.get()) mark->SetActive(!isOn);
  if (auto* text = m_stateText.get()) {
    text->SetText(isOn ? "ON" : "OFF");
    // The word sits on the half of the track the dot has left.
    const float x = (isOn ? dotXLocalPoses.x : dotXLocalPoses.y) * 0.45f;
    // With the default poses the word goes to -40 * 0.45 = -18 when on and to 18 when off; its y
    // is left as laid out.
    text->rectTransform().SetAnchoredPosition({x, text->rectTransform().anchoredPosition().y});
  }
}

// Each reference added to this class needs a line here, while m_backColorImg is handled by the
// base call.
void SettingsRadialElement::RemapReferences(const engine::CloneMap& map) {
  SettingsElement::RemapReferences(map);
  map.Remap(m_dot);
  map.Remap(m_background);
  map.Remap(m_icon);
  map.Remap(m_offMark);
  map.Remap(m_button);
  map.Remap(m_stateText);
}

void SettingsEnumElement::Awake() {
  if (auto* left = m_leftBtn.get()) left->onClick.AddListener([this] { OnClickLeft(); });
  if (auto* right = m_rightBtn.get()) right->onClick.AddListener([this] { OnClickRight(); });
  // A tap on the row does the same as the right arrow; both clicks are virtual, so the derived
  // chooser decides what a step means.
  if (auto* row = m_rowBtn.get()) row->onClick.AddListener([this] { OnClickRight(); });
}

void SettingsEnumElement::AnimateBackColor() {
  // A quick second tap restarts the flash from full green instead of leaving two fades running on
  // one colour.
  m_colorTween.value.Kill();
  engine::ui::Image* background = m_background.get();
  if (!background) return;
  background->SetColor(SettingsColors::GREEN);
  engine::Ref<engine::ui::Image> ref(background);
  m_colorTween.value = engine::tween::To([ref] { return ref ? ref->color() : glm::vec4(0.0f); },
                                         [ref](glm::vec4 value) {
                                           if (ref) ref->SetColor(value);
                                         },
                                         SettingsColors::BACKDARKBLUE, 0.5f)
                           .SetEase(engine::Ease::Linear)
                           .SetTarget(this);
}

void SettingsEnumElement::RemapReferences(const engine::CloneMap& map) {
  SettingsElement::RemapReferences(map);
  map.Remap(m_background);
  map.Remap(m_leftBtn);
  map.Remap(m_rightBtn);
  map.Remap(m_rowBtn);
  map.Remap(m_valueText);
}

const char* QualityName(QualitySettings quality) {
  switch (quality) {
    case QualitySettings::LOW: return "LOW";
    case QualitySettings::MID: return "MID";
    case QualitySettings::COUNT: break;
  }
  // Reached for COUNT and for any index cast from outside the enum, which then show as empty text.
  return "";
}

void SettingsQualityChooseElement::OnEnable() {
  // The index is reread from the player data each time the row is enabled. Without services it
  // keeps its last value, and the name is still shown.
  if (UIServices::IsSet() && UIServices::Get().datas) m_currentEnumIndex = Datas().enableShadow() ? 1 : 0;
  ShowName();
}

void SettingsQualityChooseElement::OnClickLeft() {
  constexpr int count = static_cast<int>(QualitySettings::COUNT);
  // Adding count keeps the left operand from going negative, since % in C++ keeps the sign: from
  // LOW, (0 - 1 + 2) % 2 = 1, which is MID.
  m_currentEnumIndex = (m_currentEnumIndex - 1 + count) % count;
  Apply();
}

void SettingsQualityChooseElement::OnClickRight() {
  constexpr int count = static_cast<int>(QualitySettings::COUNT);
  m_currentEnumIndex = (m_currentEnumIndex + 1) % count;
  Apply();
}

void SettingsQualityChooseElement::Apply() {
  AnimateBackColor();
  // Only a flag is stored, so an index above 1 would come back as 1 at the next OnEnable.
  Datas().SetEnableShadow(m_currentEnumIndex != 0);
  Keep();
  ShowName();
  if (onClick) onClick();
}

void SettingsQualityChooseElement::ShowName() {
  if (auto* text = m_valueText.get()) text->SetText(QualityName(static_cast<QualitySettings>(m_currentEnumIndex)));
}

void SettingsSoundSliderElement::Awake() {
  if (auto* slider = m_slider.get()) {
    // Dragging changes the volume and the percentage live, while the icon waits for the pointer to
    // be released.
    slider->onValueChanged.AddListener([this](float value) {
      Feedback::SetTrackVolume(m_track, value);
      ShowPercent();
    });
    slider->onPointerUpAction.AddListener([this] { UpdateIcon(); });
  }
  if (auto* mute = m_muteBtn.get()) {
    mute->onClick.AddListener([this] {
      // The choice rests on the track's real volume, not on the icon, which can lag behind during
      // a drag.
      if (Feedback::TrackVolume(m_track) > m_muteValue) {
        Feedback::MuteTrack(m_track);
      } else {
        Feedback::UnmuteTrack(m_track);
      }
      UpdateSliderValue();
    });
  }
}

void SettingsSoundSliderElement::UpdateSliderValue() {
  // Setting the value silently keeps the listener from Awake from writing the volume straight back
  // to the track.
  if (auto* slider = m_slider.get()) slider->SetValueWithoutNotify(Feedback::TrackVolume(m_track));
  ShowPercent();
  UpdateIcon();
}

void SettingsSoundSliderElement::UpdateIcon() {
  const float value = m_slider ? m_slider->value() : Feedback::TrackVolume(m_track);
  // A value equal to m_muteValue counts as muted, matching the test in the mute button: with 0.01,
  // a volume of 0.01 is muted and 0.02 is audible.
  m_showsMuted = !(value > m_muteValue);
  if (auto* icon = m_icon.get()) icon->SetSprite(m_showsMuted ? m_mutedSprite : m_audibleSprite);
  if (auto* mark = m_mutedMark.get()) mark->SetActive(m_showsMuted);
}

void SettingsSoundSliderElement::ShowPercent() {
  if (auto* text = m_percentText.get(); text && m_slider) {
    // Rounds to the nearest whole percent, so 0.407 shows as 41% where a plain cast would give
    // 40%.
    text->SetText(std::to_string(static_cast<int>(std::lround(m_slider->value() * 100.0f))) + "%");
  }
}

void SettingsSoundSliderElement::RemapReferences(const engine::CloneMap& map) {
  SettingsElement::RemapReferences(map);
  map.Remap(m_slider);
  map.Remap(m_icon);
  map.Remap(m_mutedMark);
  map.Remap(m_percentText);
  map.Remap(m_muteBtn);
}

// --- panel

void SettingsPanel::Awake() {
  AUIPanel::Awake();
  if (auto* version = m_versionText.get()) {
    const GameConfig& config = UIServices::Config();
    const auto& infos = config.application.buildInfos;
    // Without build infos the line falls back to "v" and the application version.
    version->SetText(infos ? infos->PrintableBuildInfos() : "v" + BuildInfos::GetApplicationVersion());
  }
  // Every second row without its background: alternating rows.
  for (size_t i = 1; i < m_elementArray.size(); i += 2) {
    if (auto* element = m_elementArray[i].get()) element->DisableBackColor();
  }
  if (auto* close = m_closeBtn.get()) close->onClick.AddListener([this] { OnClickCloseBtn(); });
  // Assigns the row's single callback, replacing an earlier one, and skips rows the panel was
  // built without.
  auto wire = [](const engine::Ref<SettingsRadialElement>& row, std::function<void()> action) {
    if (auto* element = row.get()) element->onClick = std::move(action);
  };
  wire(m_vibrationElement, [this] { OnClickVibration(); });
  wire(m_joystickVisibilityElement, [this] { OnClickVisibilityJoystick(); });
  wire(m_joystickTypeElement, [this] { OnClickJoystickType(); });
  wire(m_stackingElement, [this] { OnClickStacking(); });
  wire(m_notificationElement, [this] { OnClickNotifications(); });
  wire(m_fpsCounterElement, [this] { OnClickFPSCounter(); });
  wire(m_reducedMotionElement, [this] { OnClickReducedMotion(); });
  wire(m_colorBlindLineElement, [this] { OnClickColorBlindLine(); });
  if (auto* privacy = m_privacyBtn.get()) privacy->onClick.AddListener([this] { OnPrivacySettingsButtonClicked(); });
  if (auto* terms = m_termsOfServiceBtn.get()) terms->onClick.AddListener([this] { OnTOSSettingsButtonClicked(); });
  if (auto* restore = m_restorePurchase.get()) {
    restore->onClick.AddListener([this] { OnRestorePurchase(); });
    // Shown only where a store can restore purchases.
    restore->node().SetActive(PurchasingManager::havePurchasingAgent());
  }
}

// Brings the rows in line with values that may have changed while the panel was closed. The
// quality row is left out because it refreshes itself in OnEnable.
void SettingsPanel::Init() {
  GameDatas& datas = Datas();
  if (auto* row = m_vibrationElement.get()) row->SetRadialValue(datas.isVibrationActive(), false);
  if (auto* row = m_stackingElement.get()) row->SetRadialValue(datas.isStackingVisible(), false);
  if (auto* row = m_notificationElement.get()) row->SetRadialValue(datas.enableNotifications(), false);
  if (auto* row = m_fpsCounterElement.get()) row->SetRadialValue(datas.isFPSCounterVisible(), false);
  if (auto* row = m_reducedMotionElement.get()) row->SetRadialValue(datas.reducedMotion(), false);
  if (auto* row = m_colorBlindLineElement.get()) row->SetRadialValue(datas.colorBlindSafeTargetLine(), false);
  if (auto* slider = m_musicSlider.get()) slider->UpdateSliderValue();
  if (auto* slider = m_sfxSlider.get()) slider->UpdateSliderValue();
}

engine::Routine SettingsPanel::ShowPanelCR(float delay, bool instant) {
  // Runs before the base routine, and so before the delay handed to it, so the rows already head
  // for the right state when the panel comes up.
  Init();
  PlayUISound(SoundKeys::UI::SwooshOpen);
  co_await AUIPanel::ShowPanelCR(delay, instant);
}

engine::Routine SettingsPanel::HidePanelCR(float delay, bool instant) {
  PlayUISound(SoundKeys::UI::SwooshClose);
  co_await AUIPanel::HidePanelCR(delay, instant);
}

void SettingsPanel::OnClickCloseBtn() {
  // Closing goes through the manager's Back instead of hiding the panel directly; without a
  // manager the tap does nothing.
  if (AUIManager* manager = UIManager()) manager->Back();
}

void SettingsPanel::OnClickVibration() {
  GameDatas& datas = Datas();
  datas.SetIsVibrationActive(!datas.isVibrationActive());
  // Feedback is told separately, so the new choice also reaches the haptics. The row is then drawn
  // from the stored value, as in the other switch handlers.
  Feedback::SetHapticsActive(datas.isVibrationActive());
  Keep();
  if (auto* row = m_vibrationElement.get()) row->SetRadialValue(datas.isVibrationActive(), false);
}

void SettingsPanel::OnClickStacking() {
  GameDatas& datas = Datas();
  datas.SetIsStackingVisible(!datas.isStackingVisible());
  Keep();
  if (auto* row = m_stackingElement.get()) row->SetRadialValue(datas.isStackingVisible(), false);
}

void SettingsPanel::OnClickNotifications() {
  GameDatas& datas = Datas();
  // The player data tells the reminders manager, which cancels or schedules the reminders.
  datas.SetEnableNotifications(!datas.enableNotifications());
  Keep();
  if (auto* row = m_notificationElement.get()) row->SetRadialValue(datas.enableNotifications(), false);
}

void SettingsPanel::OnClickFPSCounter() {
  GameDatas& datas = Datas();
  datas.SetIsFPSCounterVisible(!datas.isFPSCounterVisible());
  Keep();
  if (auto* row = m_fpsCounterElement.get()) row->SetRadialValue(datas.isFPSCounterVisible(), false);
}

// Both accessibility settings are written to the preferences by the player data at once.
void SettingsPanel::OnClickReducedMotion() {
  GameDatas& datas = Datas();
  datas.SetReducedMotion(!datas.reducedMotion());
  if (auto* row = m_reducedMotionElement.get()) row->SetRadialValue(datas.reducedMotion(), false);
}

void SettingsPanel::OnClickColorBlindLine() {
  GameDatas& datas = Datas();
  datas.SetColorBlindSafeTargetLine(!datas.colorBlindSafeTargetLine());
  if (auto* row = m_colorBlindLineElement.get()) row->SetRadialValue(datas.colorBlindSafeTargetLine(), false);
}

// True means only that the store was asked; the outcome arrives later through the callback, which
// opens the result popup.
bool RestorePurchasesThenShow(AUIManager* manager) {
  if (!PurchasingManager::havePurchasingAgent()) return false;
  // The answer may come after the manager is gone, so a Ref is captured and OpenRestoreResult must
  // accept a null manager.
  engine::Ref<AUIManager> ref(manager);
  PurchasingManager::RestorePurchases([ref](bool restored) { OpenRestoreResult(ref.get(), restored); });
  return true;
}

void SettingsPanel::OnRestorePurchase() { RestorePurchasesThenShow(UIManager()); }

void SettingsPanel::OnPrivacySettingsButtonClicked() { (void)engine::Browser::OpenLink(m_privacyURL); }
void SettingsPanel::OnTOSSettingsButtonClicked() { (void)engine::Browser::OpenLink(m_TermOfServiceURL); }

void SettingsPanel::RemapReferences(const engine::CloneMap& map) {
  AUIPanel::RemapReferences(map);
  map.Remap(m_closeBtn);
  // A row held both here and in a named field is two separate references, and each has to be
  // remapped.
  for (auto& element : m_elementArray) map.Remap(element);
  map.Remap(m_vibrationElement);
  map.Remap(m_joystickVisibilityElement);
  map.Remap(m_joystickTypeElement);
  map.Remap(m_stackingElement);
  map.Remap(m_notificationElement);
  map.Remap(m_fpsCounterElement);
  map.Remap(m_reducedMotionElement);
  map.Remap(m_colorBlindLineElement);
  map.Remap(m_qualityChooseElement);
  map.Remap(m_musicSlider);
  map.Remap(m_sfxSlider);
  map.Remap(m_privacyBtn);
  map.Remap(m_termsOfServiceBtn);
  map.Remap(m_restorePurchase);
  map.Remap(m_reloadLevelBtn);
  map.Remap(m_versionText);
}

}  // namespace Tolvek
