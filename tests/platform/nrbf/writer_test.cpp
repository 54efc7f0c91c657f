/*
 * Compares the writer's output byte for byte with sequences built by hand, so an error that the
 * reader shares cannot hide. String streams, length prefixes and a class stream each have an
 * expected form. The last test makes sure that inconsistent members throw instead of being
 * written.
 */
#include "platform/nrbf/writer.h"

#include "platform/nrbf/stream_bytes.h"

#include <gtest/gtest.h>

namespace engine::nrbf {
namespace {

using testing::Bytes;
using testing::kHeader;

TEST(NrbfWriter, ShortStringStreamIsByteExact) {
  // Spelled out as raw bytes instead of through Header() and ObjectString(), so this case does not
  // depend on those helpers being right.
  const std::string expected = Bytes()
                                   .U8s({0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00,
                                         0x00, 0x00, 0x00, 0x00})
                                   .U8s({0x06, 0x01, 0x00, 0x00, 0x00, 0x02, 'H', 'i', 0x0B})
                                   .str();
  EXPECT_EQ(WriteStringStream("Hi"), expected);
}

TEST(NrbfWriter, StringStreamLengthPrefixAroundSevenBitBoundaries) {
  struct Case {
    std::size_t length;
    std::string prefix;
  };
  // Low seven bits come first, and the high bit marks that more follow: 300 = 2 * 128 + 44 gives
  // 0x2C | 0x80 = 0xAC, then 0x02.
  const Case cases[] = {
      {0, "\x00"},
      {1, "\x01"},
      {127, "\x7F"},
      {128, "\x80\x01"},
      {300, "\xAC\x02"},
      {16383, "\xFF\x7F"},
      {16384, "\x80\x80\x01"},
      {2097151, "\xFF\xFF\x7F"},
      {2097152, "\x80\x80\x80\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // The literal "\x00" turns into an empty std::string because construction stops at the zero
    // byte, so the prefix for length 0 is made here.
    const std::string prefix = c.length == 0 ? std::string(1, '\0') : c.prefix;
    const std::string text(c.length, 'x');
    const std::string expected = kHeader + std::string("\x06\x01\x00\x00\x00", 5) + prefix + text + "\x0B";
    EXPECT_EQ(WriteStringStream(text), expected);
  }
}

TEST(NrbfWriter, LengthPrefixOfTheLargestLength) {
  std::string out;
  // Called directly, since a whole stream would need a 2 GB text. Four bytes carry 28 of the 31
  // bits, which leaves 0x07 for the fifth.
  AppendLengthPrefix(out, 0x7FFFFFFF);
  EXPECT_EQ(out, "\xFF\xFF\xFF\xFF\x07");
}

TEST(NrbfWriter, ClassStreamIsByteExact) {
  ClassObject object{"Tolvek.T", "Lib",
                     {Member::Boolean("a", true), Member::Single("b", 1.0f), Member::String("c", "x"),
                      Member::String("d", std::nullopt), Member::String("e", "yz")}};
  // Ids 1 and 2 go to the class and the library, so strings count from 3. The null takes no id,
  // which makes "yz" 4.
  const std::string expected = Bytes()
                                   .Header()
                                   .Library(2, "Lib")
                                   .U8(0x05)
                                   .I32(1)
                                   .Str("Tolvek.T")
                                   .I32(5)
                                   .Str("a").Str("b").Str("c").Str("d").Str("e")
                                   .U8s({0, 0, 1, 1, 1})  // Primitive, Primitive, String x3
                                   .U8s({1, 11})          // Boolean, Single
                                   .I32(2)
                                   .U8(1)                         // a = true
                                   .U8s({0x00, 0x00, 0x80, 0x3F})  // b = 1.0f
                                   .ObjectString(3, "x")
                                   .U8(0x0A)  // d = null
                                   .ObjectString(4, "yz")
                                   .End()
                                   .str();
  EXPECT_EQ(WriteClassStream(object), expected);
}

TEST(NrbfWriter, ClassMemberWhoseValueDoesNotMatchItsTypeIsRefused) {
  Member wrong = Member::Boolean("flag", true);
  // Changes the value while the declared type stays Boolean.
  wrong.value = 1.0f;
  EXPECT_THROW(WriteClassStream(ClassObject{"C", "L", {wrong}}), std::invalid_argument);
  Member text = Member::String("name", "a");
  text.value = true;
  EXPECT_THROW(WriteClassStream(ClassObject{"C", "L", {text}}), std::invalid_argument);
}

}  // namespace
}  // namespace engine::nrbf
