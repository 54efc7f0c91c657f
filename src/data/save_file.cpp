/*
 * Turns a saved record into the bytes of a save file and back. The VisitFields overloads name the
 * members of each record type, and both JsonWriter and JsonReader walk them, so the two directions
 * agree on names and order. Reading runs from ReadSaveFile through DecodeSaveFile to
 * SavedDatasFromJson, which parses the text, lets JsonReader fill a new record and only then has
 * DomainChecker judge the values. Both report trouble by throwing FormatFailure with a member
 * path, which SavedDatasFromJson catches and turns into a failed Result.
 */
#include "data/save_file.h"

#include "data/json_document.h"

#include "config/game_assets.h"
#include "config/game_config.h"
#include "config/enum_names.h"
#include "config/record_fields.h"
#include "platform/device/json_file.h"

#include "platform/device/atomic_file.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

#include <fmt/format.h>
#include "platform/util/type_traits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Tolvek {
namespace {

using engine::IsOptional;
using engine::IsVector;

using json::Node;
using Kind = json::Node::Kind;

// --- the member lists, in file order; shared by the writer and the reader

template <class V, class R>
  requires std::is_same_v<std::remove_const_t<R>, SkinList>
void VisitFields(V& v, R& r) {
  v("skins", r.skins);
}

// The constraint strips const from R because the writer and NameCollector pass a const record
// while the reader passes one it can fill; a single list serves them all.
template <class V, class R>
  requires std::is_same_v<std::remove_const_t<R>, UnlockableContentData>
void VisitFields(V& v, R& r) {
  v("currentUnlockableContentID", r.currentUnlockableContentID);
  v("unlockedContentList", r.unlockedContentList);
  v("rvCountDictionary", r.rvCountDictionary);
}

// The strings are the JSON keys, and the reader accepts exactly this set. Renaming, adding or
// removing an entry therefore makes files written with the earlier list fail, either as "missing"
// or as an unknown member.
template <class V, class R>
  requires std::is_same_v<std::remove_const_t<R>, SavedDatas>
void VisitFields(V& v, R& r) {
  v("lastApplicationLaunchTime", r.lastApplicationLaunchTime);
  v("consecutiveDaysLaunches", r.consecutiveDaysLaunches);
  v("lastApplicationQuitTime", r.lastApplicationQuitTime);
  v("firstApplicationLaunchTime", r.firstApplicationLaunchTime);
  v("sessionCount", r.sessionCount);
  v("appVersion", r.appVersion);
  v("localNotifications", r.localNotifications);
  v("vibrationActive", r.vibrationActive);
  v("isStackingVisible", r.isStackingVisible);
  v("enableNotifications", r.enableNotifications);
  v("isFPSCounterVisible", r.isFPSCounterVisible);
  v("enableShadow", r.enableShadow);
  v("noAds", r.noAds);
  v("subscribed", r.subscribed);
  v("rateboxShown", r.rateboxShown);
  v("haveCompleteTutorial", r.haveCompleteTutorial);
  v("hasAlreadyUpgradeTrade", r.hasAlreadyUpgradeTrade);
  v("hasAlreadySellLoot", r.hasAlreadySellLoot);
  v("shopBtnVisible", r.shopBtnVisible);
  v("allowRandomPopupSpawn", r.allowRandomPopupSpawn);
  v("unlockableContentDataList", r.unlockableContentDataList);
  v("freeRVSaves", r.freeRVSaves);
  v("currencyDictionary", r.currencyDictionary);
  v("unlockedSkinAccessories", r.unlockedSkinAccessories);
  v("currentSkinAccessories", r.currentSkinAccessories);
  v("iapSaveList", r.iapSaveList);
  v("highestTilePriceEncountered", r.highestTilePriceEncountered);
  v("lowestTilePriceAvailable", r.lowestTilePriceAvailable);
  v("hasAvailablePriceCondition", r.hasAvailablePriceCondition);
  v("playerName", r.playerName);
  v("fakeRVRetryUsed", r.fakeRVRetryUsed);
  v("fakeRVclaimMultiplierUsed", r.fakeRVclaimMultiplierUsed);
  v("lastDailyGiftDate", r.lastDailyGiftDate);
  v("levelProgression", r.levelProgression);
  v("postGameLevelDoneCount", r.postGameLevelDoneCount);
  v("totalLevelDoneCount", r.totalLevelDoneCount);
  v("totalLevelStartedCount", r.totalLevelStartedCount);
  v("currentLevelAttemps", r.currentLevelAttemps);
  v("levelGiftProgression", r.levelGiftProgression);
  v("upgradeLevelsList", r.upgradeLevelsList);
}

// Tells the dictionary branch of Value and Read apart from the others; the specialisation below
// matches a SerializableDictionary whatever its key, value and name arguments are.
template <class T>
struct IsDictionary : std::false_type {};
template <class K, class V, RecordName N>
struct IsDictionary<SerializableDictionary<K, V, N>> : std::true_type {};

// The types that have a VisitFields overload. A new record type needs an entry here as well as an
// overload, otherwise the static_assert in Value and Read stops the build.
template <class T>
constexpr bool kIsRecord = std::is_same_v<T, SavedDatas> || std::is_same_v<T, UnlockableContentData> ||
                           std::is_same_v<T, SkinList>;

// --- writer

class JsonWriter {
 public:
  // Output is appended to the caller's string, which is held by reference and so must outlive the
  // writer.
  explicit JsonWriter(std::string& out) : m_out(out) {}

