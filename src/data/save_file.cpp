#include "data/save_file.h"

#include "data/json_document.h"

#include "platform/device/atomic_file.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

#include <fmt/format.h>
#include "platform/util/type_traits.h"

#include <nlohmann/json.hpp>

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

template <class R, class V>
  requires std::is_same_v<std::remove_const_t<R>, SkinList>
void VisitMembers(R& r, V& v) {
  v("skins", r.skins);
}

template <class R, class V>
  requires std::is_same_v<std::remove_const_t<R>, UnlockableContentData>
void VisitMembers(R& r, V& v) {
  v("currentUnlockableContentID", r.currentUnlockableContentID);
  v("unlockedContentList", r.unlockedContentList);
  v("rvCountDictionary", r.rvCountDictionary);
}

template <class R, class V>
  requires std::is_same_v<std::remove_const_t<R>, SavedDatas>
void VisitMembers(R& r, V& v) {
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

template <class T>
struct IsDictionary : std::false_type {};
template <class K, class V, RecordName N>
struct IsDictionary<SerializableDictionary<K, V, N>> : std::true_type {};

template <class T>
constexpr bool kIsRecord = std::is_same_v<T, SavedDatas> || std::is_same_v<T, UnlockableContentData> ||
                           std::is_same_v<T, SkinList>;

// --- writer

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : m_out(out) {}

  template <class T>
  void Value(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      m_out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, float>) {
      Float(value);
    } else if constexpr (std::is_integral_v<T>) {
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
      const bool outer = m_first;
      m_first = true;
      VisitMembers(value, *this);
      m_first = outer;
      m_out += '}';
    }
  }

  // Visitor entry: one member of the record being written.
  template <class T>
  void operator()(const char* name, const T& value) {
    if (!m_first) m_out += ',';
    m_first = false;
    m_out += '"';
    m_out += name;
    m_out += "\":";
    Value(value);
  }

 private:
  void Float(float value) {
    if (!std::isfinite(value)) value = 0.0f;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
  }

  void String(const std::string& text) {
    m_out += '"';
    const std::size_t size = text.size();
    std::size_t i = 0;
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

  static bool IsPlain(unsigned char byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; }

  // Length of the valid UTF-8 sequence starting at `at` (a byte >= 0x80), 0 when invalid.
  static std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
    const std::size_t available = std::min<std::size_t>(4, text.size() - at);
    for (std::size_t length = 2; length <= available; ++length) {
      if (!engine::nrbf::FindInvalidUtf8(std::string_view(text).substr(at, length))) return length;
    }
    return 0;
  }

  std::string& m_out;
  bool m_first = true;
};

// --- reader

struct PathSegment {
  const PathSegment* parent = nullptr;
  const char* name = nullptr;  // nullptr: an index
  std::size_t index = 0;
};

std::string PathText(const PathSegment* segment) {
  if (!segment) return "";
  std::string head = PathText(segment->parent);
  if (segment->name) return head.empty() ? std::string(segment->name) : head + "." + segment->name;
  return head + "[" + std::to_string(segment->index) + "]";
}

struct FormatFailure {
  std::string path;
  std::string problem;
};

[[noreturn]] void Fail(const PathSegment* at, std::string problem) { throw FormatFailure{PathText(at), std::move(problem)}; }

template <class T>
const char* IntegerKind() {
  if constexpr (std::is_same_v<T, std::int32_t>) return "a signed 32-bit integer";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "an unsigned 32-bit integer";
  if constexpr (std::is_same_v<T, std::uint64_t>) return "an unsigned 64-bit integer";
  return "an integer";
}

