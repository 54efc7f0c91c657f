// The device side of the reminders: one implementation per platform. The saved map of the player
// data (reminder key -> the device's identifier) is what lets a new run cancel the last run's.
#pragma once

#include "platform/routine/routine.h"
#include "services/notifications/local_notification.h"

#include <memory>
#include <optional>
#include <string>

namespace Tolvek {

class ALocalNotificationSystem {
 public:
  virtual ~ALocalNotificationSystem() = default;

  // Runs over frames and ends by calling LocalNotificationManager::OnInitDone().
  virtual engine::Routine Init();
  virtual bool AuthorizationGranted() { return true; }
  // Replaces any notification with the same ID.
  virtual void ScheduleNotification(const LocalNotification& localNotification) {
    CancelNotification(localNotification.ID);
  }
  // Forgets ID in the saved map.
  virtual void CancelNotification(const std::string& ID);
  // The key of the notification that opened the game, if one did.
  virtual std::optional<std::string> CheckWasOpenFromNotification() { return std::nullopt; }
};

}  // namespace Tolvek
