// The settings panel's rows, each by its node name: what it stores and what it does to the device
// (the mixer's decibels, the haptics switch, the reminders, the frame-rate counter, the shadows).
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace settingstest {
namespace {

// GoogleTest builds a fresh object for each test, so whatever a test changes through the fixture's
// members starts anew in the next one. Static state such as HapticService lies outside the
// fixture, and a test that relies on it has to set it itself.
class SettingsPanelTest : public ::testing::Test, public SettingsFixture {};

// Compares channel by channel with a small tolerance, because an animated colour may end a
// rounding error away from its target. The checks are non-fatal, so one failure still reports the
// other channels.
void ExpectColor(const glm::vec4& actual, const glm::vec4& expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "channel " << i;
}

TEST_F(SettingsPanelTest, RowsAreNamedAfterTheirFieldsAndAlternateTheirBackgrounds) {
  OpenSettings();
  ASSERT_EQ(manager->currentPanel(), panel);
  struct Row {
    const char* name;
    SettingsElement* expected;
    bool tapToggles;  // switch and chooser rows: a tap anywhere on the row; sliders are dragged
  };
  // The order matters: the index of each entry is used below for the alternating backgrounds, so a
  // row inserted in the panel has to be inserted here at the same place.
  const Row rows[] = {
      {"vibrationElement", panel->m_vibrationElement.get(), true},
      {"notificationElement", panel->m_notificationElement.get(), true},
      {"musicSlider", panel->m_musicSlider.get(), false},
      {"sfxSlider", panel->m_sfxSlider.get(), false},
      {"qualityChooseElement", panel->m_qualityChooseElement.get(), true},
      {"fpsCounterElement", panel->m_fpsCounterElement.get(), true},
      {"reducedMotionElement", panel->m_reducedMotionElement.get(), true},
      {"colorBlindLineElement", panel->m_colorBlindLineElement.get(), true},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    engine::Node* node = Find(rows[i].name);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetComponent<SettingsElement>(), rows[i].expected);
    if (rows[i].tapToggles) {
      EXPECT_NE(node->GetComponent<PushButton>(), nullptr) << "a tap on the row reaches it";
      // The row's tap area is its own, transparent: the switch or the chooser keeps its size.
      engine::Node* hitbox = node->child(node->childCount() - 1);
      // The hitbox is picked as the last child of the row, so a child added after it would make
      // this fail.
      EXPECT_EQ(hitbox->name(), "Hitbox");
      EXPECT_EQ(hitbox->GetComponent<engine::ui::Image>()->color().a, 0.0f);
      const float rowWidth = node->GetComponent<engine::ui::RectTransform>()->rect().width;
      // FindChild gives null for a part the row does not have, so the width is compared just for
      // the control that is found.
      for (const char* part : {"Switch", "Chooser"}) {
        if (engine::Node* control = node->FindChild(part)) {
          EXPECT_LT(control->GetComponent<engine::ui::RectTransform>()->rect().width, rowWidth * 0.5f) << part;
        }
      }
    } else {
      EXPECT_NE(node->GetComponentInChildren<ClickSoundSlider>(), nullptr);
    }
    // Rows at even positions show their background image: vibration (0) has it, notifications (1)
    // does not, music (2) has it again.
    EXPECT_EQ(rows[i].expected->m_backColorImg->node().activeSelf(), i % 2 == 0) << "every second row is plain";
  }
  for (const char* button : {"closeBtn", "privacyBtn", "termsOfServiceBtn", "musicMuteBtn", "sfxMuteBtn"}) {
    EXPECT_NE(Get<PushButton>(button), nullptr) << button;
  }
  EXPECT_FALSE(panel->m_versionText->text().empty()) << "the version line";
}

TEST_F(SettingsPanelTest, SwitchRowsShowTheStoredValueWhenOpened) {
  // The values are stored before the panel opens and differ from one another, so a row that
  // ignored the stored value and showed a fixed state would be caught.
  env.datas.SetIsVibrationActive(false);
  env.datas.SetEnableNotifications(true);
  env.datas.SetIsFPSCounterVisible(true);
  OpenSettings();
  struct Row {
    const char* name;
    bool on;
  };
  for (const Row& row : {Row{"vibrationElement", false}, Row{"notificationElement", true}, Row{"fpsCounterElement", true}}) {
    SCOPED_TRACE(row.name);
    auto* element = Get<SettingsRadialElement>(row.name);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->isOn(), row.on);
    EXPECT_EQ(element->m_stateText->text(), row.on ? "ON" : "OFF");
    // The pair holds both resting places of the dot: x is the position for off, y the position for
    // on.
    EXPECT_NEAR(element->m_dot->anchoredPosition().x, row.on ? element->dotXLocalPoses.y : element->dotXLocalPoses.x, 0.01f)
        << "the dot has slid over";
    ExpectColor(element->m_background->color(), row.on ? SettingsColors::GREEN : SettingsColors::BACKDARKBLUE);
  }
}

