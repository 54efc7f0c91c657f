// The save file's two layers: an MS-NRBF stream whose root object is one string, and in it the
// saved record as compact JSON (members in declaration order, dictionaries as {"keys", "values"}).
//
// Reading applies the text onto a fresh record: a member present replaces the default, a missing
// one keeps it, an unknown one is ignored; list entries start as fresh records too. A member of
// the wrong JSON kind, a number outside its type's range, or a dictionary whose lists disagree
// makes the whole text unreadable (the record is then left untouched). JSON null reads as "not
// set": empty for strings, lists and dictionaries, std::nullopt for `rvCountDictionary` (which is
// written back as null, so every record we write reads back equal).
// Floats are written in their shortest round-trip form; a non-finite float (which JSON cannot
// hold) is written as 0. Strings are written as valid UTF-8 (a stray invalid byte becomes U+FFFD)
// so that every file we write reads back.
#pragma once

#include "data/saved_datas.h"
#include "platform/device/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Tolvek {

// Compact JSON text of the record; `indent` > 0 gives an indented form (for tools).
std::string SavedDatasToJson(const SavedDatas& data, int indent = 0);

// A fresh record with `text` applied. The error names the member path and the problem.
engine::Result<SavedDatas> SavedDatasFromJson(std::string_view text);

// The bytes of the save file holding `data`.
std::string EncodeSaveFile(const SavedDatas& data);

// Decodes save-file bytes; the error names the layer, the place and the problem.
engine::Result<SavedDatas> DecodeSaveFile(std::string_view bytes);

// Reads and decodes `file`; every error message starts with the file's path.
engine::Result<SavedDatas> ReadSaveFile(const std::filesystem::path& file);

}  // namespace Tolvek
