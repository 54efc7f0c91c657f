/*
 * Turns each reminder into a transient systemd user timer that runs the game's notify command, and
 * mirrors the reminders in a file. The constructor loads that file, then finds out whether timers
 * can be used; a null `m_bus` means they cannot, and scheduling and cancelling then work on the
 * file alone. Scheduling starts the timer before it replaces the record and saves, so the record
 * shows whether a timer was started. A refused timer drops the bus for the rest of the object's
 * life.
 */
#include "platform/notifications/desktop_reminders.h"

#include "platform/device/atomic_file.h"
#include "platform/log/log.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr const char* kSystemd = "org.freedesktop.systemd1";
constexpr const char* kSystemdPath = "/org/freedesktop/systemd1";
constexpr const char* kSystemdManager = "org.freedesktop.systemd1.Manager";

std::string OwnExecutable() {
  std::error_code code;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", code);
  return code ? std::string() : path.string();
}

// Environment values are one line of printable text.
std::string OneLine(std::string text) {
  // The cast keeps UTF-8 bytes (0x80 and up, negative where `char` is signed) out of the control
  // range, so accented text survives while a newline or tab becomes a space.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

// Prefers the error's message, then its name, then the errno text; sd-bus returns errors as
// negative errno values, hence the sign change. The text is copied, so it outlives the
// `sd_bus_error`.
std::string Describe(const sd_bus_error& error, int result) {
  if (error.message) return error.message;
  if (error.name) return error.name;
  return std::strerror(-result);
}

// Drops the reference on every way out of a scope; unref accepts null, so a call that produced no
// message needs no check.
struct BusMessage {
  sd_bus_message* message = nullptr;
  ~BusMessage() { sd_bus_message_unref(message); }
};

struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
};

}  // namespace

DesktopReminders::DesktopReminders(DesktopRemindersOptions options) : m_options(std::move(options)) {
  if (m_options.executable.empty()) m_options.executable = OwnExecutable();
  std::error_code code;
  // Must come before anything uses the folder: `IdentifierOf` hashes it, and the service receives
  // it in its environment without sharing this process's working directory.
  if (auto absolute = std::filesystem::absolute(m_options.dataFolder, code); !code) m_options.dataFolder = absolute;
  LoadSchedule();
  if (!m_options.useSessionBus) {
    UseFileOnly("not a player's run (headless, a script or a test)");
    return;
  }
  std::string error;
  m_bus = OpenSessionBus(m_options.busAddress, &error);
  if (!m_bus) {
    UseFileOnly("no user session bus answers: " + error);
    return;
  }
  BusError callError;
  BusMessage reply;
  // A session bus can answer without systemd on it, so the bus itself is asked whether systemd's
  // name has an owner.
  const int result = sd_bus_call_method(m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "NameHasOwner", &callError.error, &reply.message, "s",
                                        kSystemd);
  // sd-bus writes a `b` as an int, so this cannot be a `bool`.
  int owned = 0;
  if (result < 0 || sd_bus_message_read(reply.message, "b", &owned) < 0) {
    UseFileOnly("the session bus does not answer: " + Describe(callError.error, result));
  } else if (!owned) {
    UseFileOnly("no systemd user manager on the session bus");
  }
}

DesktopReminders::~DesktopReminders() = default;

// Dropping the bus is what switches the mode: `Schedule` and `Cancel` test `m_bus`, and nothing
// reopens it. The flag limits the log to the first reason.
void DesktopReminders::UseFileOnly(const std::string& reason) {
  m_bus.reset();
  if (m_saidFileOnly) return;
  m_saidFileOnly = true;
  log::Info("Reminders: {}; they are kept in {} and not shown", reason, schedulePath().string());
}

// An unreadable file is moved away before the schedule is cleared, because the next `SaveSchedule`
// writes to the same path.
void DesktopReminders::LoadSchedule() {
  auto read = ReadReminderSchedule(schedulePath());
  if (read) {
    m_schedule = std::move(read).Value();
    return;
  }
  // Kept aside, never lost; the schedule starts again empty.
  auto aside = SetFileAside(schedulePath());
  log::Error("{}; the file was kept as {} and the reminders start again", read.Error(),
             aside ? aside.Value().string() : std::string("(it could not be moved: ") + aside.Error() + ")");
  m_schedule.clear();
}

// A failed write is only logged: the schedule in memory and any started timer stay as they are,
// and `Schedule` still reports success.
void DesktopReminders::SaveSchedule() {
  if (Status written = WriteReminderSchedule(schedulePath(), m_schedule); !written) {
    log::Error("Reminders: the schedule could not be written: {}", written.Error());
  }
}

