/*
 * Reads, checks and writes the list of scheduled reminders as JSON, and formats their times for
 * display. Reading goes from raw bytes through ParseJson to a strict walk over the "reminders"
 * array. The first problem found ends it with a failure, so a caller gets the whole schedule or
 * none of it. Writing builds the same shape from the records and replaces the file as a whole.
 */
#include "platform/notifications/reminder_schedule.h"

#include "platform/device/atomic_file.h"
#include "platform/device/json_file.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <limits>

namespace engine {
namespace {

// Gives format errors one shape, "path: place: problem", under invalid_argument, which keeps them
// apart from file errors that carry their own code.
Result<std::vector<ReminderRecord>> Bad(const std::filesystem::path& path, const std::string& place,
                                        const std::string& problem) {
  return Result<std::vector<ReminderRecord>>::Failure(path.string() + ": " + place + ": " + problem,
                                                      std::make_error_code(std::errc::invalid_argument));
}

}  // namespace

// Compares against explicit ASCII ranges, so the locale has no effect and a non-ASCII byte is
// refused. The size counts bytes.
bool IsValidReminderKey(std::string_view key) {
  if (key.empty() || key.size() > 32) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

Result<std::vector<ReminderRecord>> ReadReminderSchedule(const std::filesystem::path& path) {
  auto bytes = ReadFile(path, FileKind::Preferences);
  if (!bytes) {
    // Only a missing file counts as empty. Other read failures are passed on, so that an
    // unreadable schedule is not mistaken for one without reminders.
    if (bytes.Code() == std::errc::no_such_file_or_directory) {
      return Result<std::vector<ReminderRecord>>::Success({});
    }
    return Result<std::vector<ReminderRecord>>::Failure(bytes.Error(), bytes.Code());
  }
  auto parsed = ParseJson(bytes.Value(), path.string());
  if (!parsed) return Result<std::vector<ReminderRecord>>::Failure(parsed.Error(), parsed.Code());
  const nlohmann::json& root = parsed.Value();
  if (!root.is_object()) return Bad(path, "top level", "expected an object, found " + DescribeJsonValue(root));
  const auto list = root.find("reminders");
  if (list == root.end()) return Bad(path, "top level", "missing member \"reminders\"");
  if (!list->is_array()) return Bad(path, "reminders", "expected an array, found " + DescribeJsonValue(*list));
  std::vector<ReminderRecord> reminders;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    const std::string place = "reminders[" + std::to_string(i) + "]";
    if (!entry.is_object()) return Bad(path, place, "expected an object, found " + DescribeJsonValue(entry));
    ReminderRecord record;
    // All six members are required in each entry, whatever their order in the file; members with
    // other names are ignored.
    for (const char* member : {"id", "key", "title", "text", "fireTime", "timer"}) {
      const auto value = entry.find(member);
      const std::string where = place + "." + member;
      if (value == entry.end()) return Bad(path, place, std::string("missing member \"") + member + "\"");
      const std::string_view name = member;
      if (name == "id" || name == "fireTime") {
        if (!value->is_number_integer()) return Bad(path, where, "expected a whole number, found " + DescribeJsonValue(*value));
        // An unsigned value above INT64_MAX would not survive the conversion, so it becomes -1,
        // which both range checks below refuse. For example, 9223372036854775808 as "fireTime"
        // fails as a time below 0, while the message still shows the number from the file.
        const int64_t number = value->is_number_unsigned() && value->get<uint64_t>() > uint64_t(INT64_MAX)
                                   ? -1
                                   : value->get<int64_t>();
        if (name == "id") {
          if (number <= 0 || number > std::numeric_limits<int32_t>::max()) {
            return Bad(path, where, "expected an identifier from 1 to 2147483647, found " + DescribeJsonValue(*value));
          }
          record.id = static_cast<int32_t>(number);
        } else {
          if (number < 0) return Bad(path, where, "expected a time of 0 or more, found " + DescribeJsonValue(*value));
          record.fireTime = number;
        }
        continue;
      }
      if (!value->is_string()) return Bad(path, where, "expected a string, found " + DescribeJsonValue(*value));
      std::string text = value->get<std::string>();
      if (name == "key" && !IsValidReminderKey(text)) {
        return Bad(path, where, "expected 1 to 32 letters, digits or underscores, found " + DescribeJsonValue(*value));
      }
      (name == "key" ? record.key : name == "title" ? record.title : name == "text" ? record.text : record.timer) =
          std::move(text);
    }
    reminders.push_back(std::move(record));
  }
  return Result<std::vector<ReminderRecord>>::Success(std::move(reminders));
}

Status WriteReminderSchedule(const std::filesystem::path& path, const std::vector<ReminderRecord>& reminders) {
  // ordered_json keeps members in insertion order, so the file lists them as written here and not
  // alphabetically.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& r : reminders) {
    list.push_back({{"id", r.id}, {"key", r.key}, {"title", r.title}, {"text", r.text}, {"fireTime", r.fireTime},
                    {"timer", r.timer}});
  }
  const nlohmann::ordered_json root = {{"reminders", list}};
  // With the replace handler, invalid UTF-8 in a title or text is written as U+FFFD; the default
  // handler would throw from dump instead.
  return WriteFileAtomically(path, root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

std::string FormatUtcTime(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm date{};
  gmtime_r(&time, &date);
  // A date with a four-digit year takes 23 characters plus the terminator.
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &date);
  return text;
}

}  // namespace engine
