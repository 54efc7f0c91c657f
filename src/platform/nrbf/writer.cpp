/*
 * Builds a whole stream front to back in one std::string and never goes back to patch an offset,
 * so the order of the append calls is the wire layout. Both public writers emit the header, their
 * own records and an end marker through small helpers that append one field at a time. Ids tie the
 * records together: the header points at the root object, and the class record points back at the
 * library record written before it. An unwritable member throws midway and the partial string is
 * discarded, so a caller gets a complete stream or an exception.
 */
#include "platform/nrbf/writer.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace engine::nrbf {
namespace {

constexpr std::int32_t kRootId = 1;
// Ids must differ within a stream, so WriteClassStream numbers its string values from the one
// after this.
constexpr std::int32_t kLibraryId = 2;

void AppendByte(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }

// Shifts an unsigned copy, so the bytes come out low first whatever the host's byte order: 258 as
// Int32 gives 02 01 00 00, and -1 gives FF FF FF FF.
template <class T>
void AppendLittleEndian(std::string& out, T value) {
  using Unsigned = std::make_unsigned_t<T>;
  auto bits = static_cast<Unsigned>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    AppendByte(out, static_cast<std::uint8_t>(bits & 0xFF));
    bits = static_cast<Unsigned>(bits >> 8);
  }
}

void AppendInt32(std::string& out, std::int32_t value) { AppendLittleEndian(out, value); }

