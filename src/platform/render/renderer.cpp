/*
 * Runs a frame in two steps: build the plan from the live scene, then have the backend execute it.
 */
#include "platform/render/renderer.h"

#include "platform/scene/runtime.h"

namespace engine {

// Substituting the null backend keeps m_backend non-null, so RenderFrame needs no check.
Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {}

void Renderer::RunStage(FramePhase phase, Runtime& runtime, float) {
  if (phase != FramePhase::Render) return;
  RenderFrame(static_cast<float>(runtime.time().time));
}

void Renderer::RenderFrame(float timeSeconds) {
  m_builder.Build(m_plan, timeSeconds);
  m_backend->Execute(m_plan);
}

}  // namespace engine