// Both names must keep the same stem: the timer request names no unit to start, so systemd picks
// the service that differs only in its suffix.
std::string DesktopReminders::TimerName(int32_t id) { return "tumbledown-reminder-" + std::to_string(id) + ".timer"; }
std::string DesktopReminders::ServiceName(int32_t id) {
  return "tumbledown-reminder-" + std::to_string(id) + ".service";
}

// Hashes folder and key byte by byte, so the same pair gives the same id, and thus the same unit
// names, in every run. Changing the hash would orphan timers already started.
int32_t DesktopReminders::IdentifierOf(const std::string& key) const {
  uint32_t hash = 2166136261u;
  auto mix = [&](std::string_view text) {
    for (const unsigned char c : text) {
      hash ^= c;
      hash *= 16777619u;
    }
  };
  mix(m_options.dataFolder.string());
  // The zero byte marks where the folder ends: without it, folder "/a" with key "bc" would hash
  // like "/ab" with key "c". The explicit length is needed because a plain "\0" would make an
  // empty view.
  mix(std::string_view("\0", 1));
  mix(key);
  // Clearing the top bit keeps the id from going negative, and 0 becomes 1, so ids run from 1 to
  // 2147483647.
  const auto id = static_cast<int32_t>(hash & 0x7fffffffu);
  return id == 0 ? 1 : id;
}

Result<int32_t> DesktopReminders::Schedule(ReminderRecord reminder) {
  if (!IsValidReminderKey(reminder.key)) {
    return Result<int32_t>::Failure("Reminders: the key \"" + OneLine(reminder.key).substr(0, 40) +
                                        "\" is not 1 to 32 letters, digits or underscores",
                                    std::make_error_code(std::errc::invalid_argument));
  }
  reminder.id = IdentifierOf(reminder.key);
  // A name passed in by the caller must not survive: an empty `timer` marks a record without a
  // started timer.
  reminder.timer.clear();
  if (m_bus) {
    bool exists = false;
    Status started = StartTimer(reminder, &exists);
    if (!started && exists) {
      // Left by an earlier run that could not record it: replaced.
      StopTimer(reminder.id);
      // Rescheduling a key whose timer is still pending also ends up here, since its unit name is
      // unchanged. There is one retry; a second refusal counts as a failure.
      started = StartTimer(reminder, &exists);
    }
    if (started) {
      reminder.timer = TimerName(reminder.id);
    } else {
      // A refused timer does not fail the call: the reminder is still recorded below, with an
      // empty `timer`.
      log::Error("Reminders: {}", started.Error());
      UseFileOnly("the systemd user manager refused a timer");
    }
  }
  // Removing the old record first keeps one record per id.
  std::erase_if(m_schedule, [&](const ReminderRecord& r) { return r.id == reminder.id; });
  m_schedule.push_back(reminder);
  SaveSchedule();
  return Result<int32_t>::Success(reminder.id);
}

// The record is dropped even when the timer could not be stopped; the returned status reports only
// the stop.
Status DesktopReminders::Cancel(int32_t id) {
  Status stopped = Status::Success();
  if (m_bus) stopped = StopTimer(id);
  const size_t removed = std::erase_if(m_schedule, [&](const ReminderRecord& r) { return r.id == id; });
  if (removed > 0) SaveSchedule();
  return stopped;
}

