/*
 * Turns two JSON texts, the asset catalogue and the configuration, into one LoadedConfiguration.
 * The reading is one recursion: ReadValue chooses by the field's C++ type, ReadRecord lets
 * VisitFields walk an ObjectReader over a record, and ReadScalar handles the leaves. A shared
 * Context collects messages and the tables of named assets, which is why the catalogue has to be
 * read before the configuration that refers to it. Reading goes on past a bad value so that one
 * run reports as many problems as it can; a single error still makes the whole load fail, while
 * warnings come back with a successful result.
 */
#include "config/config_loader.h"

#include "platform/device/json_file.h"

#include "build_version.h"
#include "config/enum_names.h"
#include "config/record_fields.h"
#include "platform/device/atomic_file.h"

#include "platform/util/type_traits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <set>
#include <type_traits>
#include <unordered_map>

namespace Tolvek {

namespace {

using engine::IsOptional;
using engine::IsSharedPtr;
using engine::IsVector;

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Reading context: where messages go and the assets defined so far (for references by name).

struct PendingPresetLink {
  // Written only later, by LinkButtonPresets, so the object that holds this field must neither
  // move nor be freed before then.
  ButtonColorPresetRef* field;
  std::string name;
  // Where the name stood in the JSON, kept for the message if the link cannot be resolved.
  std::string path;
};

// State of one load. The options and both message lists are references, so they must outlive it.
struct Context {
  const ConfigLoadOptions& options;
  std::vector<std::string>& errors;
  std::vector<std::string>& warnings;
  // Changes during the load: the catalogue's name, then the configuration's, then "remote
  // settings" while those are read.
  std::string file;  // file name used in messages

  std::unordered_map<std::string, CurrencyAssetRef> currencies{};
  std::unordered_map<std::string, std::string> currencyPaths{};  // where each currency was defined
  // Redefined presets stay in this list beside their replacements; entry i was defined at
  // presetPaths[i], so both lists must grow together.
  std::vector<std::shared_ptr<ButtonColorPreset>> presets{};      // in definition order
  std::vector<std::string> presetPaths{};
  std::vector<PendingPresetLink> presetLinks{};
  std::unordered_map<std::string, UnlockableContentRef> items{};
  std::unordered_map<std::string, std::string> itemPaths{};

