/*
 * Checks the way a SavedDatas record travels to its file form and back. Writing turns the record
 * into compact JSON with a fixed member order and wraps that text in an nrbf string stream;
 * reading unwraps the stream, parses the text and validates it member by member. Most inputs are
 * built from one default JSON text with chosen members replaced, so a failure points at the
 * changed member. Rejected input yields an error with a position or a member path, and optional
 * SaveLimits narrow what is accepted.
 */
#include "data/save_file.h"

#include "platform/nrbf/writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

// The default record's text with some members given other values (JSON fragments).
std::string Text(std::initializer_list<std::pair<const char*, const char*>> members) {
  // ordered_json keeps the members in the order they were parsed, where the plain json type would
  // sort them by name.
  auto record = nlohmann::ordered_json::parse(kDefaultRecordJson);
  // An existing name keeps its place and gets the new value, while a misspelt one would be
  // appended as an extra member. Values must be complete JSON, so a string carries its own quotes.
  // Malformed texts and repeated members therefore cannot be built here and are written by hand in
  // the tests.
  for (const auto& [name, value] : members) record[name] = nlohmann::ordered_json::parse(value);
  return record.dump();
}

// A full entry of unlockableContentDataList with its equipped item.
std::string Entry(int equipped, const char* claims = R"({"keys":[],"values":[]})") {
  // Apart from the arguments this equals what a default UnlockableContentData writes: item 0
  // unlocked and an empty dictionary. Passing "null" as claims gives a dictionary that is not set.
  return std::string(R"({"currentUnlockableContentID":)") + std::to_string(equipped) +
         R"(,"unlockedContentList":[0],"rvCountDictionary":)" + claims + "}";
}

// A record with every member away from its default.
SavedDatas FilledRecord() {
  SavedDatas data;
  data.lastApplicationLaunchTime = 1700000001;
  data.consecutiveDaysLaunches = 4;
  // The largest unsigned 32-bit value: times may use the whole range, unlike counts, which stop
  // earlier.
  data.lastApplicationQuitTime = 4294967295u;
  data.firstApplicationLaunchTime = 1600000000;
  data.sessionCount = 12;
  data.appVersion = "1.4.2";
  data.localNotifications.Add("H4Notif", 17);
  // Negative values are legal here, while the count members refuse them.
  data.localNotifications.Add("D2Notif", -3);
  data.vibrationActive = false;
  data.isStackingVisible = false;
  data.enableNotifications = false;
  data.isFPSCounterVisible = true;
  data.enableShadow = false;
  data.noAds = true;
  data.subscribed = true;
  data.rateboxShown = static_cast<std::int32_t>(kMaxSavedCount);
  data.haveCompleteTutorial = true;
  data.hasAlreadyUpgradeTrade = true;
  data.hasAlreadySellLoot = true;
  data.shopBtnVisible = true;
  data.allowRandomPopupSpawn = true;
  UnlockableContentData skins;
  skins.currentUnlockableContentID = 2;
  // Deliberately unsorted, so a reader or writer that sorted the list would be noticed.
  skins.unlockedContentList = {0, 5, 2};
  skins.rvCountDictionary->Add(7, 2);
  // The second entry keeps its defaults, so its dictionary is set but empty. The round-trip test
  // later resets exactly that one.
  data.unlockableContentDataList = {skins, UnlockableContentData{}};
  data.freeRVSaves = {"RV_FreeUpgrade"};
  // The largest unsigned 64-bit value. A detour through double would round it, so it shows that
  // balances stay integers.
  data.currencyDictionary.Add("Coin", 18446744073709551615ull);
  data.currencyDictionary.Add("Gem", 3);
  data.unlockedSkinAccessories.Add("hat", SkinList{{"red", "blue"}});
  data.currentSkinAccessories.Add("hat", "red");
  data.iapSaveList = {"com.tumbledown.noads", "com.tumbledown.pack"};
  data.highestTilePriceEncountered = 9000000000ull;
  data.lowestTilePriceAvailable = 1;
  data.hasAvailablePriceCondition = true;
  // Mixes a two-byte UTF-8 letter, which is written as is, with characters that JSON must escape:
  // quote, backslash, newline, tab and the control character 1.
  data.playerName = "Zo\xC3\xAB \"the\" \\ best\n\t\x01";
  data.fakeRVRetryUsed = true;
  data.fakeRVclaimMultiplierUsed = true;
  data.lastDailyGiftDate = 1700000500;
  data.levelProgression = 31;
  data.postGameLevelDoneCount = 2;
  data.totalLevelDoneCount = 40;
  data.totalLevelStartedCount = 55;
  data.currentLevelAttemps = 3;
  // 0.1 has no exact binary form, so this tests that the float is written with digits that read
  // back to the same value.
  data.levelGiftProgression = 0.1f;
  // Three entries is the most that the reader accepts when no SaveLimits are given.
  data.upgradeLevelsList = {3, 0, 7};
  return data;
}