  template <class T>
  void Value(const T& value) {
    // The branch is picked at compile time from the member's type. bool has to be tested before
    // the integers, since std::is_integral_v is true for bool too.
    if constexpr (std::is_same_v<T, bool>) {
      m_out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, float>) {
      Float(value);
    } else if constexpr (std::is_integral_v<T>) {
      // The longest 64-bit values, such as -9223372036854775808, take 20 characters, so to_chars
      // cannot run out of room. It adds no terminating zero, hence the append up to result.ptr.
      char buffer[24];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
      m_out.append(buffer, result.ptr);
    } else if constexpr (std::is_same_v<T, std::string>) {
      String(value);
    } else if constexpr (IsVector<T>::value) {
      m_out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) m_out += ',';
        first = false;
        Value(item);
      }
      m_out += ']';
    } else if constexpr (IsOptional<T>::value) {
      // Not set is written as null, which reads back as not set.
      if (value) {
        Value(*value);
      } else {
        m_out += "null";
      }
    } else if constexpr (IsDictionary<T>::value) {
      // Two passes over the same unchanged dictionary give the same order, so entry i of "keys"
      // belongs to entry i of "values". The pairs 1→3 and 2→5 become
      // {"keys":[1,2],"values":[3,5]}.
      m_out += "{\"keys\":[";
      bool first = true;
      for (const auto& [key, item] : value) {
        if (!first) m_out += ',';
        first = false;
        Value(key);
      }
      m_out += "],\"values\":[";
      first = true;
      for (const auto& [key, item] : value) {
        if (!first) m_out += ',';
        first = false;
        Value(item);
      }
      m_out += "]}";
    } else {
      static_assert(kIsRecord<T>, "no JSON form for this member type");
      m_out += '{';
      // m_first is shared by all nesting levels, so a record starts with its own true and hands
      // the outer value back at the end. Without the reset, an entry of unlockableContentDataList
      // would inherit false from the enclosing record and begin with "{,".
      const bool outer = m_first;
      m_first = true;
      VisitFields(*this, value);
      m_first = outer;
      m_out += '}';
    }
  }

  // Visitor entry: one member of the record being written.
  template <class T>
  void operator()(const char* name, const T& value, FieldKind = FieldKind::Plain) {
    // The name goes out unescaped, which holds as long as the names in VisitFields contain no
    // quotes, backslashes or control characters. m_first must be cleared before Value runs,
    // because a nested record saves and restores it.
    if (!m_first) m_out += ',';
    m_first = false;
    m_out += '"';
    m_out += name;
    m_out += "\":";
    Value(value);
  }

 private:
  void Float(float value) {
    // to_chars would write "inf" or "nan" here, which no JSON parser has to accept. Called without
    // a precision, it picks the shortest text that gives the same float again: 0.1f becomes 0.1
    // and 1.0f becomes 1.
    if (!std::isfinite(value)) value = 0.0f;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
  }

  void String(const std::string& text) {
    m_out += '"';
    const std::size_t size = text.size();
    std::size_t i = 0;
    // Each turn handles a run of plain bytes, one multi-byte character, one invalid byte or one
    // escape, and moves i forward by at least one, so the loop ends. The text ab"c goes out as the
    // run ab, the escape \" and the run c.
    while (i < size) {
      // Plain characters go in runs.
      std::size_t run = i;
      while (run < size && IsPlain(static_cast<unsigned char>(text[run]))) ++run;
      if (run > i) {
        m_out.append(text, i, run - i);
        i = run;
        continue;
      }
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte >= 0x80) {
        const std::size_t length = Utf8SequenceLength(text, i);
        // Only the one bad byte is replaced and the next is looked at afresh, so valid text right
        // after it survives: the byte FF followed by "a" gives U+FFFD and then "a".
        if (length == 0) {
          m_out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not valid UTF-8
          ++i;
        } else {
          m_out.append(text, i, length);
          i += length;
        }
        continue;
      }
      switch (byte) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\b': m_out += "\\b"; break;
        case '\f': m_out += "\\f"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
          if (byte < 0x20) {
            m_out += fmt::format("\\u{:04x}", byte);
          } else {
            m_out += static_cast<char>(byte);
          }
      }
      ++i;
    }
    m_out += '"';
  }

  // Must leave out everything the loop in String treats specially, since plain bytes are copied
  // without another look. 0x7F counts as plain, as JSON demands escapes only below 0x20.
  static bool IsPlain(unsigned char byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; }

  // Length of the valid UTF-8 sequence starting at `at` (a byte >= 0x80), 0 when invalid.
  static std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
    // Tries 2, 3 and 4 bytes, shortest first, so the first length that validates is exactly one
    // character. For E2 82 AC, two bytes are a cut-off sequence and three are valid, giving 3.
    // With a single byte left the loop does not run and the result is 0. An ASCII byte at the
    // start would break this, as two ASCII bytes also validate.
    const std::size_t available = std::min<std::size_t>(4, text.size() - at);
    for (std::size_t length = 2; length <= available; ++length) {
      if (!engine::nrbf::FindInvalidUtf8(std::string_view(text).substr(at, length))) return length;
    }
    return 0;
  }

  std::string& m_out;
  // True until the current record has its first member; operator() puts a comma before the ones
  // after that.
  bool m_first = true;
};

