// The ad agents' settings file: the shipped one, and the errors a bad one gets.
#include "services/ads/ad_agent_settings.h"

#include <gtest/gtest.h>

namespace {

using namespace AdsManagement;

// Fixes the pacing values that ship with the program, so changing them in the file means changing
// them here as well. The warnings must be empty too, which catches misspelt keys in the file.
TEST(AdAgentSettings, ShippedFileLoadsWithAValidKeyAndTheDefaultPacing) {
  auto loaded = LoadAdAgentSettings(DefaultAdAgentSettingsPath());
  // Stops the test here, because the value is read next.
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  const AdAgentSettings& s = loaded.Value();
  EXPECT_TRUE(s.warnings.empty()) << ::testing::PrintToString(s.warnings);
  EXPECT_TRUE(IsValidSdkKey(s.mediation.sdkKey));
  EXPECT_EQ(s.pacing.m_delayBetweenInterstitials, 30);
  EXPECT_EQ(s.pacing.m_timeBeforeFirstInterstitial, 30);
  EXPECT_EQ(s.pacing.m_intervalBetweenInterstitials, 0);
  EXPECT_EQ(s.pacing.m_numEventsBeforeFirstInterstitial, 2);
  EXPECT_FALSE(s.mediation.androidRewardedAdUnitId.empty());
  EXPECT_EQ(s.desktop.bannerPosition, AAdsAgent::BannerPosition::BOTTOM);
}

// Each text has one fault. The expected part gives the file name as passed in, the dotted path of
// the key and what was expected there; for broken JSON, a line number takes the place of the path.
TEST(AdAgentSettings, BadFilesNameTheFileThePlaceAndTheProblem) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"mediation": {"sdkKey": "short"}})",
       "ads.json: mediation.sdkKey: expected 86 letters, digits, '-' or '_', found 5 characters"},
      {R"({"pacing": {"delayBetweenInterstitials": "30"}})",
       "ads.json: pacing.delayBetweenInterstitials: expected a whole number, found string \"30\""},
      {R"({"pacing": {"useTimeAndInterval": 1}})", "ads.json: pacing.useTimeAndInterval: expected true or false"},
      {R"({"desktop": {"bannerPosition": "LEFT"}})", "ads.json: desktop.bannerPosition: expected \"TOP\" or \"BOTTOM\""},
      {R"({"desktop": {"rewardedVideoSeconds": -1}})", "ads.json: desktop.rewardedVideoSeconds: expected seconds"},
      {R"({"pacing": [1]})", "ads.json: pacing: expected an object, found an array of 1"},
      {R"({"pacing": {)", "ads.json: malformed JSON at line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseAdAgentSettings(c.text, "ads.json");
    ASSERT_FALSE(parsed.IsOk());
    EXPECT_NE(parsed.Error().find(c.error), std::string::npos) << parsed.Error();
  }
}

// The misspelt pacing key gives the second warning although it comes first in the text.
TEST(AdAgentSettings, UnknownKeysAreWarningsWithTheNearestName) {
  auto parsed = ParseAdAgentSettings(R"({"pacing": {"delayBetweenInterstitial": 10}, "extra": 1})", "ads.json");
  ASSERT_TRUE(parsed.IsOk()) << parsed.Error();
  ASSERT_EQ(parsed.Value().warnings.size(), 2u);
  EXPECT_NE(parsed.Value().warnings[1].find("did you mean \"delayBetweenInterstitials\""), std::string::npos)
      << parsed.Value().warnings[1];
  // The 10 was given under the misspelt name, so the real key keeps its default of 30.
  EXPECT_EQ(parsed.Value().pacing.m_delayBetweenInterstitials, 30) << "an unknown key changes nothing";
}

TEST(AdAgentSettings, KeyCharacters) {
  // 43 + 40 + 3 = 86 characters, covering small and capital letters, a digit, '-' and '_'.
  EXPECT_TRUE(IsValidSdkKey(std::string(43, 'a') + std::string(40, '-') + "_9Z"));
  EXPECT_FALSE(IsValidSdkKey(std::string(85, 'a')));
  // The right length, so it is the '=' that is refused.
  EXPECT_FALSE(IsValidSdkKey(std::string(85, 'a') + "="));
}

}  // namespace
