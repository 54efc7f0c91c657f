// libFuzzer target for the save file's inner layer: arbitrary text must either be refused with a
// message or decode into a record that survives a write and a second read unchanged.
#include "data/save_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tolvek;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto record = SavedDatasFromJson(text);
  if (!record) {
    if (record.Error().empty()) {
      std::fprintf(stderr, "save_text_fuzz: error without a message\n");
      std::abort();
    }
    return 0;
  }
  auto again = DecodeSaveFile(EncodeSaveFile(record.Value()));
  if (!again || !(again.Value() == record.Value())) {
    std::fprintf(stderr, "save_text_fuzz: record does not survive a write and a read: %s\n",
                 again ? "values differ" : again.Error().c_str());
    std::abort();
  }
  return 0;
}
