// The desktop analytics back ends: SQLite rows and buffered JSON lines.
#include "platform/analytics/engine_analytics_service.h"
#include "platform/analytics/mobile_analytics_sdk.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>

namespace {

// Checks the desktop analytics back ends against files in a temporary folder, and the JSON text
// made from event properties. SQLite rows are read back either through the writing service, which
// also sees its own open batch, or through ReadStore, which sees only what was committed. The
// JSON-lines writer is judged by what has reached the disk. Where a destructor has to do the last
// commit or flush, the object is destroyed before its file is read again. The clock is passed in
// as a callable, or as nullptr where no test looks at the time.
std::vector<std::string> Lines(const std::string& path) {
  // A file that cannot be opened gives no lines, so an empty result covers both a missing file and
  // an empty one.
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EngineAnalyticsServiceTest, StoresOneRowPerEventWithOrderedPropertiesAndSurvivesReopen) {
  testsupport::TempFolder folder;
  const auto path = folder.File("analytics.db");
  {
    // A fixed clock makes the stored time predictable, and its half second shows that fractions
    // are kept.
    engine::EngineAnalyticsService service(path, [] { return 1700000000.5; });
    ASSERT_TRUE(service.isOpen());
    // The name mixes a single quote, a double quote and SQL text, so it comes back intact only if
    // it is bound or escaped on the way into the database and escaped again in the JSON.
    service.CustomEvent({"level_start", {{"level_number", 1}, {"level_name", std::string("L'01\"; DROP TABLE")}}});
    service.CustomEvent({"ping", {}});
  }
  // The writer is already destroyed here, so both rows can only come from the file.
  engine::EngineAnalyticsService reopened(path, nullptr);
  const auto rows = reopened.ReadAll();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0].time, 1700000000.5);
  EXPECT_EQ(rows[0].name, "level_start");
  // Comparing the whole text also pins the order of the properties: level_number stays ahead of
  // level_name, as reported.
  EXPECT_EQ(rows[0].propertiesJson, R"({"level_number":1,"level_name":"L'01\"; DROP TABLE"})");
  EXPECT_EQ(rows[1].propertiesJson, "{}");
}

TEST(EngineAnalyticsServiceTest, UnopenableDatabaseDropsEventsWithoutThrowing) {
  engine::EngineAnalyticsService service("/nonexistent-folder/analytics.db", nullptr);
  EXPECT_FALSE(service.isOpen());
  service.CustomEvent({"level_start", {}});
  EXPECT_TRUE(service.ReadAll().empty());
}

TEST(MobileAnalyticsSdkTest, BuffersUntilSentAndFlushesAtDestruction) {
  testsupport::TempFolder folder;
  const auto path = folder.File("events.jsonl");
  {
    engine::MobileAnalyticsSdk sdk(path, [] { return 5.0; });
    sdk.ReportEvent({"a", {{"x", true}}});
    EXPECT_TRUE(Lines(path).empty()) << "reports stay buffered until sent";
    EXPECT_TRUE(sdk.SendBufferedEvents());
    EXPECT_EQ(Lines(path).size(), 1u);
    // Left unsent on purpose: only the destructor at the end of this scope can bring it to the
    // file.
    sdk.ReportEvent({"b", {{"y", 1.5f}}});
  }
  const auto lines = Lines(path);
  // Two lines, not three: the event sent earlier had left the buffer and is not written again, and
  // the later flush appends instead of replacing the file.
  ASSERT_EQ(lines.size(), 2u);
  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["name"], "b");
  EXPECT_FLOAT_EQ(second["properties"]["y"].get<float>(), 1.5f);
}

TEST(MobileAnalyticsSdkTest, FailedSendKeepsTheBuffer) {
  testsupport::TempFolder folder;
  // The folders missing/sub are not created, so the file cannot be opened for writing.
  engine::MobileAnalyticsSdk sdk(folder.File("missing/sub/events.jsonl"), nullptr);
  sdk.ReportEvent({"a", {}});
  EXPECT_FALSE(sdk.SendBufferedEvents());
  EXPECT_EQ(sdk.bufferedCount(), 1u);
}

}  // namespace

