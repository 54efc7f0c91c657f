#include "data/save_file.h"

#include "platform/nrbf/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Tolvek {
namespace {

// Every member in file order with its default, typed from the record's documentation.
constexpr const char* kDefaultRecordJson =
    R"({"lastApplicationLaunchTime":0,"consecutiveDaysLaunches":0,"lastApplicationQuitTime":0,)"
    R"("firstApplicationLaunchTime":0,"sessionCount":0,"appVersion":"",)"
    R"("localNotifications":{"keys":[],"values":[]},"vibrationActive":true,"isStackingVisible":true,)"
    R"("enableNotifications":true,"isFPSCounterVisible":false,"enableShadow":true,"noAds":false,)"
    R"("subscribed":false,"rateboxShown":0,"haveCompleteTutorial":false,"hasAlreadyUpgradeTrade":false,)"
    R"("hasAlreadySellLoot":false,"shopBtnVisible":false,"allowRandomPopupSpawn":false,)"
    R"("unlockableContentDataList":[],"freeRVSaves":[],"currencyDictionary":{"keys":[],"values":[]},)"
    R"("unlockedSkinAccessories":{"keys":[],"values":[]},"currentSkinAccessories":{"keys":[],"values":[]},)"
    R"("iapSaveList":[],"highestTilePriceEncountered":0,"lowestTilePriceAvailable":0,)"
    R"("hasAvailablePriceCondition":false,"playerName":"","fakeRVRetryUsed":false,)"
    R"("fakeRVclaimMultiplierUsed":false,"lastDailyGiftDate":0,"levelProgression":0,)"
    R"("postGameLevelDoneCount":0,"totalLevelDoneCount":0,"totalLevelStartedCount":0,)"
    R"("currentLevelAttemps":0,"levelGiftProgression":0,"upgradeLevelsList":[]})";

// A record with every member away from its default.
SavedDatas FilledRecord() {
  SavedDatas data;
  data.lastApplicationLaunchTime = 1700000001;
  data.consecutiveDaysLaunches = 4;
  data.lastApplicationQuitTime = 4294967295u;
  data.firstApplicationLaunchTime = 1600000000;
  data.sessionCount = 12;
  data.appVersion = "1.4.2";
  data.localNotifications.Add("H4Notif", 17);
  data.localNotifications.Add("D2Notif", -3);
  data.vibrationActive = false;
  data.isStackingVisible = false;
  data.enableNotifications = false;
  data.isFPSCounterVisible = true;
  data.enableShadow = false;
  data.noAds = true;
  data.subscribed = true;
  data.rateboxShown = -2147483647 - 1;
  data.haveCompleteTutorial = true;
  data.hasAlreadyUpgradeTrade = true;
  data.hasAlreadySellLoot = true;
  data.shopBtnVisible = true;
  data.allowRandomPopupSpawn = true;
  UnlockableContentData skins;
  skins.currentUnlockableContentID = 2;
  skins.unlockedContentList = {0, 5, 2};
  skins.rvCountDictionary->Add(7, 2);
  data.unlockableContentDataList = {skins, UnlockableContentData{}};
  data.freeRVSaves = {"RV_FreeUpgrade"};
  data.currencyDictionary.Add("Coin", 18446744073709551615ull);
  data.currencyDictionary.Add("Gem", 3);
  data.unlockedSkinAccessories.Add("hat", SkinList{{"red", "blue"}});
  data.currentSkinAccessories.Add("hat", "red");
  data.iapSaveList = {"com.tumbledown.noads", "com.tumbledown.pack"};
  data.highestTilePriceEncountered = 9000000000ull;
  data.lowestTilePriceAvailable = 1;
  data.hasAvailablePriceCondition = true;
  data.playerName = "Zo\xC3\xAB \"the\" \\ best\n\t\x01";
  data.fakeRVRetryUsed = true;
  data.fakeRVclaimMultiplierUsed = true;
  data.lastDailyGiftDate = 1700000500;
  data.levelProgression = 31;
  data.postGameLevelDoneCount = 2;
  data.totalLevelDoneCount = 40;
  data.totalLevelStartedCount = 55;
  data.currentLevelAttemps = 3;
  data.levelGiftProgression = 0.1f;
  data.upgradeLevelsList = {3, 0, 7};
  return data;
}

TEST(SaveFile, DefaultRecordHasEveryMemberInOrder) { EXPECT_EQ(SavedDatasToJson(SavedDatas{}), kDefaultRecordJson); }

TEST(SaveFile, NestedRecordsAndDictionariesHaveTheirFileForm) {
  const std::string json = SavedDatasToJson(FilledRecord());
  const std::string fragments[] = {
      R"("unlockableContentDataList":[{"currentUnlockableContentID":2,"unlockedContentList":[0,5,2],)"
      R"("rvCountDictionary":{"keys":[7],"values":[2]}},{"currentUnlockableContentID":0,)"
      R"("unlockedContentList":[0],"rvCountDictionary":{"keys":[],"values":[]}}])",
      R"("currencyDictionary":{"keys":["Coin","Gem"],"values":[18446744073709551615,3]})",
      R"("unlockedSkinAccessories":{"keys":["hat"],"values":[{"skins":["red","blue"]}]})",
      R"("localNotifications":{"keys":["H4Notif","D2Notif"],"values":[17,-3]})",
      R"("playerName":"Zo)" "\xC3\xAB" R"( \"the\" \\ best\n\t\u0001")",
      R"("levelGiftProgression":0.1,)",
  };
  for (const std::string& fragment : fragments) {
    SCOPED_TRACE(fragment);
    EXPECT_NE(json.find(fragment), std::string::npos) << json;
  }
}

