#include "platform/device/network.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <net/if.h>

namespace engine {
namespace {
const NetworkReachability* g_reachability = nullptr;
}  // namespace

bool InterfaceReachability::IsReachable() const {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool reachable = false;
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
