// A connection to a D-Bus session bus through libsystemd's sd-bus, for the reminder timers and the
// desktop's notification service. Blocking calls with a time limit; main thread (or one thread).
#pragma once

#include <memory>
#include <string>

struct sd_bus;

namespace engine {

struct SessionBusDeleter {
  void operator()(sd_bus* bus) const;
};
using SessionBusPtr = std::unique_ptr<sd_bus, SessionBusDeleter>;

// `address` empty: the user's session bus (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus).
// nullptr with `error` set when no bus answers.
SessionBusPtr OpenSessionBus(const std::string& address, std::string* error);

// The time limit of one call.
inline constexpr unsigned long long kBusCallTimeoutUsec = 2'000'000;

}  // namespace engine