TEST(SaveFile, FilledRecordSurvivesTheFileFormat) {
  const SavedDatas data = FilledRecord();
  const std::string bytes = EncodeSaveFile(data);
  EXPECT_EQ(bytes, engine::nrbf::WriteStringStream(SavedDatasToJson(data)));
  auto read = DecodeSaveFile(bytes);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read.Value(), data);

  SavedDatas notSet = data;
  notSet.unlockableContentDataList[1].rvCountDictionary.reset();
  auto readNotSet = DecodeSaveFile(EncodeSaveFile(notSet));
  ASSERT_TRUE(readNotSet);
  EXPECT_EQ(readNotSet.Value(), notSet) << "a dictionary that is not set stays not set";
  // Dictionaries keep their pairs in order.
  std::vector<std::string> names;
  for (const auto& [name, balance] : read.Value().currencyDictionary) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Coin", "Gem"}));
}

TEST(SaveFile, ValuesJsonCannotHoldAreWrittenSoTheFileStillReads) {
  SavedDatas data;
  data.levelGiftProgression = std::numeric_limits<float>::quiet_NaN();
  data.playerName = "ok\xFF\xC3";  // not UTF-8
  auto read = DecodeSaveFile(EncodeSaveFile(data));
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read.Value().levelGiftProgression, 0.0f);
  EXPECT_EQ(read.Value().playerName, "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(SaveFile, TextIsAppliedOntoAFreshRecord) {
  struct Case {
    const char* what;
    const char* text;
    std::function<void(SavedDatas&)> expected;  // changes from the defaults
  };
  const Case cases[] = {
      {"empty object gives the defaults", "{}", [](SavedDatas&) {}},
      {"unknown members are ignored", R"({"unknown":[1,{"a":2}],"sessionCount":3})",
       [](SavedDatas& d) { d.sessionCount = 3; }},
      {"missing members keep their defaults", R"({"noAds":true})", [](SavedDatas& d) { d.noAds = true; }},
      {"list entries start as fresh records", R"({"unlockableContentDataList":[{"currentUnlockableContentID":4}]})",
       [](SavedDatas& d) {
         d.unlockableContentDataList.resize(1);
         d.unlockableContentDataList[0].currentUnlockableContentID = 4;
       }},
      {"null reads as not set", R"({"appVersion":null,"iapSaveList":null,"currencyDictionary":null,)"
                                R"("unlockableContentDataList":[{"rvCountDictionary":null}]})",
       [](SavedDatas& d) {
         d.unlockableContentDataList.resize(1);
         d.unlockableContentDataList[0].rvCountDictionary.reset();
       }},
      {"a dictionary without its lists is empty", R"({"currencyDictionary":{}})", [](SavedDatas&) {}},
      {"escapes are decoded", R"({"playerName":"\u00e9\ud83c\udfb2\/\"\\\n", "appVersion" : "1.0" })",
       [](SavedDatas& d) {
         d.playerName = "\xC3\xA9\xF0\x9F\x8E\xB2/\"\\\n";
         d.appVersion = "1.0";
       }},
      {"a member given twice counts once, the last", R"({"sessionCount":1,"sessionCount":2})",
       [](SavedDatas& d) { d.sessionCount = 2; }},
      {"type limits are accepted", R"({"rateboxShown":-2147483648,"sessionCount":4294967295,)"
                                   R"("lowestTilePriceAvailable":18446744073709551615,"levelGiftProgression":1})",
       [](SavedDatas& d) {
         d.rateboxShown = -2147483647 - 1;
         d.sessionCount = 4294967295u;
         d.lowestTilePriceAvailable = 18446744073709551615ull;
         d.levelGiftProgression = 1.0f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = SavedDatasFromJson(c.text);
    ASSERT_TRUE(read) << read.Error();
    SavedDatas expected;
    c.expected(expected);
    EXPECT_EQ(read.Value(), expected);
  }
}

