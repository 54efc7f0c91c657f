// The reminders this game has scheduled, as kept in "reminders.json" in the data folder: what
// `tumbledown reminders` lists, and the whole schedule where no session bus answers.
//
//   {"reminders": [{"id": 123, "key": "H4Notif", "title": "...", "text": "...",
//                   "fireTime": 1767000000, "timer": "tumbledown-reminder-123.timer"}]}
//
// "fireTime" is whole UTC seconds since 1970; "timer" is the systemd user timer that shows it,
// or "" when the reminder is only kept here. Keys are 1 to 32 letters, digits or underscores.
#pragma once

#include "platform/device/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr const char* kReminderScheduleName = "reminders.json";

struct ReminderRecord {
  int32_t id = 0;
  std::string key;
  std::string title;
  std::string text;
  int64_t fireTime = 0;
  std::string timer;
  bool operator==(const ReminderRecord&) const = default;
};

bool IsValidReminderKey(std::string_view key);

// A missing file is an empty schedule. A file that is not a schedule fails with an error naming
// the file, the place (line and column, or the entry and member) and the problem.
Result<std::vector<ReminderRecord>> ReadReminderSchedule(const std::filesystem::path& path);
// Replaces the file crash-safely.
Status WriteReminderSchedule(const std::filesystem::path& path, const std::vector<ReminderRecord>& reminders);

// "2026-12-26 05:48:09 UTC".
std::string FormatUtcTime(int64_t seconds);

}  // namespace engine