TEST_F(SettingsPanelTest, VibrationSwitchesTheHapticsAndIsKeptAtOnce) {
  OpenSettings();
  ASSERT_TRUE(env.datas.isVibrationActive());
  // This state is static, so it is switched on by hand. Otherwise the false read after the click
  // could be left over from elsewhere and prove nothing.
  HapticService::SetHapticsActive(true);
  // A baseline rather than a fixed number: the test asks that the click saves at least once,
  // however many saves came before.
  const int saves = env.recorded.saves;

  Click("vibrationElement");
  EXPECT_FALSE(env.datas.isVibrationActive());
  EXPECT_FALSE(HapticService::hapticsActive()) << "the device stops vibrating";
  EXPECT_GT(env.recorded.saves, saves) << "kept at once";
  // The stored value and the device are checked right after the click, while the row's own state
  // is read after the switch has had time to settle.
  env.Seconds(0.3f);
  EXPECT_FALSE(panel->m_vibrationElement->isOn());

  Click("vibrationElement");
  EXPECT_TRUE(env.datas.isVibrationActive());
  EXPECT_TRUE(HapticService::hapticsActive());
}

TEST_F(SettingsPanelTest, NotificationsOffCancelsEveryScheduledReminderAtOnce) {
  StartReminders();
  ASSERT_EQ(env.datas.localNotifications().Count(), 3u) << "the start scheduled the three reminders";
  // Emptied so that the list compared below holds just what is cancelled from here on, not
  // anything recorded while the reminders were started.
  cancelled.clear();
  OpenSettings();

  Click("notificationElement");
  EXPECT_FALSE(env.datas.enableNotifications());
  // Sorting makes the comparison independent of the order of cancelling; the expected names are
  // therefore written in alphabetical order.
  std::sort(cancelled.begin(), cancelled.end());
  EXPECT_EQ(cancelled, (std::vector<std::string>{"D2Notif", "D4Notif", "H4Notif"}));
  EXPECT_EQ(env.datas.localNotifications().Count(), 0u);
  env.Seconds(0.3f);
  EXPECT_FALSE(panel->m_notificationElement->isOn());

  cancelled.clear();
  Click("notificationElement");
  EXPECT_TRUE(env.datas.enableNotifications());
  EXPECT_TRUE(cancelled.empty());
}

TEST_F(SettingsPanelTest, AccessibilityRowsAreWrittenToThePreferencesAtOnce) {
  struct Row {
    const char* name;
    const char* key;
    // A pointer to a const getter lets one loop check both settings; it is called on the data
    // object as (env.datas.*row.read)().
    bool (GameDatas::*read)() const;
  };
  const Row rows[] = {
      {"reducedMotionElement", PlayerPrefKey::ReducedMotion, &GameDatas::reducedMotion},
      {"colorBlindLineElement", PlayerPrefKey::ColorBlindSafeTargetLine, &GameDatas::colorBlindSafeTargetLine},
  };
  OpenSettings();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_FALSE((env.datas.*row.read)()) << "off by default";
    EXPECT_FALSE(Get<SettingsRadialElement>(row.name)->isOn());
    Click(row.name);
    EXPECT_TRUE((env.datas.*row.read)());
    EXPECT_EQ(preferences.StoredInt(row.key), 1) << "on disk before anything else is saved";
    env.Seconds(0.3f);
    EXPECT_TRUE(Get<SettingsRadialElement>(row.name)->isOn());
  }
  // Shown as stored the next time the panel opens.
  Click("closeBtn");
  // Lets the closing finish before the panel is opened again, so that the rows are read after a
  // real second opening.
  env.Seconds(0.6f);
  manager->OpenPanel<SettingsPanel>(0.0f, false, true, false);
  env.Seconds(0.6f);
  for (const Row& row : rows) EXPECT_TRUE(Get<SettingsRadialElement>(row.name)->isOn()) << row.name;
  Click("reducedMotionElement");
  EXPECT_EQ(preferences.StoredInt(PlayerPrefKey::ReducedMotion), 0);
}