// --- reader

struct PathSegment {
  // A path is a chain of segments that live on the stack of the nested Read calls, each pointing
  // to its parent. Descending costs no string work, and the text is built only when something
  // fails.
  const PathSegment* parent = nullptr;
  const char* name = nullptr;  // nullptr: an index
  std::size_t index = 0;
};

// Recurses to the root first and then appends on the way back. The segments
// "unlockableContentDataList", index 1 and "currentUnlockableContentID" give
// unlockableContentDataList[1].currentUnlockableContentID. The root is nullptr and yields an empty
// head, so the first name gets no leading dot.
std::string PathText(const PathSegment* segment) {
  if (!segment) return "";
  std::string head = PathText(segment->parent);
  if (segment->name) return head.empty() ? std::string(segment->name) : head + "." + segment->name;
  return head + "[" + std::to_string(segment->index) + "]";
}

// Carries the path as finished text, because the stack segments it was built from are gone once
// the exception unwinds.
struct FormatFailure {
  std::string path;
  std::string problem;
};

[[noreturn]] void Fail(const PathSegment* at, std::string problem) { throw FormatFailure{PathText(at), std::move(problem)}; }

// Wording for the error messages only; an integer type not named here gets the general phrase.
template <class T>
const char* IntegerKind() {
  if constexpr (std::is_same_v<T, std::int32_t>) return "a signed 32-bit integer";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "an unsigned 32-bit integer";
  if constexpr (std::is_same_v<T, std::uint64_t>) return "an unsigned 64-bit integer";
  return "an integer";
}