  // With file "game.json" and path "theme.selectedTheme" the message starts "game.json:
  // theme.selectedTheme: "; an empty path, meaning the whole document, leaves only the file name.
  void Error(const std::string& path, const std::string& message) {
    errors.push_back(file + ": " + (path.empty() ? "" : path + ": ") + message);
  }
  void Warning(const std::string& path, const std::string& message) {
    warnings.push_back(file + ": " + (path.empty() ? "" : path + ": ") + message);
  }
};

// "application" and "buildInfos" give "application.buildInfos"; at the top level the key stands
// alone, without a leading dot.
std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string Index(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Returns void, so the void readers can report a wrong value and leave in one statement: return
// Expected(...).
void Expected(Context& ctx, const std::string& path, const std::string& expected, const json& found) {
  ctx.Error(path, "expected " + expected + ", found " + engine::DescribeJsonValue(found));
}

// Declared ahead because the recursion is mutual: ObjectReader reads each field through ReadValue,
// and ReadValue reads nested records through ObjectReader.
template <class T>
void ReadValue(Context& ctx, const json& value, const std::string& path, T& field, FieldKind kind);

// ---------------------------------------------------------------------------------------------
// Visitor over one JSON object: reads the listed fields, then reports the keys nobody asked for.

class ObjectReader {
 public:
  ObjectReader(Context& ctx, const json& object, std::string path)
      : m_ctx(ctx), m_object(object), m_path(std::move(path)) {}

  // Called by VisitFields once for each field of the record. A key that is absent from the JSON is
  // no error: the field keeps the value it had, which is how defaults survive.
  template <class T>
  void operator()(const char* key, T& field, FieldKind kind) {
    // Recorded even when the key is absent, so that m_known ends up as the record's full field
    // list for ReportUnknownFields.
    m_known.emplace_back(key);
    auto it = m_object.find(key);
    if (it != m_object.end()) ReadValue(m_ctx, *it, Join(m_path, key), field, kind);
  }

  // For fields the program computes itself. The key is listed as known, so an authored value gets
  // this warning and not the one for unknown fields as well.
  void Derived(const char* key, const char* why) {
    m_known.emplace_back(key);
    if (m_object.contains(key)) {
      m_ctx.Warning(Join(m_path, key), std::string("not authored (") + why + "); the value is ignored");
    }
  }

  // Correct only after VisitFields has run, since that call fills m_known; earlier, valid keys
  // would be reported too. An unknown key is a warning and does not fail the load.
  void ReportUnknownFields() const {
    for (const auto& [key, value] : m_object.items()) {
      if (std::find(m_known.begin(), m_known.end(), key) != m_known.end()) continue;
      m_ctx.Warning(Join(m_path, key), engine::UnknownFieldWarning(key, m_known));
    }
  }

 private:
  Context& m_ctx;
  const json& m_object;
  std::string m_path;
  std::vector<std::string> m_known;
};

// A type counts as a record as soon as VisitFields accepts it, so a new record type needs an
// overload there and no change to the dispatch in ReadValue.
template <class T>
concept Record = requires(ObjectReader& reader, T& record) { VisitFields(reader, record); };

// Reads into the existing record in place: only the fields named in the JSON change. The remote
// settings rely on this to override single values of a configuration that is already loaded.
template <Record T>
void ReadRecord(Context& ctx, const json& value, const std::string& path, T& record) {
  if (!value.is_object()) return Expected(ctx, path, "an object", value);
  ObjectReader reader(ctx, value, path);
  VisitFields(reader, record);
  reader.ReportUnknownFields();
}

// ---------------------------------------------------------------------------------------------
// Scalars.

bool ReadInteger(Context& ctx, const json& value, const std::string& path, int64_t min, uint64_t max,
                 const std::string& expected, int64_t& out) {
  // The JSON parser stores integers without a minus sign as unsigned and negative ones as signed,
  // so -5 goes to the second branch. A number written as 5.0 is a floating-point value and fails
  // both. For int32_t, 3000000000 passes the type test but exceeds max 2147483647 and is reported.
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v <= max) {
      out = static_cast<int64_t>(v);
      return true;
    }
  } else if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    // The sign is tested before the cast because -1 as uint64_t is 18446744073709551615, which
    // would fail the comparison with max.
    if (v >= min && (v < 0 || static_cast<uint64_t>(v) <= max)) {
      out = v;
      return true;
    }
  }
  Expected(ctx, path, expected, value);
  return false;
}

void ReadScalar(Context& ctx, const json& value, const std::string& path, bool& field) {
  if (!value.is_boolean()) return Expected(ctx, path, "true or false", value);
  field = value.get<bool>();
}

void ReadScalar(Context& ctx, const json& value, const std::string& path, int32_t& field) {
  int64_t v = 0;
  if (ReadInteger(ctx, value, path, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                  "a 32-bit integer", v)) {
    // ReadInteger has already held v to the target's range, so narrowing loses nothing. After a
    // failure the field keeps its old value.
    field = static_cast<int32_t>(v);
  }
}

void ReadScalar(Context& ctx, const json& value, const std::string& path, uint32_t& field) {
  int64_t v = 0;
  if (ReadInteger(ctx, value, path, 0, std::numeric_limits<uint32_t>::max(), "an unsigned 32-bit integer", v)) {
    field = static_cast<uint32_t>(v);
  }
}

void ReadScalar(Context& ctx, const json& value, const std::string& path, uint64_t& field) {
  // Does not go through ReadInteger, whose int64_t result cannot hold values above
  // 9223372036854775807.
  if (!value.is_number_unsigned()) return Expected(ctx, path, "an unsigned integer", value);
  field = value.get<uint64_t>();
}

void ReadScalar(Context& ctx, const json& value, const std::string& path, float& field) {
  if (!value.is_number()) return Expected(ctx, path, "a number", value);
  const double v = value.get<double>();
  // Tested before the cast, since converting a double beyond float's range, such as 1e39, is
  // undefined behaviour.
  if (std::fabs(v) > std::numeric_limits<float>::max()) return Expected(ctx, path, "a number in float range", value);
  field = static_cast<float>(v);
}

void ReadScalar(Context& ctx, const json& value, const std::string& path, std::string& field) {
  if (!value.is_string()) return Expected(ctx, path, "a string", value);
  field = value.get<std::string>();
}

