// Catalogue initialisation and lookups: dictionaries, hooks, themes, button colours, templates.
#include "config/button_color_preset.h"
#include "config/build_infos.h"
#include "config/game_assets.h"
#include "config/template_registry.h"

#include "build_version.h"
#include "platform/log/log.h"
#include "support/log_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tolvek {
namespace {

// Every call makes a separate asset, even for a repeated name, so the tests can compare pointers
// to tell which of two equally named currencies a lookup returned.
CurrencyAssetRef Currency(std::string name, glm::vec4 colour = {}) {
  return std::make_shared<const CurrencyAsset>(CurrencyAsset{.name = std::move(name), .currencyColor = colour});
}

TEST(GameAssetsInit, CurrencyDictionaryTakesMainThenSecondaryAndTheLaterAssetWins) {
  GameAssets assets;
  const auto mainGem = Currency("Gem", {1, 0, 0, 1});
  const auto secondaryGem = Currency("Gem", {0, 1, 0, 1});
  assets.mainCurrencyAssetList = {Currency("Coin"), mainGem};
  assets.secondaryCurrencyAssetList = {secondaryGem, Currency("Ticket")};
  // Planted straight into the dictionary, bypassing the lists, to show that initialisation drops
  // entries the lists do not contain.
  assets.currencyAssetDictionary["Stale"] = Currency("Stale");

  assets.Initialize();
  EXPECT_EQ(assets.currencyAssetDictionary.size(), 3u);  // emptied first: no "Stale"
  // The four list entries share three names. The secondary list is entered after the main one, so
  // its "Gem" overwrites the main "Gem" under the same key.
  EXPECT_EQ(assets.GetCurrencyAsset("Gem"), secondaryGem);
  EXPECT_NE(assets.GetCurrencyAsset("Coin"), nullptr);
  EXPECT_EQ(assets.GetCurrencyAsset("Stale"), nullptr);
  // A name that was never defined gives null, just as the removed one does.
  EXPECT_EQ(assets.GetCurrencyAsset("Diamond"), nullptr);
}

TEST(GameAssetsInit, AchievementDictionaryIsRebuiltAndPresetDictionaryOnlyAddedTo) {
  GameAssets assets;
  // Both entries have the same type and so compete for one key; the later one stays.
  assets.collectibleAchievementAssetList = {{.type = CollectibleType::MIAMI, .description = "first"},
                                            {.type = CollectibleType::MIAMI, .description = "second"}};
  auto blue = std::make_shared<const ButtonColorPreset>(ButtonColorPreset{.name = "Blue"});
  auto red = std::make_shared<const ButtonColorPreset>(ButtonColorPreset{.name = "Red"});
  assets.buttonColorPresets = {blue, red};
  assets.Initialize();
  EXPECT_EQ(assets.collectibleAchievementAssetDictionary.at(CollectibleType::MIAMI).description, "second");
  // The enum value finds the preset whose name matches its enumerator, so presets must be named
  // exactly like the enumerators.
  EXPECT_EQ(assets.GetButtonColorPreset(ColorPreset::Blue), blue);

  assets.collectibleAchievementAssetList.clear();
  // Red leaves the list but stays reachable after the second initialisation. Removing a preset
  // from the list therefore does not remove it from an already initialised catalogue.
  assets.buttonColorPresets = {blue};
  assets.Initialize();
  EXPECT_TRUE(assets.collectibleAchievementAssetDictionary.empty());
  EXPECT_EQ(assets.GetButtonColorPreset("Red"), red);  // the preset table is not emptied
}

TEST(GameAssetsInit, NamedHooksRunInListOrderAndUnknownNamesAreSkipped) {
  // Static so that the hooks can use it without a capture, and so that it outlives this test, as
  // the hooks are registered with the class and not with one catalogue.
  static std::vector<std::string> calls;
  // A static vector keeps its contents when the test is repeated in the same process.
  calls.clear();
  // A is registered before B but listed after it below, so the result shows that the list decides
  // the order. A also records the dictionary size, which is 1 only if "Coin" has already been
  // entered.
  GameAssets::InitializeHooks()
      .Add("TestHookA", [](GameAssets& a) { calls.push_back(std::to_string(a.currencyAssetDictionary.size()) + " for A"); })
      .Add("TestHookB", [](GameAssets&) { calls.push_back("B"); });
  GameAssets assets;
  assets.mainCurrencyAssetList = {Currency("Coin")};
  // The unknown name sits in the middle to show that skipping it does not stop the hooks after it.
  assets.initializeFunctions = {"TestHookB", "NoSuchHook", "TestHookA"};
  assets.Initialize();
  // Hooks run last, after the dictionaries are built.
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "1 for A"}));
}

