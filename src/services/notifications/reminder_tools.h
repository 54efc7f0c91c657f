// The reminders' commands:
//   tumbledown reminders [--data-dir DIR]   lists what is scheduled ("reminders.json")
//   tumbledown notify KEY                   shows the reminder KEY through the desktop's
//                                           notification service and opens the game when
//                                           clicked (what each reminder's timer runs)
// The notify command takes the reminder's texts and the data folder from its environment
// (set on the timer's service); run by hand, a key of the game's reminders shows its own texts.
#pragma once

#include "platform/notifications/reminder_popup.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace Tolvek {

// Exit 0 when listed, 1 when the schedule cannot be read, 2 for a bad command line. `now` in
// whole UTC seconds marks reminders whose time has passed.
int RunRemindersTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int64_t now);

struct NotifyEnvironment {
  std::function<const char*(const char*)> getenv;  // the process's environment
  std::string busAddress;                          // empty: the user's session bus
  double waitSeconds = 6 * 3600.0;
  // Opens the game (the process is replaced, so it returns only on failure: why it could not;
  // empty means opened).
  std::function<std::string(const std::string& key)> openGame;
};

// Exit 0 when shown (and the game opened if clicked), 1 when it could not be shown, 2 for a bad
// key.
int RunNotifyTool(const std::vector<std::string>& args, const NotifyEnvironment& environment, std::ostream& err);
// The environment of this process, the user's session bus, and the game replacing this process.
NotifyEnvironment ProcessNotifyEnvironment();

}  // namespace Tolvek
