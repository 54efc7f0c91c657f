// The reminders that call the player back: at every start of the game three local notifications
// are scheduled, 4 hours, 2 days and 4 days later; scheduling a reminder again replaces the last
// start's, so a player who keeps playing never sees them. Switching notifications off in the
// settings cancels everything scheduled.
//
// A scene singleton whose state is class-wide and lasts for the run. When it starts it asks the
// configuration to call Init once initialised; Init creates the platform layer (when the feature
// is on) and runs its Init, which ends with OnInitDone. Reminders asked for before then, or while
// the player has notifications off, wait on a stack. Main thread only.
#pragma once

#include "platform/scene/component.h"
#include "services/notifications/a_local_notification_system.h"
#include "services/notifications/local_notification.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

struct GameConfig;
class GameDatas;

// What the manager needs from the application, filled at boot.
struct LocalNotificationServices {
  const GameConfig* config = nullptr;
  GameDatas* datas = nullptr;
  // The platform layer; nullptr or an empty result: "CHANGE PLATFORM" is logged.
  std::function<std::unique_ptr<ALocalNotificationSystem>()> createSystem;
  std::function<NotificationTime()> now;  // nullptr: the system clock
  std::function<void()> requestSave;      // the saved map changed
};

class LocalNotificationManager : public engine::ComponentBase<LocalNotificationManager> {
 public:
  // The three reminders.
  static constexpr const char* kH4Notif = "H4Notif";
  static constexpr const char* kD2Notif = "D2Notif";
  static constexpr const char* kD4Notif = "D4Notif";

  // Also installs the player data's setting-changed hook.
  static void Connect(LocalNotificationServices services);
  // Back to the start of a run (class-wide state, services, the hook). Tests and a fresh boot.
  static void ResetRunState();

  static void Init();
  static void OnInitDone();
  static void ScheduleNotification(const std::string& ID, const std::string& title, const std::string& iosSubtitle,
                                   const std::string& content, NotificationTime scheduledTime);
  static void ScheduleNotification(std::shared_ptr<LocalNotification> localNotification);
  static void OnNotificationSettingChanged();
  static void RegisterQueuedNotification();
  static std::optional<std::string> CheckWasOpenFromNotification();
  static void CancelNotification(const std::string& ID);
  static void PrepareConnectNotif();
  static void PrepareH4Notif();
  static void PrepareD2Notif();
  static void PrepareD4Notif();
  static void CancelH4Notif();
  static void CancelD2Notif();
  static void CancelD4Notif();

  // --- state, for the settings screen and tests
  static bool isInit() { return m_isInit; }
  static ALocalNotificationSystem* localNotificationSystem() { return m_localNotificationSystem.get(); }
  static size_t queuedCount() { return m_queuedNotifications.size(); }
  static std::optional<std::string> openFromNotifID() { return m_openFromNotifID; }
  static inline bool h4NotifPlanned = false;
  static inline bool d2NotifPlanned = false;
  static inline bool d4NotifPlanned = false;

  // The first title and text of one of the three reminders; nullopt for another key.
  static std::optional<std::pair<std::string, std::string>> ReminderTexts(const std::string& key);

  // For the platform layers.
  static GameDatas* datas() { return s_services.datas; }
  static NotificationTime Now();
  static void RequestSave();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  struct Reminder {
    const char* key;
    std::chrono::seconds delay;
    std::vector<std::string> titles;
    std::vector<std::string> texts;
  };
  static const Reminder& ReminderOf(const char* key);
  static void Prepare(const char* key, bool& planned);
  static void Cancel(const char* key, bool& planned);
  static bool CanSchedule();

  static inline LocalNotificationServices s_services;
  static inline LocalNotificationManager* s_instance = nullptr;
  static inline bool m_isInit = false;
  static inline std::unique_ptr<ALocalNotificationSystem> m_localNotificationSystem;
  static inline std::vector<std::shared_ptr<LocalNotification>> m_queuedNotifications;  // a stack: back is the top
  static inline bool m_openFromNotifWasChecked = false;
  static inline std::optional<std::string> m_openFromNotifID;
};

}  // namespace Tolvek
