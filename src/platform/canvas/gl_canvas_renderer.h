// GPU drawing of the canvases' draw lists with OpenGL 3.3 core (through libepoxy), and the frame
// stage that updates every root canvas at FramePhase::RenderInterface and, when drawing is
// enabled and a GL context is current, draws them over the 3-D scene in sorting order.
//
//   engine::ui::CanvasRenderStage canvasStage;
//   runtime.AddStage(engine::FramePhase::RenderInterface, &canvasStage);
//   canvasStage.EnableGpu();  // once the window driver has made its GL context current
//
// Without EnableGpu (tests, headless runs) the stage only keeps layouts and draw lists current.
// The canvas program is built like every GPU program (gl/gl_program.h; its sources, with what the
// shader does, are in gl/gl_shaders.h).
#pragma once

#include "platform/canvas/draw_list.h"
#include "platform/scene/frame_stage.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine::gl {
class Program;
}

namespace engine::ui {

class CanvasRenderer {
 public:
  CanvasRenderer();
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Compiles the shader and makes the buffers; needs a current GL 3.3 context. False (and a
  // logged error) when that fails; drawing then does nothing.
  bool Initialise();
  bool initialised() const;
  // Draws one list into a viewport of `width` x `height` pixels.
  void Draw(const DrawList& list, int width, int height);
  // Frees the GL objects (the context must still be current).
  void Release();
  uint64_t drawCallsLastFrame() const { return m_drawCalls; }
  void ResetCounters() { m_drawCalls = 0; }

 private:
  unsigned BindTexture(uint32_t id);
  struct GpuTexture {
    unsigned handle = 0;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
  };
  std::unique_ptr<gl::Program> m_program;  // GL objects are only made and freed with the context current
  unsigned m_vao = 0;
  unsigned m_vbo = 0;
  unsigned m_ibo = 0;
  int m_screenLocation = -1;
  int m_textureLocation = -1;
  bool m_failed = false;
  uint64_t m_drawCalls = 0;
  std::unordered_map<uint32_t, GpuTexture> m_textures;
};

class CanvasRenderStage final : public FrameStage {
 public:
  CanvasRenderStage();
  ~CanvasRenderStage() override;

  void EnableGpu(bool enabled = true) { m_gpu = enabled; }
  bool gpuEnabled() const { return m_gpu; }
  CanvasRenderer& renderer() { return *m_renderer; }

  void RunStage(FramePhase phase, Runtime& runtime, float deltaSeconds) override;

 private:
  bool m_gpu = false;
  std::unique_ptr<CanvasRenderer> m_renderer;
};

}  // namespace engine::ui
