// The settings screens on a real sound manager (the null audio device, the mixer the sound
// settings write their decibels into) and a reminders manager whose device layer records what it
// is asked: the settings panel and the gift popup built by their own builders under a main-scene UI
// manager with a frame-rate text, a probe menu the settings open over, and the compact gear
// column. Rows are found and clicked by their node names.
#pragma once

#include "audio/haptic_player.h"
#include "audio/sound_library.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_mixer.h"
#include "platform/canvas/ui_builder.h"
#include "platform/device/data_folder.h"
#include "services/notifications/local_notification_manager.h"
#include "ui/framework/ui_look.h"
#include "ui/screens/item_unlock_popup.h"
#include "ui/screens/main_scene_ui_manager.h"
#include "ui/screens/settings_builder.h"
#include "ui/screens/settings_panel.h"
#include "ui/screens/settings_ui.h"
#include "support/scratch_preferences.h"
#include "ui/support/ui_env.h"

#include <string>
#include <vector>

namespace settingstest {

using namespace Tolvek;

class MenuProbe final : public engine::ComponentBase<MenuProbe, AUIPanel> {};

// The device side of the reminders: remembers what is scheduled, forgets what is cancelled.
class RecordingReminders final : public ALocalNotificationSystem {
 public:
  explicit RecordingReminders(std::vector<std::string>* cancelled) : m_cancelled(cancelled) {}
  void ScheduleNotification(const LocalNotification& notification) override {
    ALocalNotificationSystem::ScheduleNotification(notification);
    LocalNotificationManager::datas()->localNotifications()[notification.ID] = ++m_nextId;
  }
  void CancelNotification(const std::string& ID) override {
    m_cancelled->push_back(ID);
    ALocalNotificationSystem::CancelNotification(ID);
  }

 private:
  std::vector<std::string>* m_cancelled;
  int32_t m_nextId = 0;
};

class SettingsFixture {
 public:
  SettingsFixture() {
    engine::DataFolder::SetPath(folder.path());
    audio.AttachTo(env.driver->runtime());
    SoundKeys::Clear();
    engine::Node* soundNode = env.driver->runtime().persistentScene().CreateNode("SoundManager");
    soundNode->SetActive(false);
    sound = soundNode->AddComponent<SoundManager>();
    sound->soundLibrary = std::make_shared<SoundLibrairyInfo>();
    sound->settingsInfo = SoundManagerSettingsInfo::ForEngine(audio);
    soundNode->SetActive(true);

    root = engine::ui::CreateCanvasNode(env.scene(), "UI");
    root->SetActive(false);
    manager = root->AddComponent<MainSceneUIManager>();
    engine::Node* panels = engine::ui::CreateStretchedNode(*root, "Panels");
    engine::Node* menuNode = engine::ui::CreateStretchedNode(*panels, "Menu");
    menuNode->SetActive(false);
    menu = menuNode->AddComponent<MenuProbe>();
    panel = CreateSettingsPanel(*panels, {.privacy = "https://example.com/p", .termsOfService = "https://example.com/t"});
    quick = CreateSettingsUI(*root, {1.0f, 1.0f}, {-90.0f, -440.0f});
    engine::Node* popups = engine::ui::CreateStretchedNode(*root, "Popups");
    gift = CreateItemUnlockPopup(*popups);
    engine::Node* fps = engine::ui::CreateUiNode(*root, "FrameRate", {0, 0}, {0, 0}, {120, 40}, {220, 60});
    fpsText = look::Label(*fps, "", 36.0f);
    fps->SetActive(false);
    manager->m_fpsCounterTMP = fpsText;
    manager->AddPanel(menu);
    manager->AddPanel(panel);
    manager->AddPopup(gift);
  }
  ~SettingsFixture() {
    LocalNotificationManager::ResetRunState();
    SoundKeys::Clear();
    engine::DataFolder::Reset();
  }

  // Wakes the interface on the menu, as the scene does.
  void Wake() {
    root->SetActive(true);
    quick->Init(manager);
    manager->OpenPanel<MenuProbe>(0.0f, true);
    env.Frames(2);
  }
  // The menu's settings button: not additive, pushing history.
  void OpenSettings() {
    Wake();
    manager->OpenPanel<SettingsPanel>(0.0f, false, true, false);
    env.Seconds(0.6f);
  }

  // The reminders manager running on the recording layer, with the three reminders scheduled.
  void StartReminders() {
    env.config.application.enableNofications = true;
    LocalNotificationServices services;
    services.config = &env.config;
    services.datas = &env.datas;
    services.createSystem = [this]() -> std::unique_ptr<ALocalNotificationSystem> {
      return std::make_unique<RecordingReminders>(&cancelled);
    };
    LocalNotificationManager::Connect(std::move(services));
    env.scene().CreateNode("Reminders")->AddComponent<LocalNotificationManager>();
    env.Frames(1);
    GameConfig::ResetClassWideState();
    LocalNotificationManager::Init();
    env.Frames(3);
  }

  engine::Node* Find(const std::string& name) { return env.scene().FindNode(name); }
  template <class T>
  T* Get(const std::string& name) {
    engine::Node* node = Find(name);
    return node ? node->GetComponent<T>() : nullptr;
  }
  // Whether the circle button's red slash (its off look) shows.
  bool Slashed(const std::string& circleButton) {
    engine::Node* button = Find(circleButton);
    engine::Node* mark = button ? button->FindChild("OffMark") : nullptr;
    EXPECT_NE(mark, nullptr) << circleButton << " has no OffMark";
    return mark && mark->activeSelf();
  }
  // A click as the player makes it (the handlers, without the press effects), then a frame.
  void Click(const std::string& buttonName) {
    auto* button = Get<PushButton>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName;
    ASSERT_TRUE(button->node().activeInHierarchy()) << buttonName << " is hidden";
    button->InvokeOnClick();
    env.Frames(1);
  }
  // A finger that drags the slider to `value` and lifts.
  void Drag(SettingsSoundSliderElement& row, float value) {
    row.m_slider->SetValue(value);
    engine::ui::PointerEventData up;
    row.m_slider->OnPointerUp(up);
    env.Frames(1);
  }
  // The mixer's parameter in decibels.
  float MixerDecibels(const std::string& parameter) {
    float decibels = 1.0e9f;
    EXPECT_TRUE(sound->settingsInfo->TargetAudioMixer->GetFloat(parameter, decibels)) << parameter;
    return decibels;
  }

  testsupport::TempFolder folder;
  testsupport::ScratchPreferences preferences;
  uitest::UIEnv env;
  engine::AudioEngine audio{{.device = engine::AudioEngineSettings::Device::Null, .sampleRate = 48000}};
  SoundManager* sound = nullptr;
  engine::Node* root = nullptr;
  MainSceneUIManager* manager = nullptr;
  MenuProbe* menu = nullptr;
  SettingsPanel* panel = nullptr;
  SettingsUI* quick = nullptr;
  ItemUnlockPopup* gift = nullptr;
  engine::ui::Text* fpsText = nullptr;
  std::vector<std::string> cancelled;
};

}  // namespace settingstest
