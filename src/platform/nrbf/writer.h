// Writes the two MS-NRBF stream shapes the game stores, byte for byte as a .NET writer lays them
// out: a single string as the root object (the save file), or one class object as the root
// (the sound settings). Bytes travel in std::string (binary-safe), as the device layer expects.
#pragma once

#include "platform/nrbf/records.h"

#include <string>
#include <string_view>

namespace engine::nrbf {

// Header (root id 1), BinaryObjectString id 1 holding `text`, MessageEnd. `text` is written as
// given (it should be UTF-8). Throws std::length_error past 2^31 - 1 bytes.
std::string WriteStringStream(std::string_view text);

// Header (root id 1), BinaryLibrary id 2 named `object.libraryName`, ClassWithMembersAndTypes
// id 1 with the members in order, string values (String or Object members) as BinaryObjectString
// ids 3, 4, ... (null as ObjectNull), MessageEnd. Throws std::invalid_argument when a member's value does not match its
// declared type or the type is one this writer does not produce.
std::string WriteClassStream(const ClassObject& object);

// The 7-bit variable-length integer used by length prefixes (1 to 5 bytes).
void AppendLengthPrefix(std::string& out, std::uint32_t length);

}  // namespace engine::nrbf
