/*
 * Runs two command-line tools over the desktop reminders: one prints the schedule file, the other
 * shows a single reminder as a popup and starts the game on a click. Neither needs a running
 * notification manager. The second reaches the process environment and the game through
 * NotifyEnvironment, so a caller can replace both, and ProcessNotifyEnvironment supplies the real
 * ones.
 */
#include "services/notifications/reminder_tools.h"

#include "platform/device/data_folder.h"
#include "platform/notifications/desktop_reminders.h"
#include "platform/notifications/reminder_schedule.h"
#include "services/notifications/desktop_local_notification_system.h"
#include "services/notifications/local_notification_manager.h"

#include <cstdlib>
#include <ostream>

namespace Tolvek {

int RunRemindersTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int64_t now) {
  std::string dataDir;
  for (size_t i = 0; i < args.size(); ++i) {
    // The option needs a value that is not empty; as the last word it falls through to the usage
    // error. When it is repeated, the last folder wins.
    if (args[i] == "--data-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
      dataDir = args[++i];
    } else {
      err << "tumbledown reminders: unexpected '" << args[i] << "'\nusage: tumbledown reminders [--data-dir DIR]\n";
      return 2;
    }
  }
  const auto folder = engine::ResolveDataFolder(engine::DataFolderSourcesFromEnvironment(dataDir));
  if (!folder) {
    err << "tumbledown reminders: " << folder.Error() << "\n";
    return 1;
  }
  const auto path = folder.Value() / engine::kReminderScheduleName;
  const auto schedule = engine::ReadReminderSchedule(path);
  if (!schedule) {
    err << "tumbledown reminders: " << schedule.Error() << "\n";
    return 1;
  }
  if (schedule.Value().empty()) {
    out << "reminders: none scheduled (" << path.string() << ")\n";
    return 0;
  }
  out << "reminders: " << schedule.Value().size() << " in " << path.string() << "\n";
  for (const auto& reminder : schedule.Value()) {
    // A reminder due exactly now already counts as passed. An empty timer name marks one that
    // exists in the schedule file alone.
    out << "  " << reminder.key << "  " << engine::FormatUtcTime(reminder.fireTime)
        << (reminder.fireTime <= now ? " (passed)" : "") << "  \"" << reminder.title << "\" / \"" << reminder.text
        << "\"  " << (reminder.timer.empty() ? "kept here only (no session bus)" : "timer " + reminder.timer)
        << "  id " << reminder.id << "\n";
  }
  return 0;
}

int RunNotifyTool(const std::vector<std::string>& args, const NotifyEnvironment& environment, std::ostream& err) {
  if (args.size() != 1 || !engine::IsValidReminderKey(args[0])) {
    err << "tumbledown notify: expected one reminder key of 1 to 32 letters, digits or underscores\n"
        << "usage: tumbledown notify KEY\n";
    return 2;
  }
  const std::string& key = args[0];
  const char* title = environment.getenv ? environment.getenv(engine::kReminderTitleVariable) : nullptr;
  const char* text = environment.getenv ? environment.getenv(engine::kReminderTextVariable) : nullptr;
  engine::ReminderPopup popup;
  popup.busAddress = environment.busAddress;
  popup.waitSeconds = environment.waitSeconds;
  // The title decides where both texts come from: once it is set, a missing text becomes empty and
  // is not filled from the game's own reminder.
  if (title && *title) {
    popup.title = title;
    popup.text = text ? text : "";
  } else if (auto texts = LocalNotificationManager::ReminderTexts(key)) {
    std::tie(popup.title, popup.text) = *texts;
  } else {
    err << "tumbledown notify: no text for the reminder " << key << " (" << engine::kReminderTitleVariable
        << " is not set)\n";
    return 2;
  }
  const auto shown = engine::ShowReminderPopup(popup);
  if (!shown) {
    err << "tumbledown notify: " << key << ": " << shown.Error() << "\n";
    return 1;
  }
  // Whatever else became of the popup, it was shown, so the command succeeded.
  if (shown.Value() != engine::ReminderOutcome::Clicked) return 0;
  if (!environment.openGame) return 0;
  const std::string failure = environment.openGame(key);
  if (failure.empty()) return 0;
  err << "tumbledown notify: " << failure << "\n";
  return 1;
}

NotifyEnvironment ProcessNotifyEnvironment() {
  NotifyEnvironment environment;
  environment.getenv = [](const char* name) -> const char* { return std::getenv(name); };
  environment.openGame = [](const std::string& key) {
    std::error_code code;
    // On Linux this link names the running executable, so the game opened is this same binary,
    // whatever the search path or working directory.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", code);
    if (code) return std::string("the game's own path cannot be read: ") + code.message();
    // The game finds its data folder in the inherited environment, and the key here.
    ::setenv(kOpenedFromReminderVariable, key.c_str(), 1);
    // The variable has to be set before this call: on success nothing more runs here, and the new
    // process reads the key in CheckWasOpenFromNotification.
    return engine::ReplaceProcessWith(self.string(), {});
  };
  return environment;
}

}  // namespace Tolvek
