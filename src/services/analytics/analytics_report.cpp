/*
 * Turns the stored analytics events into a text report for the command line. RunAnalyticsTool
 * checks the arguments, finds the data folder and reads the store there; SummariseAnalytics then
 * goes through the rows once and adds up levels, ads, purchases and button clicks, and
 * PrintAnalyticsSummary writes the result. The exit code is 2 for wrong arguments, 1 when the
 * folder or the store cannot be read, and 0 after a report.
 */
#include "services/analytics/analytics_report.h"

#include "platform/device/data_folder.h"
#include "services/analytics/desktop_analytics.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ostream>

namespace Tolvek {
namespace {

// A missing member and one that is not a string both give "", so callers see no difference between
// them and an empty text.
std::string StringMember(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<double> NumberMember(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

// No value prints as "-", which keeps "not measured" apart from a real 0.
std::string Fixed(std::optional<double> value, int decimals) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

// `right` puts the text at the right edge: "7" in width 4 becomes three spaces and the 7. Width is
// counted in bytes, and longer text is returned uncut, which shifts the rest of its line.
std::string Pad(const std::string& text, size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

AnalyticsSummary SummariseAnalytics(const std::vector<engine::EngineAnalyticsService::Row>& rows) {
  AnalyticsSummary summary;
  summary.events = rows.size();
  // Holds positions in summary.levels, which keeps the levels in the order they first appear:
  // names a, b, a give 0, 1, 0. A position stays right as the list grows, while a reference from
  // `level` should not be kept across another call.
  std::map<std::string, size_t> levelIndex;
  auto level = [&](const std::string& name) -> LevelFigures& {
    auto [where, added] = levelIndex.try_emplace(name, summary.levels.size());
    if (added) summary.levels.push_back(LevelFigures{.name = name});
    return summary.levels[where->second];
  };
  for (const auto& row : rows) {
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object. Valid
    // JSON of another kind, such as a list, is therefore counted as unreadable too.
    nlohmann::json properties = nlohmann::json::parse(row.propertiesJson, nullptr, false);
    if (!properties.is_object()) {
      ++summary.unreadable;
      continue;
    }
    if (row.name == "level_start") {
      // Attempts come from starts alone and results from finishes, so a level still being played
      // has an attempt without a result.
      ++level(StringMember(properties, "level_name")).attempts;
    } else if (row.name == "level_finish") {
      LevelFigures& figures = level(StringMember(properties, "level_name"));
      const std::string result = StringMember(properties, "result");
      if (result == "win") ++figures.wins;
      if (result == "lose") ++figures.losses;
      if (result == "leave") ++figures.leaves;
      // Only games played to a win or a loss enter the bomb and time figures; a level left midway
      // would distort them.
      if (result != "win" && result != "lose") continue;
      // The count grows only together with the sum, so a finish that lacks the number is not taken
      // as zero.
      if (auto bombs = NumberMember(properties, "bombs_used")) {
        ++figures.bombsCounted;
        figures.bombsTotal += *bombs;
      }
      if (auto time = NumberMember(properties, "time")) {
        ++figures.timesCounted;
        figures.timeTotal += *time;
      }
    } else if (row.name == "video_ads_available" || row.name == "video_ads_started" ||
               row.name == "video_ads_watch") {
      const std::string type = StringMember(properties, "ad_type");
      const std::string result = StringMember(properties, "result");
      if (type.empty()) continue;  // the rewarded payout's name-only report
      AdFigures& ads = summary.ads[type];
      // For the first two events, a result other than the expected one counts as a failure, even a
      // missing one. For "video_ads_watch" an unknown result is not counted.
      if (row.name == "video_ads_available") {
        (result == "success" ? ads.available : ads.notAvailable) += 1;
      } else if (row.name == "video_ads_started") {
        (result == "start" ? ads.shown : ads.failedToShow) += 1;
      } else if (result == "watched" || result == "clicked") {
        ++ads.watched;
      } else if (result == "canceled") {
        ++ads.canceled;
      }
    } else if (row.name == kPurchaseEventName) {
      ++summary.purchases[StringMember(properties, "result")];
    } else if (row.name == "button_clicked") {
      ++summary.buttonClicks[StringMember(properties, "button_name")];
    }
  }
  return summary;
}

void PrintAnalyticsSummary(const AnalyticsSummary& summary, const std::string& source, std::ostream& out) {
  out << "analytics: " << summary.events << " events in " << source << "\n";
  if (summary.unreadable > 0) out << "analytics: " << summary.unreadable << " events with unreadable properties skipped\n";
  out << "\n" << Pad("level", 16, false) << Pad("attempts", 10, true) << Pad("wins", 7, true) << Pad("win rate", 10, true)
      << Pad("mean bombs", 12, true) << Pad("mean time s", 13, true) << "\n";
  // Sums and counts are added rather than the levels' means, so levels with more games weigh more:
  // 10 s over 1 game and 90 s over 3 give 100 s over 4.
  LevelFigures all{.name = "all levels"};
  for (const auto& level : summary.levels) {
    all.attempts += level.attempts;
    all.wins += level.wins;
    all.bombsCounted += level.bombsCounted;
    all.bombsTotal += level.bombsTotal;
    all.timesCounted += level.timesCounted;
    all.timeTotal += level.timeTotal;
  }
  auto line = [&](const LevelFigures& level) {
    // A level with finishes but no recorded start has no rate to show and gets "-"; a rate of 0.5
    // prints as "50.0%".
    const std::string rate = level.attempts > 0 ? Fixed(100.0 * level.winRate(), 1) + "%" : "-";
    out << Pad(level.name.empty() ? "(unnamed)" : level.name, 16, false) << Pad(std::to_string(level.attempts), 10, true)
        << Pad(std::to_string(level.wins), 7, true) << Pad(rate, 10, true)
        << Pad(Fixed(level.meanBombs(), 2), 12, true) << Pad(Fixed(level.meanTime(), 1), 13, true) << "\n";
  };
  for (const auto& level : summary.levels) line(level);
  line(all);

  out << "\nads:";
  if (summary.ads.empty()) out << " none";
  out << "\n";
  for (const auto& [type, ads] : summary.ads) {
    // Requests are the sum of both answers: 3 available and 1 not available print as "requested 4
    // (1 not available)".
    out << "  " << type << ": requested " << ads.available + ads.notAvailable << " (" << ads.notAvailable
        << " not available), shown " << ads.shown << " (" << ads.failedToShow << " failed), watched to the end "
        << ads.watched << ", closed early " << ads.canceled << "\n";
  }
  int purchases = 0;
  for (const auto& [result, count] : summary.purchases) purchases += count;
  out << "purchases: " << purchases;
  if (purchases > 0) {
    out << " (";
    bool first = true;
    for (const auto& [result, count] : summary.purchases) {
      out << (first ? "" : ", ") << (result.empty() ? "(no result)" : result) << " " << count;
      first = false;
    }
    out << ")";
  }
  out << "\n";
  int clicks = 0;
  for (const auto& [name, count] : summary.buttonClicks) clicks += count;
  out << "button clicks: " << clicks << "\n";
}

int RunAnalyticsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* usage = "usage: tumbledown analytics report [--data-dir DIR]\n";
  if (args.empty() || args[0] != "report") {
    err << "tumbledown analytics: " << (args.empty() ? "missing command" : "unknown command '" + args[0] + "'")
        << "\n" << usage;
    return 2;
  }
  std::string dataDir;
  for (size_t i = 1; i < args.size(); ++i) {
    // The option needs a non-empty value after it; otherwise the option itself is reported as
    // unexpected. The value is consumed by the extra ++i, and when the option is repeated the last
    // one counts.
    if (args[i] == "--data-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
      dataDir = args[++i];
    } else {
      err << "tumbledown analytics report: unexpected '" << args[i] << "'\n" << usage;
      return 2;
    }
  }
  const auto folder = engine::ResolveDataFolder(engine::DataFolderSourcesFromEnvironment(dataDir));
  if (!folder) {
    err << "tumbledown analytics report: " << folder.Error() << "\n";
    return 1;
  }
  const std::string path = (folder.Value() / kAnalyticsDatabaseName).string();
  const auto contents = engine::EngineAnalyticsService::ReadStore(path);
  // A failed read is told by the error text, so it must be tested before the rows are used; an
  // empty store without an error still gives a report.
  if (!contents.error.empty()) {
    err << "tumbledown analytics report: " << contents.error << "\n";
    return 1;
  }
  PrintAnalyticsSummary(SummariseAnalytics(contents.rows), path, out);
  return 0;
}

}  // namespace Tolvek
