/*
 * Starts a D-Bus daemon of its own for a test and answers on it in place of systemd's manager and
 * the desktop's notification service, recording what is asked. PrivateBus launches the daemon and
 * learns its address, which RecordingServices then needs to connect, register both objects and
 * claim their names. From there a background thread processes the bus, and the handlers unpack
 * each message into a record. The records are shared with the test's thread, so handlers and
 * getters both take the mutex, and the getters return copies.
 */
#include "services/notifications/recording_bus.h"

#include <systemd/sd-bus.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

// Declared here because POSIX leaves that to the program. It passes the test's environment on to
// the daemon.
extern char** environ;

namespace bustest {

// Does not throw on a failed start: it leaves a text in the error member and no address, so the
// caller has to check before connecting.
PrivateBus::PrivateBus() {
  const auto config = m_folder / "session.conf";
  // The socket lies in the temporary folder, so the user's real session bus is not involved.
  // Owning any name is allowed because the recording services claim well-known ones. The stream
  // closes with the statement, so the file is complete before the daemon reads it.
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n  <type>session</type>\n"
                           "  <listen>unix:path=" << (m_folder / "bus").string() << "</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n</busconfig>\n";
  // The daemon writes its address into this pipe.
  int fds[2];
  if (::pipe(fds) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In this order: the read end may be descriptor 3 itself.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // Descriptor 3 is the one named in --print-address. If the write end is already 3, it is still
  // inherited, since pipe sets no close-on-exec flag.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  const std::string configArg = "--config-file=" + config.string();
  // With --nofork the daemon stays our direct child, so the process id from the spawn is the one
  // to signal and wait for.
  const char* argv[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--print-address=3", nullptr};
  const int spawned = posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // posix_spawnp returns the error number itself, so the message is built from that and not from
  // errno.
  if (spawned != 0) {
    // The id is unspecified after a failed spawn, and -1 keeps the destructor from signalling some
    // other process.
    m_pid = -1;
    ::close(fds[0]);
    error = std::string("dbus-daemon could not be started: ") + std::strerror(spawned);
    return;
  }
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Collects pieces until a whole line is there, as one read need not deliver the full address.
  // Polling in steps of 100 ms lets the loop notice the ten-second deadline even if the daemon
  // stays silent.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd wait{fds[0], POLLIN, 0};
    if (::poll(&wait, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    // Zero is the end of the pipe. As the parent has closed its own write end, a daemon that exits
    // early ends the wait here and not at the deadline.
    if (got <= 0) break;
    line.append(buffer, static_cast<size_t>(got));
  }
  ::close(fds[0]);
  if (const size_t end = line.find('\n'); end != std::string::npos) {
    address = line.substr(0, end);
  } else {
    // The daemon may still be running in this case. Its id is kept, so the destructor stops it.
    error = "dbus-daemon printed no address";
  }
}

// Waiting reaps the child and also keeps the folder with its socket in place until the daemon is
// gone, because members are destroyed after this body.
PrivateBus::~PrivateBus() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
}

// The sd-bus callbacks. The result of each step is carried in r and the next step runs only if it
// is not negative. A negative return makes sd-bus answer the caller with an error.
struct Handlers {
  // Reads one (sv) property of a timer or its service into `timer`.
  static int Property(sd_bus_message* m, const std::string& key, RecordedTimer& timer) {
    const char* contents = nullptr;
    // Looks at the type inside the variant without consuming it. A known key with an unexpected
    // type then falls through to the skip at the end and is not misread.
    int r = sd_bus_message_peek_type(m, nullptr, &contents);
    if (r < 0) return r;
    const std::string type = contents ? contents : "";
    if (key == "TimersCalendar" && type == "a(ss)") {
      r = sd_bus_message_enter_container(m, 'v', "a(ss)");
      if (r >= 0) r = sd_bus_message_enter_container(m, 'a', "(ss)");
      const char* base = nullptr;
      const char* schedule = nullptr;
      // The read returns 0 at the end of the array, which ends the loop without being an error.
      // Entries with another base than OnCalendar are read and dropped.
      while (r >= 0 && (r = sd_bus_message_read(m, "(ss)", &base, &schedule)) > 0) {
        if (std::string_view(base) == "OnCalendar") timer.calendar = schedule;
      }
      if (r >= 0) r = sd_bus_message_exit_container(m);
      if (r >= 0) r = sd_bus_message_exit_container(m);
      return r;
    }
    if (key == "RemainAfterElapse" && type == "b") {
      // sd-bus stores a D-Bus boolean in an int, so a C++ bool would be too small a target.
      int value = 1;
      r = sd_bus_message_read(m, "v", "b", &value);
      timer.remainAfterElapse = value != 0;
      return r;
    }
    if (key == "Environment" && type == "as") {
      char** strv = nullptr;
      r = sd_bus_message_enter_container(m, 'v', "as");
      if (r >= 0) r = sd_bus_message_read_strv(m, &strv);
      // read_strv hands over an allocated array of allocated strings: each is copied and freed,
      // then the array. After a failed read the pointer is still null and the loop does nothing.
      for (char** item = strv; item && *item; ++item) {
        timer.environment.emplace_back(*item);
        free(*item);
      }
      free(strv);
      if (r >= 0) r = sd_bus_message_exit_container(m);
      return r;
    }
    if (key == "ExecStart" && type == "a(sasb)") {
      r = sd_bus_message_enter_container(m, 'v', "a(sasb)");
      if (r >= 0) r = sd_bus_message_enter_container(m, 'a', "(sasb)");
      while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "sasb")) > 0) {
        const char* path = nullptr;
        char** strv = nullptr;
        int ignore = 0;
        // The fields have to be read in the order of the signature: path, arguments, flag. The
        // flag is not recorded, but a container can be left only when its contents are used up.
        r = sd_bus_message_read(m, "s", &path);
        if (r >= 0) timer.execPath = path;
        if (r >= 0) r = sd_bus_message_read_strv(m, &strv);
        for (char** item = strv; item && *item; ++item) {
          timer.argv.emplace_back(*item);
          free(*item);
        }
        free(strv);
        if (r >= 0) r = sd_bus_message_read(m, "b", &ignore);
        if (r >= 0) r = sd_bus_message_exit_container(m);
      }
      if (r >= 0) r = sd_bus_message_exit_container(m);
      if (r >= 0) r = sd_bus_message_exit_container(m);
      return r;
    }
    // Passes over the whole variant, so that the caller can leave the surrounding pair and go on
    // with the next property.
    return sd_bus_message_skip(m, "v");
  }

