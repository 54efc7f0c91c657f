/*
 * Opens an sd-bus connection, to the user's bus or to a given address, and hands it over in an
 * owning pointer.
 */
#include "platform/notifications/session_bus.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace engine {

void SessionBusDeleter::operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }

SessionBusPtr OpenSessionBus(const std::string& address, std::string* error) {
  sd_bus* bus = nullptr;
  int result = 0;
  if (address.empty()) {
    result = sd_bus_open_user(&bus);
  } else {
    result = sd_bus_new(&bus);
    if (result >= 0) result = sd_bus_set_address(bus, address.c_str());
    if (result >= 0) result = sd_bus_set_bus_client(bus, 1);
    if (result >= 0) result = sd_bus_start(bus);
  }
  // sd-bus reports errors as negative errno values. sd_bus_unref accepts null, so a failed first
  // step is covered too.
  if (result < 0) {
    if (error) *error = std::strerror(-result);
    sd_bus_unref(bus);
    return nullptr;
  }
  sd_bus_set_method_call_timeout(bus, kBusCallTimeoutUsec);
  return SessionBusPtr(bus);
}

}  // namespace engine
