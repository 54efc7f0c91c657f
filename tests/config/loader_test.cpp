// Reading the authored JSON: values, references, defaults for missing fields, and the exact
// naming of every error and warning.
#include "config/config_loader.h"
#include "config/enum_names.h"

#include "build_version.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>

namespace Tolvek {
namespace {

using nlohmann::json;
using ::testing::Contains;

// The loader puts each problem on its own line, so the number of lines is the number of problems.
// A newline at the end adds no empty line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A content folder with two level files, a picture and a sound, and the smallest valid data.
class ConfigLoaderTest : public ::testing::Test {
 protected:
  ConfigLoaderTest() {
    for (const char* file : {"levels/level_01.json", "levels/level_02.json", "pictures/coin.png", "sounds/coin.wav"}) {
      const auto path = content.path() / file;
      // Opening an output file does not create missing folders, so they have to exist first.
      std::filesystem::create_directories(path.parent_path());
      // One byte is enough, because the loader checks that these files exist and does not read
      // their contents.
      std::ofstream(path) << "x";
    }
    options.contentDirectory = content.path();
    // Every kind of reference appears here once: a currency by name, a veil preset, a win panel
    // item and a level file. A test can then break a single one with a small edit while the rest
    // stays valid.
    assets = json::parse(R"({
      "gameLevels": ["level_01"],
      "themes": [{"name": "Day"}],
      "mainCurrencyAssetList": [{"name": "Coin", "sprite": "pictures/coin.png"}],
      "unlockableContentInfoArray": [{
        "unlockableContentType": "CHARACTER_SKIN",
        "unlockableContentArray": [{"name": "Skin_A"}, {"name": "Skin_B", "claimType": "RV"}],
        "priceCurrency": "Coin"
      }],
      "buttonColorPresets": [{"name": "BlackVeil"}, {"name": "Blue", "blackVeilColorPreset": "BlackVeil"}],
      "winPanelUnlockableContentArray": ["Skin_B"]
    })");
    // The currency name is looked up in the catalogue above, and the upgrade table has to begin
    // with Upgrade0.
    config = json::parse(R"({"meta": {"mainCurrency": "Coin", "upgraderConfigArray": [{"upgradeType": "Upgrade0"}]}})");
  }

  // The documents are turned back into text so that each test goes through the parser as well as
  // the field checks. Edits to `config`, `assets` and `options` count if they are made before this
  // call.
  engine::Result<LoadedConfiguration> Load() { return LoadConfigurationFromText(config.dump(), assets.dump(), options); }
  std::string Dir() const { return content.path().string(); }

