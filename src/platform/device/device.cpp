#include "platform/device/device.h"

#include "platform/device/data_folder.h"
#include "platform/device/player_prefs.h"
#include "platform/log/log.h"

namespace engine {

Status StartDevice(const DeviceOptions& options) {
  Status folder = DataFolder::Configure(options.dataDir);
  // The preference store follows the folder just chosen.
  PlayerPrefs::Use(nullptr);
  if (!folder) {
    // DataFolder has logged why.
    log::ConfigureLogging({}, options.logToConsole);
    return folder;
  }
  if (Status locked = DataFolder::Lock(); !locked) {
    // The other instance owns the folder and its log: nothing here may write there.
    log::ConfigureLogging({}, options.logToConsole);
    log::Error("{}", locked.Error());
    return locked;
  }
  if (!log::ConfigureLogging(DataFolder::Path().string(), options.logToConsole)) {
    log::Warning("no log file in the data folder \"{}\"", DataFolder::Path().string());
  }
  log::Info("data folder: {}", DataFolder::Path().string());
  return Status::Success();
}

Status StopDevice() {
  Status saved = PlayerPrefs::Save();
  log::Flush();
  return saved;
}

}  // namespace engine