const char* const kColourForms = "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b] / [r, g, b, a] in 0..1)";

// "#FF8000" gives FF = 255 → 1.0, 80 = 128 → about 0.502 and 00 → 0.0; alpha keeps its starting
// 1.0 because the text has no fourth pair. Another length, a missing '#' or a character that is no
// hex digit gives nullopt, and the caller reports it.
std::optional<glm::vec4> ParseHexColour(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  glm::vec4 colour{0.0f, 0.0f, 0.0f, 1.0f};
  // Seven characters allow channels 0 to 2, nine allow 0 to 3, as channel 3 starts at character 7.
  for (size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
    int byte = 0;
    for (size_t k = 1 + channel * 2; k < 3 + channel * 2; ++k) {
      const char c = text[k];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return std::nullopt;
      byte = byte * 16 + digit;
    }
    colour[static_cast<int>(channel)] = static_cast<float>(byte) / 255.0f;
  }
  return colour;
}

void ReadScalar(Context& ctx, const json& value, const std::string& path, glm::vec4& field) {
  if (value.is_string()) {
    if (auto colour = ParseHexColour(value.get<std::string>())) {
      field = *colour;
      return;
    }
    return Expected(ctx, path, kColourForms, value);
  }
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    // Collected in a local, so a bad component leaves the field untouched. Alpha starts at 1,
    // which makes a three-element array opaque.
    glm::vec4 colour{0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < value.size(); ++i) {
      const json& component = value[i];
      if (!component.is_number() || component.get<double>() < 0.0 || component.get<double>() > 1.0) {
        return Expected(ctx, Index(path, i), "a colour component from 0 to 1", component);
      }
      colour[static_cast<int>(i)] = component.get<float>();
    }
    field = colour;
    return;
  }
  Expected(ctx, path, kColourForms, value);
}

void ReadScalar(Context& ctx, const json& value, const std::string& path, glm::vec2& field) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    return Expected(ctx, path, "[min, max] (two numbers)", value);
  }
  field = {value[0].get<float>(), value[1].get<float>()};
}

template <class T>
  requires std::is_enum_v<T>
void ReadScalar(Context& ctx, const json& value, const std::string& path, T& field) {
  using Names = EnumNames<T>;
  if constexpr (Names::isFlags) {
    // Flags are combined with OR: entries with the values 1 and 4 give 5, a repeated entry changes
    // nothing, and [] gives 0. The field is set only after every entry has been recognised.
    const std::string expected = "a list of flags from " + NameList<T>() + " ([] for none)";
    if (!value.is_array()) return Expected(ctx, path, expected, value);
    std::underlying_type_t<T> bits = 0;
    for (size_t i = 0; i < value.size(); ++i) {
      // An entry that is not a string takes the same path as an unknown name, so the message
      // points at that entry's index.
      const auto flag = value[i].is_string() ? ParseEnumName<T>(value[i].get<std::string>()) : std::nullopt;
      if (!flag) return Expected(ctx, Index(path, i), "one of " + NameList<T>(), value[i]);
      bits |= static_cast<std::underlying_type_t<T>>(*flag);
    }
    field = static_cast<T>(bits);
  } else {
    const auto parsed = value.is_string() ? ParseEnumName<T>(value.get<std::string>()) : std::nullopt;
    if (!parsed) return Expected(ctx, path, "one of " + NameList<T>(), value);
    field = *parsed;
  }
}

// ---------------------------------------------------------------------------------------------
// References: files, levels, assets by name.

bool IsSafeRelativePath(const std::string& text) {
  // ".." is compared with whole path parts: "a/../b" is refused, while a file name such as
  // "a..b.png" passes. A backslash is refused on every platform, because it separates folders on
  // Windows but is an ordinary character elsewhere.
  const std::filesystem::path path(text);
  if (path.is_absolute() || text.find('\\') != std::string::npos) return false;
  for (const auto& part : path) {
    if (part == "..") return false;
  }
  return true;
}

void CheckContentFile(Context& ctx, const std::string& path, const std::string& file) {
  if (file.empty()) return;  // none
  if (!IsSafeRelativePath(file)) {
    return ctx.Error(path, "expected a path relative to the content folder (no \"..\"), found \"" + file + "\"");
  }
  // The form of the path is checked regardless of this option; only the look at the disk is
  // skipped.
  if (!ctx.options.checkContentFiles) return;
  const auto full = ctx.options.contentDirectory / file;
  // With an error_code the query returns false on a file system error instead of throwing, so such
  // a file is reported as missing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(full, error)) {
    ctx.Error(path, "file \"" + full.string() + "\" does not exist");
  }
}