// The comparison is on the whole text, so a changed order, an added space or a new member without
// an update of the constant fails here.
TEST(SaveFile, DefaultRecordHasEveryMemberInOrder) { EXPECT_EQ(SavedDatasToJson(SavedDatas{}), kDefaultRecordJson); }

TEST(SaveFile, NestedRecordsAndDictionariesHaveTheirFileForm) {
  const std::string json = SavedDatasToJson(FilledRecord());
  // Neighbouring literals without a comma join into one fragment, so the first three lines are a
  // single expected text. The name is spliced from raw and ordinary literals because a raw literal
  // does not process \x. The comma after 0.1 matters: it rules out longer output such as
  // 0.10000000149, the float widened to double.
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
  // Pins the file format as exactly two layers, the JSON text inside a string stream, with nothing
  // added around them.
  EXPECT_EQ(bytes, engine::nrbf::WriteStringStream(SavedDatasToJson(data)));
  auto read = DecodeSaveFile(bytes);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read.Value(), data);

  SavedDatas notSet = data;
  // This dictionary was set and empty. After the reset it is written in another form, and reading
  // must not turn it back into an empty one.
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
  // JSON has no notation for NaN, so the writer has to replace it, and the value comes back as 0.
  data.levelGiftProgression = std::numeric_limits<float>::quiet_NaN();
  // FF can never occur in UTF-8, and C3 opens a two-byte sequence that is not continued. Each bad
  // byte becomes its own replacement character, EF BF BD, so two come back. Written unchanged they
  // would make the reader refuse the whole file.
  data.playerName = "ok\xFF\xC3";  // not UTF-8
  auto read = DecodeSaveFile(EncodeSaveFile(data));
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read.Value().levelGiftProgression, 0.0f);
  EXPECT_EQ(read.Value().playerName, "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(SaveFile, TextIsAppliedOntoAFreshRecord) {
  std::string twice = kDefaultRecordJson;
  // The 16 replaced characters are the complete "sessionCount":0 with its quotes. The pair is
  // inserted into the raw text because a JSON object built by Text would keep only one of them.
  twice.replace(twice.find("\"sessionCount\":0"), 16, "\"sessionCount\":1,\"sessionCount\":2");
  const std::string entry4 = "[" + Entry(4) + "]";
  const std::string notSetEntry = "[" + Entry(0, "null") + "]";
  struct Case {
    const char* what;
    std::string text;
    // Applied to a default record, so members that a case does not mention are checked to have
    // kept their defaults.
    std::function<void(SavedDatas&)> expected;  // changes from the defaults
  };
  const Case cases[] = {
      {"the default text gives the defaults", kDefaultRecordJson, [](SavedDatas&) {}},
      {"list entries are records of their own", Text({{"unlockableContentDataList", entry4.c_str()}}),
       [](SavedDatas& d) {
         d.unlockableContentDataList.resize(1);
         d.unlockableContentDataList[0].currentUnlockableContentID = 4;
       }},
      {"null reads as not set",
       Text({{"appVersion", "null"}, {"iapSaveList", "null"}, {"currencyDictionary", "null"},
             {"unlockableContentDataList", notSetEntry.c_str()}}),
       [](SavedDatas& d) {
         // null has two outcomes. The string, list and dictionary at the top level end up as their
         // empty defaults, so nothing is changed for them here, but the dictionary inside an entry
         // becomes not set.
         d.unlockableContentDataList.resize(1);
         d.unlockableContentDataList[0].rvCountDictionary.reset();
       }},
      {"escapes are decoded", Text({{"playerName", R"("\u00e9\ud83c\udfb2\/\"\\\n")"}, {"appVersion", R"("1.0")"}}),
       [](SavedDatas& d) {
         d.playerName = "\xC3\xA9\xF0\x9F\x8E\xB2/\"\\\n";
         d.appVersion = "1.0";
       }},
      {"a member given twice counts once, the last", twice, [](SavedDatas& d) { d.sessionCount = 2; }},
      {"type and domain limits are accepted",
       Text({{"lastApplicationLaunchTime", "4294967295"}, {"sessionCount", "1000000000"},
             {"lowestTilePriceAvailable", "18446744073709551615"}, {"levelGiftProgression", "1"}}),
       [](SavedDatas& d) {
         // The time takes the full 32-bit range, while sessionCount ends at 1000000000, its domain
         // limit. The fill is given as the integer 1, which is accepted for a float member.
         d.lastApplicationLaunchTime = 4294967295u;
         d.sessionCount = 1000000000u;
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
  std::string unknown = kDefaultRecordJson;
  // Inserted directly after the opening brace. The nested value is well formed, so the text parses
  // and only the unknown name can be the cause of the error.
  unknown.insert(1, R"("unknown":[1,{"a":2}],)");
  std::string missing = kDefaultRecordJson;
  // The 14 erased characters include the leading comma, so the remaining text is still valid JSON
  // and the error is about the member.
  missing.erase(missing.find(",\"noAds\":false"), 14);
  // The first entry is good and the second has two keys for one value, so the error must carry the
  // index 1 and not just the list's name.
  const std::string badClaims = "[" + Entry(0) + "," + Entry(0, R"({"keys":[1,2],"values":[5]})") + "]";
  const std::string extraDictionaryMember = R"({"keys":[],"values":[],"count":0})";
  const std::string entryMissing = R"([{"currentUnlockableContentID":0,"unlockedContentList":[0]}])";
  struct Case {
    std::string text;
    const char* message;  // expected part of the error
  };
  const Case cases[] = {
      {"{", "malformed JSON at line 1, column 2 (byte offset 1): the text ends inside an object"},
      {"{\n\"a\":1,}", "malformed JSON at line 2, column 7 (byte offset 8): expected a member name"},
      {R"({"a":"\x"})", "(byte offset 6): unknown escape in a string"},
      {"{} {}", "(byte offset 3): unexpected text after the end of the value"},
      {R"({"playerName":"\ud83c"})", "(byte offset 15): a \\u escape holds half a surrogate pair"},
      {"{\"playerName\":\"a\x01\"}", "(byte offset 16): a control character inside a string must be escaped"},
      {"{\"playerName\":\"a\xC3\"}", "(byte offset 16): a string is not valid UTF-8"},
      {"{\"a\":1e999}", "(byte offset 5): the number 1e999 is too large"},
      {"[]", "the text is not a JSON object but an array"},
      {unknown, "member 'unknown': unknown member"},
      {missing, "member 'noAds': missing"},
      {Text({{"unlockableContentDataList", entryMissing.c_str()}}),
       "member 'unlockableContentDataList[0].rvCountDictionary': missing"},
      {Text({{"currencyDictionary", extraDictionaryMember.c_str()}}), "member 'currencyDictionary.count': unknown member"},
      {Text({{"sessionCount", "-1"}}), "member 'sessionCount': the number -1 is outside the range of an unsigned 32-bit integer"},
      {Text({{"sessionCount", "4294967296"}}), "member 'sessionCount': the number 4294967296 is outside the range"},
      {Text({{"sessionCount", "4294967295"}}), "member 'sessionCount': expected a count from 0 to 1000000000, found 4294967295"},
      {Text({{"sessionCount", "1.5"}}), "member 'sessionCount': expected an unsigned 32-bit integer, found 1.5"},
      {Text({{"rateboxShown", "2147483648"}}), "member 'rateboxShown': the number 2147483648 is outside the range of a signed"},
      {Text({{"rateboxShown", "-1"}}), "member 'rateboxShown': expected a count from 0"},
      {Text({{"vibrationActive", "1"}}), "member 'vibrationActive': expected true or false, found 1"},
      {Text({{"appVersion", "5"}}), "member 'appVersion': expected a string, found 5"},
      {Text({{"iapSaveList", "\"com.x\""}}), "member 'iapSaveList': expected an array, found the string \"com.x\""},
      {Text({{"iapSaveList", "[1]"}}), "member 'iapSaveList[0]': expected a string, found 1"},
      {Text({{"levelGiftProgression", "\"half\""}}), "member 'levelGiftProgression': expected a number"},
      {Text({{"levelGiftProgression", "1e39"}}), "outside the range of a 32-bit float"},
      {Text({{"levelGiftProgression", "-0.5"}}), "member 'levelGiftProgression': expected a fill from 0 to 1"},
      {Text({{"currencyDictionary", "[]"}}), "member 'currencyDictionary': expected an object with keys and values"},
      {Text({{"currencyDictionary", R"({"keys":["Coin"],"values":[-1]})"}}),
       "member 'currencyDictionary.values[0]': the number -1 is outside the range of an unsigned 64-bit integer"},
      {Text({{"currencyDictionary", R"({"keys":["Coin","Gem"],"values":[1]})"}}),
       "member 'currencyDictionary': CurrenciesSaves: 2 keys and 1 values after deserialization. Something may not "
       "be serializable. (String, UInt64)"},
      {Text({{"unlockableContentDataList", badClaims.c_str()}}),
       "member 'unlockableContentDataList[1].rvCountDictionary': UnlockableDictionaryIndex_ClaimCount: 2 keys and 1 "
       "values after deserialization. Something may not be serializable. (Int32, Int32)"},
      {Text({{"currencyDictionary", R"({"keys":["Coin","Coin"],"values":[1,2]})"}}),
       "member 'currencyDictionary': CurrenciesSaves: the key Coin appears twice"},
      {Text({{"unlockedSkinAccessories", R"({"keys":["hat"],"values":[{"skins":"red"}]})"}}),
       "member 'unlockedSkinAccessories.values[0].skins': expected an array"},
      {Text({{"upgradeLevelsList", "[1,2,3,4]"}}), "member 'upgradeLevelsList': holds 4 entries, more than the 3 allowed"},
      {Text({{"upgradeLevelsList", "[-1]"}}), "member 'upgradeLevelsList[0]': expected a count from 0"},
  };
  for (const Case& c : cases) {
    // Many of these texts are whole records, so the trace is cut to its first 200 characters.
    SCOPED_TRACE(c.text.substr(0, 200));
    auto read = SavedDatasFromJson(c.text);
    ASSERT_FALSE(read);
    // A substring match, since several expected messages leave out the line and column or the end
    // of the text.
    EXPECT_NE(read.Error().find(c.message), std::string::npos) << read.Error();
  }
}

TEST(SaveFile, TheCatalogueBoundsItemIndicesAndListLengths) {
  SaveLimits limits;
  // Limits go by position: the first list entry may use items 0 to 3, the second only 0 and 1. The
  // list may hold no more entries than there are types here.
  limits.itemsPerContentType = std::vector<std::size_t>{4, 2};
  limits.upgradeCount = 2;
  // Both entries equip the last item of their type, the highest index that is still accepted.
  const std::string two = "[" + Entry(3) + "," + Entry(1) + "]";
  // Item 2 would be fine in the first entry but is past the end in the second, so this fails only
  // if each entry is checked against its own type.
  const std::string pastItems = "[" + Entry(3) + "," + Entry(2) + "]";
  const std::string threeTypes = "[" + Entry(0) + "," + Entry(0) + "," + Entry(0) + "]";
  const std::string claimPast = "[" + Entry(0, R"({"keys":[4],"values":[1]})") + "]";
  // Key 1 is a valid item, so the negative claim count is the only thing left to refuse.
  const std::string negativeClaims = "[" + Entry(0, R"({"keys":[1],"values":[-2]})") + "]";
  EXPECT_TRUE(SavedDatasFromJson(Text({{"unlockableContentDataList", two.c_str()}, {"upgradeLevelsList", "[5,0]"}}), limits));
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {Text({{"unlockableContentDataList", pastItems.c_str()}}),
       "member 'unlockableContentDataList[1].currentUnlockableContentID': expected an item index from 0 to 1, found 2"},
      {Text({{"unlockableContentDataList", threeTypes.c_str()}}),
       "member 'unlockableContentDataList': holds 3 entries, more than the 2 allowed"},
      {Text({{"unlockableContentDataList", claimPast.c_str()}}),
       "member 'unlockableContentDataList[0].rvCountDictionary.keys[0]': expected an item index from 0 to 3, found 4"},
      {Text({{"unlockableContentDataList", negativeClaims.c_str()}}),
       "member 'unlockableContentDataList[0].rvCountDictionary.values[0]': expected a count from 0"},
      {Text({{"upgradeLevelsList", "[0,0,0]"}}), "member 'upgradeLevelsList': holds 3 entries, more than the 2 allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto read = SavedDatasFromJson(c.text, limits);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().find(c.message), std::string::npos) << read.Error();
  }
}

TEST(SaveFile, DeeplyNestedTextIsRefusedWithoutRecursingFurther) {
  // The brackets are never closed, yet the error is about depth, so parsing stops at the limit
  // without reaching the end. The object is level 1 and its first bracket is byte 5. The 63
  // brackets at bytes 5 to 67 fill levels 2 to 64, and the one at byte 68 is refused.
  const std::string text = "{\"a\":" + std::string(100000, '[');
  auto read = SavedDatasFromJson(text);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.Error(),
            "malformed JSON at line 1, column 69 (byte offset 68): values are nested more than 64 levels deep");
}

TEST(SaveFile, OuterLayerErrorsNameTheLayerAndTheOffset) {
  // Thirty bytes cut the stream short, so the outer layer fails before any JSON is parsed. rfind
  // with position 0 tests for a prefix, as the exact byte is not fixed here.
  auto truncated = DecodeSaveFile(EncodeSaveFile(SavedDatas{}).substr(0, 30));
  ASSERT_FALSE(truncated);
  EXPECT_EQ(truncated.Error().rfind("outer layer at byte ", 0), 0u) << truncated.Error();

  // A readable stream with the wrong kind of root: the saved record is expected as text and not as
  // a class object with members.
  engine::nrbf::ClassObject object{"Tolvek.SavedDatas", "Game", {engine::nrbf::Member::Int32("sessionCount", 1)}};
  auto wrongRoot = DecodeSaveFile(engine::nrbf::WriteClassStream(object));
  ASSERT_FALSE(wrongRoot);
  EXPECT_NE(wrongRoot.Error().find("the root object is the class 'Tolvek.SavedDatas', but a string is expected"),
            std::string::npos);

  // Here the outer layer is intact and the text parses, so the member error is passed on with
  // "saved text: " in front, which tells the two layers apart.
  auto badText = DecodeSaveFile(engine::nrbf::WriteStringStream(Text({{"noAds", R"("yes")"}})));
  ASSERT_FALSE(badText);
  EXPECT_EQ(badText.Error(), "saved text: member 'noAds': expected true or false, found the string \"yes\"");
}

}  // namespace
}  // namespace Tolvek
