// The desktop's reminders (platform/notifications/desktop_reminders.h): systemd user timers over
// the session bus, or the schedule file alone where none answers.
#pragma once

#include "platform/notifications/desktop_reminders.h"
#include "services/notifications/a_local_notification_system.h"

namespace Tolvek {

// Set by the notify command on the game it opens from a clicked reminder: the reminder's key.
inline constexpr const char* kOpenedFromReminderVariable = "TUMBLEDOWN_OPENED_FROM_REMINDER";

class DesktopLocalNotificationSystem final : public ALocalNotificationSystem {
 public:
  explicit DesktopLocalNotificationSystem(engine::DesktopRemindersOptions options);

  engine::Routine Init() override;
  void ScheduleNotification(const LocalNotification& localNotification) override;
  void CancelNotification(const std::string& ID) override;
  std::optional<std::string> CheckWasOpenFromNotification() override;

  engine::DesktopReminders& reminders() { return m_reminders; }

 private:
  engine::DesktopReminders m_reminders;
};

}  // namespace Tolvek
