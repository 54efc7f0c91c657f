// The desktop analytics back ends: SQLite rows and buffered JSON lines.
#include "platform/analytics/engine_analytics_service.h"
#include "platform/analytics/mobile_analytics_sdk.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EngineAnalyticsServiceTest, StoresOneRowPerEventWithOrderedPropertiesAndSurvivesReopen) {
  testsupport::TempFolder folder;
  const auto path = folder.File("analytics.db");
  {
    engine::EngineAnalyticsService service(path, [] { return 1700000000.5; });
    ASSERT_TRUE(service.isOpen());
    service.CustomEvent({"level_start", {{"level_number", 1}, {"level_name", std::string("L'01\"; DROP TABLE")}}});
    service.CustomEvent({"ping", {}});
  }
  engine::EngineAnalyticsService reopened(path, nullptr);
  const auto rows = reopened.ReadAll();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0].time, 1700000000.5);
  EXPECT_EQ(rows[0].name, "level_start");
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
    sdk.ReportEvent({"b", {{"y", 1.5f}}});
  }
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 2u);
  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["name"], "b");
  EXPECT_FLOAT_EQ(second["properties"]["y"].get<float>(), 1.5f);
}

TEST(MobileAnalyticsSdkTest, FailedSendKeepsTheBuffer) {
  testsupport::TempFolder folder;
  engine::MobileAnalyticsSdk sdk(folder.File("missing/sub/events.jsonl"), nullptr);
  sdk.ReportEvent({"a", {}});
  EXPECT_FALSE(sdk.SendBufferedEvents());
  EXPECT_EQ(sdk.bufferedCount(), 1u);
}

}  // namespace
