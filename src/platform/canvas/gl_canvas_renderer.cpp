/*
 * Uploads canvas draw lists to OpenGL and draws them, and provides the frame stage that drives
 * this. The stage first updates the root canvases, then, with drawing enabled and a context
 * current, passes their lists to the renderer in order, so later canvases cover earlier ones. The
 * renderer builds its program and buffers on the first list that has commands, and keeps a GPU
 * copy of each texture used, refreshed when the stored version changes. Release must run while the
 * context is current, since the destructor frees no GL objects.
 */
#include "platform/canvas/gl_canvas_renderer.h"

#include "platform/canvas/canvas.h"
#include "platform/canvas/texture_store.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_shaders.h"

#include <SDL.h>
#include "platform/render/gl/gl_api.h"

#include <cstddef>
#include <string>

namespace engine::ui {

CanvasRenderer::CanvasRenderer() : m_program(std::make_unique<gl::Program>()) {}
CanvasRenderer::~CanvasRenderer() = default;  // GL objects need the context: Release() frees them

bool CanvasRenderer::initialised() const { return m_program->built(); }

bool CanvasRenderer::Initialise() {
  if (m_program->built()) return true;
  // A failed build is remembered, so the error is logged once and not on each frame.
  if (m_failed) return false;
  std::string error;
  if (!m_program->Build(gl::kCanvasVertex, gl::kCanvasFragment, "Canvas", &error)) {
    log::Error("Canvas: {}; the interface is not drawn", error);
    m_failed = true;
    return false;
  }
  m_screenLocation = m_program->Location("uScreen");
  m_textureLocation = m_program->Location("uTexture");

  glGenVertexArrays(1, &m_vao);
  glGenBuffers(1, &m_vbo);
  glGenBuffers(1, &m_ibo);
  // The vertex array records the index buffer binding and, for each attribute, the vertex buffer
  // bound when its pointer is set. Both buffers must therefore be bound before the attributes
  // below.
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
  const GLsizei stride = sizeof(UIVertex);
  auto attribute = [&](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(UIVertex, position));
  // Normalised, so the shader receives colour bytes 0 to 255 as 0.0 to 1.0.
  attribute(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UIVertex, color));
  attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(UIVertex, uv0));
  attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(UIVertex, uv1));
  attribute(4, 3, GL_FLOAT, GL_FALSE, offsetof(UIVertex, normal));
  attribute(5, 4, GL_FLOAT, GL_FALSE, offsetof(UIVertex, tangent));
  attribute(6, 4, GL_FLOAT, GL_FALSE, offsetof(UIVertex, uv2));
  attribute(7, 4, GL_FLOAT, GL_FALSE, offsetof(UIVertex, uv3));
  glBindVertexArray(0);
  return true;
}

unsigned CanvasRenderer::BindTexture(uint32_t id) {
  TextureView view;
  if (!TextureStore::Shared().View(id, view) || !view.rgba || view.width <= 0 || view.height <= 0) {
    // An id without usable pixels falls back to the white texture, so its geometry is still drawn.
    // The check on the id stops the recursion when white itself has none, and 0 is returned.
    if (id != kWhiteTexture) return BindTexture(kWhiteTexture);
    return 0;
  }
  GpuTexture& texture = m_textures[id];
  if (!texture.handle) {
    glGenTextures(1, &texture.handle);
    glBindTexture(GL_TEXTURE_2D, texture.handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The filter is chosen when the GL texture is made; a later change of linearFilter in the
    // store has no effect on it. Neither filter uses mipmaps, which matters because level 0 is the
    // one uploaded.
    const GLint filter = view.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  } else {
    glBindTexture(GL_TEXTURE_2D, texture.handle);
  }
  if (texture.version != view.version) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Same size means the storage can be overwritten in place. A new entry has size 0 x 0, which
    // no valid view matches, so its first upload allocates the storage.
    if (texture.width == view.width && texture.height == view.height) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, view.width, view.height, GL_RGBA, GL_UNSIGNED_BYTE, view.rgba);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, view.width, view.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, view.rgba);
    }
    texture.version = view.version;
    texture.width = view.width;
    texture.height = view.height;
  }
  return texture.handle;
}

void CanvasRenderer::Draw(const DrawList& list, int width, int height) {
  if (list.commands.empty() || !Initialise()) return;
  // Depth test and culling are restored at the end for whoever draws next; the blend settings and
  // viewport stay as set here. With depth testing off, the order of the commands decides what is
  // on top.
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean cullFace = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that the target's alpha stays right. Alpha 0.5 over an
  // opaque pixel gives 0.5 + 1 x 0.5 = 1, while the colour factors would give 0.25 + 0.5 = 0.75
  // and leave the pixel partly transparent.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glUseProgram(m_program->id());
  glUniform2f(m_screenLocation, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(m_textureLocation, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  for (const DrawCommand& command : list.commands) {
    if (command.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rectangles and glScissor both count from the bottom left, so y is not flipped. The
      // size is rounded, 99.6 becoming 100, and held at zero or above because GL rejects a
      // negative size.
      glScissor(static_cast<GLint>(command.clip.x), static_cast<GLint>(command.clip.y),
                static_cast<GLsizei>(std::max(0.0f, command.clip.width + 0.5f)),
                static_cast<GLsizei>(std::max(0.0f, command.clip.height + 0.5f)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    BindTexture(command.texture);
    // With an index buffer bound, the last argument is a byte offset into it: firstIndex 6 becomes
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(command.firstIndex) * sizeof(uint32_t)));
    ++m_drawCalls;
  }
  // A scissor left on would also cut later drawing and clears to the last clip rectangle.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (cullFace) glEnable(GL_CULL_FACE);
}

void CanvasRenderer::Release() {
  for (auto& [id, texture] : m_textures) {
    if (texture.handle) glDeleteTextures(1, &texture.handle);
  }
  // Forgetting the entries makes a later BindTexture create and upload the textures again. The
  // buffer names below are zeroed for a similar reason, so a second Release deletes nothing twice.
  m_textures.clear();
  if (m_ibo) glDeleteBuffers(1, &m_ibo);
  if (m_vbo) glDeleteBuffers(1, &m_vbo);
  if (m_vao) glDeleteVertexArrays(1, &m_vao);
  m_program->Release();
  m_ibo = m_vbo = m_vao = 0;
}

CanvasRenderStage::CanvasRenderStage() : m_renderer(std::make_unique<CanvasRenderer>()) {}
CanvasRenderStage::~CanvasRenderStage() = default;

void CanvasRenderStage::RunStage(FramePhase, Runtime&, float) {
  const std::vector<Canvas*> canvases = Canvas::rootCanvases();
  // Runs before the GPU check, so layouts and draw lists are kept current even when nothing is
  // drawn.
  for (Canvas* canvas : canvases) canvas->Update();
  if (!m_gpu || !SDL_GL_GetCurrentContext()) return;
  // Reset once before the loop, so the count covers all canvases of the frame.
  m_renderer->ResetCounters();
  for (Canvas* canvas : canvases) m_renderer->Draw(canvas->drawList(), Screen::width(), Screen::height());
}

}  // namespace engine::ui
