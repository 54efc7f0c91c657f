// The one way the engine builds GPU programs: compiles a vertex and a fragment shader (GLSL 3.30,
// sources in gl_shaders.h), links them, and keeps the active uniforms by name. Both the 3-D
// backend and the canvas renderer draw with these. Needs a current OpenGL 3.3 context; destroy
// it while the context is still current.
#pragma once

#include "platform/render/gl/gl_api.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::gl {

// The GLSL ES 3.00 form (WebGL 2) of one of the GLSL 3.30 sources: the version line becomes
// "#version 300 es" followed by default precisions (high, as the desktop computes). A source
// without a leading "#version 330 core" line comes back unchanged.
std::string ToGlslEs300(std::string_view source);

struct Uniform {
  GLint location = -1;
  GLenum type = 0;
};

class Program {
 public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() { Release(); }

  // False with `error` filled ("<label> vertex shader: ...", "<label> shader did not link: ...")
  // when a stage does not compile or the program does not link; nothing is kept then.
  bool Build(const char* vertex, const char* fragment, const char* label, std::string* error);
  void Release();

  GLuint id() const { return m_id; }
  bool built() const { return m_id != 0; }
  GLint Location(const char* name) const;
  // Uniform of a material property, looked up once per property id.
  const Uniform& ForProperty(int id);

  void Set(const char* name, int value) const;
  void Set(const char* name, float value) const;
  void Set(const char* name, const glm::vec2& value) const;
  void Set(const char* name, const glm::vec3& value) const;
  void Set(const char* name, const glm::mat4& value) const;

 private:
  GLuint m_id = 0;
  std::unordered_map<std::string, Uniform> m_uniforms;
  std::vector<Uniform> m_byProperty;
};

}  // namespace engine::gl