class JsonReader {
 public:
  template <class T>
  void Read(const Node& json, T& out, const PathSegment* at) {
    if constexpr (std::is_same_v<T, bool>) {
      if (json.kind != Kind::Boolean) Fail(at, "expected true or false, found " + json.Describe());
      out = json.boolean;
    } else if constexpr (std::is_same_v<T, float>) {
      if (!json.IsNumber()) Fail(at, "expected a number, found " + json.Describe());
      if (std::abs(json.number) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail(at, "the number " + json.Describe() + " is outside the range of a 32-bit float");
      }
      out = static_cast<float>(json.number);
    } else if constexpr (std::is_integral_v<T>) {
      if (!json.IsWholeNumber()) Fail(at, std::string("expected ") + IntegerKind<T>() + ", found " + json.Describe());
      bool inRange;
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
      out.clear();
      if (json.kind == Kind::Null) return;
      if (json.kind != Kind::Array) Fail(at, "expected an array, found " + json.Describe());
      out.resize(json.items.size());  // entries start as fresh records
      for (std::size_t i = 0; i < json.items.size(); ++i) {
        PathSegment item{at, nullptr, i};
        Read(json.items[i], out[i], &item);
      }
    } else if constexpr (IsOptional<T>::value) {
      if (json.kind == Kind::Null) {
        out.reset();
        return;
      }
      out.emplace();
      Read(json, *out, at);
    } else if constexpr (IsDictionary<T>::value) {
      out = T{};
      if (json.kind == Kind::Null) return;
      if (json.kind != Kind::Object) Fail(at, "expected an object with keys and values, found " + json.Describe());
      if (const Node* keys = json.Find("keys")) {
        PathSegment segment{at, "keys"};
        Read(*keys, out.keys, &segment);
      }
      if (const Node* values = json.Find("values")) {
        PathSegment segment{at, "values"};
        Read(*values, out.values, &segment);
      }
      try {
        out.OnAfterDeserialize();
      } catch (const DeserializationError& error) {
        Fail(at, error.what());
      }
    } else {
      static_assert(kIsRecord<T>, "no JSON form for this member type");
      if (json.kind == Kind::Null) {
        out = T{};
        return;
      }
      if (json.kind != Kind::Object) Fail(at, "expected an object, found " + json.Describe());
      MemberReader visitor{*this, json, at};
      VisitMembers(out, visitor);
    }
  }

 private:
  struct MemberReader {
    JsonReader& reader;
    const Node& object;
    const PathSegment* at;
    template <class T>
    void operator()(const char* name, T& value) {
      const Node* member = object.Find(name);
      if (!member) return;  // missing: keeps the default
      PathSegment segment{at, name};
      reader.Read(*member, value, &segment);
    }
  };
};

}  // namespace

std::string SavedDatasToJson(const SavedDatas& data, int indent) {
  std::string out;
  out.reserve(8192);
  JsonWriter(out).Value(data);
  // ordered_json keeps the members in file order.
  if (indent > 0) return nlohmann::ordered_json::parse(out).dump(indent);
  return out;
}

engine::Result<SavedDatas> SavedDatasFromJson(std::string_view text) {
  const json::Document document(text);
  if (const auto& error = document.error()) {
    return engine::Result<SavedDatas>::Failure(
        fmt::format("the text is not valid JSON at byte {}: {}", error->offset, error->problem));
  }
  if (document.root().kind != Kind::Object) {
    return engine::Result<SavedDatas>::Failure("the text is not a JSON object but " + document.root().Describe());
  }
  SavedDatas record;
  try {
    JsonReader().Read(document.root(), record, nullptr);
  } catch (const FormatFailure& failure) {
    return engine::Result<SavedDatas>::Failure(fmt::format("member '{}': {}", failure.path, failure.problem));
  }
  return engine::Result<SavedDatas>::Success(std::move(record));
}

std::string EncodeSaveFile(const SavedDatas& data) { return engine::nrbf::WriteStringStream(SavedDatasToJson(data)); }

engine::Result<SavedDatas> DecodeSaveFile(std::string_view bytes) {
  auto text = engine::nrbf::ReadStringStream(bytes);
  if (!text) return engine::Result<SavedDatas>::Failure("outer layer " + text.Error().Describe());
  auto record = SavedDatasFromJson(text.Value());
  if (!record) return engine::Result<SavedDatas>::Failure("saved text: " + record.Error());
  return record;
}

engine::Result<SavedDatas> ReadSaveFile(const std::filesystem::path& file) {
  auto bytes = engine::ReadFile(file);
  if (!bytes) return engine::Result<SavedDatas>::Failure(bytes.Error(), bytes.Code());
  auto record = DecodeSaveFile(bytes.Value());
  if (!record) return engine::Result<SavedDatas>::Failure(fmt::format("\"{}\": {}", file.string(), record.Error()));
  return record;
}

}  // namespace Tolvek
