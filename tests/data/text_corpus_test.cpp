// Runs every input of the save-text fuzz corpus (fuzz/corpus-text/, where found crashes are kept
// as regression cases) through the fuzz target's checks in every test run.
#include "data/save_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Tolvek {
namespace {

TEST(SaveTextCorpus, EveryInputIsRefusedWithAMessageOrSurvivesAWriteAndARead) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TD_SAVE_TEXT_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++count;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto record = SavedDatasFromJson(text);
    if (!record) {
      EXPECT_FALSE(record.Error().empty());
      continue;
    }
    auto again = DecodeSaveFile(EncodeSaveFile(record.Value()));
    ASSERT_TRUE(again) << again.Error();
    EXPECT_EQ(again.Value(), record.Value());
  }
  EXPECT_GT(count, 0u) << "no corpus in " << TD_SAVE_TEXT_CORPUS_DIR;
}

}  // namespace
}  // namespace Tolvek
