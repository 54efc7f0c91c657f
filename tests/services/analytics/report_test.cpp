// The desktop recording (both files in the data folder, one commit per frame) and the report
// that reads it back.
#include "services/analytics/analytics_manager.h"
#include "services/analytics/analytics_report.h"
#include "services/analytics/desktop_analytics.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Tolvek::AnalyticsManager;
using Tolvek::AnalyticsProperties;
using Row = engine::EngineAnalyticsService::Row;

// Gives 0 for a file that cannot be opened, so a missing file and an empty one look the same to
// the tests.
size_t LineCount(const std::filesystem::path& path) {
  std::ifstream in(path);
  size_t count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

TEST(DesktopAnalyticsTest, RecordsIntoBothFilesOfTheFolderWhileItLives) {
  testsupport::TempFolder folder;
  {
    // Connects itself to the static manager, which is why the events below go through
    // AnalyticsManager without naming this object. The inner scope sets the moment it disconnects.
    Tolvek::DesktopAnalytics analytics(folder.path(), [] { return 10.0; });
    AnalyticsManager::SendEvent("button_clicked", {{"button_name", std::string("startBtn")}}, false);
    // Forcing affects only the event file: the buffered click and this event make two lines. The
    // database has its own rhythm and keeps both rows back until EndFrame commits them.
    AnalyticsManager::SendEvent("level_start", {{"level_name", std::string("level_01")}}, true);
    EXPECT_EQ(LineCount(folder / "analytics_events.jsonl"), 2u) << "forced sending appends the buffer";
    EXPECT_TRUE(engine::EngineAnalyticsService::ReadStore(folder.File("analytics.db")).rows.empty())
        << "rows wait for the end of the frame";
    analytics.EndFrame();
    EXPECT_EQ(engine::EngineAnalyticsService::ReadStore(folder.File("analytics.db")).rows.size(), 2u);
    // Neither forced nor followed by EndFrame, so only the destructor can bring this event into
    // the two files.
    AnalyticsManager::SendEvent("video_ads_watch");
  }
  // Gone: nothing reaches the files any more, and what was buffered was written at the end.
  AnalyticsManager::SendEvent("after", {}, true);
  const auto rows = engine::EngineAnalyticsService::ReadStore(folder.File("analytics.db")).rows;
  // Two rows from the frame and one from the shutdown. The event sent after the scope would have
  // been a fourth.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.back().name, "video_ads_watch");
  EXPECT_EQ(LineCount(folder / "analytics_events.jsonl"), 3u);
}

// Uses the engine's own serialiser, so the hand-made rows below have the same property format as
// recorded ones.
std::string Json(const AnalyticsProperties& properties) { return engine::PropertiesToJson(properties); }

Row Start(const std::string& level) { return {0.0, "level_start", Json({{"level_name", level}})}; }
Row Finish(const std::string& level, const std::string& result, int time, int bombs) {
  return {0.0, "level_finish",
          Json({{"level_name", level}, {"result", result}, {"time", time}, {"bombs_used", bombs}})};
}
// The event name tells the stage (available, started, watch) and the result tells how it went. The
// summary needs both to choose a counter.
Row Ad(const char* name, const char* type, const char* result) {
  return {0.0, name, Json({{"ad_type", std::string(type)}, {"placement", std::string("p")}, {"result", std::string(result)},
                           {"connection", true}})};
}

// Level_02 has verdicts of 10 s with 3 bombs and 20 s with 1 bomb, so its means are 15 s and 2
// bombs. Level_01 was left once: that counts as an attempt and lowers the win rate to 1 of 2, but
// its 99 s and 9 bombs stay out, leaving the means of the single win, 7 s and 2 bombs.
TEST(AnalyticsSummaryTest, CountsAttemptsWinsAndMeansOverTheVerdictsOnly) {
  const std::vector<Row> rows = {
      Start("level_02"), Finish("level_02", "lose", 10, 3),  Start("level_02"), Finish("level_02", "win", 20, 1),
      Start("level_01"), Finish("level_01", "leave", 99, 9),  // no verdict: no time nor bombs
      Start("level_01"), Finish("level_01", "win", 7, 2),
      {0.0, "level_finish", "not json"},
      Ad("video_ads_available", "rewarded", "success"), Ad("video_ads_available", "rewarded", "not_available"),
      Ad("video_ads_started", "rewarded", "start"), Ad("video_ads_watch", "rewarded", "canceled"),
      Ad("video_ads_started", "interstitial", "start"), Ad("video_ads_watch", "interstitial", "watched"),
      {0.0, "video_ads_watch", "{}"},  // the rewarded payout's own report counts nothing more
      {0.0, "purchase", Json({{"product_id", std::string("noads")}, {"result", std::string("success")}})},
      {0.0, "purchase", Json({{"product_id", std::string("noads")}, {"result", std::string("cancel")}})},
  };
  const auto summary = Tolvek::SummariseAnalytics(rows);
  EXPECT_EQ(summary.events, rows.size());
  // Only the row that is not JSON. It still counts as an event, while the row with empty
  // properties is readable and merely has no ad type to count under.
  EXPECT_EQ(summary.unreadable, 1u);
  ASSERT_EQ(summary.levels.size(), 2u);
  // Level_02 started first and so comes first, which shows that the levels are not sorted by name.
  EXPECT_EQ(summary.levels[0].name, "level_02") << "levels in the order first started";
  struct Expected {
    int attempts, wins;
    double rate, bombs, time;
  } expected[] = {{2, 1, 0.5, 2.0, 15.0}, {2, 1, 0.5, 2.0, 7.0}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(summary.levels[i].name);
    EXPECT_EQ(summary.levels[i].attempts, expected[i].attempts);
    EXPECT_EQ(summary.levels[i].wins, expected[i].wins);
    EXPECT_DOUBLE_EQ(summary.levels[i].winRate(), expected[i].rate);
    // A mean may be absent when a level has no verdict. The -1 then fails the comparison, since no
    // expected mean is negative.
    EXPECT_DOUBLE_EQ(summary.levels[i].meanBombs().value_or(-1), expected[i].bombs);
    EXPECT_DOUBLE_EQ(summary.levels[i].meanTime().value_or(-1), expected[i].time);
  }
  const auto& rewarded = summary.ads.at("rewarded");
  // Each of the four rewarded rows lands in a different counter: success, not_available, the start
  // and the cancel. Watched stays 0 because the cancelled ad is not also taken as seen.
  EXPECT_EQ(rewarded.available, 1);
  EXPECT_EQ(rewarded.notAvailable, 1);
  EXPECT_EQ(rewarded.shown, 1);
  EXPECT_EQ(rewarded.canceled, 1);
  EXPECT_EQ(rewarded.watched, 0);
  EXPECT_EQ(summary.ads.at("interstitial").watched, 1);
  EXPECT_EQ(summary.purchases.at("success"), 1);
  EXPECT_EQ(summary.purchases.at("cancel"), 1);

  std::ostringstream out;
  Tolvek::PrintAnalyticsSummary(summary, "store", out);
  // Pins the column widths and the rounding: one decimal for rate and time, two for bombs. A
  // change of layout has to change this string too.
  EXPECT_NE(out.str().find("level_02                 2      1     50.0%        2.00         15.0"), std::string::npos)
      << out.str();
  // The total comes first, then the results in alphabetical order and not in the order they were
  // recorded.
  EXPECT_NE(out.str().find("purchases: 2 (cancel 1, success 1)"), std::string::npos) << out.str();
}

// Exit code 1 means that the store could not be read, 2 that the command line was wrong. In both
// cases the message goes to the error stream and the normal output stays empty, so a caller can
// pipe the report.
TEST(AnalyticsToolTest, MissingOrBrokenStoresAndBadCommandLinesAreReported) {
  testsupport::TempFolder folder;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool opens the file.
  std::ofstream(folder.File("analytics.db")) << "not sqlite";
  testsupport::TempFolder empty;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  } cases[] = {
      {{"report", "--data-dir", empty.path().string()}, 1, "analytics.db: no analytics store"},
      {{"report", "--data-dir", folder.path().string()}, 1, "not an analytics store: file is not a database"},
      {{"report", "--data-dir"}, 2, "unexpected '--data-dir'"},
      {{"summary"}, 2, "unknown command 'summary'"},
      {{}, 2, "missing command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::ostringstream out, err;
    // The arguments start at the command and leave out the program name, so an empty list is a
    // missing command.
    EXPECT_EQ(Tolvek::RunAnalyticsTool(c.args, out, err), c.code);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
  }
}

}  // namespace