// The length counts bytes, not characters. The size check also keeps the narrowing to 32 bits
// exact.
void AppendString(std::string& out, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error(fmt::format("MS-NRBF string of {} bytes is longer than 2^31 - 1", text.size()));
  }
  AppendLengthPrefix(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

void AppendHeader(std::string& out) {
  AppendByte(out, static_cast<std::uint8_t>(RecordType::SerializationHeader));
  AppendInt32(out, kRootId);
  AppendInt32(out, -1);  // header id
  AppendInt32(out, 1);   // major version
  AppendInt32(out, 0);   // minor version
}

void AppendPrimitive(std::string& out, const Member& member) {
  auto wrong = [&]() -> std::invalid_argument {
    return std::invalid_argument(fmt::format("member '{}' is declared {} but holds another kind of value", member.name,
                                             PrimitiveTypeName(static_cast<std::uint8_t>(member.primitiveType))));
  };
  // The null pointer argument serves to select T. The variant must hold exactly T, with no
  // widening: an int32 value in a member declared Int64 throws.
  auto put = [&]<class T>(T*) {
    const T* value = std::get_if<T>(&member.value);
    if (!value) throw wrong();
    // bool, float and double need their own branches because std::make_unsigned does not accept
    // them. Floating-point values are written by bit pattern.
    if constexpr (std::is_same_v<T, bool>) {
      AppendByte(out, *value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, float>) {
      std::uint32_t bits;
      std::memcpy(&bits, value, sizeof bits);
      AppendLittleEndian(out, bits);
    } else if constexpr (std::is_same_v<T, double>) {
      std::uint64_t bits;
      std::memcpy(&bits, value, sizeof bits);
      AppendLittleEndian(out, bits);
    } else {
      AppendLittleEndian(out, *value);
    }
  };
  switch (member.primitiveType) {
    case PrimitiveType::Boolean: put(static_cast<bool*>(nullptr)); break;
    case PrimitiveType::Byte: put(static_cast<std::uint8_t*>(nullptr)); break;
    case PrimitiveType::SByte: put(static_cast<std::int8_t*>(nullptr)); break;
    case PrimitiveType::Int16: put(static_cast<std::int16_t*>(nullptr)); break;
    case PrimitiveType::UInt16: put(static_cast<std::uint16_t*>(nullptr)); break;
    case PrimitiveType::Int32: put(static_cast<std::int32_t*>(nullptr)); break;
    case PrimitiveType::UInt32: put(static_cast<std::uint32_t*>(nullptr)); break;
    case PrimitiveType::Int64: put(static_cast<std::int64_t*>(nullptr)); break;
    case PrimitiveType::UInt64: put(static_cast<std::uint64_t*>(nullptr)); break;
    case PrimitiveType::Single: put(static_cast<float*>(nullptr)); break;
    case PrimitiveType::Double: put(static_cast<double*>(nullptr)); break;
    // Reached by None, Char, Decimal, TimeSpan, DateTime, Null and String, so a
    // default-constructed Member is rejected too.
    default:
      throw std::invalid_argument(fmt::format("member '{}': primitive type {} is not written by this writer",
                                              member.name,
                                              PrimitiveTypeName(static_cast<std::uint8_t>(member.primitiveType))));
  }
}

}  // namespace

// Emits seven bits at a time, lowest first, with the high bit meaning that more follow: 300
// becomes AC 02. Testing after the loop body makes zero produce one 00 byte.
void AppendLengthPrefix(std::string& out, std::uint32_t length) {
  do {
    std::uint8_t group = length & 0x7F;
    length >>= 7;
    if (length != 0) group |= 0x80;
    AppendByte(out, group);
  } while (length != 0);
}

std::string WriteStringStream(std::string_view text) {
  std::string out;
  // 28 is the largest overhead: 17 for the header, 5 for the record code and id, up to 5 for the
  // length prefix and 1 for the end.
  out.reserve(text.size() + 28);
  AppendHeader(out);
  AppendByte(out, static_cast<std::uint8_t>(RecordType::BinaryObjectString));
  AppendInt32(out, kRootId);
  AppendString(out, text);
  AppendByte(out, static_cast<std::uint8_t>(RecordType::MessageEnd));
  return out;
}

std::string WriteClassStream(const ClassObject& object) {
  if (object.members.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("too many members for an MS-NRBF class record");
  }
  std::string out;
  AppendHeader(out);

  AppendByte(out, static_cast<std::uint8_t>(RecordType::BinaryLibrary));
  AppendInt32(out, kLibraryId);
  AppendString(out, object.libraryName);

  AppendByte(out, static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
  AppendInt32(out, kRootId);
  AppendString(out, object.name);
  AppendInt32(out, static_cast<std::int32_t>(object.members.size()));
  // Member data goes out column by column: all names, then all binary types, then the primitive
  // types, and the values last.
  for (const Member& member : object.members) AppendString(out, member.name);
  for (const Member& member : object.members) {
    if (member.binaryType != BinaryType::Primitive && member.binaryType != BinaryType::String &&
        member.binaryType != BinaryType::Object) {
      throw std::invalid_argument(fmt::format("member '{}': binary type {} is not written by this writer", member.name,
                                              BinaryTypeName(static_cast<std::uint8_t>(member.binaryType))));
    }
    AppendByte(out, static_cast<std::uint8_t>(member.binaryType));
  }
  // String and Object have no extra type byte. A Single followed by a String gives 00 01 in the
  // loop above and a lone 0B here.
  for (const Member& member : object.members) {
    if (member.binaryType == BinaryType::Primitive) AppendByte(out, static_cast<std::uint8_t>(member.primitiveType));
  }
  AppendInt32(out, kLibraryId);

  std::int32_t nextId = kLibraryId + 1;
  // Values follow the member order without names. A null uses up no id, so string, null, string
  // take ids 3 and 4.
  for (const Member& member : object.members) {
    if (member.binaryType == BinaryType::Primitive) {
      AppendPrimitive(out, member);
      continue;
    }
    if (const auto* text = std::get_if<std::string>(&member.value)) {
      AppendByte(out, static_cast<std::uint8_t>(RecordType::BinaryObjectString));
      AppendInt32(out, nextId++);
      AppendString(out, *text);
    } else if (std::holds_alternative<Null>(member.value)) {
      AppendByte(out, static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else {
      throw std::invalid_argument(fmt::format("member '{}' is declared String but holds another kind of value",
                                              member.name));
    }
  }
  AppendByte(out, static_cast<std::uint8_t>(RecordType::MessageEnd));
  return out;
}

}  // namespace engine::nrbf
