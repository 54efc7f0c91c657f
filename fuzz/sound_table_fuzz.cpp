// libFuzzer target for the sound table reader: any text is refused with a message naming the
// file, or reads into named records whose weights match their clips.
#include "audio/sound_library.h"
#include "fuzz_support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto load = Tolvek::LoadSoundLibraryFromText(text, "sound_table.json", TD_CONTENT_DIR);
  if (!load) {
    if (load.Error().rfind("sound_table.json", 0) != 0) fuzzing::Broken("sound_table_fuzz", "error without the file: " + load.Error());
    return 0;
  }
  for (const auto& sound : load.Value().library->allSounds) {
    if (sound->name.empty()) fuzzing::Broken("sound_table_fuzz", "a sound without a name was accepted");
    if (sound->weights.size() != sound->randomClips.size()) fuzzing::Broken("sound_table_fuzz", "weights and clips differ");
  }
  return 0;
}
