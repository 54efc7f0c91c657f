// A system that the Runtime calls at a fixed phase of every frame (input, physics step, tweens,
// rendering). Engine layers register themselves; game code never implements these.
#pragma once

namespace engine {

class Runtime;

enum class FramePhase {
  Input,        // before anything else in the frame
  PhysicsStep,  // after the per-physics-step hooks, once per fixed step
  Tweens,       // after timed sequences
  Render,       // after the late hooks: the 3-D scene
  RenderInterface,  // after Render: the 2-D interface canvases, drawn over the scene
  Present,      // after RenderInterface: screenshots, buffer swap
  EndOfFrame,   // after deferred destruction
};

class FrameStage {
 public:
  virtual ~FrameStage() = default;
  // `deltaSeconds` is the fixed step in the PhysicsStep phase, the scaled frame time otherwise.
  virtual void RunStage(FramePhase phase, Runtime& runtime, float deltaSeconds) = 0;
};

}  // namespace engine