// Needs a non-null `m_bus`. The first error stays in `r` and skips every later append, so one
// check after the build is enough. `exists` is set only when systemd reports that the unit is
// already there.
Status DesktopReminders::StartTimer(const ReminderRecord& reminder, bool* exists) {
  *exists = false;
  sd_bus* bus = m_bus.get();
  BusMessage call;
  const std::string timer = TimerName(reminder.id);
  const std::string service = ServiceName(reminder.id);
  const std::string description = "Tumbledown reminder " + reminder.key;
  const std::string calendar = FormatUtcTime(reminder.fireTime);
  const std::string dataFolder = std::string(kDataFolderVariable) + "=" + m_options.dataFolder.string();
  const std::string title = std::string(kReminderTitleVariable) + "=" + OneLine(reminder.title);
  const std::string text = std::string(kReminderTextVariable) + "=" + OneLine(reminder.text);
  const std::string& executable = m_options.executable;
  // ExecStart takes the program path and the argument list separately, so the path appears again
  // as argv[0]. The null ends the list for `sd_bus_message_append_strv`.
  const char* argv[] = {executable.c_str(), "notify", reminder.key.c_str(), nullptr};

  int r = sd_bus_message_new_method_call(bus, &call.message, kSystemd, kSystemdPath, kSystemdManager,
                                         "StartTransientUnit");
  if (r >= 0) r = sd_bus_message_append(call.message, "ss", timer.c_str(), "fail");
  // The timer's properties.
  if (r >= 0) r = sd_bus_message_open_container(call.message, 'a', "(sv)");
  if (r >= 0) r = sd_bus_message_append(call.message, "(sv)", "Description", "s", description.c_str());
  if (r >= 0) r = sd_bus_message_append(call.message, "(sv)", "TimersCalendar", "a(ss)", 1, "OnCalendar", calendar.c_str());
  // Lets systemd unload the timer once it has fired, which frees its name for the next reminder
  // with this key.
  if (r >= 0) r = sd_bus_message_append(call.message, "(sv)", "RemainAfterElapse", "b", 0);
  if (r >= 0) r = sd_bus_message_close_container(call.message);
  // The service it starts.
  if (r >= 0) r = sd_bus_message_open_container(call.message, 'a', "(sa(sv))");
  if (r >= 0) r = sd_bus_message_open_container(call.message, 'r', "sa(sv)");
  if (r >= 0) r = sd_bus_message_append(call.message, "s", service.c_str());
  if (r >= 0) r = sd_bus_message_open_container(call.message, 'a', "(sv)");
  if (r >= 0) r = sd_bus_message_append(call.message, "(sv)", "Description", "s", description.c_str());
  // A failed service is unloaded too; by default it would stay loaded and keep its name taken.
  if (r >= 0) r = sd_bus_message_append(call.message, "(sv)", "CollectMode", "s", "inactive-or-failed");
  if (r >= 0) {
    // The 3 must match the number of strings that follow, as the compiler does not check these
    // arguments.
    r = sd_bus_message_append(call.message, "(sv)", "Environment", "as", 3, dataFolder.c_str(), title.c_str(),
                              text.c_str());
  }
  // This property is opened by hand because its argument list is appended from an array. The last
  // value, 0, means that a failing command is not ignored.
  if (r >= 0) r = sd_bus_message_open_container(call.message, 'r', "sv");
  if (r >= 0) r = sd_bus_message_append(call.message, "s", "ExecStart");
  if (r >= 0) r = sd_bus_message_open_container(call.message, 'v', "a(sasb)");
  if (r >= 0) r = sd_bus_message_open_container(call.message, 'a', "(sasb)");
  if (r >= 0) r = sd_bus_message_open_container(call.message, 'r', "sasb");
  if (r >= 0) r = sd_bus_message_append(call.message, "s", executable.c_str());
  if (r >= 0) r = sd_bus_message_append_strv(call.message, const_cast<char**>(argv));
  if (r >= 0) r = sd_bus_message_append(call.message, "b", 0);
  // Seven containers are open here, and each close ends the innermost one, so the two loops must
  // add up to the opens above.
  for (int i = 0; i < 4 && r >= 0; ++i) r = sd_bus_message_close_container(call.message);  // r, a, v, r
  for (int i = 0; i < 3 && r >= 0; ++i) r = sd_bus_message_close_container(call.message);  // a, r, a
  if (r < 0) return Status::Failure(std::string("the timer request could not be built: ") + std::strerror(-r));

  BusError error;
  BusMessage reply;
  r = sd_bus_call(bus, call.message, kBusCallTimeoutUsec, &error.error, &reply.message);
  if (r < 0) {
    *exists = sd_bus_error_has_name(&error.error, "org.freedesktop.systemd1.UnitExists");
    return Status::Failure("the timer " + timer + " could not be started: " + Describe(error.error, r));
  }
  return Status::Success();
}

// Needs a non-null `m_bus`, which both callers check. Only the timer is stopped, not a service it
// has already started.
Status DesktopReminders::StopTimer(int32_t id) {
  const std::string timer = TimerName(id);
  BusError error;
  BusMessage reply;
  const int r = sd_bus_call_method(m_bus.get(), kSystemd, kSystemdPath, kSystemdManager, "StopUnit", &error.error,
                                   &reply.message, "ss", timer.c_str(), "replace");
  // A timer that has fired and been unloaded, or was never started, counts as stopped.
  if (r >= 0 || sd_bus_error_has_name(&error.error, "org.freedesktop.systemd1.NoSuchUnit")) return Status::Success();
  return Status::Failure("the timer " + timer + " could not be stopped: " + Describe(error.error, r));
}

}  // namespace engine