  // Walks an array of key and variant pairs. Start uses it for the timer and again for the service
  // that comes with it, and both fill the same record.
  static int Properties(sd_bus_message* m, RecordedTimer& timer) {
    int r = sd_bus_message_enter_container(m, 'a', "(sv)");
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "sv")) > 0) {
      const char* key = nullptr;
      r = sd_bus_message_read(m, "s", &key);
      if (r >= 0) r = Property(m, key, timer);
      if (r >= 0) r = sd_bus_message_exit_container(m);
    }
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r;
  }

  // Reads the complete message before touching shared state, so a malformed request returns an
  // error and leaves no trace in the calls or the active timers.
  static int Start(sd_bus_message* m, void* user, sd_bus_error* error) {
    auto* self = static_cast<RecordingServices*>(user);
    RecordedTimer timer;
    const char* name = nullptr;
    const char* mode = nullptr;
    int r = sd_bus_message_read(m, "ss", &name, &mode);
    if (r < 0) return r;
    timer.timer = name;
    timer.mode = mode;
    r = Properties(m, timer);
    // The auxiliary units, each a name with its own property list. This is where the service's
    // name, command and environment come from.
    if (r >= 0) r = sd_bus_message_enter_container(m, 'a', "(sa(sv))");
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "sa(sv)")) > 0) {
      const char* service = nullptr;
      r = sd_bus_message_read(m, "s", &service);
      if (r >= 0) timer.service = service;
      if (r >= 0) r = Properties(m, timer);
      if (r >= 0) r = sd_bus_message_exit_container(m);
    }
    if (r >= 0) r = sd_bus_message_exit_container(m);
    if (r < 0) return r;
    {
      std::lock_guard lock(self->m_mutex);
      // Logged before the check, so a refused start appears in the calls too.
      self->m_calls.push_back("start " + timer.timer);
      // A name stays taken until it is stopped: starting "a.timer" twice gives UnitExists the
      // second time and keeps the first record.
      if (self->m_active.count(timer.timer)) {
        return sd_bus_error_setf(error, "org.freedesktop.systemd1.UnitExists", "Unit %s was already loaded.", name);
      }
      self->m_active[timer.timer] = timer;
    }
    return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
  }

  static int Stop(sd_bus_message* m, void* user, sd_bus_error* error) {
    auto* self = static_cast<RecordingServices*>(user);
    const char* name = nullptr;
    const char* mode = nullptr;
    const int r = sd_bus_message_read(m, "ss", &name, &mode);
    if (r < 0) return r;
    {
      std::lock_guard lock(self->m_mutex);
      self->m_calls.push_back(std::string("stop ") + name);
      // erase returns the number of entries removed, so 0 means that no such timer was active. The
      // attempt has been logged by then.
      if (self->m_active.erase(name) == 0) {
        return sd_bus_error_setf(error, "org.freedesktop.systemd1.NoSuchUnit", "Unit %s not loaded.", name);
      }
    }
    return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/2");
  }

  // Records the notification, replies with its id and then plays the player's reaction. The client
  // needs the id from the reply to recognise the signals that follow.
  static int Notify(sd_bus_message* m, void* user, sd_bus_error*) {
    auto* self = static_cast<RecordingServices*>(user);
    RecordedNotification shown;
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    int32_t timeout = 0;
    char** actions = nullptr;
    // Read in parts, because the string array and the hints need calls of their own. The hints are
    // not recorded but must be passed over to reach the timeout behind them.
    int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    if (r >= 0) r = sd_bus_message_read_strv(m, &actions);
    for (char** item = actions; item && *item; ++item) {
      shown.actions.emplace_back(*item);
      free(*item);
    }
    free(actions);
    if (r >= 0) r = sd_bus_message_skip(m, "a{sv}");
    if (r >= 0) r = sd_bus_message_read(m, "i", &timeout);
    if (r < 0) return r;
    shown.appName = app;
    shown.title = summary;
    shown.body = body;
    {
      std::lock_guard lock(self->m_mutex);
      // Ids follow the position in the list, starting at 1: the third notification gets 3. The
      // size is read under the same lock as the insertion, so the two agree.
      shown.id = static_cast<uint32_t>(self->m_notifications.size() + 1);
      self->m_notifications.push_back(shown);
    }
    r = sd_bus_reply_method_return(m, "u", shown.id);
    if (r < 0) return r;
    // The player's answer comes after the reply, as from a real desktop.
    const char* path = "/org/freedesktop/Notifications";
    const char* interface = "org.freedesktop.Notifications";
    // Only a click sends ActionInvoked, and it comes before the close signal, which is sent in
    // either case.
    if (self->m_answer == RecordingServices::Answer::Click) {
      sd_bus_emit_signal(self->m_bus, path, interface, "ActionInvoked", "us", shown.id, "default");
    }
    sd_bus_emit_signal(self->m_bus, path, interface, "NotificationClosed", "uu", shown.id, 2u);
    // A positive value tells sd-bus that the call has been dealt with, the reply having been sent
    // above.
    return 1;
  }
};