TEST(SaveFile, UnreadableTextNamesTheMemberAndTheProblem) {
  struct Case {
    const char* text;
    const char* message;  // expected part of the error
  };
  const Case cases[] = {
      {"{", "the text is not valid JSON at byte 1: the text ends inside an object"},
      {R"({"a":1,})", "the text is not valid JSON at byte 7: expected a member name"},
      {R"({"a":"\x"})", "the text is not valid JSON at byte 6: unknown escape in a string"},
      {"{} {}", "the text is not valid JSON at byte 3: unexpected text after the end of the value"},
      {R"({"playerName":"\ud83c"})", "the text is not valid JSON at byte 15: a \\u escape holds half a surrogate pair"},
      {"{\"playerName\":\"a\x01\"}", "at byte 16: a control character inside a string must be escaped"},
      {"{\"playerName\":\"a\xC3\"}", "at byte 16: a string is not valid UTF-8"},
      {"{\"a\":1e999}", "at byte 5: the number 1e999 is too large"},
      {"[]", "the text is not a JSON object but an array"},
      {R"({"sessionCount":-1})", "member 'sessionCount': the number -1 is outside the range of an unsigned 32-bit integer"},
      {R"({"sessionCount":4294967296})", "member 'sessionCount': the number 4294967296 is outside the range"},
      {R"({"sessionCount":1.5})", "member 'sessionCount': expected an unsigned 32-bit integer, found 1.5"},
      {R"({"rateboxShown":2147483648})", "member 'rateboxShown': the number 2147483648 is outside the range of a signed"},
      {R"({"vibrationActive":1})", "member 'vibrationActive': expected true or false, found 1"},
      {R"({"appVersion":5})", "member 'appVersion': expected a string, found 5"},
      {R"({"iapSaveList":"com.x"})", "member 'iapSaveList': expected an array, found the string \"com.x\""},
      {R"({"iapSaveList":[1]})", "member 'iapSaveList[0]': expected a string, found 1"},
      {R"({"levelGiftProgression":"half"})", "member 'levelGiftProgression': expected a number"},
      {R"({"levelGiftProgression":1e39})", "outside the range of a 32-bit float"},
      {R"({"currencyDictionary":[]})", "member 'currencyDictionary': expected an object with keys and values"},
      {R"({"currencyDictionary":{"keys":["Coin"],"values":[-1]}})",
       "member 'currencyDictionary.values[0]': the number -1 is outside the range of an unsigned 64-bit integer"},
      {R"({"currencyDictionary":{"keys":["Coin","Gem"],"values":[1]}})",
       "member 'currencyDictionary': CurrenciesSaves: 2 keys and 1 values after deserialization. Something may not "
       "be serializable. (String, UInt64)"},
      {R"({"unlockableContentDataList":[{},{"rvCountDictionary":{"keys":[1,2],"values":[5]}}]})",
       "member 'unlockableContentDataList[1].rvCountDictionary': UnlockableDictionaryIndex_ClaimCount: 2 keys and 1 "
       "values after deserialization. Something may not be serializable. (Int32, Int32)"},
      {R"({"currencyDictionary":{"keys":["Coin","Coin"],"values":[1,2]}})",
       "member 'currencyDictionary': CurrenciesSaves: the key Coin appears twice"},
      {R"({"unlockedSkinAccessories":{"keys":["hat"],"values":[{"skins":"red"}]}})",
       "member 'unlockedSkinAccessories.values[0].skins': expected an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = SavedDatasFromJson(c.text);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().find(c.message), std::string::npos) << read.Error();
  }
}

TEST(SaveFile, DeeplyNestedTextIsRefusedWithoutRecursingFurther) {
  const std::string text = "{\"a\":" + std::string(100000, '[');
  auto read = SavedDatasFromJson(text);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.Error(), "the text is not valid JSON at byte 68: values are nested more than 64 levels deep");
}

TEST(SaveFile, OuterLayerErrorsNameTheLayerAndTheOffset) {
  auto truncated = DecodeSaveFile(EncodeSaveFile(SavedDatas{}).substr(0, 30));
  ASSERT_FALSE(truncated);
  EXPECT_EQ(truncated.Error().rfind("outer layer at byte ", 0), 0u) << truncated.Error();

  engine::nrbf::ClassObject object{"Tolvek.SavedDatas", "Game", {engine::nrbf::Member::Int32("sessionCount", 1)}};
  auto wrongRoot = DecodeSaveFile(engine::nrbf::WriteClassStream(object));
  ASSERT_FALSE(wrongRoot);
  EXPECT_NE(wrongRoot.Error().find("the root object is the class 'Tolvek.SavedDatas', but a string is expected"),
            std::string::npos);

  auto badText = DecodeSaveFile(engine::nrbf::WriteStringStream(R"({"noAds":"yes"})"));
  ASSERT_FALSE(badText);
  EXPECT_EQ(badText.Error(), "saved text: member 'noAds': expected true or false, found the string \"yes\"");
}

}  // namespace
}  // namespace Tolvek
