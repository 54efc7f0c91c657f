// `tumbledown analytics report`: what the recorded events say about the levels played, the ads
// and the purchases, read from the SQLite store of a data folder.
//
// Per level (by "level_name", in the order first started): attempts ("level_start"), wins
// ("level_finish" with "result" "win"), the win rate, and over the decided finishes (win or lose)
// the mean "bombs_used" and the mean "time" to the verdict. Ads: "video_ads_started" with
// "start" counts an ad shown; "video_ads_watch" with "watched" or "clicked" one watched to the
// end, with "canceled" one closed early; "video_ads_available" with "not_available" a request
// that found none. Purchases: "purchase" events by "result".
#pragma once

#include "platform/analytics/engine_analytics_service.h"
#include "services/analytics/analytics_manager.h"

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

struct LevelFigures {
  std::string name;
  int attempts = 0;
  int wins = 0;
  int losses = 0;
  int leaves = 0;
  int bombsCounted = 0;  // decided finishes that carried "bombs_used"
  double bombsTotal = 0.0;
  int timesCounted = 0;  // decided finishes that carried "time"
  double timeTotal = 0.0;

  double winRate() const { return attempts > 0 ? static_cast<double>(wins) / attempts : 0.0; }
  std::optional<double> meanBombs() const {
    return bombsCounted > 0 ? std::optional(bombsTotal / bombsCounted) : std::nullopt;
  }
  std::optional<double> meanTime() const {
    return timesCounted > 0 ? std::optional(timeTotal / timesCounted) : std::nullopt;
  }
};

struct AdFigures {
  int available = 0;     // a show request found an ad
  int notAvailable = 0;  // a show request found none
  int shown = 0;
  int failedToShow = 0;
  int watched = 0;   // to the end
  int canceled = 0;  // closed early
};

struct AnalyticsSummary {
  size_t events = 0;
  size_t unreadable = 0;  // rows whose properties are not a JSON object (counted, skipped)
  std::vector<LevelFigures> levels;
  std::map<std::string, AdFigures> ads;           // by "ad_type"
  std::map<std::string, int> purchases;           // by "result"
  std::map<std::string, int> buttonClicks;        // by "button_name"
};

AnalyticsSummary SummariseAnalytics(const std::vector<engine::EngineAnalyticsService::Row>& rows);
void PrintAnalyticsSummary(const AnalyticsSummary& summary, const std::string& source, std::ostream& out);

// The command: `args` are the words after "analytics". Exit status 0 when printed, 1 when the
// store is missing or unreadable, 2 for a bad command line.
int RunAnalyticsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Tolvek