  // A member, so that the files exist for the whole test; the paths in `options` and in the
  // expected messages point into it.
  testsupport::TempFolder content;
  ConfigLoadOptions options;
  json assets;
  json config;
};

TEST_F(ConfigLoaderTest, ReadsValuesAndLinksSharedAssets) {
  // The flags are written as a list of names and combined into one value.
  config["game"] = {{"winTimer", 3}, {"gainCurrencyDefaultFeedback", {"Sound", "Haptic"}}};
  // An empty object is enough to make the build information present, and its number then comes
  // from the build itself.
  config["application"] = {{"buildInfos", json::object()}};
  // Two hex digits per component with alpha last: FF is 255 / 255 = 1, 80 is 128 / 255, 00 is 0
  // and 40 is 64 / 255.
  assets["themes"][0]["fogColor"] = "#FF800040";
  // Alpha is left out here and becomes 1.
  assets["themes"][0]["groundColor"] = {0.25, 0.5, 1};
  auto loaded = Load();
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  // These names refer into `loaded`, which has to stay alive while they are used.
  const auto& [c, a, warnings] = loaded.Value();
  EXPECT_TRUE(warnings.empty());

  EXPECT_EQ(c.game.winTimer, 3.0f);
  EXPECT_EQ(c.game.defeatTimer, 6.0f);  // missing: construction default
  EXPECT_EQ(c.application.targetFrameRate, 60);
  EXPECT_EQ(c.game.gainCurrencyDefaultFeedback, FeedbackFlags::Sound | FeedbackFlags::Haptic);
  ASSERT_TRUE(c.application.buildInfos.has_value());
  EXPECT_EQ(c.application.buildInfos->GetBuildVersionNumber(), std::to_string(TD_BUILD_NUMBER));
  EXPECT_EQ(a.themes[0].fogColor, glm::vec4(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
  EXPECT_EQ(a.themes[0].groundColor, glm::vec4(0.25f, 0.5f, 1.0f, 1.0f));

  // References resolve to the very assets the catalogue defines.
  EXPECT_EQ(c.meta.mainCurrency, a.mainCurrencyAssetList[0]);
  const auto& skins = a.unlockableContentInfoArray[0];
  EXPECT_EQ(skins.priceCurrency, a.mainCurrencyAssetList[0]);
  // Stops the test if the list is empty, since the next line reads its first element.
  ASSERT_EQ(a.winPanelUnlockableContentArray.size(), 1u);
  // "Skin_B" is the second item of its table, so the win panel has to hold that same object.
  EXPECT_EQ(a.winPanelUnlockableContentArray[0], skins.unlockableContentArray[1]);
  // The index comes from the item's position in the array; the file does not give one.
  EXPECT_EQ(skins.unlockableContentArray[1]->index, 1);
  EXPECT_EQ(skins.unlockableContentArray[1]->claimType, ClaimType::RV);
  EXPECT_EQ(a.buttonColorPresets[1]->blackVeilColorPreset, a.buttonColorPresets[0]);
}

TEST_F(ConfigLoaderTest, AnEmptyConfigurationIsTheConstructionDefaults) {
  // Only the configuration is emptied. The catalogue stays valid, because it needs at least one
  // level and one theme.
  config = json::object();
  auto loaded = Load();
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  const GameConfig& c = loaded.Value().config;
  // Comparing with a fresh object keeps this test right when a default is changed on purpose.
  const GameConfig fresh;
  EXPECT_EQ(c.ui.noThankBtnApparitionDelay, fresh.ui.noThankBtnApparitionDelay);
  EXPECT_EQ(c.ads.useUpgradeInterstitial, fresh.ads.useUpgradeInterstitial);
  EXPECT_EQ(c.theme.selectedTheme, -1);
  // Leaving the main currency out is not an error, unlike naming one that does not exist.
  EXPECT_EQ(c.meta.mainCurrency, nullptr);
  EXPECT_FALSE(c.application.buildInfos.has_value());
}

TEST_F(ConfigLoaderTest, AuthoredBuildNumberIsKept) {
  // A number given in the file takes precedence over the one from the build.
  config["application"] = {{"buildInfos", {{"m_buildVersionNumber", "57"}}}};
  auto loaded = Load();
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  EXPECT_EQ(loaded.Value().config.application.buildInfos->GetBuildVersionNumber(), "57");
}

// One deliberate mistake in otherwise valid data, with the message it has to produce.
struct ErrorCase {
  const char* what;
  std::function<void(json& config, json& assets)> edit;
  std::string expected;  // one line of the error; "{dir}" stands for the content folder
  // Checked as well as the text, so that one mistake does not set off further errors.
  size_t lineCount = 1;
};

TEST_F(ConfigLoaderTest, ErrorsNameFileFieldAndExpectation) {
  // The numbers are chosen at the limits: 3000000000 is above the 32-bit maximum of 2147483647,
  // and theme index 1 is the first one outside a list of a single theme. In the veil case
  // BlackVeil and Blue point at each other; both lie on the loop and each is reported, hence two
  // lines.
  const ErrorCase cases[] = {
      {"float given as text", [](json& c, json&) { c["game"]["winTimer"] = "2"; },
       R"(game_config.json: game.winTimer: expected a number, found string "2")"},
      {"bool given as number", [](json& c, json&) { c["application"]["enableShop"] = 1; },
       "game_config.json: application.enableShop: expected true or false, found number 1"},
      {"int out of range", [](json& c, json&) { c["application"]["targetFrameRate"] = 3000000000u; },
       "game_config.json: application.targetFrameRate: expected a 32-bit integer, found number 3000000000"},
      {"int given as fraction", [](json& c, json&) { c["application"]["targetFrameRate"] = 59.5; },
       "game_config.json: application.targetFrameRate: expected a 32-bit integer, found number 59.5"},
      {"negative amount", [](json& c, json&) { c["game"]["bonusCurrency"] = -5; },
       "game_config.json: game.bonusCurrency: expected an unsigned integer, found number -5"},
      {"field inside an array element", [](json& c, json&) { c["meta"]["upgraderConfigArray"][0]["basePrice"] = true; },
       "game_config.json: meta.upgraderConfigArray[0].basePrice: expected a number, found boolean true"},
      {"record given as array", [](json& c, json&) { c["ui"] = json::array(); },
       "game_config.json: ui: expected an object, found an array of 0"},
      {"unknown enumeration name",
       [](json&, json& a) { a["unlockableContentInfoArray"][0]["unlockableContentArray"][1]["claimType"] = "Shp"; },
       "game_assets.json: unlockableContentInfoArray[0].unlockableContentArray[1].claimType: expected one of Shop, RV, "
       R"(Tournament, Mission, Premium, VIP, Weekly, WinPanel, found string "Shp")"},
      {"unknown flag", [](json& c, json&) { c["game"]["gainCurrencyDefaultFeedback"] = {"Sound", "Buzz"}; },
       R"(game_config.json: game.gainCurrencyDefaultFeedback[1]: expected one of Haptic, Sound, found string "Buzz")"},
      {"bad colour text", [](json&, json& a) { a["themes"][0]["fogColor"] = "#12345"; },
       R"(game_assets.json: themes[0].fogColor: expected a colour ("#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1), found string "#12345")"},
      {"colour component out of range", [](json&, json& a) { a["themes"][0]["groundColor"] = {0.5, 2, 0}; },
       "game_assets.json: themes[0].groundColor[1]: expected a colour component from 0 to 1, found number 2"},
      {"unknown currency", [](json& c, json&) { c["meta"]["mainCurrency"] = "Gem"; },
       R"(game_config.json: meta.mainCurrency: unknown currency "Gem" (the catalogue defines: Coin))"},
      {"unknown item", [](json&, json& a) { a["winPanelUnlockableContentArray"] = {"Skin_B", "Skin_Z"}; },
       R"(game_assets.json: winPanelUnlockableContentArray[1]: unknown unlockable content "Skin_Z")"},
      {"unknown preset", [](json&, json& a) { a["buttonColorPresets"][1]["blackVeilColorPreset"] = "Veil"; },
       R"(game_assets.json: buttonColorPresets[1].blackVeilColorPreset: unknown button colour preset "Veil" (defined: BlackVeil, Blue))"},
      {"missing level file", [](json&, json& a) { a["gameLevels"] = {"level_01", "level_09"}; },
       R"(game_assets.json: gameLevels[1]: level "level_09" has no file "{dir}/levels/level_09.json")"},
      {"level name with a path", [](json&, json& a) { a["gameLevels"] = {"../level_01"}; },
       R"(game_assets.json: gameLevels[0]: expected a level name of letters, digits, '_' or '-', found "../level_01")"},
      {"missing picture",
       [](json&, json& a) { a["mainCurrencyAssetList"][0]["outlineSprite"] = "pictures/coin_outline.png"; },
       R"(game_assets.json: mainCurrencyAssetList[0].outlineSprite: file "{dir}/pictures/coin_outline.png" does not exist)"},
      {"missing sound", [](json&, json& a) { a["mainCurrencyAssetList"][0]["soundToPlay"] = {{"clip", "sounds/none.wav"}}; },
       R"(game_assets.json: mainCurrencyAssetList[0].soundToPlay.clip: file "{dir}/sounds/none.wav" does not exist)"},
      {"picture outside the content folder", [](json&, json& a) { a["mainCurrencyAssetList"][0]["sprite"] = "../secret.png"; },
       R"(game_assets.json: mainCurrencyAssetList[0].sprite: expected a path relative to the content folder (no ".."), found "../secret.png")"},
      {"content table out of type order",
       [](json&, json& a) { a["unlockableContentInfoArray"][0]["unlockableContentType"] = "HAIRCUT"; },
       "game_assets.json: unlockableContentInfoArray[0].unlockableContentType: expected CHARACTER_SKIN at this position "
       "(the table is indexed by content type), found HAIRCUT"},
      {"content type without items",
       [](json&, json& a) {
         // The win panel list is emptied too. Its reference to "Skin_B" would otherwise be unknown
         // and add a second line to the error.
         a["unlockableContentInfoArray"][0]["unlockableContentArray"] = json::array();
         a["winPanelUnlockableContentArray"] = json::array();
       },
       "game_assets.json: unlockableContentInfoArray[0].unlockableContentArray: needs at least one item (item 0 is owned "
       "from the start)"},
      {"item defined twice",
       [](json&, json& a) { a["unlockableContentInfoArray"][0]["unlockableContentArray"][0]["name"] = "Skin_B"; },
       R"(game_assets.json: unlockableContentInfoArray[0].unlockableContentArray[1].name: unlockable content "Skin_B" is already defined at unlockableContentInfoArray[0].unlockableContentArray[0])"},
      {"currency without a name", [](json&, json& a) { a["secondaryCurrencyAssetList"] = {json::object()}; },
       "game_assets.json: secondaryCurrencyAssetList[0].name: a name is required (other entries refer to it by name)"},
      {"no levels", [](json&, json& a) { a["gameLevels"] = json::array(); },
       "game_assets.json: gameLevels: the game needs at least one level"},
      {"no themes", [](json&, json& a) { a["themes"] = json::array(); },
       "game_assets.json: themes: at least one theme is needed"},
      {"selected theme outside the list", [](json& c, json&) { c["theme"]["selectedTheme"] = 1; },
       "game_config.json: theme.selectedTheme: expected -1 (rotate) or a theme index from 0 to 0, found 1"},
      {"upgrade table out of type order",
       [](json& c, json&) { c["meta"]["upgraderConfigArray"][0]["upgradeType"] = "Upgrade1"; },
       "game_config.json: meta.upgraderConfigArray[0].upgradeType: expected Upgrade0 at this position (the table is "
       "indexed by upgrade type), found Upgrade1"},
      {"frame rate zero", [](json& c, json&) { c["application"]["targetFrameRate"] = 0; },
       "game_config.json: application.targetFrameRate: expected a frame rate above 0 (the physics step is 1 / frame "
       "rate), found 0"},
      {"veil presets in a loop", [](json&, json& a) { a["buttonColorPresets"][0]["blackVeilColorPreset"] = "Blue"; },
       R"(game_assets.json: buttonColorPresets[0].blackVeilColorPreset: the veil presets lead back to "BlackVeil"; a veil chain must end at a preset without one)",
       2},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Fresh copies for each row, so that the mistakes do not pile up.
    json c = config, a = assets;
    row.edit(c, a);
    // Called directly because Load() would use the fixture's unedited documents.
    auto loaded = LoadConfigurationFromText(c.dump(), a.dump(), options);
    // Ends the test if the load succeeds, as there would be no error text to examine below.
    ASSERT_FALSE(loaded.IsOk());
    std::string expected = row.expected;
    // The temporary folder is known only at run time, so the table holds a marker of 5 characters
    // that is replaced here. Only the first marker is replaced, and no message has more than one.
    if (auto at = expected.find("{dir}"); at != std::string::npos) expected.replace(at, 5, Dir());
    const auto lines = Lines(loaded.Error());
    EXPECT_THAT(lines, Contains(expected)) << loaded.Error();
    EXPECT_EQ(lines.size(), row.lineCount) << loaded.Error();
  }
}

TEST_F(ConfigLoaderTest, MalformedFilesNameThePosition) {
  struct Row {
    const char* what;
    // A std::string and not a plain literal, because one row consists of zero bytes and another is
    // put together at run time.
    std::string configText;
    std::string expected;
  };
  const Row rows[] = {
      {"trailing comma", "{\n  \"game\": {\"winTimer\": 2,}\n}",
       "game_config.json: malformed JSON at line 2, column 26 (byte offset 27): syntax error while parsing object key - unexpected '}'; "
       "expected string literal"},
      {"cut short", "{\"game\": {", "game_config.json: malformed JSON at line 1, column 11 (byte offset 10): syntax error while parsing "
                                      "object key - unexpected end of input; expected string literal"},
      {"not an object", "[1, 2]", "game_config.json: expected a JSON object at the top, found an array of 2"},
      {"a number too large for a double", "{\"game\": {\"winTimer\": 1e999}}",
       "game_config.json: malformed JSON at line 1, column 23 (byte offset 22): the number 1e999 is too large"},
      {"nested past the limit", "{\"game\": " + std::string(70, '['),
       "game_config.json: malformed JSON at line 1, column 73 (byte offset 72): values are nested more than 64 levels deep"},
      {"zeroed", std::string(16, '\0'), "game_config.json: malformed JSON at line 1, column 1 (byte offset 0): syntax error"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto loaded = LoadConfigurationFromText(row.configText, assets.dump(), options);
    ASSERT_FALSE(loaded.IsOk());
    // Only the beginning is compared, so a row can leave out the rest of the parser's wording, as
    // the zeroed one does.
    EXPECT_EQ(loaded.Error().substr(0, row.expected.size()), row.expected);
  }
}

TEST_F(ConfigLoaderTest, UnknownAndDerivedFieldsAreWarningsNamingTheField) {
  struct Row {
    const char* what;
    // Each edit leaves the data loadable: these are slips that the loader reports but does not
    // refuse.
    std::function<void(json& config, json& assets)> edit;
    std::string expected;
  };
  // A suggestion is made only if a known field is close to the misspelt one, so "extra" gets none.
  // A currency defined twice is only a warning, because the later one replaces the earlier, while
  // an item defined twice is an error.
  const Row rows[] = {
      {"typo of a field", [](json& c, json&) { c["game"]["winTimerr"] = 3; },
       R"(game_config.json: game.winTimerr: unknown field, ignored (did you mean "winTimer"?))"},
      {"typo at the top of the catalogue", [](json&, json& a) { a["bombPrefabs"] = "Bomb"; },
       R"(game_assets.json: bombPrefabs: unknown field, ignored (did you mean "bombPrefab"?))"},
      {"unrelated field", [](json& c, json&) { c["extra"] = 1; }, "game_config.json: extra: unknown field, ignored"},
      {"derived setting", [](json& c, json&) { c["application"]["levelArrayUse"] = 1; },
       "game_config.json: application.levelArrayUse: not authored (derived from cohortGameplayVersion at "
       "initialisation); the value is ignored"},
      {"derived item index", [](json&, json& a) { a["unlockableContentInfoArray"][0]["unlockableContentArray"][1]["index"] = 5; },
       "game_assets.json: unlockableContentInfoArray[0].unlockableContentArray[1].index: not authored (set from the "
       "item's position in its content type's array); the value is ignored"},
      {"currency defined twice", [](json&, json& a) { a["secondaryCurrencyAssetList"] = {{{"name", "Coin"}}}; },
       R"(game_assets.json: secondaryCurrencyAssetList[0]: currency "Coin" is defined again; this definition replaces the one at mainCurrencyAssetList[0])"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    json c = config, a = assets;
    row.edit(c, a);
    auto loaded = LoadConfigurationFromText(c.dump(), a.dump(), options);
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    // Compares the whole list, so an additional warning fails the row too.
    EXPECT_EQ(loaded.Value().warnings, std::vector<std::string>{row.expected});
  }
  // The ignored values really are ignored.
  config["application"]["levelArrayUse"] = 1;
  // The item is second in its array, so its index has to stay 1 despite the 5 written here.
  assets["unlockableContentInfoArray"][0]["unlockableContentArray"][1]["index"] = 5;
  auto loaded = Load();
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  // Loading alone does not derive this setting, so it still has its construction default and not
  // the authored 1.
  EXPECT_EQ(loaded.Value().config.application.levelArrayUse, 0);
  EXPECT_EQ(loaded.Value().assets.unlockableContentInfoArray[0].unlockableContentArray[1]->index, 1);
}

TEST_F(ConfigLoaderTest, FileChecksCanBeSwitchedOff) {
  // Neither level_42 nor the picture below exists in the folder, so with the checks on both would
  // be errors.
  assets["gameLevels"] = {"level_01", "level_42"};
  assets["mainCurrencyAssetList"][0]["sprite"] = "pictures/none.png";
  options.checkLevelFiles = false;
  options.checkContentFiles = false;
  auto loaded = Load();
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  EXPECT_EQ(loaded.Value().assets.gameLevels.size(), 2u);

  // The slash breaks the rule for level names. That rule needs no file access and applies even
  // with both switches off.
  assets["gameLevels"] = {"level/42"};  // names stay checked
  EXPECT_FALSE(Load().IsOk());
}

TEST_F(ConfigLoaderTest, RemoteSettingsOverlayTheAuthoredValues) {
  config["game"]["winTimer"] = 3;
  // The overlay works field by field: this object names only defeatTimer, so the authored winTimer
  // in the same group survives.
  options.remoteSettings = [] { return std::optional<json>(json{{"game", {{"defeatTimer", 8}}}}); };
  auto loaded = Load();
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  EXPECT_EQ(loaded.Value().config.game.winTimer, 3.0f);
  EXPECT_EQ(loaded.Value().config.game.defeatTimer, 8.0f);

  // Remote values go through the same type checks as the files, and a wrong one makes the whole
  // load fail. The message names the remote settings as its source.
  options.remoteSettings = [] { return std::optional<json>(json{{"game", {{"defeatTimer", "8"}}}}); };
  auto bad = Load();
  ASSERT_FALSE(bad.IsOk());
  EXPECT_EQ(bad.Error(), R"(remote settings: game.defeatTimer: expected a number, found string "8")");

  // An empty optional means there is nothing to overlay, which is not an error.
  options.remoteSettings = [] { return std::optional<json>(); };  // the desktop: nothing
  ASSERT_TRUE(Load().IsOk());
}

TEST_F(ConfigLoaderTest, MissingFilesAreNamed) {
  options.configFile = "config/none.json";
  // Reads from the paths in `options`, so the fixture's JSON documents play no part here. The
  // temporary folder holds neither of the two files.
  auto loaded = LoadConfiguration(options);
  ASSERT_FALSE(loaded.IsOk());
  const auto lines = Lines(loaded.Error());
  // A missing catalogue does not stop the loader from trying the configuration, so one run names
  // both files.
  ASSERT_EQ(lines.size(), 2u) << loaded.Error();
  // Only the start is compared, because the reason that follows is not fixed here. Messages use
  // the file name without its folder: "config/none.json" appears as "none.json".
  EXPECT_THAT(lines[0], ::testing::StartsWith("game_assets.json: cannot be read: "));
  EXPECT_THAT(lines[1], ::testing::StartsWith("none.json: cannot be read: "));
}

// The files the game ships with.
class ShippedConfiguration : public ::testing::Test {
 protected:
  // Runs once for the whole suite, because the tests below only read the result. One that needs to
  // change something has to take a copy.
  static void SetUpTestSuite() {
    ConfigLoadOptions options;
    options.checkLevelFiles = false;  // the level files are authored separately
    // The checks on pictures and sounds stay on, so a shipped file that is missing makes the load
    // fail.
    s_loaded = std::make_unique<engine::Result<LoadedConfiguration>>(LoadConfiguration(options));
  }
  static void TearDownTestSuite() { s_loaded.reset(); }
  // A pointer lets the result start out empty and be released when the suite ends. Each test first
  // asserts that the load succeeded, since Value() is meaningful only then.
  static inline std::unique_ptr<engine::Result<LoadedConfiguration>> s_loaded;
};

TEST_F(ShippedConfiguration, LoadsWithoutWarnings) {
  ASSERT_TRUE(s_loaded->IsOk()) << s_loaded->Error();
  // Prints the warnings themselves on failure, as a bare false would not tell which field to
  // correct.
  EXPECT_TRUE(s_loaded->Value().warnings.empty()) << ::testing::PrintToString(s_loaded->Value().warnings);
}

TEST_F(ShippedConfiguration, SwitchesOfTheDesktopGame) {
  ASSERT_TRUE(s_loaded->IsOk()) << s_loaded->Error();
  const GameConfig& c = s_loaded->Value().config;
  EXPECT_EQ(c.application.targetFrameRate, 60);
  // The desktop simulates its ads: players see the rewarded paths, interstitials and the banner.
  EXPECT_TRUE(c.application.enableAds);
  // Purchases go through the desktop store; the menu offers no-ads.
  EXPECT_TRUE(c.application.enablePurchasing);
  EXPECT_TRUE(c.application.enableNofications);
  EXPECT_TRUE(c.application.enableNoAdsPurchase);
  EXPECT_FALSE(c.ratebox.useRatebox);
  EXPECT_TRUE(c.ads.useInterstitial);
  EXPECT_TRUE(c.ads.useBanner);
  EXPECT_FALSE(c.ads.reviewMode);
  // The shop, the upgrade cards and the settings screens are in the game.
  EXPECT_TRUE(c.application.enableShop);
  EXPECT_TRUE(c.application.enableSettings);
  // The menu's upgrade cards: one per upgrade type, each in its own slot of the table.
  EXPECT_TRUE(c.application.enableUpgraders);
  // The number of upgrades is fixed here, so adding a type to the shipped file means changing this
  // line as well.
  ASSERT_EQ(c.meta.upgraderConfigArray.size(), 3u);
  for (size_t u = 0; u < c.meta.upgraderConfigArray.size(); ++u) {
    const UpgraderConfig& upgrade = c.meta.upgraderConfigArray[u];
    SCOPED_TRACE(u);
    // The table is indexed by type, so an entry in the wrong slot would be taken for another
    // upgrade.
    EXPECT_EQ(static_cast<size_t>(upgrade.upgradeType), u);
    EXPECT_GT(upgrade.basePrice, 0.0f);  // nothing is free
    EXPECT_GT(upgrade.valueIncrease, 0.0f);
    // An upgrade with an end needs room to grow above its base value. The maximum of an infinite
    // one is not checked.
    if (!upgrade.isInfinite) {
      EXPECT_GT(upgrade.maxValue, upgrade.baseValue);
    }
  }
}

TEST_F(ShippedConfiguration, CatalogueIsComplete) {
  ASSERT_TRUE(s_loaded->IsOk()) << s_loaded->Error();
  // A copy, because Initialize fills the dictionaries and the loaded result is shared with the
  // other tests. The copy still points to the same assets, so the pointer comparisons with `c`
  // below remain valid.
  GameAssets a = s_loaded->Value().assets;
  const GameConfig& c = s_loaded->Value().config;
  // Has to come before the lookups by name, which read the dictionaries built here.
  a.Initialize();

  ASSERT_EQ(a.levels().size(), 15u);
  EXPECT_EQ(a.levels().front(), "level_01");
  EXPECT_EQ(a.levels().back(), "level_15");
  EXPECT_EQ(a.themes.size(), 3u);
  ASSERT_NE(c.meta.mainCurrency, nullptr);
  EXPECT_EQ(c.meta.mainCurrency->name, "Coin");
  EXPECT_EQ(a.GetCurrencyAsset("Coin"), c.meta.mainCurrency);

  // Goes through every named enumerator, so a colour added to the enum without an entry in the
  // shipped catalogue fails here.
  for (const auto& [preset, name] : EnumNames<ColorPreset>::values) {
    SCOPED_TRACE(std::string(name));
    auto found = a.GetButtonColorPreset(preset);
    ASSERT_NE(found, nullptr);
    // Requires a veil on every preset except BlackVeil itself, which has to be without one for the
    // chain to end.
    EXPECT_EQ(found->blackVeilColorPreset == nullptr, preset == ColorPreset::BlackVeil);
  }

  ASSERT_EQ(a.unlockableContentInfoArray.size(), 3u);
  for (size_t t = 0; t < a.unlockableContentInfoArray.size(); ++t) {
    const auto& info = a.unlockableContentInfoArray[t];
    SCOPED_TRACE(std::string(EnumName(info.unlockableContentType)));
    // The win and shop tables are priced in the very currency the configuration names, not in
    // another asset with an equal name.
    EXPECT_EQ(info.priceCurrency, c.meta.mainCurrency);
    int shopItemsBeyondFirst = 0;
    for (size_t i = 0; i < info.unlockableContentArray.size(); ++i) {
      const auto& item = *info.unlockableContentArray[i];
      EXPECT_EQ(item.index, static_cast<int32_t>(i));
      EXPECT_EQ(item.unlockableContentType, info.unlockableContentType);
      // Item 0 is left out because the player owns it from the start, so it could not be given
      // away.
      if (i > 0 && item.claimType == ClaimType::Shop) ++shopItemsBeyondFirst;
      if (item.claimType == ClaimType::RV) {
        // A count of zero would leave an item of this claim type without a price.
        EXPECT_GT(item.itemRVCountPrice, 0) << item.name;
      }
    }
    EXPECT_GT(shopItemsBeyondFirst, 0);  // the shop's random draw has something to give
  }
  EXPECT_FALSE(a.winPanelUnlockableContentArray.empty());
  // Emptiness has to be checked here, because the template registry passes over empty names when
  // it lists missing ones. Whether the names are registered is not tested here.
  for (const auto& bombTemplate : {a.bombPrefab, a.physicCubePrefab, a.bombExplosionParticles, a.crushCharacterBonusParticles}) {
    EXPECT_FALSE(bombTemplate.empty());
  }
}

}  // namespace
}  // namespace Tolvek
