#include "platform/canvas/gl_canvas_renderer.h"

#include "platform/canvas/canvas.h"
#include "platform/canvas/texture_store.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <string>

namespace engine::ui {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
layout(location = 4) in vec3 aNormal;
layout(location = 5) in vec4 aTangent;
layout(location = 6) in vec4 aUv2;
layout(location = 7) in vec4 aUv3;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv0;
out vec2 vUv1;
out vec3 vNormal;
out vec4 vTangent;
out vec4 vUv2;
out vec4 vUv3;
void main() {
  gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vColor = aColor;
  vUv0 = aUv0;
  vUv1 = aUv1;
  vNormal = aNormal;
  vTangent = aTangent;
  vUv2 = aUv2;
  vUv3 = aUv3;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUv0;
in vec2 vUv1;
in vec3 vNormal;
in vec4 vTangent;
in vec4 vUv2;
in vec4 vUv3;
uniform sampler2D uTexture;
out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
vec3 RgbToHsv(vec3 c) {
  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}
vec3 HsvToRgb(vec3 c) {
  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main() {
  vec4 texel = vUv1.y > 0.5 ? vec4(1.0) : texture(uTexture, vUv0);
  vec4 color = vColor * texel;
  int kind = int(vUv3.w + 0.5);
  if (kind == 1) {
    float d = RoundedBox(vUv2.xy, vUv2.zw, vUv3.x);
    float aa = max(fwidth(d), 1.0e-4);
    float coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    if (vUv3.y > 0.0) {
      float band = clamp(0.5 + (d + vUv3.y) / aa, 0.0, 1.0);
      vec4 outline = vec4(vNormal, vUv1.x * vColor.a);
      color = mix(color, outline, band);
    }
    color.a *= coverage;
  } else if (kind == 2) {
    float d = RoundedBox(vUv2.xy, vUv2.zw, vUv3.x);
    float soft = max(vUv3.z, 1.0e-3);
    color.a *= 1.0 - smoothstep(-soft, soft, d);
  }
  vec4 adjust = vTangent;
  if (abs(adjust.x) + abs(adjust.y) + abs(adjust.z - 1.0) + abs(adjust.w - 1.0) > 1.0e-4) {
    vec3 hsv = RgbToHsv(color.rgb);
    hsv.x = fract(hsv.x + adjust.y);
    hsv.y = clamp(hsv.y * adjust.z, 0.0, 1.0);
    hsv.z = hsv.z * adjust.w;
    vec3 rgb = HsvToRgb(hsv);
    float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = mix(rgb, vec3(grey), clamp(adjust.x, 0.0, 1.0));
  }
  fragColor = color;
}
)";

unsigned Compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
    log::Error("Canvas: {} shader did not compile: {}", type == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

CanvasRenderer::CanvasRenderer() = default;
CanvasRenderer::~CanvasRenderer() = default;  // GL objects need the context: Release() frees them

bool CanvasRenderer::Initialise() {
  if (m_program) return true;
  if (m_failed) return false;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vertex || !fragment) {
    m_failed = true;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(program, sizeof(info), nullptr, info);
    log::Error("Canvas: shader program did not link: {}", info);
    glDeleteProgram(program);
    m_failed = true;
    return false;
  }
  m_program = program;
  m_screenLocation = glGetUniformLocation(program, "uScreen");
  m_textureLocation = glGetUniformLocation(program, "uTexture");

  glGenVertexArrays(1, &m_vao);
  glGenBuffers(1, &m_vbo);
  glGenBuffers(1, &m_ibo);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
  const GLsizei stride = sizeof(UIVertex);
  auto attribute = [&](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(UIVertex, position));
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
    if (id != kWhiteTexture) return BindTexture(kWhiteTexture);
    return 0;
  }
  GpuTexture& texture = m_textures[id];
  if (!texture.handle) {
    glGenTextures(1, &texture.handle);
    glBindTexture(GL_TEXTURE_2D, texture.handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint filter = view.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  } else {
    glBindTexture(GL_TEXTURE_2D, texture.handle);
  }
  if (texture.version != view.version) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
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
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean cullFace = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glUseProgram(m_program);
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
      glScissor(static_cast<GLint>(command.clip.x), static_cast<GLint>(command.clip.y),
                static_cast<GLsizei>(std::max(0.0f, command.clip.width + 0.5f)),
                static_cast<GLsizei>(std::max(0.0f, command.clip.height + 0.5f)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    BindTexture(command.texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(command.firstIndex) * sizeof(uint32_t)));
    ++m_drawCalls;
  }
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
  m_textures.clear();
  if (m_ibo) glDeleteBuffers(1, &m_ibo);
  if (m_vbo) glDeleteBuffers(1, &m_vbo);
  if (m_vao) glDeleteVertexArrays(1, &m_vao);
  if (m_program) glDeleteProgram(m_program);
  m_ibo = m_vbo = m_vao = m_program = 0;
}

CanvasRenderStage::CanvasRenderStage() : m_renderer(std::make_unique<CanvasRenderer>()) {}
CanvasRenderStage::~CanvasRenderStage() = default;

void CanvasRenderStage::RunStage(FramePhase, Runtime&, float) {
  const std::vector<Canvas*> canvases = Canvas::rootCanvases();
  for (Canvas* canvas : canvases) canvas->Update();
  if (!m_gpu || !SDL_GL_GetCurrentContext()) return;
  m_renderer->ResetCounters();
  for (Canvas* canvas : canvases) m_renderer->Draw(canvas->drawList(), Screen::width(), Screen::height());
}

}  // namespace engine::ui
