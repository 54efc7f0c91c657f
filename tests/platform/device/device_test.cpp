/*
 * Starts and stops the device layer in a temporary folder and reads the files back to see that
 * preferences and log lines reached the disk. A second test swaps the clocks and the network check
 * for hand-driven ones. Both change process-wide state and put it back before they end.
 */
#include "platform/device/device.h"

#include "platform/device/atomic_file.h"
#include "platform/device/data_folder.h"
#include "platform/device/device_clock.h"
#include "platform/device/network.h"
#include "platform/device/player_prefs.h"
#include "support/temp_folder.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testsupport::TempFolder;

TEST(Device, StartLogsIntoTheDataFolderAndStopFlushesThePreferences) {
  TempFolder temp;
  const auto folder = temp / "data";
  ASSERT_TRUE(StartDevice({.dataDir = folder.string(), .logToConsole = false}));
  EXPECT_EQ(DataFolder::Path(), folder);
  // No Save follows, so the value found in the file later must have been written by StopDevice.
  PlayerPrefs::SetInt("sessions", 3);
  log::Info("first frame");
  ASSERT_TRUE(StopDevice());

  // A separate store opened on the file shows what is on disk, not what PlayerPrefs holds.
  EXPECT_EQ(PreferenceStore(folder / "prefs.json").GetInt("sessions"), 3);
  auto logText = ReadFile(folder / "tumbledown.log");
  ASSERT_TRUE(logText) << logText.Error();
  EXPECT_NE(logText.Value().find("data folder: " + folder.string()), std::string::npos) << logText.Value();
  EXPECT_NE(logText.Value().find("first frame"), std::string::npos) << logText.Value();

  log::ConfigureLogging({});
  PlayerPrefs::Use(nullptr);
  DataFolder::Reset();
}

TEST(Device, ClockAndReachabilityReplacementsAreUsedThenRestored) {
  ManualUtcClock utc(1'700'000'000);
  // SetUtc returns the replacement that was active before, and nullptr means there was none.
  EXPECT_EQ(DeviceClock::SetUtc(&utc), nullptr);
  utc.Advance(5);
  EXPECT_EQ(DeviceClock::Utc().SecondsSinceEpoch(), 1'700'000'005);
  DeviceClock::SetUtc(nullptr);
  EXPECT_GT(DeviceClock::Utc().SecondsSinceEpoch(), 1'700'000'000) << "the system clock again";

  SteppingRealClock real;
  DeviceClock::SetReal(&real);
  real.Advance(2.5);
  EXPECT_EQ(DeviceClock::Real().Seconds(), 2.5);
  DeviceClock::SetReal(nullptr);

  FixedReachability offline(false);
  Network::SetReachability(&offline);
  EXPECT_FALSE(Network::IsReachable());
  // Changing the object after it was registered shows that the answer is asked for on each call
  // and not remembered.
  offline.reachable = true;
  EXPECT_TRUE(Network::IsReachable());
  EXPECT_EQ(Network::SetReachability(nullptr), &offline);
}

}  // namespace
}  // namespace engine