TEST_F(SettingsPanelTest, TheFrameRateCounterFollowsItsRow) {
  OpenSettings();
  ASSERT_FALSE(fpsText->node().activeSelf());
  Click("fpsCounterElement");
  EXPECT_TRUE(env.datas.isFPSCounterVisible());
  EXPECT_TRUE(manager->fpsCounterRunning());
  // Gives the running counter time to write its text, which is searched for the unit below.
  env.Seconds(1.2f);
  // Being active in the hierarchy also needs every parent to be active, which is stricter than the
  // node's own flag used for the hidden state.
  EXPECT_TRUE(fpsText->node().activeInHierarchy());
  EXPECT_NE(fpsText->text().find(" fps"), std::string::npos) << fpsText->text();

  Click("fpsCounterElement");
  EXPECT_FALSE(env.datas.isFPSCounterVisible());
  EXPECT_FALSE(manager->fpsCounterRunning());
  EXPECT_FALSE(fpsText->node().activeSelf());
}

TEST_F(SettingsPanelTest, TheQualityChooserStoresTheShadowsAndWrapsBothWays) {
  env.datas.SetEnableShadow(true);
  OpenSettings();
  auto* quality = Get<SettingsQualityChooseElement>("qualityChooseElement");
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(quality->m_valueText->text(), "MID") << "shadows on reads MID";
  int shadowEvents = 0;
  // The lambda writes to shadowEvents by reference, so the counter is declared first and outlives
  // the subscription object.
  auto subscription = GameDatas::onShadowSettingUpdated.Subscribe([&] { ++shadowEvents; });

  struct Step {
    const char* button;
    const char* shown;
    bool shadows;
  };
  // Each step starts from the result of the one before: MID, LOW, MID, LOW, MID, LOW. Reordering
  // or removing one changes what the following ones should show.
  const Step steps[] = {
      {"qualityRightBtn", "LOW", false},       // MID + 1 wraps to LOW
      {"qualityRightBtn", "MID", true},
      {"qualityLeftBtn", "LOW", false},
      {"qualityLeftBtn", "MID", true},         // LOW - 1 wraps to MID
      {"qualityChooseElement", "LOW", false},  // a tap on the row steps right
  };
  // Counted beside the events so that each click must raise exactly one: a missing event or a
  // doubled one breaks the equality at that step.
  int clicks = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.button) + " -> " + step.shown);
    Click(step.button);
    ++clicks;
    EXPECT_EQ(quality->m_valueText->text(), step.shown);
    EXPECT_EQ(env.datas.enableShadow(), step.shadows);
    EXPECT_EQ(shadowEvents, clicks) << "the renderer is told";
  }
  // Read before any further time passes, since the flash fades: 0.6 seconds later the background
  // has to be back to its resting colour.
  EXPECT_GT(quality->m_background->color().g, 0.7f) << "the row flashes green";
  env.Seconds(0.6f);
  ExpectColor(quality->m_background->color(), SettingsColors::BACKDARKBLUE);
}

// Ties the names of a row and its mute button to the track in the sound settings and to the mixer
// parameter that the same track drives.
struct SliderCase {
  const char* row;
  const char* mute;
  SoundManagerTracks track;
  const char* parameter;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside SliderCase.
// Failures then print the row's name instead of raw bytes.
void PrintTo(const SliderCase& c, std::ostream* out) { *out << c.row; }

class VolumeRowTest : public SettingsPanelTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(VolumeRowTest, TheSliderSetsTheMixerInDecibelsAndZeroIsSilence) {
  const SliderCase& c = GetParam();
  OpenSettings();
  auto* row = Get<SettingsSoundSliderElement>(c.row);
  ASSERT_NE(row, nullptr);
  EXPECT_FLOAT_EQ(row->m_slider->value(), 1.0f) << "full volume at first";
  EXPECT_FALSE(row->showsMuted());

