#include "platform/device/device_clock.h"

namespace engine {
namespace {
const UtcClock* g_utc = nullptr;
const RealClock* g_real = nullptr;
// At namespace scope so that "since start" counts from process start, not from first use.
const SystemRealClock g_systemReal;
}  // namespace

const UtcClock& DeviceClock::Utc() {
  static const SystemUtcClock system;
  return g_utc ? *g_utc : system;
}

const RealClock& DeviceClock::Real() {
  return g_real ? *g_real : g_systemReal;
}

const UtcClock* DeviceClock::SetUtc(const UtcClock* clock) {
  const UtcClock* previous = g_utc;
  g_utc = clock;
  return previous;
}

const RealClock* DeviceClock::SetReal(const RealClock* clock) {
  const RealClock* previous = g_real;
  g_real = clock;
  return previous;
}

}  // namespace engine
