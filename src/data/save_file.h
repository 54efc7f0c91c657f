// The save file's two layers: an MS-NRBF stream whose root object is one string, and in it the
// saved record as compact JSON (members in declaration order, dictionaries as {"keys", "values"}).
//
// Reading is strict, since a damaged file that still parses must not pass for progress: every
// member we write must be there and no other, each of the right JSON kind and inside its type's
// range, dictionaries with exactly "keys" and "values" of one length. Then the values must make
// sense (SaveLimits): counters from 0 to kMaxSavedCount, the gift fill from 0 to 1, item indices
// inside the catalogue, lists no longer than the catalogue or kMaxSavedListLength allows. Any
// failure makes the whole text unreadable, with the member path in the message, e.g.
//   member 'unlockableContentDataList[1].currentUnlockableContentID': expected an item index from 0 to 5, found 9 JSON null reads as "not
// set": empty for strings, lists and dictionaries, std::nullopt for `rvCountDictionary` (which is
// written back as null, so every record we write reads back equal).
// Floats are written in their shortest round-trip form; a non-finite float (which JSON cannot
// hold) is written as 0. Strings are written as valid UTF-8 (a stray invalid byte becomes U+FFFD)
// so that every file we write reads back.
#pragma once

#include "data/saved_datas.h"
#include "platform/device/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

namespace Tolvek {

// Compact JSON text of the record; `indent` > 0 gives an indented form (for tools).
std::string SavedDatasToJson(const SavedDatas& data, int indent = 0);

// Counters saturate here (setters clamp to it), far below where adding one could overflow.
inline constexpr std::int64_t kMaxSavedCount = 1'000'000'000;
// Lists and dictionaries the catalogue does not bound (currencies, purchases, notifications, ...).
inline constexpr std::size_t kMaxSavedListLength = 1024;

// What the catalogue allows; an unknown catalogue (std::nullopt) falls back to the game's enums.
struct SaveLimits {
  std::optional<std::vector<std::size_t>> itemsPerContentType;  // entry t: items of content type t
  std::optional<std::size_t> upgradeCount;
  static SaveLimits FromCatalogue(const GameConfig* config, const GameAssets* assets);
};

// `value` held to 0 .. kMaxSavedCount.
std::int32_t SaturatedCount(std::int64_t value);

// A fresh record with `text` applied. The error names the member path and the problem.
engine::Result<SavedDatas> SavedDatasFromJson(std::string_view text, const SaveLimits& limits = {});

// The bytes of the save file holding `data`.
std::string EncodeSaveFile(const SavedDatas& data);

// Decodes save-file bytes; the error names the layer, the place and the problem.
engine::Result<SavedDatas> DecodeSaveFile(std::string_view bytes, const SaveLimits& limits = {});

// Reads and decodes `file`; every error message starts with the file's path. A file that reads but
// does not decode fails with std::errc::illegal_byte_sequence; other codes are the file layer's.
engine::Result<SavedDatas> ReadSaveFile(const std::filesystem::path& file, const SaveLimits& limits = {});

}  // namespace Tolvek
