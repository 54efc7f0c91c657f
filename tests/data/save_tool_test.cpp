/*
 * Calls the save tool in-process through RunSaveTool and judges it by its exit code, its output
 * text and its error text. The fixture's Run empties both streams before a call, so table rows can
 * share them. One test writes good saves and reads the dumped JSON back; the other builds a set of
 * files, damages them in different ways and checks which message comes out. In these rows a
 * refused file gives exit code 1 and a wrong command line gives 2.
 */
#include "data_fixture.h"

#include "data/save_tool.h"
#include "platform/nrbf/writer.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <sstream>

namespace Tolvek {
namespace {

using testing::DataFixture;
using testing::WriteBytes;

class SaveTool : public DataFixture {
 protected:
  int Run(const std::vector<std::string>& args) {
    m_out.str({});
    m_err.str({});
    return RunSaveTool(args, m_out, m_err);
  }
  std::ostringstream m_out;
  std::ostringstream m_err;
};

TEST_F(SaveTool, DumpPrintsTheDecodedRecordAsIndentedJson) {
  SavedDatas data;
  data.sessionCount = 7;
  data.currencyDictionary.Add("Coin", 250);
  // Goes to MainFile() because the first row passes no path, and `dump` must then fall back to the
  // game's own save.
  WriteBytes(MainFile(), EncodeSaveFile(data));
  const std::string other = (m_folder.path() / "other.sav").string();
  SavedDatas otherData;
  otherData.noAds = true;
  WriteBytes(other, EncodeSaveFile(otherData));

  struct Case {
    std::vector<std::string> args;
    std::function<void(const nlohmann::json&)> check;
  };
  // The leading word "save" is optional: the first row has it, the second starts at the command
  // itself.
  const Case cases[] = {
      {{"save", "dump"}, [](const nlohmann::json& j) {
         EXPECT_EQ(j["sessionCount"], 7);
         EXPECT_EQ(j["currencyDictionary"]["keys"][0], "Coin");
         EXPECT_EQ(j["currencyDictionary"]["values"][0], 250);
       }},
      {{"dump", other}, [](const nlohmann::json& j) {
         EXPECT_EQ(j["noAds"], true);
         // otherData sets noAds alone, so this true is the default of a fresh record passing
         // through the encoder.
         EXPECT_EQ(j["vibrationActive"], true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Stops here on failure, because parse() below throws on text that is not JSON.
    ASSERT_EQ(Run(c.args), 0) << m_err.str();
    const std::string text = m_out.str();
    // With start position 0, rfind can match at index 0 alone, so this is a prefix test.
    EXPECT_EQ(text.rfind("{\n  \"lastApplicationLaunchTime\": 0,\n  \"consecutiveDaysLaunches\": 0,\n", 0), 0u)
        << "indented, members in file order";
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json.size(), 40u);
    c.check(json);
    EXPECT_TRUE(m_err.str().empty());
  }
}

TEST_F(SaveTool, CheckAnswersWithTheExitCodeAndTheReadersMessage) {
  const std::string good = (m_folder.path() / "good.sav").string();
  const std::string truncated = (m_folder.path() / "truncated.sav").string();
  const std::string badText = (m_folder.path() / "bad-text.sav").string();
  const std::string missing = (m_folder.path() / "missing.sav").string();
  const std::string bytes = EncodeSaveFile(SavedDatas{});
  WriteBytes(good, bytes);
  // 40 bytes end inside the outer layer. The string starting at byte 24 then has 40 - 24 = 16
  // bytes left, the number the dump row expects.
  WriteBytes(truncated, bytes.substr(0, 40));
  // Changes the JSON text and wraps it in a fresh outer layer, so the refusal comes from the text
  // reader and not from the layer around it. `from` has to occur in the default record's text:
  // otherwise find() gives npos and replace() throws.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string text = SavedDatasToJson(SavedDatas{});
    text.replace(text.find(from), from.size(), to);
    return engine::nrbf::WriteStringStream(text);
  };
  WriteBytes(badText, edited("\"sessionCount\":0", "\"sessionCount\":\"many\""));
  const std::string renamed = (m_folder.path() / "renamed.sav").string();
  WriteBytes(renamed, edited("\"levelProgression\"", "\"levelProgresion\""));
  const std::string overflow = (m_folder.path() / "overflow.sav").string();
  // 2147483647 still fits a signed 32-bit integer, so it is the range limit of 1000000000 that
  // refuses it, not the number parser.
  WriteBytes(overflow, edited("\"totalLevelDoneCount\":0", "\"totalLevelDoneCount\":2147483647"));
  // The shipped catalogue has far fewer than a million skins.
  const std::string pastCatalogue = (m_folder.path() / "past-catalogue.sav").string();
  WriteBytes(pastCatalogue, edited("\"unlockableContentDataList\":[]",
                                   "\"unlockableContentDataList\":[{\"currentUnlockableContentID\":1000000,"
                                   "\"unlockedContentList\":[0],\"rvCountDictionary\":{\"keys\":[],\"values\":[]}}]"));
  const std::string huge = (m_folder.path() / "huge.sav").string();
  WriteBytes(huge, "x");
  // Sets the length without writing data, which takes next to no disk space where sparse files are
  // supported. The tool has to refuse by size before it loads the content.
  std::filesystem::resize_file(huge, 64ull * 1024 * 1024 * 1024);
  const std::string fifo = (m_folder.path() / "fifo.sav").string();
  // A plain open for reading blocks on a FIFO that has no writer, so a tool that opened the file
  // before looking at its type would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    // Empty means that the error stream has to stay empty as well.
    std::string message;  // expected part of the error output
  };
  const Case cases[] = {
      {{"save", "check", good}, 0, ""},
      {{"check", truncated}, 1, "truncated.sav\": outer layer at byte 24: a string value is"},
      {{"check", badText}, 1, "bad-text.sav\": saved text: member 'sessionCount': expected an unsigned 32-bit"},
      {{"check", missing}, 1, "cannot read \"" + missing + "\""},
      {{"check", renamed}, 1, "renamed.sav\": saved text: member 'levelProgresion': unknown member"},
      {{"check", overflow}, 1, "member 'totalLevelDoneCount': expected a count from 0 to 1000000000, found 2147483647"},
      {{"check", pastCatalogue}, 1, "member 'unlockableContentDataList[0].currentUnlockableContentID': expected an item index"},
      {{"check", huge}, 1, "huge.sav\": it holds 64.0 GiB"},
      {{"check", fifo}, 1, "fifo.sav\": it is not a regular file"},
      {{"dump", truncated}, 1, "only 16 bytes are left"},
      {{"check"}, 2, "check takes exactly one file"},
      {{"save"}, 2, "missing command"},
      {{"save", "repair", good}, 2, "unknown command 'repair'"},
      {{"dump", good, good}, 2, "dump takes at most one file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(Run(c.args), c.exitCode);
    if (c.message.empty()) {
      EXPECT_TRUE(m_err.str().empty()) << m_err.str();
    } else {
      EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
    }
  }
  // This file went through both check and dump above, so its size covers the two commands.
  auto unchanged = testing::ReadBytes(truncated);
  EXPECT_EQ(unchanged->size(), 40u) << "the tool never changes a file";
}

}  // namespace
}  // namespace Tolvek
