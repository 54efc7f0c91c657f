// The compact settings: a gear button that unfolds a column of circular buttons (vibration,
// sound, music, notifications, restore) under a mask, and the lone vibration toggle for screens
// that offer only that. Like the panel, they store every choice at once and keep no state.
#pragma once

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/tween/tween.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/push_button.h"

#include <vector>

namespace Tolvek {

class AUIManager;

// One circular button of the column with its on and off pictures.
struct SettingsCircleButton {
  engine::Ref<PushButton> button;
  engine::Ref<engine::ui::Image> image;
  engine::ui::Sprite onSprite;
  engine::ui::Sprite offSprite;
  engine::Ref<engine::Node> offMark;  // optional slash shown while off
  void Show(bool on) const;
};

class SettingsUI : public engine::ComponentBase<SettingsUI> {
 public:
  engine::Ref<PushButton> m_gearBtn;
  std::vector<engine::Ref<engine::ui::CanvasGroup>> m_canvasGroups;  // the column's buttons
  engine::Ref<engine::Node> m_gearIcon;
  engine::Ref<engine::ui::RectTransform> m_mask;
  float m_layoutItemSizeY = 120.0f;
  float m_baseMaskSizeDeltaX = 120.0f;
  float m_shownMaskSizeDeltaY = 960.0f;
  float m_hiddenMaskSizeDeltaY = 120.0f;
  SettingsCircleButton m_joystick;
  SettingsCircleButton m_music;
  SettingsCircleButton m_sound;
  SettingsCircleButton m_vibration;
  SettingsCircleButton m_notifications;
  engine::Ref<PushButton> m_restoreBtn;
  engine::Ref<PushButton> m_privacyBtn;
  engine::Ref<engine::ui::Text> m_versionText;

  void Init(AUIManager* uiManager);
  bool ButtonsShown() const { return m_buttonsShown; }
  void SetButtonsShown(bool shown);
  void RefreshIcons();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override;

 private:
  void OnGear();
  engine::Ref<AUIManager> m_UIManager;
  glm::vec3 m_gearStartRotation{0.0f};
  float m_gearTurn = 0.0f;  // degrees turned so far
  bool m_buttonsShown = false;
  bool m_initialised = false;
  struct Running {
    engine::Tween mask;
    engine::Tween gear;
    std::vector<engine::Tween> fades;
  };
  engine::ui::Transient<Running> m_running;
};

class VibrateButton : public engine::ComponentBase<VibrateButton> {
 public:
  engine::Ref<PushButton> m_button;
  engine::Ref<engine::ui::Image> m_image;
  engine::ui::Sprite m_vibrationSprite;
  engine::ui::Sprite m_noVibrationSprite;
  engine::Ref<engine::Node> m_offMark;

  void ShowState();
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void Start() override { ShowState(); }
};

}  // namespace Tolvek
