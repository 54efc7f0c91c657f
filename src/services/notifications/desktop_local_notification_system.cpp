/*
 * Turns each game notification into a desktop reminder and keeps the number the scheduler returns
 * in the player data, under the notification's ID. A later cancel finds the reminder by that
 * number, so scheduling and cancelling both work through the same saved map.
 */
#include "services/notifications/desktop_local_notification_system.h"

#include "data/game_datas.h"
#include "platform/log/log.h"
#include "services/notifications/local_notification_manager.h"

#include <cstdlib>

namespace Tolvek {

DesktopLocalNotificationSystem::DesktopLocalNotificationSystem(engine::DesktopRemindersOptions options)
    : m_reminders(std::move(options)) {}

engine::Routine DesktopLocalNotificationSystem::Init() {
  // The desktop has no channels to register; one frame as on a device.
  co_await engine::NextFrame{};
  LocalNotificationManager::OnInitDone();
}

void DesktopLocalNotificationSystem::ScheduleNotification(const LocalNotification& localNotification) {
  // Runs before Schedule because the new number takes over the map entry, after which the old
  // reminder could no longer be found.
  CancelNotification(localNotification.ID);
  engine::ReminderRecord reminder;
  reminder.key = localNotification.ID;
  reminder.title = localNotification.title;
  reminder.text = localNotification.content;
  reminder.fireTime = localNotification.scheduledTime.time_since_epoch().count();
  auto scheduled = m_reminders.Schedule(std::move(reminder));
  // The cancel above has already dropped the old entry, so a failure leaves no outdated number
  // behind.
  if (!scheduled) {
    engine::log::Error("{}", scheduled.Error());
    return;
  }
  if (GameDatas* datas = LocalNotificationManager::datas()) {
    datas->localNotifications()[localNotification.ID] = scheduled.Value();
    LocalNotificationManager::RequestSave();
  }
}

void DesktopLocalNotificationSystem::CancelNotification(const std::string& ID) {
  GameDatas* datas = LocalNotificationManager::datas();
  if (datas) {
    if (const int32_t* id = datas->localNotifications().Find(ID)) {
      if (auto cancelled = m_reminders.Cancel(*id); !cancelled) engine::log::Error("Reminders: {}", cancelled.Error());
    }
  }
  // Comes last since the lookup above needs the entry, which goes even when the device's cancel
  // failed.
  ALocalNotificationSystem::CancelNotification(ID);
}

std::optional<std::string> DesktopLocalNotificationSystem::CheckWasOpenFromNotification() {
  const char* key = std::getenv(kOpenedFromReminderVariable);
  if (!key || !engine::IsValidReminderKey(key)) return std::nullopt;
  return std::string(key);
}

}  // namespace Tolvek