TEST(GameAssetsTheme, RotationByProgress) {
  struct Row {
    const char* what;
    int32_t perTheme;
    int32_t themeCount;
    // The index is done / perTheme, wrapped by the number of themes. With two levels per theme and
    // three themes, 5 finished levels give 5 / 2 = 2, and 6 give 3, which wraps to 0. Zero levels
    // per theme has to be handled apart, as it would divide by zero.
    std::vector<int32_t> expectedForDone0To7;
  };
  const Row rows[] = {
      {"two levels per theme, three themes", 2, 3, {0, 0, 1, 1, 2, 2, 0, 0}},
      {"one level per theme (default)", 1, 3, {0, 1, 2, 0, 1, 2, 0, 1}},
      {"zero levels per theme: always the first", 0, 3, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"a single theme", 1, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    GameAssets assets;
    for (int i = 0; i < row.themeCount; ++i) assets.themes.push_back({.name = std::to_string(i)});
    // A selection of -1 asks for the rotation.
    const ThemeSettings settings{.selectedTheme = -1, .levelCountBeforeNewTheme = row.perTheme};
    for (int32_t done = 0; done < 8; ++done) {
      SCOPED_TRACE(done);
      const ThemeProfile* theme = assets.theme(settings, done);
      // Must stop the test on null, because the next line does pointer arithmetic on the result.
      ASSERT_NE(theme, nullptr);
      // The lookup returns a pointer into the themes vector, so subtracting its start gives the
      // index. Such a pointer is no longer valid once the vector reallocates.
      EXPECT_EQ(theme - assets.themes.data(), row.expectedForDone0To7[done]);
    }
  }
}

TEST(GameAssetsTheme, SelectedThemeWinsAndBadSelectionsFallBack) {
  GameAssets assets;
  assets.themes = {{.name = "A"}, {.name = "B"}, {.name = "C"}};
  // The rotation would give 5 % 3 = 2, theme "C", so "B" can only come from the selection.
  EXPECT_EQ(assets.theme({.selectedTheme = 1, .levelCountBeforeNewTheme = 1}, 5)->name, "B");
  // Outside the list: the rotation (5 % 3 = 2).
  EXPECT_EQ(assets.theme({.selectedTheme = 7, .levelCountBeforeNewTheme = 1}, 5)->name, "C");
  // Negative progress wraps to the end of the list. In C++ -1 % 3 is -1, which would point before
  // the first theme, whereas the expected index is 2.
  EXPECT_EQ(assets.theme({.selectedTheme = -1, .levelCountBeforeNewTheme = 1}, -1)->name, "C");
  // An empty catalogue gives null, so callers have to check the result.
  EXPECT_EQ(GameAssets{}.theme({}, 0), nullptr);
}

TEST(ButtonColorPresetColours, RoleVeilAndMissingVeil) {
  // Its title colour differs from that of the green preset below, so the test can tell which of
  // the two presets answered.
  auto veil = std::make_shared<const ButtonColorPreset>(ButtonColorPreset{.name = "BlackVeil", .titleColor = {0.5f, 0.5f, 0.5f, 1}});
  const ButtonColorPreset green{.name = "Green", .mainColor = {0, 1, 0, 1}, .titleColor = {1, 1, 1, 1},
                                .blackVeilColorPreset = veil};
  const ButtonColorPreset lone{.name = "Lone", .mainColor = {0, 0, 1, 1}};
  const glm::vec4 white{1, 1, 1, 1};

  // Created before the first lookup, so that the messages of all of them can be checked.
  testsupport::LogLines log;
  EXPECT_EQ(green.GetColor(ImageType::MainColor, false), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(green.GetColor(ImageType::TitleColor, true), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  // A role one past the last gives white.
  EXPECT_EQ(green.GetColor(static_cast<ImageType>(12), false), white);
  // Checked before the lookup on the lone preset, which shows that the bad role above was answered
  // without an error.
  EXPECT_TRUE(log.Texts(engine::log::Level::Error).empty());

  // Asking for the veil colour of a preset without a veil also gives white, not the preset's own
  // blue, and logs an error naming the preset.
  EXPECT_EQ(lone.GetColor(ImageType::MainColor, true), white);
  EXPECT_EQ(log.Texts(engine::log::Level::Error), std::vector<std::string>{"No blackVeil Preset in the scriptable Lone"});
  EXPECT_EQ(ColorPresetName(ColorPreset::Green_2), "Green_2");
}

TEST(TemplateRegistryLookup, BuildsRegisteredTemplatesAndNamesUnknownOnes) {
  TemplateRegistry registry;
  // The registry keeps a function that builds a node, and the caller receives ownership of the
  // result. The name is only the lookup key: the second template is "PhysicsCube" but its node is
  // called "Cube".
  registry.Register("Bomb", [] { return std::make_unique<engine::Node>("Bomb"); });
  registry.Register("PhysicsCube", [] { return std::make_unique<engine::Node>("Cube"); });

  auto bomb = registry.Instantiate("Bomb");
  ASSERT_TRUE(bomb.IsOk()) << bomb.Error();
  EXPECT_EQ(bomb.Value()->name(), "Bomb");

  // A prefix of a registered name is not a match. The error lists the registered names so that a
  // typo is easy to spot.
  auto missing = registry.Instantiate("Bom");
  ASSERT_FALSE(missing.IsOk());
  EXPECT_EQ(missing.Error(), "unknown object template \"Bom\" (registered: Bomb, PhysicsCube)");

  // An empty name means no template was chosen and is not reported. "Bomb" is registered, which
  // leaves one missing name.
  EXPECT_EQ(registry.MissingNames({"Bomb", "", "BombExplosion"}), std::vector<std::string>{"BombExplosion"});
}

TEST(BuildInfosText, VersionAndBuildNumber) {
  BuildInfos infos;
  infos.SetBuildVersionNumber("57");
  // The text has the application version even though SetApplicationVersion has not run yet; that
  // call fills the stored field checked below.
  EXPECT_EQ(infos.PrintableBuildInfos(), std::string("v") + TD_APP_VERSION + " #57");
  infos.SetApplicationVersion();
  EXPECT_EQ(infos.m_appVersion, TD_APP_VERSION);
}

}  // namespace
}  // namespace Tolvek
