// The engine systems every run of the game needs, registered with the runtime for as long as this
// object lives: tweens, physics, touch and interface input, the interface canvas stage, audio and
// the 3-D renderer. The windowed game passes the GL back end and a real audio device; headless
// runs (tests, autoplay, benchmarks) use the null back end and the null audio device.
#pragma once

#include "platform/audio/audio_engine.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/gl_canvas_renderer.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/scene/runtime.h"
#include "platform/tween/tween_manager.h"

#include <memory>

namespace Tolvek {

struct EngineSystemsOptions {
  // nullptr: the null back end. A GPU back end (GL) also has the interface drawn with its context.
  std::unique_ptr<engine::RenderBackend> renderBackend;
  bool nullAudio = true;                                 // no sound device
};

class EngineSystems {
 public:
  EngineSystems(engine::Runtime& runtime, EngineSystemsOptions options);
  ~EngineSystems();
  EngineSystems(const EngineSystems&) = delete;
  EngineSystems& operator=(const EngineSystems&) = delete;

  engine::Renderer& renderer() { return m_renderer; }
  engine::ui::CanvasRenderStage& canvas() { return m_canvas; }
  engine::AudioEngine& audio() { return m_audio; }
  engine::PhysicsWorld& physics() { return m_physics; }

 private:
  engine::Runtime& m_runtime;
  engine::TweenManager m_tweens;
  engine::PhysicsWorld m_physics;
  engine::InputStage m_input;
  engine::ui::UiInputStage m_uiInput;
  engine::ui::CanvasRenderStage m_canvas;
  engine::AudioEngine m_audio;
  engine::Renderer m_renderer;
};

}  // namespace Tolvek
