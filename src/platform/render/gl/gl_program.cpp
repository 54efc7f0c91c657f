/*
 * Compiles and links a vertex and fragment shader pair, then lists the active uniforms by name so
 * that later lookups need no GL query. Build fills that table, Release empties it, and both the
 * Set overloads and ForProperty read from it. The Set calls write to whichever program is in use,
 * so the caller must call glUseProgram first.
 */
#include "platform/render/gl/gl_program.h"

#include "platform/render/material.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {

// Only a source that begins with exactly this version line is converted; any other is returned
// unchanged. ES fragment shaders have no default precision for floats or shadow samplers, so it is
// declared here.
std::string ToGlslEs300(std::string_view source) {
  constexpr std::string_view kDesktop = "#version 330 core\n";
  if (!source.starts_with(kDesktop)) return std::string(source);
  std::string es = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                   "precision highp sampler2DShadow;\n";
  es += source.substr(kDesktop.size());
  return es;
}

namespace {

GLuint Compile(GLenum stage, const char* source, const char* label, std::string* error) {
#if defined(__EMSCRIPTEN__)
  const std::string es = ToGlslEs300(source);
  // Points into `es`, which must therefore live until glShaderSource has copied the text.
  source = es.c_str();
#endif
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    if (error) *error = std::string(label) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + buffer;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool Program::Build(const char* vertex, const char* fragment, const char* label, std::string* error) {
  // Allows building again; after a failure the program stays empty, as m_id is set only once
  // linking succeeds.
  Release();
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, label, error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, label, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL keeps attached shaders until the program itself is deleted, so these calls only give up our
  // hold on them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    if (error) *error = std::string(label) + " shader did not link: " + buffer;
    glDeleteProgram(program);
    return false;
  }
  m_id = program;
  GLint count = 0;
  glGetProgramiv(m_id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(m_id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    m_uniforms[name] = {glGetUniformLocation(m_id, name), type};
  }
  return true;
}

void Program::Release() {
  if (m_id) glDeleteProgram(m_id);
  m_id = 0;
  m_uniforms.clear();
  // Cached locations belong to the deleted program and would be wrong for the next.
  m_byProperty.clear();
}

GLint Program::Location(const char* name) const {
  auto it = m_uniforms.find(name);
  return it == m_uniforms.end() ? -1 : it->second.location;
}

// Location -2 marks a property not looked up yet, -1 one the shader lacks. Asking for id 5 first
// grows the cache to six slots. A later call may move them, so use the reference at once.
const Uniform& Program::ForProperty(int id) {
  if (id >= static_cast<int>(m_byProperty.size())) m_byProperty.resize(static_cast<size_t>(id) + 1, {-2, 0});
  Uniform& slot = m_byProperty[static_cast<size_t>(id)];
  if (slot.location == -2) {
    auto it = m_uniforms.find(Material::PropertyName(id));
    slot = it == m_uniforms.end() ? Uniform{-1, 0} : it->second;
  }
  return slot;
}

void Program::Set(const char* name, int value) const { glUniform1i(Location(name), value); }
void Program::Set(const char* name, float value) const { glUniform1f(Location(name), value); }
void Program::Set(const char* name, const glm::vec2& value) const { glUniform2fv(Location(name), 1, glm::value_ptr(value)); }
void Program::Set(const char* name, const glm::vec3& value) const { glUniform3fv(Location(name), 1, glm::value_ptr(value)); }
void Program::Set(const char* name, const glm::mat4& value) const {
  // glm stores matrices by column, as GL expects, so no transpose.
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine::gl