// A visitor that ignores the values and keeps the names, so the list of known members comes from
// the same VisitFields the writer uses.
struct NameCollector {
  std::vector<std::string> names;
  template <class F>
  void operator()(const char* name, const F&, FieldKind = FieldKind::Plain) {
    names.emplace_back(name);
  }
};

class JsonReader {
 public:
  // Mirrors JsonWriter::Value type by type. It throws at the first mismatch and can leave `out`
  // half filled, so the caller must discard the record on failure.
  template <class T>
  void Read(const Node& json, T& out, const PathSegment* at) {
    if constexpr (std::is_same_v<T, bool>) {
      if (json.kind != Kind::Boolean) Fail(at, "expected true or false, found " + json.Describe());
      out = json.boolean;
    } else if constexpr (std::is_same_v<T, float>) {
      if (!json.IsNumber()) Fail(at, "expected a number, found " + json.Describe());
      // Checked as a double before the cast, since converting a value outside float's range is
      // undefined behaviour: 1e39 is refused here, 3.4e38 passes.
      if (std::abs(json.number) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail(at, "the number " + json.Describe() + " is outside the range of a 32-bit float");
      }
      out = static_cast<float>(json.number);
    } else if constexpr (std::is_integral_v<T>) {
      if (!json.IsWholeNumber()) Fail(at, std::string("expected ") + IntegerKind<T>() + ", found " + json.Describe());
      bool inRange;
      // Unsigned values are compared as 64-bit unsigned with the type's maximum, so 3000000000 is
      // refused for a signed 32-bit member. The other kind needs only the lower bound, which is
      // enough for negative numbers, and an unsigned member refuses it outright, so -1 never wraps
      // into a large count.
      if (json.kind == Kind::Unsigned) {
        inRange = json.unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (inRange) out = static_cast<T>(json.unsignedValue);
      } else {
        inRange = std::is_signed_v<T> && json.integer >= static_cast<std::int64_t>(std::numeric_limits<T>::min());
        if (inRange) out = static_cast<T>(json.integer);
      }
      if (!inRange) Fail(at, "the number " + json.Describe() + " is outside the range of " + IntegerKind<T>());
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (json.kind == Kind::Null) {
        out.clear();
        return;
      }
      if (json.kind != Kind::String) Fail(at, "expected a string, found " + json.Describe());
      out.assign(json.text);
    } else if constexpr (IsVector<T>::value) {
      // Cleared first because resize alone would keep entries that were already there, and a null
      // leaves the list empty.
      out.clear();
      if (json.kind == Kind::Null) return;
      if (json.kind != Kind::Array) Fail(at, "expected an array, found " + json.Describe());
      out.resize(json.items.size());  // entries start as fresh records
      for (std::size_t i = 0; i < json.items.size(); ++i) {
        // Lives on this frame for as long as the nested Read may need it to build a path.
        PathSegment item{at, nullptr, i};
        Read(json.items[i], out[i], &item);
      }
    } else if constexpr (IsOptional<T>::value) {
      if (json.kind == Kind::Null) {
        out.reset();
        return;
      }
      // The value inside is read under the same path, as being optional adds no level to the JSON.
      out.emplace();
      Read(json, *out, at);
    } else if constexpr (IsDictionary<T>::value) {
      out = T{};
      if (json.kind == Kind::Null) return;
      if (json.kind != Kind::Object) Fail(at, "expected an object with keys and values, found " + json.Describe());
      static const std::vector<std::string> kDictionaryMembers = {"keys", "values"};
      // A dictionary is read like a record with two list members. OnAfterDeserialize has to come
      // after both lists are filled, and its exception is turned into a FormatFailure with the
      // dictionary's path; SavedDatasFromJson catches nothing else.
      MemberReader visitor{*this, json, at, kDictionaryMembers};
      visitor.CheckUnknown();
      visitor("keys", out.keys);
      visitor("values", out.values);
      try {
        out.OnAfterDeserialize();
      } catch (const DeserializationError& error) {
        Fail(at, error.what());
      }
    } else {
      static_assert(kIsRecord<T>, "no JSON form for this member type");
      // A null nested record becomes a default one. SavedDatasFromJson refuses a null root before
      // it could get this far.
      if (json.kind == Kind::Null) {
        out = T{};
        return;
      }
      if (json.kind != Kind::Object) Fail(at, "expected an object, found " + json.Describe());
      MemberReader visitor{*this, json, at, MemberNames<T>()};
      visitor.CheckUnknown();  // first, so that a renamed member is named as such
      VisitFields(visitor, out);
    }
  }

