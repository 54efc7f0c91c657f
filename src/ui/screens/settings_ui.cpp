/*
 * Drives a gear button that folds a column of round toggles in and out, and a separate button that
 * toggles vibration alone. Init has to run first: it puts the mask and the groups in their closed
 * state and wires the clicks. A gear click goes through SetButtonsShown, which animates mask
 * height, gear angle and group alpha together, and redraws the icons if the column is opening. A
 * toggle click changes the game data or an audio track and then redraws from that same source, so
 * the pictures cannot drift from the settings.
 */
#include "ui/screens/settings_ui.h"

#include "audio/feedback.h"
#include "data/game_datas.h"
#include "platform/scene/node.h"
#include "ui/framework/ui_look.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/settings_panel.h"

namespace Tolvek {

void SettingsCircleButton::Show(bool on) const {
  // Picture and mark are tested separately, so a button without a slash still swaps its sprite.
  if (auto* picture = image.get()) picture->SetSprite(on ? onSprite : offSprite);
  if (auto* mark = offMark.get()) mark->SetActive(!on);
}

void SettingsUI::Init(AUIManager* uiManager) {
  m_UIManager = uiManager;
  if (auto* mask = m_mask.get()) mask->SetSizeDelta({m_baseMaskSizeDeltaX, m_hiddenMaskSizeDeltaY});
  if (auto* gear = m_gearIcon.get()) m_gearStartRotation = gear->localEulerAngles();
  for (auto& group : m_canvasGroups) {
    if (group) group->SetAlpha(0.0f);
  }
  // A second call stops here. Wiring the clicks again would flip each setting twice per click,
  // which leaves it unchanged.
  if (m_initialised) return;  // wired once
  m_initialised = true;
  if (auto* gear = m_gearBtn.get()) gear->onClick.AddListener([this] { OnGear(); });
  if (auto* vibration = m_vibration.button.get()) {
    vibration->onClick.AddListener([this] {
      GameDatas& datas = UIServices::Datas();
      datas.SetIsVibrationActive(!datas.isVibrationActive());
      // Haptics take their state from the data, so the flip has to come first.
      Feedback::SetHapticsActive(datas.isVibrationActive());
      UIServices::RequestSave();
      RefreshIcons();
    });
  }
  auto toggleTrack = [this](SoundManagerTracks track) {
    if (Feedback::TrackOn(track)) {
      Feedback::MuteTrack(track);
    } else {
      Feedback::UnmuteTrack(track);
    }
    RefreshIcons();
  };
  // Each listener keeps its own copy of toggleTrack, because the local one is gone once Init
  // returns.
  if (auto* music = m_music.button.get()) music->onClick.AddListener([toggleTrack] { toggleTrack(SoundManagerTracks::Music); });
  if (auto* sound = m_sound.button.get()) sound->onClick.AddListener([toggleTrack] { toggleTrack(SoundManagerTracks::Sfx); });
  if (auto* notifications = m_notifications.button.get()) {
    notifications->onClick.AddListener([this] {
      GameDatas& datas = UIServices::Datas();
      datas.SetEnableNotifications(!datas.enableNotifications());
      UIServices::RequestSave();
      RefreshIcons();
    });
  }
  if (auto* restore = m_restoreBtn.get()) {
    // The manager is read at click time, so a later Init with another manager takes effect without
    // new wiring.
    restore->onClick.AddListener([this] { RestorePurchasesThenShow(m_UIManager.get()); });
    // The restore button is hidden: the column loses its room.
    restore->node().SetActive(false);
    // With the defaults, 960 becomes 840. This must happen once only; another pass would take off
    // a further 120.
    m_shownMaskSizeDeltaY -= m_layoutItemSizeY;
  }
}

void SettingsUI::SetButtonsShown(bool shown) {
  // Ignoring a repeated state also keeps m_gearTurn alternating between -180 and 0.
  if (shown == m_buttonsShown) return;
  m_buttonsShown = shown;
  Running& running = m_running.value;
  running.mask.Kill();
  if (auto* mask = m_mask.get()) {
    // The tween can outlive the mask, so both lambdas hold a reference and test it on every use.
    engine::Ref<engine::ui::RectTransform> ref(mask);
    running.mask = engine::tween::To([ref] { return ref ? ref->sizeDelta().y : 0.0f; },
                                     [ref](float height) {
                                       if (ref) ref->SetSizeDelta({ref->sizeDelta().x, height});
                                     },
                                     shown ? m_shownMaskSizeDeltaY : m_hiddenMaskSizeDeltaY, 0.5f)
                       .SetTarget(this);
  }
  running.gear.Kill();
  if (engine::Node* gear = m_gearIcon.get()) {
    // The target comes from the accumulated turn and not from the current angle, so a click in
    // mid-turn still ends exactly at the start rotation or half a turn from it.
    m_gearTurn += shown ? -180.0f : 180.0f;
    const glm::vec3 euler = m_gearStartRotation + glm::vec3(0.0f, 0.0f, m_gearTurn);
    engine::Ref<engine::Node> ref(gear);
    const float from = gear->localEulerAngles().z;
    const float to = euler.z;
    // The tween reads its progress from this shared value instead of asking the node, so the form
    // in which the node reports its angles cannot disturb a running turn.
    auto angle = std::make_shared<float>(from);
    running.gear = engine::tween::To([angle] { return *angle; },
                                     [ref, angle, euler](float z) {
                                       *angle = z;
                                       if (ref) ref->SetLocalEulerAngles({euler.x, euler.y, z});
                                     },
                                     to, 0.5f)
                       .SetTarget(this);
    *angle = from;
  }
  // Old fades end before new ones start; otherwise two tweens could pull one group's alpha in
  // opposite directions.
  for (auto& fade : running.fades) fade.Kill();
  running.fades.clear();
  for (auto& group : m_canvasGroups) {
    if (group) running.fades.push_back(look::FadeGroup(*group, shown ? 1.0f : 0.0f, 0.5f, engine::Ease::OutQuart, this));
  }
}

void SettingsUI::OnGear() {
  SetButtonsShown(!m_buttonsShown);
  if (m_buttonsShown) RefreshIcons();
}

void SettingsUI::RefreshIcons() {
  const GameDatas& datas = UIServices::Datas();
  m_vibration.Show(datas.isVibrationActive());
  m_sound.Show(Feedback::TrackOn(SoundManagerTracks::Sfx));
  m_music.Show(Feedback::TrackOn(SoundManagerTracks::Music));
  m_notifications.Show(datas.enableNotifications());
}

void SettingsUI::OnDestroy() {
  Running& running = m_running.value;
  running.mask.Kill();
  running.gear.Kill();
  for (auto& fade : running.fades) fade.Kill();
}

void SettingsUI::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_gearBtn);
  for (auto& group : m_canvasGroups) map.Remap(group);
  map.Remap(m_gearIcon);
  map.Remap(m_mask);
  for (SettingsCircleButton* circle : {&m_joystick, &m_music, &m_sound, &m_vibration, &m_notifications}) {
    map.Remap(circle->button);
    map.Remap(circle->image);
    map.Remap(circle->offMark);
  }
  map.Remap(m_restoreBtn);
  map.Remap(m_privacyBtn);
  map.Remap(m_versionText);
  // The manager is dropped rather than remapped, so Init has to supply one again.
  m_UIManager = {};
}

// --- VibrateButton

void VibrateButton::Awake() {
  if (auto* button = m_button.get()) {
    button->onClick.AddListener([this] {
      GameDatas& datas = UIServices::Datas();
      datas.SetIsVibrationActive(!datas.isVibrationActive());
      Feedback::SetHapticsActive(datas.isVibrationActive());
      UIServices::RequestSave();
      // Played after the new state is applied, so the pulse is requested under the setting just
      // chosen.
      Feedback::PlayHapticDirect(HapticType::MediumImpact);
      ShowState();
    });
  }
}

void VibrateButton::ShowState() {
  // Reads the stored setting afresh, but only at Start and after this button's own click; a change
  // made elsewhere needs another call.
  const bool active = UIServices::Datas().isVibrationActive();
  if (auto* image = m_image.get()) image->SetSprite(active ? m_vibrationSprite : m_noVibrationSprite);
  if (auto* mark = m_offMark.get()) mark->SetActive(!active);
}

void VibrateButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_button);
  map.Remap(m_image);
  map.Remap(m_offMark);
}

}  // namespace Tolvek
