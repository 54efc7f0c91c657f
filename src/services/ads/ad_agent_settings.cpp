/*
 * Turns the text of a JSON settings file into an AdAgentSettings, or into an error that names the
 * source and the member. ParseAdAgentSettings lays out a table from section and member names to
 * pointers into the settings it is building; ReadObject walks the members found in the file, and
 * ReadValue writes each through its pointer after checking it. Members missing from the file are
 * not touched, so they keep their defaults. Unknown names only add a warning, while the first bad
 * value ends the parse.
 */
#include "services/ads/ad_agent_settings.h"

#include "platform/device/json_file.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <variant>

namespace AdsManagement {
namespace {

using Json = nlohmann::json;
using Target = std::variant<int32_t*, bool*, float*, std::string*, AAdsAgent::BannerPosition*>;

// Reads one value into its field; an error text when the JSON value does not fit.
std::string ReadValue(const Json& value, const Target& target) {
  // There is one overload for each pointer type in Target, so a new field type needs adding in
  // both places or std::visit will not compile.
  struct Visitor {
    const Json& value;
    std::string operator()(int32_t* field) const {
      if (!value.is_number_integer()) return "expected a whole number, found " + engine::DescribeJsonValue(value);
      // Read as 64 bits first, so 3000000000 is reported as out of range instead of being cut down
      // to an int32_t.
      const auto number = value.get<int64_t>();
      if (number < INT32_MIN || number > INT32_MAX) return "out of range: " + engine::DescribeJsonValue(value);
      *field = static_cast<int32_t>(number);
      return {};
    }
    std::string operator()(bool* field) const {
      if (!value.is_boolean()) return "expected true or false, found " + engine::DescribeJsonValue(value);
      *field = value.get<bool>();
      return {};
    }
    std::string operator()(float* field) const {
      if (!value.is_number()) return "expected a number, found " + engine::DescribeJsonValue(value);
      const double number = value.get<double>();
      if (number < 0.0 || number > 600.0) return "expected seconds from 0 to 600, found " + engine::DescribeJsonValue(value);
      *field = static_cast<float>(number);
      return {};
    }
    std::string operator()(std::string* field) const {
      if (!value.is_string()) return "expected a string, found " + engine::DescribeJsonValue(value);
      *field = value.get<std::string>();
      return {};
    }
    std::string operator()(AAdsAgent::BannerPosition* field) const {
      // A value that is not a string compares unequal to both names and ends in the error too.
      if (value == "TOP") {
        *field = AAdsAgent::BannerPosition::TOP;
      } else if (value == "BOTTOM") {
        *field = AAdsAgent::BannerPosition::BOTTOM;
      } else {
        return "expected \"TOP\" or \"BOTTOM\", found " + engine::DescribeJsonValue(value);
      }
      return {};
    }
  };
  return std::visit(Visitor{value}, target);
}

// Reads the known members of `object` at `path`; unknown ones become warnings.
std::string ReadObject(const Json& object, const std::string& path, const std::map<std::string, Target>& fields,
                       std::string_view source, std::vector<std::string>& warnings) {
  if (!object.is_object()) return fmt::format("{}: {}: expected an object, found {}", source, path, engine::DescribeJsonValue(object));
  std::vector<std::string> known;
  for (const auto& [key, target] : fields) known.push_back(key);
  for (const auto& [key, value] : object.items()) {
    const auto field = fields.find(key);
    if (field == fields.end()) {
      warnings.push_back(fmt::format("{}: {}.{}: {}", source, path, key, engine::UnknownFieldWarning(key, known)));
      continue;
    }
    // Stops at the first problem. Members read before it have already been written, which does not
    // show outside because the caller drops the settings on failure.
    if (std::string problem = ReadValue(value, field->second); !problem.empty()) {
      return fmt::format("{}: {}.{}: {}", source, path, key, problem);
    }
  }
  return {};
}

}  // namespace

bool IsValidSdkKey(std::string_view key) {
  if (key.size() != 86) return false;
  for (const char c : key) {
    // Plain ASCII ranges, so the result does not depend on the locale and an accented letter is
    // refused.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

engine::Result<AdAgentSettings> ParseAdAgentSettings(std::string_view text, std::string_view source) {
  using R = engine::Result<AdAgentSettings>;
  auto parsed = engine::ParseJson(text, source);
  if (!parsed) return R::Failure(parsed.Error());
  const Json& root = parsed.Value();
  if (!root.is_object()) return R::Failure(fmt::format("{}: expected an object, found {}", source, engine::DescribeJsonValue(root)));

  AdAgentSettings settings;
  InterstitialPacing& p = settings.pacing;
  MediationSettings& m = settings.mediation;
  DesktopAdSettings& d = settings.desktop;
  // The names must match the file's keys exactly, and the pointer's type picks the check in
  // ReadValue. The pointers lead into the local settings, so the table is of use only until
  // settings is moved out at the end.
  const std::map<std::string, std::map<std::string, Target>> sections{
      {"pacing",
       {{"delayBetweenInterstitials", &p.m_delayBetweenInterstitials},
        {"timeBeforeFirstInterstitial", &p.m_timeBeforeFirstInterstitial},
        {"intervalBetweenInterstitials", &p.m_intervalBetweenInterstitials},
        {"numEventsBeforeFirstInterstitial", &p.m_numEventsBeforeFirstInterstitial},
        {"rewardedResetsInterTimers", &p.m_rewardedResetsInterTimers},
        {"useTimeAndInterval", &p.m_useTimeAndInterval}}},
      {"mediation",
       {{"sdkKey", &m.sdkKey},
        {"iOSInterstitialAdUnitId", &m.iOSInterstitialAdUnitId},
        {"iOSRewardedAdUnitId", &m.iOSRewardedAdUnitId},
        {"iOSBannerAdUnitId", &m.iOSBannerAdUnitId},
        {"androidInterstitialAdUnitId", &m.androidInterstitialAdUnitId},
        {"androidRewardedAdUnitId", &m.androidRewardedAdUnitId},
        {"androidBbannerAdUnitId", &m.androidBbannerAdUnitId}}},
      {"desktop",
       {{"bannerPosition", &d.bannerPosition},
        {"interstitialSeconds", &d.interstitialSeconds},
        {"rewardedVideoSeconds", &d.rewardedVideoSeconds}}},
  };
  std::vector<std::string> known;
  for (const auto& [name, fields] : sections) known.push_back(name);
  for (const auto& [key, value] : root.items()) {
    const auto section = sections.find(key);
    if (section == sections.end()) {
      settings.warnings.push_back(fmt::format("{}: {}: {}", source, key, engine::UnknownFieldWarning(key, known)));
      continue;
    }
    // The section name serves as the path, so a bad member is reported as, for example,
    // pacing.useTimeAndInterval.
    if (std::string error = ReadObject(value, key, section->second, source, settings.warnings); !error.empty()) {
      return R::Failure(error);
    }
  }
  // Checked once all sections are read. A file without a key passes, and the message gives the
  // key's length rather than the key.
  if (!m.sdkKey.empty() && !IsValidSdkKey(m.sdkKey)) {
    return R::Failure(fmt::format("{}: mediation.sdkKey: expected 86 letters, digits, '-' or '_', found {} characters",
                                  source, m.sdkKey.size()));
  }
  return R::Success(std::move(settings));
}

engine::Result<AdAgentSettings> LoadAdAgentSettings(const std::filesystem::path& file) {
  auto text = engine::ReadFile(file, engine::FileKind::Content);
  // The code is passed on along with the text, so it is not lost on the way to the caller.
  if (!text) return engine::Result<AdAgentSettings>::Failure(text.Error(), text.Code());
  return ParseAdAgentSettings(text.Value(), file.string());
}

std::filesystem::path DefaultAdAgentSettingsPath() {
  return std::filesystem::path(TD_CONTENT_DIR) / "config" / "ad_agent.json";
}

}  // namespace AdsManagement
