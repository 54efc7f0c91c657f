// The clocks the game reads, behind interfaces so that tests and headless runs can replace them.
// `RealClock` gives monotonic seconds since an arbitrary start; `UtcClock` gives the wall clock in
// whole and fractional seconds since 1970-01-01 00:00 UTC.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class RealClock {
 public:
  virtual ~RealClock() = default;
  virtual double Seconds() const = 0;
};

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  virtual double SecondsSinceEpoch() const = 0;
};

class SystemRealClock final : public RealClock {
 public:
  double Seconds() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now() - m_start).count();
  }

 private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

class SystemUtcClock final : public UtcClock {
 public:
  double SecondsSinceEpoch() const override {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  }
};

// Deterministic real clock: advances only when told (headless driver, tests).
class SteppingRealClock final : public RealClock {
 public:
  double Seconds() const override { return m_seconds; }
  void Advance(double seconds) { m_seconds += seconds; }

 private:
  double m_seconds = 0;
};

// Fixed wall clock for tests: set it, advance it.
class ManualUtcClock final : public UtcClock {
 public:
  explicit ManualUtcClock(double seconds = 0) : m_seconds(seconds) {}
  double SecondsSinceEpoch() const override { return m_seconds; }
  void Set(double seconds) { m_seconds = seconds; }
  void Advance(double seconds) { m_seconds += seconds; }

 private:
  double m_seconds;
};

}  // namespace engine
