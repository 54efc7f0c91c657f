// libFuzzer target for the level file reader: any text is refused with a message naming the file,
// or reads into a level inside the limits that the reader promises.
#include "fuzz_support.h"
#include "gameplay/level/level_file.h"
#include "platform/log/log.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::ConfigureLogging({}, false);  // unknown-field warnings would flood the output
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto level = Tolvek::ParseLevelFile(text, "fuzz.json");
  if (!level) {
    if (level.Error().rfind("fuzz.json: ", 0) != 0) fuzzing::Broken("level_file_fuzz", "error without the file: " + level.Error());
    return 0;
  }
  const auto& value = level.Value();
  std::size_t bodies = value.pieces.size() + value.rods.size();
  for (const auto& wall : value.cubeWalls) bodies += static_cast<std::size_t>(wall.rows) * static_cast<std::size_t>(wall.columns);
  if (bodies > 1000) fuzzing::Broken("level_file_fuzz", "a level over the body limit was accepted");
  if (value.pieces.empty()) fuzzing::Broken("level_file_fuzz", "a level without pieces was accepted");
  return 0;
}