 private:
  // The member names of a record type, in file order.
  template <class T>
  static const std::vector<std::string>& MemberNames() {
    // Built once per record type, on first use. VisitFields needs an object to walk, so a default
    // record stands in, though only its names are taken.
    static const std::vector<std::string> names = [] {
      NameCollector collector;
      const T record{};
      VisitFields(collector, record);
      return collector.names;
    }();
    return names;
  }

  // The visitor that fills a record: VisitFields calls it for each member, it looks the name up in
  // the JSON object and reads the value through the owning JsonReader. The order of members in the
  // text does not matter.
  struct MemberReader {
    JsonReader& reader;
    const Node& object;
    const PathSegment* at;
    const std::vector<std::string>& known;
    template <class T>
    void operator()(const char* name, T& value, FieldKind = FieldKind::Plain) {
      PathSegment segment{at, name};
      const Node* member = object.Find(name);
      // A member our writer always writes is missing: the record is damaged, not "default".
      if (!member) Fail(&segment, "missing");
      reader.Read(*member, value, &segment);
    }
    void CheckUnknown() const {
      // Looks from the other side: members in the text that the record type does not know. The
      // first one found ends the read.
      for (const json::Member& member : object.members) {
        if (std::find(known.begin(), known.end(), member.key) != known.end()) continue;
        // PathSegment takes a C string, so the key is copied into a string that stays alive until
        // Fail has built the path.
        const std::string key(member.key);
        PathSegment segment{at, key.c_str()};
        // The replacement below cuts by length from position 0, so it relies on the shared message
        // starting with exactly "unknown field, ignored" (22 characters); whatever follows is
        // kept. If that wording changes, this has to change with it.
        std::string problem = engine::UnknownFieldWarning(key, known);
        // The shared wording says "ignored"; here the record is refused.
        problem.replace(0, std::string_view("unknown field, ignored").size(), "unknown member (not written by this game)");
        Fail(&segment, problem);
      }
    }
  };
};

// --- domain checks of a record that parsed

class DomainChecker {
 public:
  // Only a reference is kept, so the limits must outlive the checker.
  explicit DomainChecker(const SaveLimits& limits) : m_limits(limits) {}

