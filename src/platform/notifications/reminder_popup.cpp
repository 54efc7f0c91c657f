/*
 * Shows one reminder through the desktop's notification service and blocks until it is clicked,
 * closed or the wait runs out; a separate function replaces the process with another program. The
 * signal handlers and the waiting loop share a `Wait` on the stack. Handlers run inside
 * `sd_bus_process` on the same thread, so it needs no lock, but both slots must be released before
 * it goes away.
 */
#include "platform/notifications/reminder_popup.h"

#include "platform/notifications/session_bus.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace engine {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

struct Wait {
  uint32_t id = 0;
  bool done = false;
  ReminderOutcome outcome = ReminderOutcome::Closed;
};

// The service's signals can concern other programs' popups, hence the id test. The action's key is
// not compared, since only one action is offered.
int OnActionInvoked(sd_bus_message* message, void* user, sd_bus_error*) {
  auto* wait = static_cast<Wait*>(user);
  uint32_t id = 0;
  const char* action = nullptr;
  if (sd_bus_message_read(message, "us", &id, &action) < 0 || id != wait->id || wait->done) return 0;
  wait->done = true;
  wait->outcome = ReminderOutcome::Clicked;
  return 0;
}

// A click is often followed by a close signal; `done` keeps the first outcome. The reason is read
// but makes no difference.
int OnClosed(sd_bus_message* message, void* user, sd_bus_error*) {
  auto* wait = static_cast<Wait*>(user);
  uint32_t id = 0;
  uint32_t reason = 0;
  if (sd_bus_message_read(message, "uu", &id, &reason) < 0 || id != wait->id || wait->done) return 0;
  wait->done = true;
  wait->outcome = ReminderOutcome::Closed;
  return 0;
}

}  // namespace

Result<ReminderOutcome> ShowReminderPopup(const ReminderPopup& popup) {
  std::string error;
  SessionBusPtr bus = OpenSessionBus(popup.busAddress, &error);
  if (!bus) return Result<ReminderOutcome>::Failure("no user session bus answers: " + error);
  Wait wait;
  // Listening before the call: a click can come before its reply is read.
  sd_bus_slot* clicked = nullptr;
  sd_bus_slot* closed = nullptr;
  int r = sd_bus_match_signal(bus.get(), &clicked, kService, kPath, kService, "ActionInvoked", OnActionInvoked, &wait);
  if (r >= 0) r = sd_bus_match_signal(bus.get(), &closed, kService, kPath, kService, "NotificationClosed", OnClosed, &wait);
  // Unref accepts null, so this also works when only the first match was made.
  auto release = [&] {
    sd_bus_slot_unref(clicked);
    sd_bus_slot_unref(closed);
  };
  if (r < 0) {
    release();
    return Result<ReminderOutcome>::Failure(std::string("cannot listen to the notification service: ") + std::strerror(-r));
  }
  sd_bus_message* call = nullptr;
  r = sd_bus_message_new_method_call(bus.get(), &call, kService, kPath, kService, "Notify");
  // The 0 asks for a new popup instead of replacing an existing one.
  if (r >= 0) r = sd_bus_message_append(call, "susss", "Tumbledown", 0u, "tumbledown", popup.title.c_str(), popup.text.c_str());
  // The count is of strings, not actions: a key and its label make one action.
  if (r >= 0) r = sd_bus_message_append(call, "as", 2, "default", "Play");
  if (r >= 0) r = sd_bus_message_append(call, "a{sv}", 1, "desktop-entry", "s", "tumbledown");
  // With -1 the service chooses how long the popup stays up.
  if (r >= 0) r = sd_bus_message_append(call, "i", -1);
  sd_bus_error callError = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  if (r >= 0) r = sd_bus_call(bus.get(), call, kBusCallTimeoutUsec, &callError, &reply);
  // Signals that arrive during the call are queued until `sd_bus_process` runs, so the handlers
  // see this id and an early click still matches.
  if (r >= 0) r = sd_bus_message_read(reply, "u", &wait.id);
  // Copied before the error that owns the message is freed.
  std::string failure = r < 0 ? std::string("the notification service did not show the reminder: ") +
                                    (callError.message ? callError.message : std::strerror(-r))
                              : std::string();
  sd_bus_error_free(&callError);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  if (!failure.empty()) {
    release();
    return Result<ReminderOutcome>::Failure(failure);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(popup.waitSeconds);
  while (!wait.done) {
    r = sd_bus_process(bus.get(), nullptr);
    if (r < 0) break;  // the bus went away: as closed
    // More messages may be queued, so the deadline is checked only once the queue is empty; a
    // click already received wins over a timeout.
    if (r > 0) continue;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    // Also keeps a negative remainder from becoming a huge unsigned wait below.
    if (left.count() <= 0) {
      release();
      return Result<ReminderOutcome>::Success(ReminderOutcome::TimedOut);
    }
    if (sd_bus_wait(bus.get(), static_cast<uint64_t>(left.count())) < 0) break;
  }
  release();
  return Result<ReminderOutcome>::Success(wait.done ? wait.outcome : ReminderOutcome::Closed);
}

// Returns only on failure, with the error text. On success the process image is replaced and no
// destructors run. `execv` does not search PATH, so `executable` must be a path.
std::string ReplaceProcessWith(const std::string& executable, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(executable.c_str(), argv.data());
  return executable + ": the game could not be started: " + std::strerror(errno);
}

}  // namespace engine
