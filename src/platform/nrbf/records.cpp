/*
 * Gives names to the format's numeric codes, builds members in memory and looks them up by name
 * and type. The name functions serve the parser's error messages. The Member factories and the
 * typed Get overloads are two sides of one rule: a member's declared type and the alternative held
 * in its value must agree. A Get writes its output only when it returns Found, so a caller's
 * default survives a missing or mistyped member.
 */
#include "platform/nrbf/records.h"

#include <utility>

namespace engine::nrbf {

// The parser compares the result with "unknown" to tell an undefined code from one it merely
// refuses, so that text must not change on its own. Codes 0x12 to 0x14 have no name and end up
// there.
const char* RecordTypeName(std::uint8_t code) {
  switch (code) {
    case 0x00: return "SerializationHeader";
    case 0x01: return "ClassWithId";
    case 0x02: return "SystemClassWithMembers";
    case 0x03: return "ClassWithMembers";
    case 0x04: return "SystemClassWithMembersAndTypes";
    case 0x05: return "ClassWithMembersAndTypes";
    case 0x06: return "BinaryObjectString";
    case 0x07: return "BinaryArray";
    case 0x08: return "MemberPrimitiveTyped";
    case 0x09: return "MemberReference";
    case 0x0A: return "ObjectNull";
    case 0x0B: return "MessageEnd";
    case 0x0C: return "BinaryLibrary";
    case 0x0D: return "ObjectNullMultiple256";
    case 0x0E: return "ObjectNullMultiple";
    case 0x0F: return "ArraySinglePrimitive";
    case 0x10: return "ArraySingleObject";
    case 0x11: return "ArraySingleString";
    case 0x15: return "MethodCall";
    case 0x16: return "MethodReturn";
    default: return "unknown";
  }
}

const char* BinaryTypeName(std::uint8_t code) {
  switch (code) {
    case 0: return "Primitive";
    case 1: return "String";
    case 2: return "Object";
    case 3: return "SystemClass";
    case 4: return "Class";
    case 5: return "ObjectArray";
    case 6: return "StringArray";
    case 7: return "PrimitiveArray";
    default: return "unknown";
  }
}

// Code 4 has no name here. ReadClass tests for "unknown" in the same way as for record types.
const char* PrimitiveTypeName(std::uint8_t code) {
  switch (code) {
    case 1: return "Boolean";
    case 2: return "Byte";
    case 3: return "Char";
    case 5: return "Decimal";
    case 6: return "Double";
    case 7: return "Int16";
    case 8: return "Int32";
    case 9: return "Int64";
    case 10: return "SByte";
    case 11: return "Single";
    case 12: return "TimeSpan";
    case 13: return "DateTime";
    case 14: return "UInt16";
    case 15: return "UInt32";
    case 16: return "UInt64";
    case 17: return "Null";
    case 18: return "String";
    default: return "unknown";
  }
}

// Sets both type fields and the value together, so they match what GetPrimitive checks.
Member Member::Boolean(std::string name, bool value) {
  return Member{std::move(name), BinaryType::Primitive, PrimitiveType::Boolean, value};
}
Member Member::Single(std::string name, float value) {
  return Member{std::move(name), BinaryType::Primitive, PrimitiveType::Single, value};
}
Member Member::Int32(std::string name, std::int32_t value) {
  return Member{std::move(name), BinaryType::Primitive, PrimitiveType::Int32, value};
}
// No value is stored as Null, which stays distinct from an empty string.
Member Member::String(std::string name, std::optional<std::string> value) {
  Member member{std::move(name), BinaryType::String, PrimitiveType::None, Null{}};
  if (value) member.value = std::move(*value);
  return member;
}

// Searches in order and returns the first match, or null. The pointer refers into `members` and is
// valid only while that vector is unchanged.
const Member* ClassObject::Find(std::string_view memberName) const {
  for (const Member& member : members) {
    if (member.name == memberName) return &member;
  }
  return nullptr;
}

namespace {

template <class T>
Lookup GetPrimitive(const ClassObject& object, std::string_view memberName, PrimitiveType type, T& out) {
  const Member* member = object.Find(memberName);
  if (!member) return Lookup::Missing;
  // The type must match exactly, without widening: an Int16 member asked for as Int32 gives
  // WrongType.
  if (member->binaryType != BinaryType::Primitive || member->primitiveType != type) return Lookup::WrongType;
  const T* value = std::get_if<T>(&member->value);
  // The fields of a Member can disagree, so the stored alternative is tested as well as the
  // declared type.
  if (!value) return Lookup::WrongType;
  out = *value;
  return Lookup::Found;
}

}  // namespace

Lookup ClassObject::Get(std::string_view memberName, bool& out) const {
  return GetPrimitive(*this, memberName, PrimitiveType::Boolean, out);
}
Lookup ClassObject::Get(std::string_view memberName, float& out) const {
  return GetPrimitive(*this, memberName, PrimitiveType::Single, out);
}
Lookup ClassObject::Get(std::string_view memberName, std::int32_t& out) const {
  return GetPrimitive(*this, memberName, PrimitiveType::Int32, out);
}

Lookup ClassObject::Get(std::string_view memberName, std::optional<std::string>& out) const {
  const Member* member = Find(memberName);
  if (!member) return Lookup::Missing;
  // Object is accepted because the parser reads both kinds as strings or null.
  if (member->binaryType != BinaryType::String && member->binaryType != BinaryType::Object) return Lookup::WrongType;
  if (const auto* text = std::get_if<std::string>(&member->value)) {
    out = *text;
    return Lookup::Found;
  }
  if (std::holds_alternative<Null>(member->value)) {
    out = std::nullopt;
    return Lookup::Found;
  }
  return Lookup::WrongType;
}

// Goes through the optional overload, chosen by the type of `value`. A null member is WrongType
// here, since a plain string could not show it apart from an empty one.
Lookup ClassObject::Get(std::string_view memberName, std::string& out) const {
  std::optional<std::string> value;
  Lookup lookup = Get(memberName, value);
  if (lookup != Lookup::Found) return lookup;
  if (!value) return Lookup::WrongType;
  out = std::move(*value);
  return Lookup::Found;
}

}  // namespace engine::nrbf
