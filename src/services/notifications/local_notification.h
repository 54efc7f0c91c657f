// One local notification: the reminder's key, its texts and its fire time (whole seconds, UTC).
#pragma once

#include <chrono>
#include <string>

namespace Tolvek {

using NotificationTime = std::chrono::sys_seconds;

class LocalNotification {
 public:
  // The subtitle is taken and not kept (no platform here shows one).
  LocalNotification(std::string id, std::string title_, std::string iosSubtitle_, std::string content_,
                    NotificationTime scheduledTime_)
      : ID(std::move(id)), title(std::move(title_)), content(std::move(content_)), scheduledTime(scheduledTime_) {
    (void)iosSubtitle_;
  }

  std::string ID;
  std::string title;
  std::string iosSubtitle;
  std::string content;
  NotificationTime scheduledTime;
};

}  // namespace Tolvek
