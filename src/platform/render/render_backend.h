// What executes a frame plan: the OpenGL backend (window runs) or the null backend (headless
// runs and tests), which issues nothing and keeps the counts of what would have been drawn.
#pragma once

#include "platform/render/frame_plan.h"

#include <memory>
#include <string>

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Execute(const FramePlan& plan) = 0;
  virtual const char* name() const = 0;
  // True when frames reach a GPU context: the interface canvas then draws over them with the
  // same context (the one switch between a windowed and a headless run is the backend).
  virtual bool drawsOnGpu() const { return false; }
};

// Counts draws; never touches a graphics API.
class NullRenderBackend final : public RenderBackend {
 public:
  void Execute(const FramePlan& plan) override {
    ++framesExecuted;
    lastStats = plan.stats;
  }
  const char* name() const override { return "null"; }
  int framesExecuted = 0;
  FrameStats lastStats;
};

// OpenGL 3.3 core backend; needs a current context (made by the window driver). Returns nullptr
// and fills `error` when the context is unusable (too old, shaders failing to build).
std::unique_ptr<RenderBackend> CreateGlRenderBackend(std::string* error);

}  // namespace engine
