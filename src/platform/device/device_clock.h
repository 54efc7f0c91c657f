// Class-wide access to the device's clocks, replaceable for tests and headless runs.
// Utc(): wall clock, seconds since 1970-01-01 00:00 UTC. Real(): monotonic seconds since start.
// A replacement is not owned and must outlive its use; nullptr restores the system clock.
#pragma once

#include "platform/time/clock.h"

namespace engine {

class DeviceClock {
 public:
  static const UtcClock& Utc();
  static const RealClock& Real();
  // Both return the clock previously set (nullptr when it was the system's).
  static const UtcClock* SetUtc(const UtcClock* clock);
  static const RealClock* SetReal(const RealClock* clock);
};

}  // namespace engine
