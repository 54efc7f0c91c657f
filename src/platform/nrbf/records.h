// The MS-NRBF record vocabulary our two files use: record and type codes, and the in-memory form
// of a class object (a named class with typed, named members). Used by reader.h and writer.h.
// A member value is one of the primitive kinds below, a string, or null (for string members).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

enum class RecordType : std::uint8_t {
  SerializationHeader = 0x00,
  ClassWithId = 0x01,
  SystemClassWithMembers = 0x02,
  ClassWithMembers = 0x03,
  SystemClassWithMembersAndTypes = 0x04,
  ClassWithMembersAndTypes = 0x05,
  BinaryObjectString = 0x06,
  BinaryArray = 0x07,
  MemberPrimitiveTyped = 0x08,
  MemberReference = 0x09,
  ObjectNull = 0x0A,
  MessageEnd = 0x0B,
  BinaryLibrary = 0x0C,
  ObjectNullMultiple256 = 0x0D,
  ObjectNullMultiple = 0x0E,
  ArraySinglePrimitive = 0x0F,
  ArraySingleObject = 0x10,
  ArraySingleString = 0x11,
  MethodCall = 0x15,
  MethodReturn = 0x16,
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  None = 0,  // not a primitive member
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// Names for messages ("Boolean", "ClassWithMembersAndTypes", ...); "unknown" for other codes.
const char* RecordTypeName(std::uint8_t code);
const char* BinaryTypeName(std::uint8_t code);
const char* PrimitiveTypeName(std::uint8_t code);

// ObjectNull: the value of a string member that holds no string.
struct Null {
  bool operator==(const Null&) const = default;
};

using Value = std::variant<Null, bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t,
                           std::uint32_t, std::int64_t, std::uint64_t, float, double, std::string>;

struct Member {
  std::string name;
  BinaryType binaryType = BinaryType::Primitive;
  PrimitiveType primitiveType = PrimitiveType::None;  // set when binaryType is Primitive
  Value value;

  static Member Boolean(std::string name, bool value);
  static Member Single(std::string name, float value);
  static Member Int32(std::string name, std::int32_t value);
  // A String member; std::nullopt is written as ObjectNull.
  static Member String(std::string name, std::optional<std::string> value);

  bool operator==(const Member&) const = default;
};

// How a typed lookup of a member went.
enum class Lookup { Found, Missing, WrongType };

struct ClassObject {
  std::string name;         // full class name with namespace
  std::string libraryName;  // name of the BinaryLibrary the class belongs to
  std::vector<Member> members;

  const Member* Find(std::string_view memberName) const;

  // Typed reads by member name. `out` changes only when the answer is Found. A String member
  // holding null reads as Found with std::nullopt for std::optional<std::string> and as
  // WrongType for std::string.
  Lookup Get(std::string_view memberName, bool& out) const;
  Lookup Get(std::string_view memberName, float& out) const;
  Lookup Get(std::string_view memberName, std::int32_t& out) const;
  Lookup Get(std::string_view memberName, std::string& out) const;
  Lookup Get(std::string_view memberName, std::optional<std::string>& out) const;

  bool operator==(const ClassObject&) const = default;
};

}  // namespace engine::nrbf
