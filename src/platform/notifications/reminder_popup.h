// Shows one reminder through the desktop's notification service (org.freedesktop.Notifications on
// the session bus) and waits until the player clicks it, it is closed, or the wait ends.
#pragma once

#include "platform/device/result.h"

#include <string>
#include <vector>

namespace engine {

enum class ReminderOutcome { Clicked, Closed, TimedOut };

struct ReminderPopup {
  std::string title;
  std::string text;
  std::string busAddress;            // empty: the user's session bus
  double waitSeconds = 6 * 3600.0;   // how long a shown reminder may wait for its click
};

Result<ReminderOutcome> ShowReminderPopup(const ReminderPopup& popup);

// Replaces this process with the game (`executable` and `args`, argv only, the environment kept);
// returns only when that failed, with the reason.
std::string ReplaceProcessWith(const std::string& executable, const std::vector<std::string>& args);

}  // namespace engine
