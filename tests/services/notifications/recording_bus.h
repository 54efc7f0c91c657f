// A private session bus for the reminder tests: a dbus-daemon of the test's own (session config in
// a temporary folder), and on it a small recording service that stands in for the systemd user
// manager (transient timers started and stopped) and for the desktop's notification service
// (reminders shown; a click or a close sent back on demand). Nothing reaches the real desktop.
#pragma once

#include "support/temp_folder.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;
struct sd_bus_slot;
struct sd_bus_message;

namespace bustest {

struct Handlers;

// dbus-daemon started by the test; `address` is empty (and `error` says why) when it could not.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  std::string address;
  std::string error;

 private:
  testsupport::TempFolder m_folder;
  pid_t m_pid = -1;
};

struct RecordedTimer {
  std::string timer;
  std::string service;
  std::string mode;
  std::string calendar;  // OnCalendar
  bool remainAfterElapse = true;
  std::string execPath;
  std::vector<std::string> argv;
  std::vector<std::string> environment;
};

struct RecordedNotification {
  uint32_t id = 0;
  std::string appName, title, body;
  std::vector<std::string> actions;
};

class RecordingServices {
 public:
  enum class Answer { Click, Close };

  explicit RecordingServices(const std::string& address);
  ~RecordingServices();
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  bool ready() const { return m_bus != nullptr; }
  // Timers started and not stopped, by timer name.
  std::map<std::string, RecordedTimer> ActiveTimers() const;
  // "start NAME", "stop NAME" in the order received (refused ones too).
  std::vector<std::string> Calls() const;
  std::vector<RecordedNotification> Notifications() const;
  // What the player does with the next reminders shown.
  void SetAnswer(Answer answer) { m_answer = answer; }

 private:
  friend struct Handlers;
  void Loop();

  sd_bus* m_bus = nullptr;
  sd_bus_slot* m_systemdSlot = nullptr;
  sd_bus_slot* m_notificationsSlot = nullptr;
  std::atomic<bool> m_stop{false};
  std::atomic<Answer> m_answer{Answer::Close};
  mutable std::mutex m_mutex;
  std::map<std::string, RecordedTimer> m_active;
  std::vector<std::string> m_calls;
  std::vector<RecordedNotification> m_notifications;
  std::thread m_thread;
};

}  // namespace bustest
