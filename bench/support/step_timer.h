// Times the engine's physics step in the benches that play a level through the level lab: give
// `before` and `after` to LabOptions' beforePhysicsStep and afterPhysicsStep (stages just before
// and just after the physics world's). While `recording`, each step's length on `clock` is added
// to `steps`; `onFirstStep` runs once, untimed, just before the first recorded step, and
// `afterStep` after each recorded one (to stop the recording or read the world).
//
//   benchsupport::StepTimer timer(ThreadMilliseconds);
//   options.beforePhysicsStep = &timer.before;
//   options.afterPhysicsStep = &timer.after;
//   options.onPhysicsOn = [&](Level&) { timer.recording = true; };
#pragma once

#include "platform/scene/frame_stage.h"

#include <functional>
#include <vector>

namespace benchsupport {

struct StepTimer {
  using Clock = double (*)();  // milliseconds

  explicit StepTimer(Clock clock) : clock(clock) {}
  StepTimer(const StepTimer&) = delete;  // the marks point at it
  StepTimer& operator=(const StepTimer&) = delete;

  struct Mark final : engine::FrameStage {
    Mark(StepTimer* owner, bool isStart) : timer(owner), start(isStart) {}
    void RunStage(engine::FramePhase, engine::Runtime&, float) override {
      if (start) {
        if (timer->recording && timer->steps.empty() && timer->onFirstStep) {
          timer->onFirstStep();
          timer->onFirstStep = nullptr;
        }
        timer->began = timer->clock();
      } else if (timer->recording) {
        timer->steps.push_back(timer->clock() - timer->began);
        if (timer->afterStep) timer->afterStep();
      }
    }
    StepTimer* timer;
    bool start;
  };

  Clock clock;
  Mark before{this, true};
  Mark after{this, false};
  bool recording = false;
  double began = 0.0;
  std::vector<double> steps;
  std::function<void()> onFirstStep;
  std::function<void()> afterStep;
};

}  // namespace benchsupport
