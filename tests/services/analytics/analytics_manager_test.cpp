// The dispatcher: both back ends, in order, and the forced send after the report.
#include "services/analytics/analytics_manager.h"
#include "services/analytics/publisher_interface.h"

#include "platform/analytics/engine_analytics_service.h"
#include "platform/analytics/mobile_analytics_sdk.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A file that does not exist counts as 0 lines, because the stream fails to open and the loop
// never runs.
size_t LineCount(const std::string& path) {
  std::ifstream in(path);
  size_t count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

class AnalyticsManagerTest : public ::testing::Test {
 protected:
  // Declared first, so it is destroyed last: both back ends keep files in it. Their clocks are
  // fixed at 1.0, which keeps the records independent of the real time.
  testsupport::TempFolder folder;
  engine::EngineAnalyticsService service{folder.File("analytics.db"), [] { return 1.0; }};
  engine::MobileAnalyticsSdk sdk{folder.File("events.jsonl"), [] { return 1.0; }};
  void SetUp() override { Tolvek::AnalyticsManager::Connect(&service, &sdk); }
  // The manager is static and holds pointers to this fixture's members, so they have to be taken
  // back before the members die.
  void TearDown() override { Tolvek::AnalyticsManager::Disconnect(); }
};

TEST_F(AnalyticsManagerTest, NameOnlyEventReachesBothBackEndsWithoutProperties) {
  Tolvek::AnalyticsManager::SendEvent("video_ads_watch");
  const auto rows = service.ReadAll();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].propertiesJson, "{}");
  EXPECT_EQ(sdk.bufferedCount(), 1u);
}

TEST_F(AnalyticsManagerTest, ForcedSendingFlushesAfterTheReportAndUnforcedKeepsBuffering) {
  // Unforced, the event stays in the SDK's buffer and the file has no line yet.
  Tolvek::AnalyticsManager::SendEvent("level_finish", {{"result", std::string("lose")}}, false);
  EXPECT_EQ(sdk.bufferedCount(), 1u);
  EXPECT_EQ(LineCount(sdk.filePath()), 0u);
  // The buffer then holds both events, so one flush writes two lines.
  Tolvek::AnalyticsManager::SendEvent("level_finish", {{"result", std::string("win")}}, true);
  EXPECT_EQ(sdk.bufferedCount(), 0u);
  EXPECT_EQ(LineCount(sdk.filePath()), 2u) << "the forced event itself is part of the flush";
}

TEST(PublisherInterfaceTest, OrsaReportsActivationThenRaisesInitialisedOnce) {
  Tolvek::OrsaPublisherInterface publisher;
  int continued = 0;
  // The check runs inside the callback, because looking after Initialize returns could not show
  // that the activation was reported first.
  publisher.onInitialised.push_back([&] {
    EXPECT_TRUE(publisher.activationReported());
    ++continued;
  });
  publisher.Initialize();
  EXPECT_EQ(continued, 1);
}

}  // namespace