#include "services/purchasing/purchase_manager.h"

namespace {

// Each event overwrites the row count, so the last value covers both: the second callback sees 2
// rows only if its own purchase was recorded before it was called. Recording afterwards would give
// 1.
TEST(PurchaseAnalyticsTest, EveryEndedPurchaseIsRecordedWithItsResultBeforeTheCallerHears) {
  testsupport::TempFolder folder;
  Tolvek::DesktopAnalytics analytics(folder.path(), [] { return 1.0; });
  size_t rowsWhenCalled = 0;
  for (const auto status : {PurchasingManagement::PurchaseEvent::Status::Success,
                            PurchasingManagement::PurchaseEvent::Status::Fail}) {
    // The callback is static but refers to locals of this test, so it must not be called once the
    // test has ended.
    Tolvek::PurchasingManager::onPurchaseCallBack = [&](const PurchasingManagement::PurchaseEvent&) {
      // Reads through the live service, which also shows rows not yet committed: EndFrame has not
      // run at this point.
      rowsWhenCalled = analytics.engineService().ReadAll().size();
    };
    Tolvek::PurchasingManager::OnPurchaseEvent({status, "com.tumbledown.noads"});
  }
  EXPECT_EQ(rowsWhenCalled, 2u);
  // Commits the rows, because the summary below reads the database file on its own and not through
  // the service.
  analytics.EndFrame();
  const auto summary =
      Tolvek::SummariseAnalytics(engine::EngineAnalyticsService::ReadStore(folder.File("analytics.db")).rows);
  EXPECT_EQ(summary.purchases.at("success"), 1);
  EXPECT_EQ(summary.purchases.at("fail"), 1);
  Tolvek::PurchasingManager::Reset();
}

}  // namespace
