// Start-up and shut-down of the device services, called by the application around its run.
// StartDevice chooses and creates the data folder (see data_folder.h), then sends the log to the
// console and to "tumbledown.log" in that folder. StopDevice is the flush at quit: it saves the
// preference store when it has unsaved changes and flushes the log.
#pragma once

#include "platform/device/result.h"

#include <string>

namespace engine {

struct DeviceOptions {
  std::string dataDir;  // value of --data-dir; empty when not given
  bool logToConsole = true;
};

// A data folder that cannot be used is reported and the game goes on logging to the console only
// (nothing can then be saved; every save reports why). The folder is locked for this process
// (DataFolder::Lock): when another instance holds it, the failure has
// Code() == std::errc::resource_unavailable_try_again and the caller must not go on.
Status StartDevice(const DeviceOptions& options = {});
Status StopDevice();

}  // namespace engine
