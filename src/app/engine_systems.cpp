#include "app/engine_systems.h"

namespace Tolvek {

EngineSystems::EngineSystems(engine::Runtime& runtime, EngineSystemsOptions options)
    : m_runtime(runtime),
      m_tweens(runtime),
      m_physics(runtime),
      m_audio({.device = options.nullAudio ? engine::AudioEngineSettings::Device::Null
                                           : engine::AudioEngineSettings::Device::Automatic}),
      m_renderer(std::move(options.renderBackend)) {
  // Touches first, then the interface reads them.
  runtime.AddStage(engine::FramePhase::Input, &m_input);
  runtime.AddStage(engine::FramePhase::Input, &m_uiInput);
  runtime.AddStage(engine::FramePhase::Render, &m_renderer);
  // Without the GPU the canvas still keeps layouts and draw lists current.
  m_canvas.EnableGpu(m_renderer.backend().drawsOnGpu());
  runtime.AddStage(engine::FramePhase::RenderInterface, &m_canvas);
  m_audio.AttachTo(runtime);
}

EngineSystems::~EngineSystems() {
  m_audio.DetachFrom(m_runtime);
  m_runtime.RemoveStage(engine::FramePhase::RenderInterface, &m_canvas);
  if (m_canvas.gpuEnabled()) m_canvas.renderer().Release();  // while the GL context is current
  m_runtime.RemoveStage(engine::FramePhase::Render, &m_renderer);
  m_runtime.RemoveStage(engine::FramePhase::Input, &m_uiInput);
  m_runtime.RemoveStage(engine::FramePhase::Input, &m_input);
}

}  // namespace Tolvek
