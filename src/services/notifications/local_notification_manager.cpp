/*
 * Sends reminders through a replaceable platform layer and holds back those that cannot go out
 * yet. A request passes a lateness check and then CanSchedule: it either reaches the layer or
 * joins the queue, which is tried again when the layer reports ready and when the player switches
 * notifications on. Connect has to come before Init, which reads the configuration and the layer's
 * factory from the services.
 */
#include "services/notifications/local_notification_manager.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/log/log.h"

#include <algorithm>
#include <random>

namespace Tolvek {
namespace {

using namespace std::chrono_literals;

// The list must not be empty: size() - 1 would wrap round to the largest size_t and the index
// would leave the vector.
const std::string& Draw(const std::vector<std::string>& list) {
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
  return list[pick(random)];
}

}  // namespace

// --- the platform layer's base behaviour

engine::Routine ALocalNotificationSystem::Init() {
  co_await engine::NextFrame{};
  LocalNotificationManager::OnInitDone();
}

void ALocalNotificationSystem::CancelNotification(const std::string& ID) {
  GameDatas* datas = LocalNotificationManager::datas();
  // An ID that is not in the map ends here, so a cancel that changes nothing asks for no save.
  if (!datas || !datas->localNotifications().ContainsKey(ID)) return;
  datas->localNotifications().Remove(ID);
  LocalNotificationManager::RequestSave();
}

// --- the manager

const LocalNotificationManager::Reminder& LocalNotificationManager::ReminderOf(const char* key) {
  static const Reminder reminders[] = {
      {kH4Notif, 4h, {"Come back!"}, {"There's so much to do! 😀"}},
      {kD2Notif, 48h, {"We miss you 🥺"}, {"Come and play! 🎮"}},
      {kD4Notif, 96h, {"Hey!"}, {"Long time no see... 🧐"}},
  };
  for (const auto& reminder : reminders) {
    // The string_view makes this a comparison of text; two plain char pointers would compare
    // addresses.
    if (std::string_view(reminder.key) == key) return reminder;
  }
  // An unknown key gets the 4-hour entry, so this result cannot tell a caller that the key was
  // wrong. ReminderTexts therefore matches the key itself first.
  return reminders[0];
}

std::optional<std::pair<std::string, std::string>> LocalNotificationManager::ReminderTexts(const std::string& key) {
  for (const char* known : {kH4Notif, kD2Notif, kD4Notif}) {
    if (key == known) {
      const Reminder& reminder = ReminderOf(known);
      return std::pair{reminder.titles.front(), reminder.texts.front()};
    }
  }
  return std::nullopt;
}

void LocalNotificationManager::Connect(LocalNotificationServices services) {
  s_services = std::move(services);
  GameDatas::SetNotificationSettingChangedHandler([] { OnNotificationSettingChanged(); });
}

void LocalNotificationManager::ResetRunState() {
  m_localNotificationSystem.reset();
  s_services = {};
  m_isInit = false;
  m_queuedNotifications.clear();
  m_openFromNotifWasChecked = false;
  m_openFromNotifID.reset();
  h4NotifPlanned = d2NotifPlanned = d4NotifPlanned = false;
  GameDatas::SetNotificationSettingChangedHandler(nullptr);
}

NotificationTime LocalNotificationManager::Now() {
  if (s_services.now) return s_services.now();
  // Rounds down to the whole second that NotificationTime holds: 10.9 s becomes 10 s.
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

void LocalNotificationManager::RequestSave() {
  if (s_services.requestSave) s_services.requestSave();
}

void LocalNotificationManager::Start() {
  s_instance = this;
  // The callback captures nothing, so it can still run after this component is destroyed; Init
  // then finds no instance and logs it.
  GameConfig::RegisterOnInitializedCallback([] { Init(); });
}

void LocalNotificationManager::OnDestroy() {
  // A newer manager may have started before the old one is destroyed, and its pointer must survive
  // that.
  if (s_instance == this) s_instance = nullptr;
}

void LocalNotificationManager::Init() {
  // Once per run, however often the scene is built.
  if (m_localNotificationSystem) return;
  // With the feature off no layer is created, so CanSchedule stays false and requests just wait in
  // the queue.
  if (!s_services.config || !s_services.config->application.enableNofications) return;
  if (s_services.createSystem) m_localNotificationSystem = s_services.createSystem();
  if (!m_localNotificationSystem) {
    engine::log::Error("CHANGE PLATFORM");
    return;
  }
  if (s_instance) {
    s_instance->StartCoroutine(m_localNotificationSystem->Init());
  } else {
    engine::log::Error("LocalNotificationManager: no manager in the scene runs the notification layer's start");
  }
}

void LocalNotificationManager::OnInitDone() {
  // Set first because CanSchedule tests it: otherwise the queue would not drain and the three
  // reminders would join it.
  m_isInit = true;
  CheckWasOpenFromNotification();
  RegisterQueuedNotification();
  PrepareConnectNotif();
}

bool LocalNotificationManager::CanSchedule() {
  return m_isInit && m_localNotificationSystem && s_services.datas && s_services.datas->enableNotifications() &&
         m_localNotificationSystem->AuthorizationGranted();
}

void LocalNotificationManager::ScheduleNotification(const std::string& ID, const std::string& title,
                                                    const std::string& iosSubtitle, const std::string& content,
                                                    NotificationTime scheduledTime) {
  ScheduleNotification(std::make_shared<LocalNotification>(ID, title, iosSubtitle, content, scheduledTime));
}

void LocalNotificationManager::ScheduleNotification(std::shared_ptr<LocalNotification> localNotification) {
  if (!localNotification) return;
  // Never shown late.
  if (localNotification->scheduledTime < Now()) return;
  if (CanSchedule()) {
    m_localNotificationSystem->ScheduleNotification(*localNotification);
    return;
  }
  // Compares the shared pointers, not the IDs: asking twice with the same object queues it once.
  if (std::find(m_queuedNotifications.begin(), m_queuedNotifications.end(), localNotification) ==
      m_queuedNotifications.end()) {
    m_queuedNotifications.push_back(std::move(localNotification));
  }
}

void LocalNotificationManager::RegisterQueuedNotification() {
  // Without this check ScheduleNotification would push each popped reminder back and the loop
  // would never end.
  if (!CanSchedule()) return;
  while (!m_queuedNotifications.empty()) {
    auto waiting = std::move(m_queuedNotifications.back());
    m_queuedNotifications.pop_back();
    ScheduleNotification(std::move(waiting));
  }
}

void LocalNotificationManager::OnNotificationSettingChanged() {
  GameDatas* datas = s_services.datas;
  if (!datas) return;
  if (datas->enableNotifications()) {
    // Covers the setting being switched on before OnInitDone has asked. Without a layer the call
    // leaves the flag clear, so the question stays open.
    if (!m_openFromNotifWasChecked) CheckWasOpenFromNotification();
    RegisterQueuedNotification();
    return;
  }
  auto& saved = datas->localNotifications();
  while (!saved.empty()) {
    // Copied, and begin() is read afresh each round, because the entry is erased below and a
    // reference or iterator to it would dangle.
    const std::string key = saved.begin()->first;
    if (m_localNotificationSystem) m_localNotificationSystem->CancelNotification(key);
    // A layer that kept it (or none at all) must not hold the loop.
    if (saved.ContainsKey(key)) saved.Remove(key);
  }
  RequestSave();
}

std::optional<std::string> LocalNotificationManager::CheckWasOpenFromNotification() {
  // The layer is asked once and its answer kept, even when it is nullopt.
  if (m_openFromNotifWasChecked || !m_localNotificationSystem) return m_openFromNotifID;
  m_openFromNotifWasChecked = true;
  m_openFromNotifID = m_localNotificationSystem->CheckWasOpenFromNotification();
  if (m_openFromNotifID) engine::log::Info("Opened from the notification {}", *m_openFromNotifID);
  return m_openFromNotifID;
}

void LocalNotificationManager::CancelNotification(const std::string& ID) {
  if (m_localNotificationSystem) m_localNotificationSystem->CancelNotification(ID);
}

void LocalNotificationManager::Prepare(const char* key, bool& planned) {
  if (planned) return;
  // Stays set when the reminder is merely queued, so repeated calls neither draw new texts nor
  // move the time. H4Notif prepared at 12:00 is due at 16:00, and a second call at 13:00 changes
  // nothing.
  planned = true;
  const Reminder& reminder = ReminderOf(key);
  ScheduleNotification(key, Draw(reminder.titles), std::string(), Draw(reminder.texts), Now() + reminder.delay);
}

void LocalNotificationManager::Cancel(const char* key, bool& planned) {
  // Lets the next Prepare schedule the reminder again, with its delay counted from that moment.
  planned = false;
  CancelNotification(key);
}

void LocalNotificationManager::PrepareConnectNotif() {
  PrepareH4Notif();
  PrepareD2Notif();
  PrepareD4Notif();
}

void LocalNotificationManager::PrepareH4Notif() { Prepare(kH4Notif, h4NotifPlanned); }
void LocalNotificationManager::PrepareD2Notif() { Prepare(kD2Notif, d2NotifPlanned); }
void LocalNotificationManager::PrepareD4Notif() { Prepare(kD4Notif, d4NotifPlanned); }
void LocalNotificationManager::CancelH4Notif() { Cancel(kH4Notif, h4NotifPlanned); }
void LocalNotificationManager::CancelD2Notif() { Cancel(kD2Notif, d2NotifPlanned); }
void LocalNotificationManager::CancelD4Notif() { Cancel(kD4Notif, d4NotifPlanned); }

}  // namespace Tolvek
