// The 3-D renderer as a frame stage at FramePhase::Render: each frame it builds the frame plan
// from the live cameras, lights, mesh renderers, particle systems and labels (see frame_plan.h)
// and hands it to its backend.
//
//   engine::Renderer renderer(engine::CreateGlRenderBackend(&error));   // window runs
//   engine::Renderer renderer;                                          // headless: null backend
//   runtime.AddStage(engine::FramePhase::Render, &renderer);
//   ... renderer.lastStats().drawCalls
// Remove the stage before destroying the renderer (or destroy the runtime first).
#pragma once

#include "platform/render/frame_plan.h"
#include "platform/render/render_backend.h"
#include "platform/scene/frame_stage.h"

#include <memory>

namespace engine {

class Renderer final : public FrameStage {
 public:
  // No backend: the null backend.
  explicit Renderer(std::unique_ptr<RenderBackend> backend = nullptr);

  void RunStage(FramePhase phase, Runtime& runtime, float deltaSeconds) override;
  // Builds and executes one frame now (the stage does this every frame).
  void RenderFrame(float timeSeconds);

  RenderBackend& backend() { return *m_backend; }
  const FramePlan& lastPlan() const { return m_plan; }
  const FrameStats& lastStats() const { return m_plan.stats; }

 private:
  std::unique_ptr<RenderBackend> m_backend;
  FrameBuilder m_builder;
  FramePlan m_plan;
};

}  // namespace engine
