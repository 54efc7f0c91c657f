// Runs every input of the fuzz corpus (fuzz/corpus/, where found crashes are kept as regression
// cases) through the checks of the fuzz target, so the corpus guards the reader in every test run.
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::nrbf {
namespace {

TEST(NrbfCorpus, EveryInputIsRefusedWithAPlaceOrSurvivesAWriteAndARead) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TD_FUZZ_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++count;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    auto stream = ReadStream(bytes);
    if (!stream) {
      EXPECT_LE(stream.Error().offset, bytes.size());
      EXPECT_FALSE(stream.Error().problem.empty());
      continue;
    }
    if (const auto* text = std::get_if<std::string>(&stream.Value().root)) {
      auto again = ReadStringStream(WriteStringStream(*text));
      ASSERT_TRUE(again);
      EXPECT_EQ(again.Value(), *text);
    } else {
      const std::string written = WriteClassStream(std::get<ClassObject>(stream.Value().root));
      auto again = ReadClassStream(written);
      ASSERT_TRUE(again) << again.Error().Describe();
      EXPECT_EQ(WriteClassStream(again.Value()), written);
    }
  }
  EXPECT_GT(count, 0u) << "no corpus in " << TD_FUZZ_CORPUS_DIR;
}

}  // namespace
}  // namespace engine::nrbf
