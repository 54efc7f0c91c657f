// Reminders on a Linux desktop. Each reminder is a transient systemd user timer, started over the
// session bus, whose service runs `<game> notify KEY` at the fire time (argv only, no shell; the
// reminder's texts and the data folder travel in the service's environment). Cancelling stops
// the timer. Every reminder is also recorded in "reminders.json" in the data folder.
//
// Where no session bus answers, or no systemd user manager is on it, or the run is headless,
// the schedule is only kept in that file: that is logged once, and nothing is shown.
//
// Identifiers are derived from the data folder and the key, so a timer left behind by a run
// whose save never reached the disk is replaced, not doubled.
#pragma once

#include "platform/device/result.h"
#include "platform/notifications/reminder_schedule.h"
#include "platform/notifications/session_bus.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct DesktopRemindersOptions {
  std::filesystem::path dataFolder;
  std::string executable;     // the game's binary; empty: this process's own
  bool useSessionBus = true;  // false: keep the schedule in the file only
  std::string busAddress;     // empty: the user's session bus
};

// Environment of the notify command.
inline constexpr const char* kReminderTitleVariable = "TUMBLEDOWN_REMINDER_TITLE";
inline constexpr const char* kReminderTextVariable = "TUMBLEDOWN_REMINDER_TEXT";
inline constexpr const char* kDataFolderVariable = "TUMBLEDOWN_DATA_DIR";

class DesktopReminders {
 public:
  explicit DesktopReminders(DesktopRemindersOptions options);
  ~DesktopReminders();
  DesktopReminders(const DesktopReminders&) = delete;
  DesktopReminders& operator=(const DesktopReminders&) = delete;

  // Schedules the reminder (its `id` and `timer` are filled in here) and returns its identifier.
  // Fails for a key that is not 1 to 32 letters, digits or underscores.
  Result<int32_t> Schedule(ReminderRecord reminder);
  // Stops the reminder's timer and forgets it; an unknown identifier is not an error.
  Status Cancel(int32_t id);

  // Timers are started (a systemd user manager answered on the session bus).
  bool timersAvailable() const { return m_bus != nullptr; }
  const std::vector<ReminderRecord>& schedule() const { return m_schedule; }
  std::filesystem::path schedulePath() const { return m_options.dataFolder / kReminderScheduleName; }

  static std::string TimerName(int32_t id);    // "tumbledown-reminder-<id>.timer"
  static std::string ServiceName(int32_t id);  // "tumbledown-reminder-<id>.service"

 private:
  void LoadSchedule();
  void SaveSchedule();
  void UseFileOnly(const std::string& reason);
  int32_t IdentifierOf(const std::string& key) const;
  Status StartTimer(const ReminderRecord& reminder, bool* exists);
  Status StopTimer(int32_t id);

  DesktopRemindersOptions m_options;
  SessionBusPtr m_bus;
  std::vector<ReminderRecord> m_schedule;
  bool m_saidFileOnly = false;
};

}  // namespace engine
