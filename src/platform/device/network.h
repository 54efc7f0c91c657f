// Whether the device has some network access, behind a replaceable interface.
// The desktop answer is a cheap local test (some non-loopback interface with an IP address is up
// and running), not
// a probe of any server: "reachable" means the game may try, not that a request will succeed.
#pragma once

namespace engine {

class NetworkReachability {
 public:
  virtual ~NetworkReachability() = default;
  virtual bool IsReachable() const = 0;
};

// Reads the interfaces with getifaddrs on every call.
class InterfaceReachability final : public NetworkReachability {
 public:
  bool IsReachable() const override;
};

// Tests and headless runs: answers what it is told.
class FixedReachability final : public NetworkReachability {
 public:
  explicit FixedReachability(bool reachable) : reachable(reachable) {}
  bool IsReachable() const override { return reachable; }
  bool reachable;
};

class Network {
 public:
  static bool IsReachable() { return Reachability().IsReachable(); }
  static const NetworkReachability& Reachability();
  // Not owned; nullptr restores the interface test. Returns the previous replacement.
  static const NetworkReachability* SetReachability(const NetworkReachability* reachability);
};

}  // namespace engine
