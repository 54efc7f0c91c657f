// libFuzzer target for the text resources (the rival's nickname list): any bytes stored as a
// text resource are read back exactly, split into one entry per line feed, and a drawn nickname
// is always one of those entries.
#include "fuzz_support.h"
#include "gameplay/common/gameplay_random.h"
#include "ui/meta/nickname_generator.h"
#include "platform/device/resources.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::ConfigureLogging({}, false);
  engine::Resources::SetContentFolder(fuzzing::ScratchFolder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tolvek;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::EmptyScratchFolder();
  std::filesystem::create_directories(fuzzing::ScratchFolder() / "text");
  fuzzing::WriteBytes(fuzzing::ScratchFolder() / "text" / "nicknames.txt", bytes);

  auto text = engine::Resources::LoadText("nicknames");
  if (!text) fuzzing::Broken("text_resource_fuzz", "a stored text did not read: " + text.Error());
  if (text.Value() != bytes) fuzzing::Broken("text_resource_fuzz", "the text read is not the text stored");

  NicknameGenerator::Reset();
  NicknameGenerator::InitFromText(text.Value());
  const auto& names = NicknameGenerator::nicknames();
  const size_t lineFeeds = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  if (names.size() != lineFeeds + 1) fuzzing::Broken("text_resource_fuzz", "one entry per line feed, plus the last");
  GameplayRandom::Seed(static_cast<uint32_t>(size));
  const std::string drawn = NicknameGenerator::GetRandomNickname();
  if (std::find(names.begin(), names.end(), drawn) == names.end()) {
    fuzzing::Broken("text_resource_fuzz", "a drawn nickname is not an entry of the list");
  }
  return 0;
}