// Unlike a content file, a level name may not be empty. The allowed characters leave out dots and
// separators, so name + ".json" always names an entry directly inside "levels".
void CheckLevel(Context& ctx, const std::string& path, const std::string& name) {
  const bool safe = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
  if (!safe) {
    return ctx.Error(path, "expected a level name of letters, digits, '_' or '-', found \"" + name + "\"");
  }
  if (!ctx.options.checkLevelFiles) return;
  const auto full = ctx.options.contentDirectory / "levels" / (name + ".json");
  std::error_code error;
  if (!std::filesystem::is_regular_file(full, error)) {
    ctx.Error(path, "level \"" + name + "\" has no file \"" + full.string() + "\"");
  }
}

template <class Map>
std::string KnownNames(const Map& map) {
  // Sorted because the order of an unordered_map is unspecified; the same catalogue thus gives the
  // same message. Empty maps give "none".
  std::vector<std::string> names;
  for (const auto& [name, value] : map) names.push_back(name);
  std::sort(names.begin(), names.end());
  std::string list;
  for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
  return list.empty() ? "none" : list;
}

// A reference by name: "" or null is none.
template <class T>
void ReadReference(Context& ctx, const json& value, const std::string& path, std::shared_ptr<T>& field) {
  if (value.is_null()) {
    field = nullptr;
    return;
  }
  if (!value.is_string()) return Expected(ctx, path, "a name (string) or null", value);
  const std::string name = value.get<std::string>();
  if (name.empty()) {
    field = nullptr;
    return;
  }
  using Asset = std::remove_const_t<T>;
  if constexpr (std::is_same_v<Asset, CurrencyAsset>) {
    // Resolved at once, so the currency must have been read before anything that names it. The
    // same holds for unlockable content; only presets may be named ahead of their definition.
    auto it = ctx.currencies.find(name);
    if (it == ctx.currencies.end()) {
      return ctx.Error(path, "unknown currency \"" + name + "\" (the catalogue defines: " + KnownNames(ctx.currencies) + ")");
    }
    field = it->second;
  } else if constexpr (std::is_same_v<Asset, UnlockableContent>) {
    auto it = ctx.items.find(name);
    if (it == ctx.items.end()) return ctx.Error(path, "unknown unlockable content \"" + name + "\"");
    field = it->second;
  } else if constexpr (std::is_same_v<Asset, ButtonColorPreset>) {
    // Presets may name presets defined after them: linked once the whole list is read.
    ctx.presetLinks.push_back({&field, name, path});
  } else {
    // The condition depends on T, so it fails only when this branch is instantiated, that is, when
    // a new asset type is used without a lookup here.
    static_assert(sizeof(T) == 0, "no reference lookup for this asset type");
  }
}

// An inline definition of a shared asset; registered under its name for later references.
template <class T>
void ReadDefinition(Context& ctx, const json& value, const std::string& path, std::shared_ptr<T>& field) {
  using Asset = std::remove_const_t<T>;
  auto asset = std::make_shared<Asset>();
  ReadRecord(ctx, value, path, *asset);
  // ReadRecord has already reported a value that is not an object; going on would add a second
  // complaint about the missing name.
  if (!value.is_object()) return;
  if (asset->name.empty()) ctx.Error(Join(path, "name"), "a name is required (other entries refer to it by name)");
  if constexpr (std::is_same_v<Asset, CurrencyAsset>) {
    if (!asset->name.empty()) {
      if (auto it = ctx.currencyPaths.find(asset->name); it != ctx.currencyPaths.end()) {
        ctx.Warning(path, "currency \"" + asset->name + "\" is defined again; this definition replaces the one at " +
                              it->second);
      }
      // From here on the name finds the new asset; references resolved before the redefinition
      // keep the one they got.
      ctx.currencies[asset->name] = asset;
      ctx.currencyPaths[asset->name] = path;
    }
  } else if constexpr (std::is_same_v<Asset, UnlockableContent>) {
    if (!asset->name.empty()) {
      if (auto it = ctx.itemPaths.find(asset->name); it != ctx.itemPaths.end()) {
        // A repeated item name is an error, unlike a repeated currency or preset, and the first
        // definition stays registered.
        ctx.Error(Join(path, "name"), "unlockable content \"" + asset->name + "\" is already defined at " + it->second);
      } else {
        ctx.items[asset->name] = asset;
        ctx.itemPaths[asset->name] = path;
      }
    }
  } else if constexpr (std::is_same_v<Asset, ButtonColorPreset>) {
    for (size_t i = 0; i < ctx.presets.size(); ++i) {
      if (!asset->name.empty() && ctx.presets[i]->name == asset->name) {
        ctx.Warning(path, "button colour preset \"" + asset->name + "\" is defined again; it replaces the one at " +
                              ctx.presetPaths[i]);
      }
    }
    // Appended even when the name repeats, since LinkButtonPresets depends on definition order to
    // let the last one win. An unnamed preset is kept too, its error being reported above.
    ctx.presets.push_back(asset);
    ctx.presetPaths.push_back(path);
  } else {
    static_assert(sizeof(T) == 0, "no definition table for this asset type");
  }
  field = asset;
}

