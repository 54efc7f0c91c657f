// Runs the game without a window, a GPU or a sound card: fixed frame times and a stepping real
// clock, so that a run is deterministic (tests, autoplay, benchmarks).
#pragma once

#include "platform/scene/runtime.h"
#include "platform/time/clock.h"

#include <functional>
#include <memory>

namespace engine {

class HeadlessDriver {
 public:
  explicit HeadlessDriver(float frameSeconds = 1.0f / 60.0f)
      : m_clock(std::make_shared<SteppingRealClock>()), m_runtime(m_clock), m_frameSeconds(frameSeconds) {}

  Runtime& runtime() { return m_runtime; }
  float frameSeconds() const { return m_frameSeconds; }
  void SetFrameSeconds(float seconds) { m_frameSeconds = seconds; }

  void RunFrame() {
    m_clock->Advance(m_frameSeconds);
    m_runtime.RunFrame(m_frameSeconds);
  }
  // Runs `count` frames, stopping early when the runtime is asked to quit. Returns frames run.
  int RunFrames(int count) {
    int ran = 0;
    while (ran < count && !m_runtime.quitRequested()) {
      RunFrame();
      ++ran;
    }
    return ran;
  }
  // Runs frames until `done` is true or `maxFrames` ran; true when `done` became true.
  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !m_runtime.quitRequested(); ++i) {
      if (done()) return true;
      RunFrame();
    }
    return done();
  }

 private:
  std::shared_ptr<SteppingRealClock> m_clock;
  Runtime m_runtime;
  float m_frameSeconds;
};

}  // namespace engine