namespace {

// Rows as another connection sees them: only what was committed.
size_t CommittedRows(const std::string& path) {
  const auto contents = engine::EngineAnalyticsService::ReadStore(path);
  // A store that cannot be read also has no rows, so the error is checked here to keep it from
  // passing as a count of zero.
  EXPECT_TRUE(contents.error.empty()) << contents.error;
  return contents.rows.size();
}

TEST(EngineAnalyticsServiceTest, EventsOfAFrameAreCommittedTogetherByCommitBatch) {
  testsupport::TempFolder folder;
  const auto path = folder.File("analytics.db");
  engine::EngineAnalyticsService service(path, nullptr);
  ASSERT_TRUE(service.isOpen());
  service.CustomEvent({"a", {}});
  service.CustomEvent({"b", {}});
  EXPECT_TRUE(service.inBatch());
  EXPECT_EQ(CommittedRows(path), 0u) << "nothing is visible before the frame's commit";
  EXPECT_TRUE(service.CommitBatch());
  EXPECT_FALSE(service.inBatch());
  EXPECT_EQ(CommittedRows(path), 2u);
  EXPECT_TRUE(service.CommitBatch()) << "a frame without events commits nothing and succeeds";
  service.CustomEvent({"c", {}});
  // Two committed rows plus "c", which is still in the open batch.
  EXPECT_EQ(service.ReadAll().size(), 3u) << "the writer reads its own open batch";
}

TEST(EngineAnalyticsServiceTest, DestructionCommitsTheOpenBatch) {
  testsupport::TempFolder folder;
  // The service is a temporary, destroyed at the end of this statement, so its commit is done
  // before ReadStore opens the file.
  const auto path = folder.File("analytics.db");
  { engine::EngineAnalyticsService(path, nullptr).CustomEvent({"last", {{"n", 1}}}); }
  const auto contents = engine::EngineAnalyticsService::ReadStore(path);
  ASSERT_EQ(contents.rows.size(), 1u) << contents.error;
  EXPECT_EQ(contents.rows[0].name, "last");
}

TEST(EngineAnalyticsServiceTest, ReadStoreNamesTheFileAndTheProblem) {
  testsupport::TempFolder folder;
  std::ofstream(folder.File("text.db")) << "this is not a database, it is a note\n";
  std::filesystem::create_directory(folder / "folder.db");
  struct Case {
    std::string file;
    std::string expected;
  } cases[] = {
      {"missing.db", "no analytics store"},
      {"text.db", "not an analytics store: file is not a database"},
      {"folder.db", "not an analytics store: not a regular file"},
  };
  // Each error must hold both the full path and the cause, so a message with only one of them
  // fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto contents = engine::EngineAnalyticsService::ReadStore(folder.File(c.file));
    EXPECT_TRUE(contents.rows.empty());
    EXPECT_NE(contents.error.find(folder.File(c.file)), std::string::npos) << contents.error;
    EXPECT_NE(contents.error.find(c.expected), std::string::npos) << contents.error;
  }
  std::ifstream text(folder.File("text.db"));
  std::string kept;
  std::getline(text, kept);
  EXPECT_EQ(kept, "this is not a database, it is a note") << "reading never changes the file";
}

}  // namespace

namespace {

TEST(PropertiesToJsonTest, EveryValueBecomesValidJsonThatReadsBackTheSame) {
  // Each of the three invalid bytes ff, c0 and 80 turns into its own U+FFFD (ef bf bd). The
  // smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  // 0.1f must print as 0.1, not as the longer digits of its double value, and NaN and infinity,
  // which JSON cannot express, become null.
  struct Case {
    engine::AnalyticsValue value;
    std::string json;
  } cases[] = {
      {std::string("a\"b\\c\n\t\x01"), R"("a\"b\\c\n\t\u0001")"},
      {std::string("Come and play! 🎮"), "\"Come and play! 🎮\""},
      {std::string("bad \xff\xc0\x80 end"), "\"bad \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd end\""},
      {-2147483647 - 1, "-2147483648"},
      {true, "true"},
      {1.5f, "1.5"},
      {0.1f, "0.1"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string json = engine::PropertiesToJson({{"k", c.value}});
    EXPECT_EQ(json, "{\"k\":" + c.json + "}");
    EXPECT_TRUE(nlohmann::json::accept(json));
  }
  EXPECT_FLOAT_EQ(nlohmann::json::parse(engine::PropertiesToJson({{"k", 0.1f}}))["k"].get<float>(), 0.1f);
}

}  // namespace