// ---------------------------------------------------------------------------------------------
// Dispatch on the field's type.

template <class T>
void ReadValue(Context& ctx, const json& value, const std::string& path, T& field, FieldKind kind) {
  // The branches are tried from container to leaf: vectors, optionals and shared pointers unwrap
  // first, then records, strings and scalars. The field kind is handed down unchanged, so a list
  // of file names has each element checked as a file.
  if constexpr (IsVector<T>::value) {
    if (!value.is_array()) return Expected(ctx, path, "an array", value);
    // An array replaces the old contents as a whole and is not merged by index, which also applies
    // to remote settings. The vector gets its full size before any element is read, and moving it
    // keeps the elements where they are, so a field address stored in presetLinks stays valid.
    T result;
    result.resize(value.size());
    for (size_t i = 0; i < value.size(); ++i) ReadValue(ctx, value[i], Index(path, i), result[i], kind);
    field = std::move(result);
  } else if constexpr (IsOptional<T>::value) {
    if (value.is_null()) {
      field.reset();
      return;
    }
    // Starts from the type's defaults and not from the optional's present value, so members absent
    // from the JSON do not carry over from an earlier read.
    typename T::value_type inner{};
    ReadValue(ctx, value, path, inner, kind);
    field = std::move(inner);
  } else if constexpr (IsSharedPtr<T>::value) {
    // Inline definitions and references by name share one C++ type; only the kind given by
    // VisitFields tells them apart.
    if (kind == FieldKind::Definition) {
      ReadDefinition(ctx, value, path, field);
    } else {
      ReadReference(ctx, value, path, field);
    }
  } else if constexpr (Record<T>) {
    ReadRecord(ctx, value, path, field);
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::string text = field;
    ReadScalar(ctx, value, path, text);
    // ReadScalar has reported the wrong type already; checking the old text here would add a
    // misleading second message.
    if (!value.is_string()) return;
    if (kind == FieldKind::ContentFile) CheckContentFile(ctx, path, text);
    if (kind == FieldKind::Level) CheckLevel(ctx, path, text);
    field = std::move(text);
  } else {
    ReadScalar(ctx, value, path, field);
  }
}

// ---------------------------------------------------------------------------------------------
// Checks across fields, after reading.

