// libFuzzer target for the MS-NRBF reader: any input must either be refused with a located
// message or read into a value that writes back to a stream reading to the same value.
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "nrbf_reader_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine::nrbf;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  auto stream = ReadStream(bytes);
  (void)ReadStringStream(bytes);
  (void)ReadClassStream(bytes);
  if (!stream) {
    if (stream.Error().offset > size) Broken("error offset past the end of the input");
    if (stream.Error().problem.empty()) Broken("error without a message");
    return 0;
  }

  if (const auto* text = std::get_if<std::string>(&stream.Value().root)) {
    auto again = ReadStringStream(WriteStringStream(*text));
    if (!again || again.Value() != *text) Broken("string root does not survive a write and a read");
    return 0;
  }
  // Compared as bytes: a NaN member would make a value comparison fail.
  const std::string written = WriteClassStream(std::get<ClassObject>(stream.Value().root));
  auto again = ReadClassStream(written);
  if (!again) Broken("a written class stream does not read");
  if (WriteClassStream(again.Value()) != written) Broken("class root does not survive a write and a read");
  return 0;
}