namespace {

// The signature strings are what sd-bus checks incoming calls against, so they must match what the
// handlers read. StartTransientUnit is name, mode, properties and auxiliary units.
const sd_bus_vtable kSystemdVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("StartTransientUnit", "ssa(sv)a(sa(sv))", "o", Handlers::Start, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("StopUnit", "ss", "o", Handlers::Stop, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kNotificationsVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Handlers::Notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ActionInvoked", "us", 0),
    SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
    SD_BUS_VTABLE_END};

}  // namespace

// Does not throw: on any failure everything acquired so far is released and no thread is started.
RecordingServices::RecordingServices(const std::string& address) {
  sd_bus* bus = nullptr;
  int r = sd_bus_new(&bus);
  if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
  // Makes the start include the greeting to the bus daemon, without which the connection could not
  // own names.
  if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
  if (r >= 0) r = sd_bus_start(bus);
  if (r >= 0) {
    r = sd_bus_add_object_vtable(bus, &m_systemdSlot, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                                 kSystemdVtable, this);
  }
  if (r >= 0) {
    r = sd_bus_add_object_vtable(bus, &m_notificationsSlot, "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", kNotificationsVtable, this);
  }
  // The names are requested after the objects are in place, so a client that sees a name finds its
  // methods there.
  if (r >= 0) r = sd_bus_request_name(bus, "org.freedesktop.systemd1", 0);
  if (r >= 0) r = sd_bus_request_name(bus, "org.freedesktop.Notifications", 0);
  if (r < 0) {
    sd_bus_slot_unref(m_systemdSlot);
    sd_bus_slot_unref(m_notificationsSlot);
    m_systemdSlot = m_notificationsSlot = nullptr;
    sd_bus_flush_close_unref(bus);
    return;
  }
  // Set before the thread starts, because Loop uses it at once. The thread also holds this
  // object's address, so the object has to stay where it is.
  m_bus = bus;
  m_thread = std::thread([this] { Loop(); });
}

// The thread is joined before the slots and the connection are released, since a bus connection
// must not be used from two threads at once.
RecordingServices::~RecordingServices() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  sd_bus_slot_unref(m_systemdSlot);
  sd_bus_slot_unref(m_notificationsSlot);
  sd_bus_flush_close_unref(m_bus);
}

// A positive result means something was processed and more may be queued, so it goes round again
// without waiting. Otherwise it sleeps up to 20,000 microseconds: 20 ms is about the longest a
// stop request goes unnoticed while idle. An error ends the loop for good.
void RecordingServices::Loop() {
  while (!m_stop) {
    const int r = sd_bus_process(m_bus, nullptr);
    if (r < 0) return;
    if (r > 0) continue;
    sd_bus_wait(m_bus, 20'000);
  }
}

// Timers started and not stopped since, by name. The copy lets a test inspect them while the
// thread goes on serving.
std::map<std::string, RecordedTimer> RecordingServices::ActiveTimers() const {
  std::lock_guard lock(m_mutex);
  return m_active;
}

// In the order of arrival, as "start name" or "stop name", with refused requests included.
std::vector<std::string> RecordingServices::Calls() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}

std::vector<RecordedNotification> RecordingServices::Notifications() const {
  std::lock_guard lock(m_mutex);
  return m_notifications;
}

}  // namespace bustest