void LinkButtonPresets(Context& ctx) {
  // Runs once the whole catalogue has been read, because a preset may name one that is defined
  // after it. An unknown name is reported and its field stays as it was, while the other links are
  // still made.
  for (const auto& link : ctx.presetLinks) {
    std::shared_ptr<ButtonColorPreset> target;
    for (const auto& preset : ctx.presets) {
      if (preset->name == link.name) target = preset;  // the last definition wins, like the dictionary
    }
    if (!target) {
      std::string known;
      for (const auto& preset : ctx.presets) known += (known.empty() ? "" : ", ") + preset->name;
      ctx.Error(link.path, "unknown button colour preset \"" + link.name + "\" (defined: " +
                               (known.empty() ? "none" : known) + ")");
      continue;
    }
    *link.field = target;
  }
  // A veil chain that comes back to its start would keep its presets alive forever.
  bool loopFound = false;
  for (size_t i = 0; i < ctx.presets.size(); ++i) {
    const ButtonColorPreset* start = ctx.presets[i].get();
    const ButtonColorPreset* step = start->blackVeilColorPreset.get();
    // The bound ends walks that enter a loop without returning to their start, as in A → B → C → B
    // begun at A. With three presets a walk takes at most four steps. That loop is then found from
    // B and from C, each of which reports it.
    for (size_t hops = 0; step && hops <= ctx.presets.size(); ++hops) {
      if (step == start) {
        ctx.Error(Join(ctx.presetPaths[i], "blackVeilColorPreset"),
                  "the veil presets lead back to \"" + start->name + "\"; a veil chain must end at a preset without one");
        loopFound = true;
        break;
      }
      step = step->blackVeilColorPreset.get();
    }
  }
  if (loopFound) {
    // Clears every link, not only those in the loop; this loses nothing, as the error above
    // already fails the load.
    for (const auto& link : ctx.presetLinks) *link.field = nullptr;  // let the failed load free them
  }
}

// Checks the finished catalogue and also fills in values, hence the non-const reference: each item
// receives its own position and the content type of its table.
void CheckAssets(Context& ctx, GameAssets& assets) {
  if (assets.gameLevels.empty()) ctx.Error("gameLevels", "the game needs at least one level");
  if (assets.themes.empty()) ctx.Error("themes", "at least one theme is needed");

  for (size_t t = 0; t < assets.unlockableContentInfoArray.size(); ++t) {
    auto& info = assets.unlockableContentInfoArray[t];
    const std::string path = Index("unlockableContentInfoArray", t);
    // The enum value has to equal the position, since the table is indexed by content type: an
    // entry of type value 2 at position 0 is reported even if it is otherwise complete.
    if (static_cast<size_t>(info.unlockableContentType) != t) {
      const auto expected = static_cast<UnlockableContentType>(t);
      ctx.Error(Join(path, "unlockableContentType"),
                "expected " + (EnumName(expected).empty() ? std::string("no entry") : std::string(EnumName(expected))) +
                    " at this position (the table is indexed by content type), found " +
                    std::string(EnumName(info.unlockableContentType)));
    }
    if (info.unlockableContentArray.empty()) {
      ctx.Error(Join(path, "unlockableContentArray"), "needs at least one item (item 0 is owned from the start)");
    }
    for (size_t i = 0; i < info.unlockableContentArray.size(); ++i) {
      // An item may be null; it is skipped, and the items after it still get their true positions.
      if (auto& item = info.unlockableContentArray[i]) {
        // The third item of the array gets index 2.
        item->index = static_cast<int32_t>(i);
        item->unlockableContentType = info.unlockableContentType;
      }
    }
  }
}

// Needs the finished catalogue for the theme count, and runs after the remote settings so that
// values set there are checked as well.
void CheckConfig(Context& ctx, const GameConfig& config, const GameAssets& assets) {
  if (config.application.targetFrameRate <= 0) {
    ctx.Error("application.targetFrameRate",
              "expected a frame rate above 0 (the physics step is 1 / frame rate), found " +
                  std::to_string(config.application.targetFrameRate));
  }
  const auto themeCount = static_cast<int32_t>(assets.themes.size());
  const int32_t selected = config.theme.selectedTheme;
  // With three themes, -1, 0, 1 and 2 pass while 3 is reported.
  if (selected != -1 && (selected < 0 || selected >= themeCount)) {
    ctx.Error("theme.selectedTheme", "expected -1 (rotate) or a theme index from 0 to " +
                                         std::to_string(themeCount - 1) + ", found " + std::to_string(selected));
  }
  const auto& upgrades = config.meta.upgraderConfigArray;
  // Looks only at the entries that are present: a table shorter than the enum passes as long as
  // each entry stands at its own type's position.
  for (size_t k = 0; k < upgrades.size(); ++k) {
    const auto expected = static_cast<UpgradeType>(k);
    if (upgrades[k].upgradeType != expected) {
      ctx.Error(Join(Index("meta.upgraderConfigArray", k), "upgradeType"),
                "expected " + (EnumName(expected).empty() ? std::string("no entry") : std::string(EnumName(expected))) +
                    " at this position (the table is indexed by upgrade type), found " +
                    std::string(EnumName(upgrades[k].upgradeType)));
    }
  }
}