  // Expects a record that JsonReader has filled completely, and throws at the first value that is
  // out of bounds.
  void Check(const SavedDatas& r) {
    Count("consecutiveDaysLaunches", r.consecutiveDaysLaunches);
    Count("sessionCount", r.sessionCount);
    Count("rateboxShown", r.rateboxShown);
    Count("levelProgression", r.levelProgression);
    Count("postGameLevelDoneCount", r.postGameLevelDoneCount);
    Count("totalLevelDoneCount", r.totalLevelDoneCount);
    Count("totalLevelStartedCount", r.totalLevelStartedCount);
    Count("currentLevelAttemps", r.currentLevelAttemps);
    // Written as a negated range so that a NaN, for which both comparisons are false, fails as
    // well.
    if (!(r.levelGiftProgression >= 0.0f && r.levelGiftProgression <= 1.0f)) {
      Fail("levelGiftProgression", fmt::format("expected a fill from 0 to 1, found {}", r.levelGiftProgression));
    }
    Length("localNotifications", r.localNotifications.Count(), kMaxSavedListLength);
    Length("freeRVSaves", r.freeRVSaves.size(), kMaxSavedListLength);
    Length("currencyDictionary", r.currencyDictionary.Count(), kMaxSavedListLength);
    Length("unlockedSkinAccessories", r.unlockedSkinAccessories.Count(), kMaxSavedListLength);
    for (const auto& [key, skins] : r.unlockedSkinAccessories) {
      Length("unlockedSkinAccessories.values[].skins", skins.skins.size(), kMaxSavedListLength);
    }
    Length("currentSkinAccessories", r.currentSkinAccessories.Count(), kMaxSavedListLength);
    Length("iapSaveList", r.iapSaveList.size(), kMaxSavedListLength);

    // With a catalogue its own type count applies, otherwise the number of enum values.
    const std::size_t types = m_limits.itemsPerContentType ? m_limits.itemsPerContentType->size()
                                                           : EnumNames<UnlockableContentType>::values.size();
    // Has to pass before the loop, which uses t as an index into itemsPerContentType.
    Length("unlockableContentDataList", r.unlockableContentDataList.size(), types);
    for (std::size_t t = 0; t < r.unlockableContentDataList.size() && t < types; ++t) {
      const UnlockableContentData& entry = r.unlockableContentDataList[t];
      const std::string at = fmt::format("unlockableContentDataList[{}]", t);
      // Without a catalogue the general list limit stands in, so indices from 0 to 1023 are
      // accepted.
      const std::size_t items = m_limits.itemsPerContentType ? (*m_limits.itemsPerContentType)[t] : kMaxSavedListLength;
      Index(at + ".currentUnlockableContentID", entry.currentUnlockableContentID, items);
      Length(at + ".unlockedContentList", entry.unlockedContentList.size(), items);
      for (std::size_t i = 0; i < entry.unlockedContentList.size(); ++i) {
        Index(fmt::format("{}.unlockedContentList[{}]", at, i), entry.unlockedContentList[i], items);
      }
      // Not set is a valid state; SavedDatas::UpdateSaveDatas gives such an entry its starting
      // content after loading.
      if (!entry.rvCountDictionary) continue;
      Length(at + ".rvCountDictionary", entry.rvCountDictionary->Count(), items);
      // Iterating the dictionary gives no position, so it is counted here for the error path.
      std::size_t i = 0;
      for (const auto& [item, count] : *entry.rvCountDictionary) {
        Index(fmt::format("{}.rvCountDictionary.keys[{}]", at, i), item, items);
        Count(fmt::format("{}.rvCountDictionary.values[{}]", at, i), count);
        ++i;
      }
    }
    const std::size_t upgrades = m_limits.upgradeCount ? *m_limits.upgradeCount : EnumNames<UpgradeType>::values.size();
    Length("upgradeLevelsList", r.upgradeLevelsList.size(), upgrades);
    for (std::size_t i = 0; i < r.upgradeLevelsList.size(); ++i) {
      Count(fmt::format("upgradeLevelsList[{}]", i), r.upgradeLevelsList[i]);
    }
  }

 private:
  [[noreturn]] static void Fail(const std::string& path, std::string problem) {
    throw FormatFailure{path, std::move(problem)};
  }

  // A template so that counters of different integer types share one check. The limit itself is
  // allowed: 1000000000 passes and 1000000001 fails.
  template <class T>
  static void Count(const std::string& path, T value) {
    if (value < 0 || static_cast<std::int64_t>(value) > kMaxSavedCount) {
      Fail(path, fmt::format("expected a count from 0 to {}, found {}", kMaxSavedCount, value));
    }
  }

  static void Index(const std::string& path, std::int32_t value, std::size_t count) {
    // With a count of 6, index 5 passes and 9 is reported as outside 0 to 5. A count of 0 refuses
    // every value and has its own wording, because count - 1 would wrap around to a huge number.
    if (value < 0 || static_cast<std::size_t>(value) >= count) {
      Fail(path, count == 0 ? fmt::format("expected no item index (the catalogue has no item here), found {}", value)
                            : fmt::format("expected an item index from 0 to {}, found {}", count - 1, value));
    }
  }

  static void Length(const std::string& path, std::size_t length, std::size_t limit) {
    if (length > limit) Fail(path, fmt::format("holds {} entries, more than the {} allowed", length, limit));
  }