  Drag(*row, 0.25f);
  // A linear volume v becomes 20 * log10(v) decibels, so 0.25 gives about -12.04.
  EXPECT_NEAR(MixerDecibels(c.parameter), 20.0f * std::log10(0.25f), 0.01f);
  EXPECT_NEAR(sound->settingsInfo->Settings.Volume(c.track), 0.25f, 1e-5f);
  EXPECT_EQ(row->m_percentText->text(), "25%");
  EXPECT_TRUE(std::filesystem::exists(sound->settingsInfo->SaveFilePath())) << "kept at once";

  // Setting the value moves the slider without a release, so the icon must not change yet. The
  // Drag to the same zero that follows is what brings the muted look.
  row->m_slider->SetValue(0.0f);
  EXPECT_FALSE(row->showsMuted()) << "the icon changes when the finger is lifted";
  Drag(*row, 0.0f);
  // The logarithm of zero is not finite, so silence needs a floor: -80 decibels, which is a linear
  // 0.0001. The stored volume is likewise held at MinimalVolume instead of zero.
  EXPECT_NEAR(MixerDecibels(c.parameter), -80.0f, 0.01f);
  EXPECT_FLOAT_EQ(sound->settingsInfo->Settings.Volume(c.track), SoundManagerSettings::MinimalVolume);
  EXPECT_TRUE(row->showsMuted());
  EXPECT_TRUE(row->m_mutedMark->activeSelf());
}

TEST_P(VolumeRowTest, MuteRemembersTheLevelAndUnmuteBringsItBack) {
  const SliderCase& c = GetParam();
  OpenSettings();
  auto* row = Get<SettingsSoundSliderElement>(c.row);
  ASSERT_NE(row, nullptr);
  Drag(*row, 0.5f);

  Click(c.mute);
  EXPECT_LE(MixerDecibels(c.parameter), -79.9f) << "muted";
  EXPECT_FALSE(sound->settingsInfo->Settings.On(c.track));
  // Compared with the row's own threshold and not with zero, because a level read back from the
  // mixer's floor can be slightly above zero.
  EXPECT_LT(row->m_slider->value(), row->m_muteValue) << "the slider reads the mixer";
  EXPECT_TRUE(row->showsMuted());

  Click(c.mute);
  // Half volume is about -6.02 decibels; unmuting has to restore that level, not full volume.
  EXPECT_NEAR(MixerDecibels(c.parameter), 20.0f * std::log10(0.5f), 0.01f) << "the level from before";
  EXPECT_TRUE(sound->settingsInfo->Settings.On(c.track));
  EXPECT_NEAR(row->m_slider->value(), 0.5f, 1e-3f);
  EXPECT_FALSE(row->showsMuted());
}

// Both parameterised tests run once for each case, which makes four tests; a further track needs
// just another SliderCase here.
INSTANTIATE_TEST_SUITE_P(Tracks, VolumeRowTest,
                         ::testing::Values(SliderCase{"musicSlider", "musicMuteBtn", SoundManagerTracks::Music, "MusicVolume"},
                                           SliderCase{"sfxSlider", "sfxMuteBtn", SoundManagerTracks::Sfx, "SfxVolume"}));

TEST_F(SettingsPanelTest, TheSlidersReadTheMixerEachTimeThePanelOpens) {
  // Changed through the sound manager before the panel is opened, so the sliders can get these
  // values only by reading the sound state and not from an earlier drag.
  sound->SetVolumeTrack(SoundManagerTracks::Music, 0.3f);
  sound->MuteTrack(SoundManagerTracks::Sfx);
  OpenSettings();
  EXPECT_NEAR(panel->m_musicSlider->m_slider->value(), 0.3f, 1e-3f);
  EXPECT_FALSE(panel->m_musicSlider->showsMuted());
  EXPECT_TRUE(panel->m_sfxSlider->showsMuted());
  EXPECT_EQ(panel->m_sfxSlider->m_percentText->text(), "0%");
}

TEST_F(SettingsPanelTest, CloseGoesBackToTheMenu) {
  OpenSettings();
  Click("closeBtn");
  // Waits for the closing to end, because the panel's node is expected to be inactive afterwards.
  env.Seconds(0.6f);
  EXPECT_EQ(manager->currentPanel(), menu);
  EXPECT_FALSE(panel->node().activeSelf());
}

}  // namespace
}  // namespace settingstest
