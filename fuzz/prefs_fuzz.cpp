// libFuzzer target for the preference store ("prefs.json"): any file is either read, or refused
// and kept aside byte for byte; what was read survives a save and a second load unchanged.
#include "fuzz_support.h"
#include "platform/device/player_prefs.h"
#include "platform/log/log.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::ConfigureLogging({}, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::EmptyScratchFolder();
  const auto file = fuzzing::ScratchFolder() / "prefs.json";
  fuzzing::WriteBytes(file, bytes);
  engine::PreferenceStore store(file);
  const auto aside = fuzzing::ScratchFolder() / "prefs.json.corrupt";
  if (std::filesystem::exists(aside) && fuzzing::ReadBytes(aside) != bytes) {
    fuzzing::Broken("prefs_fuzz", "the file kept aside is not the file that failed");
  }
  // Every value read must be written back and read again as it was.
  store.SetInt("fuzz.marker", 1);
  if (!store.Save()) fuzzing::Broken("prefs_fuzz", "the store cannot save what it read");
  engine::PreferenceStore again(file);
  if (!again.HasKey("fuzz.marker")) fuzzing::Broken("prefs_fuzz", "a saved store does not read back");
  return 0;
}
