/*
 * Answers whether the device seems to be online, from the browser's own flag or from the list of
 * network interfaces. Network hands out the replacement held in g_reachability when one is set,
 * and otherwise a shared InterfaceReachability that looks afresh on each call.
 */
#include "platform/device/network.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <net/if.h>
#endif

namespace engine {
namespace {
const NetworkReachability* g_reachability = nullptr;
}  // namespace

#if defined(__EMSCRIPTEN__)
// In the browser: what the page knows of the connection.
EM_JS(int, td_navigator_online, (), { return navigator.onLine ? 1 : 0; });

bool InterfaceReachability::IsReachable() const { return td_navigator_online() != 0; }
#else
bool InterfaceReachability::IsReachable() const {
  ifaddrs* list = nullptr;
  // When the interfaces cannot be listed, the answer is "not reachable".
  if (::getifaddrs(&list) != 0) return false;
  bool reachable = false;
  // The list has an entry per address, so one interface can appear several times. The first that
  // qualifies ends the loop, and the list is freed either way.
  for (const ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    // An interface without an IP address (e.g. its link-level entry) carries no traffic yet.
    const bool hasAddress =
        entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
    reachable = hasAddress && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  ::freeifaddrs(list);
  return reachable;
}
#endif

const NetworkReachability& Network::Reachability() {
  static const InterfaceReachability system;
  return g_reachability ? *g_reachability : system;
}

const NetworkReachability* Network::SetReachability(const NetworkReachability* reachability) {
  const NetworkReachability* previous = g_reachability;
  g_reachability = reachability;
  return previous;
}

}  // namespace engine