  const SaveLimits& m_limits;
};

}  // namespace

// Either pointer may be null. The matching limit then stays unset, and DomainChecker falls back
// for that part alone.
SaveLimits SaveLimits::FromCatalogue(const GameConfig* config, const GameAssets* assets) {
  SaveLimits limits;
  if (assets) {
    std::vector<std::size_t> items;
    // Item 0 is owned from the start, so it is a valid index even in a type without items yet.
    for (const auto& info : assets->unlockableContentInfoArray) {
      items.push_back(std::max<std::size_t>(1, info.unlockableContentArray.size()));
    }
    limits.itemsPerContentType = std::move(items);
  }
  if (config) limits.upgradeCount = config->meta.upgraderConfigArray.size();
  return limits;
}

// Takes 64 bits so that callers can add first and clamp afterwards. The upper limit is below the
// 32-bit maximum of 2147483647, so the cast keeps the value: -5 gives 0 and 3000000000 gives
// 1000000000.
std::int32_t SaturatedCount(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kMaxSavedCount));
}



std::string SavedDatasToJson(const SavedDatas& data, int indent) {
  std::string out;
  out.reserve(8192);
  // The writer makes compact text only; the indented form comes from parsing that text and dumping
  // it again. The parse throws on invalid JSON, so it depends on String and Float emitting nothing
  // else.
  JsonWriter(out).Value(data);
  // ordered_json keeps the members in file order.
  if (indent > 0) return nlohmann::ordered_json::parse(out).dump(indent);
  return out;
}

engine::Result<SavedDatas> SavedDatasFromJson(std::string_view text, const SaveLimits& limits) {
  const json::Document document(text);
  if (const auto& error = document.error()) {
    return engine::Result<SavedDatas>::Failure(engine::DescribeJsonError(text, error->offset, error->problem));
  }
  // Checked here because JsonReader reads a null record as defaults, so the text "null" would
  // otherwise pass as a valid new save.
  if (document.root().kind != Kind::Object) {
    return engine::Result<SavedDatas>::Failure("the text is not a JSON object but " + document.root().Describe());
  }
  SavedDatas record;
  try {
    // Types come before values: Check works on typed members and needs them all present. After a
    // throw the half-filled record is dropped and only the message leaves.
    JsonReader().Read(document.root(), record, nullptr);
    DomainChecker(limits).Check(record);
  } catch (const FormatFailure& failure) {
    return engine::Result<SavedDatas>::Failure(fmt::format("member '{}': {}", failure.path, failure.problem));
  }
  return engine::Result<SavedDatas>::Success(std::move(record));
}

std::string EncodeSaveFile(const SavedDatas& data) { return engine::nrbf::WriteStringStream(SavedDatasToJson(data)); }

engine::Result<SavedDatas> DecodeSaveFile(std::string_view bytes, const SaveLimits& limits) {
  auto text = engine::nrbf::ReadStringStream(bytes);
  // The prefixes tell a broken outer stream from a string that was extracted but does not hold a
  // valid record.
  if (!text) return engine::Result<SavedDatas>::Failure("outer layer " + text.Error().Describe());
  auto record = SavedDatasFromJson(text.Value(), limits);
  if (!record) return engine::Result<SavedDatas>::Failure("saved text: " + record.Error());
  return record;
}

engine::Result<SavedDatas> ReadSaveFile(const std::filesystem::path& file, const SaveLimits& limits) {
  auto bytes = engine::ReadFile(file, engine::FileKind::Save);
  // Passes the file layer's code on unchanged. SavedDatas::LoadDatas words its log by the code,
  // calling a file damaged only for the illegal_byte_sequence set below.
  if (!bytes) return engine::Result<SavedDatas>::Failure(bytes.Error(), bytes.Code());
  auto record = DecodeSaveFile(bytes.Value(), limits);
  if (!record) {
    return engine::Result<SavedDatas>::Failure(fmt::format("\"{}\": {}", file.string(), record.Error()),
                                               std::make_error_code(std::errc::illegal_byte_sequence));
  }
  return record;
}

}  // namespace Tolvek