// ---------------------------------------------------------------------------------------------

std::optional<json> Parse(Context& ctx, const std::string& text) {
  auto document = engine::ParseJson(text, ctx.file);
  if (!document) {
    // Added without ctx.Error, because ParseJson was given the file name itself.
    ctx.errors.push_back(document.Error());
    return std::nullopt;
  }
  if (!document.Value().is_object()) {
    ctx.Error("", "expected a JSON object at the top, found " + engine::DescribeJsonValue(document.Value()));
    return std::nullopt;
  }
  return std::move(document).Value();
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

engine::Result<LoadedConfiguration> LoadConfigurationFromText(const std::string& configText,
                                                              const std::string& assetsText,
                                                              const ConfigLoadOptions& options,
                                                              const std::string& configName,
                                                              const std::string& assetsName) {
  LoadedConfiguration loaded;
  std::vector<std::string> errors;
  // Warnings go straight into the result and come back with it. Errors stay in a separate list, as
  // their presence decides between success and failure; a failed load returns the errors alone.
  Context ctx{options, errors, loaded.warnings, assetsName};

  // The catalogue first: the configuration refers to its currencies.
  if (auto document = Parse(ctx, assetsText)) {
    ReadRecord(ctx, *document, "", loaded.assets);
    // Must follow the full read, when ctx.presets is complete, and comes before the general checks
    // on the catalogue.
    LinkButtonPresets(ctx);
    CheckAssets(ctx, loaded.assets);
  }

  ctx.file = configName;
  // Read even when the catalogue had errors, so that one run reports the problems of both files.
  if (auto document = Parse(ctx, configText)) {
    ReadRecord(ctx, *document, "", loaded.config);
    // A build-information record without an authored number takes the build's.
    const json* buildInfos = nullptr;
    // Looked up in the JSON itself, because the record cannot tell a number that was left out from
    // one authored as an empty string; the latter is kept.
    if (auto app = document->find("application"); app != document->end() && app->is_object()) {
      if (auto info = app->find("buildInfos"); info != app->end() && info->is_object()) buildInfos = &*info;
    }
    if (buildInfos && !buildInfos->contains("m_buildVersionNumber") && loaded.config.application.buildInfos) {
      loaded.config.application.buildInfos->m_buildVersionNumber = std::to_string(TD_BUILD_NUMBER);
    }
  }

  // Applied only over files that were read without errors. Fields the remote object does not name
  // keep the configured value, and an error in it fails the load like one in the files.
  if (options.remoteSettings && errors.empty()) {
    if (auto remote = options.remoteSettings()) {
      ctx.file = "remote settings";
      ReadRecord(ctx, *remote, "", loaded.config);
    }
  }

  // Skipped after earlier errors, where it could mislead: a catalogue that failed to parse has no
  // themes, so a valid selectedTheme would be reported as out of range.
  if (errors.empty()) {
    ctx.file = configName;
    CheckConfig(ctx, loaded.config, loaded.assets);
  }

  if (!errors.empty()) return engine::Result<LoadedConfiguration>::Failure(JoinLines(errors));
  return engine::Result<LoadedConfiguration>::Success(std::move(loaded));
}

engine::Result<LoadedConfiguration> LoadConfiguration(const ConfigLoadOptions& options) {
  auto read = [&](const std::string& relative) {
    return engine::ReadFile(options.contentDirectory / relative, engine::FileKind::Content);
  };
  // Messages use the bare file name: "config/game.json" appears as "game.json".
  const auto configName = std::filesystem::path(options.configFile).filename().string();
  const auto assetsName = std::filesystem::path(options.assetsFile).filename().string();
  auto configText = read(options.configFile);
  auto assetsText = read(options.assetsFile);
  // Both files are read before either result is tested, so two unreadable files are reported
  // together.
  std::vector<std::string> errors;
  if (!assetsText) errors.push_back(assetsName + ": cannot be read: " + assetsText.Error());
  if (!configText) errors.push_back(configName + ": cannot be read: " + configText.Error());
  if (!errors.empty()) return engine::Result<LoadedConfiguration>::Failure(JoinLines(errors));
  return LoadConfigurationFromText(configText.Value(), assetsText.Value(), options, configName, assetsName);
}

}  // namespace Tolvek
