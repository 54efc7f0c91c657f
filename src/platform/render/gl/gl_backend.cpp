// OpenGL 3.3 core execution of frame plans: meshes uploaded once per version and shared, one
// streamed instance buffer per kind, a depth-texture shadow map, the gradient sky, particles and
// glyphs as instanced quads.
#include "platform/log/log.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/particle_sprites.h"
#include "platform/text/glyph_atlas.h"
#include "platform/render/render_backend.h"

#include "platform/render/gl/gl_api.h"

#include <glm/gtc/type_ptr.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// The GL objects of one mesh. The weak owner lets the cache notice that a mesh is gone without
// keeping it alive; an expired owner makes PurgeMeshes free the entry.
struct GpuMesh {
  std::weak_ptr<const Mesh> owner;
  uint32_t version = 0;
  GLuint vao = 0, vertices = 0, indices = 0;
  // Sub-meshes of 36 and 12 indices give offsets 0 and 36 and counts 36 and 12. DrawMesh turns an
  // offset into bytes, so the second starts at 36 * 4 = 144.
  std::vector<GLsizei> offsets, counts;  // per sub-mesh, in indices
};

// A buffer refilled once per frame. The GL name is made on first use, so the object can be
// constructed before a context exists, but once used it must be destroyed while the context is
// current.
class StreamBuffer {
 public:
  ~StreamBuffer() {
    if (m_id) glDeleteBuffers(1, &m_id);
  }
  GLuint id() {
    if (!m_id) glGenBuffers(1, &m_id);
    return m_id;
  }
  // Replaces the whole content and leaves the buffer bound to GL_ARRAY_BUFFER. The capacity never
  // shrinks: 1000 bytes reserve 2000, a later 1500 fit in that, and 2500 raise it to 5000.
  void Upload(const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, id());
    // Orphan the old storage so the driver need not wait for last frame's draws.
    if (bytes > m_capacity) m_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  }

 private:
  GLuint m_id = 0;
  size_t m_capacity = 0;
};

// Position 3, normal 3, colour 4 and uv 2 floats, interleaved: 48 bytes per vertex. The values
// array and the sizes table in the mesh upload must keep this order and sum.
constexpr GLsizei kVertexFloats = 12;

class GlRenderBackend final : public RenderBackend {
 public:
  // Needs a current GL context. It stops at the first failure with the reason in `error`; the
  // destructor checks each handle, so a half-initialised backend can simply be destroyed.
  bool Init(std::string* error) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
#if defined(__EMSCRIPTEN__)
    constexpr int kNeeded = 30;  // WebGL 2 is OpenGL ES 3.0
#else
    constexpr int kNeeded = 33;
#endif
    // Major and minor fold into one number: a 4.1 context gives 41 and passes 33, while 3.2 gives
    // 32 and is refused.
    if (major * 10 + minor < kNeeded) {
      if (error) *error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " context; " +
                          std::to_string(kNeeded / 10) + "." + std::to_string(kNeeded % 10) + " is needed";
      return false;
    }
    if (!m_lit.Build(gl::kMeshVertex, gl::kLitFragment, "Lit", error) ||
        !m_unlit.Build(gl::kMeshVertex, gl::kUnlitFragment, "Unlit", error) ||
        !m_heightLine.Build(gl::kMeshVertex, gl::kHeightLineFragment, "HeightLine", error) ||
        !m_shadow.Build(gl::kShadowVertex, gl::kShadowFragment, "Shadow", error) ||
        !m_sky.Build(gl::kSkyVertex, gl::kSkyFragment, "Sky", error) ||
        !m_particles.Build(gl::kParticleVertex, gl::kParticleFragment, "Particles", error) ||
        !m_glyphs.Build(gl::kGlyphVertex, gl::kGlyphFragment, "Labels", error)) {
      return false;
    }
    // A core profile refuses to draw without a bound vertex array, so even the sky, which reads no
    // attributes, needs this empty one.
    glGenVertexArrays(1, &m_emptyVao);
    glGenVertexArrays(1, &m_particleVao);
    glGenVertexArrays(1, &m_glyphVao);
    BuildSprites();
    log::Info("Renderer: OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
  }

  // The context must still be current here and while the members are destroyed afterwards, because
  // the stream buffers delete their GL names in their own destructors.
  ~GlRenderBackend() override {
    for (auto& [id, mesh] : m_meshes) Free(mesh);
    if (m_emptyVao) glDeleteVertexArrays(1, &m_emptyVao);
    if (m_particleVao) glDeleteVertexArrays(1, &m_particleVao);
    if (m_glyphVao) glDeleteVertexArrays(1, &m_glyphVao);
    if (m_spriteTexture) glDeleteTextures(1, &m_spriteTexture);
    for (auto& [index, texture] : m_atlasPages) {
      if (texture.handle) glDeleteTextures(1, &texture.handle);
    }
    FreeShadowMap();
  }

  const char* name() const override { return "opengl"; }
  bool drawsOnGpu() const override { return true; }

  // All instance data goes up before the first draw, since each command only names a range in
  // these frame-wide buffers. The views share one shadow texture, so each shadow map is rendered
  // directly before the view that reads it; splitting this into two loops would leave every view
  // with the last map.
  void Execute(const FramePlan& plan) override {
    PurgeMeshes();
    m_meshStream.Upload(plan.meshInstances.data(), plan.meshInstances.size() * sizeof(MeshInstance));
    m_particleStream.Upload(plan.particleInstances.data(), plan.particleInstances.size() * sizeof(ParticleInstance));
    m_glyphStream.Upload(plan.glyphInstances.data(), plan.glyphInstances.size() * sizeof(GlyphInstance));

#if !defined(__EMSCRIPTEN__)
    glEnable(GL_MULTISAMPLE);  // always on in WebGL
#endif
    glFrontFace(GL_CW);  // clockwise fronts, see mesh.h
    for (const ViewPlan& view : plan.views) {
      if (view.shadows) RenderShadowMap(plan, view);
      RenderView(plan, view);
    }
    // Unbinding keeps later buffer calls from changing the last vertex array. The scissor and
    // depth mask are reset because glClear obeys both, so a clear made after this frame would
    // otherwise be cut or skip depth.
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // A failing call would otherwise show only as a wrong picture; say it once.
    if (const GLenum failure = glGetError(); failure != GL_NO_ERROR && !m_reportedError) {
      log::Error("Renderer: OpenGL error 0x{:04x} while drawing a frame", static_cast<unsigned>(failure));
      m_reportedError = true;
    }
  }

 private:
  // --- meshes
  GpuMesh* Upload(const Mesh& mesh) {
    // A cached copy is used only if id and version match and the mesh that filled it still lives.
    // The returned pointer survives later insertions, as unordered_map does not move its elements,
    // but not the erase in PurgeMeshes.
    auto it = m_meshes.find(mesh.id());
    if (it != m_meshes.end() && it->second.version == mesh.version() && !it->second.owner.expired()) return &it->second;
    GpuMesh& gpu = m_meshes[mesh.id()];
    // For a changed mesh this deletes the old GL objects and also empties offsets and counts,
    // which are appended to below. For a new entry it does nothing.
    Free(gpu);
    // The mesh must be held by a shared_ptr. Otherwise this pointer is expired from the start and
    // the mesh is uploaded again at each draw.
    gpu.owner = mesh.weak_from_this();
    gpu.version = mesh.version();
    std::vector<float> data(mesh.positions.size() * kVertexFloats);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      float* v = &data[i * kVertexFloats];
      const glm::vec3& p = mesh.positions[i];
      // Normals, colours and uvs may be absent or shorter than the positions; the vertices they
      // don't reach get an upward normal, white and uv 0.
      const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
      const Color c = i < mesh.colors.size() ? mesh.colors[i] : colors::white;
      const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
      const float values[kVertexFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y};
      std::copy(values, values + kVertexFloats, v);
    }
    // All sub-meshes share one index buffer, one after another. The indices are copied unchanged
    // because they all refer to the same vertex array, so no base vertex is needed.
    std::vector<uint32_t> indices;
    for (const auto& list : mesh.submeshes) {
      gpu.offsets.push_back(static_cast<GLsizei>(indices.size()));
      gpu.counts.push_back(static_cast<GLsizei>(list.size()));
      indices.insert(indices.end(), list.begin(), list.end());
    }
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    const int sizes[] = {3, 3, 4, 2};
    // Counted in floats: the attributes start at 0, 3, 6 and 10, which is byte 0, 12, 24 and 40.
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
    // Locations 4 to 9 hold the instance data and advance once per instance. Their pointers are
    // not set here because they depend on the draw's first instance; BindInstances sets them
    // before each draw.
    for (GLuint a = 4; a < 10; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glGenBuffers(1, &gpu.indices);
    // The index buffer binding is stored in the vertex array, so this must happen while gpu.vao is
    // bound, and the array must be unbound before another index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &gpu;
  }

  // Resetting the struct zeroes the handles, so a second call is harmless.
  static void Free(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vertices) glDeleteBuffers(1, &gpu.vertices);
    if (gpu.indices) glDeleteBuffers(1, &gpu.indices);
    gpu = GpuMesh{};
  }

  // Runs at the start of a frame, when no pointer returned by Upload is in use. A mesh destroyed
  // during a frame therefore keeps its GPU memory until the next Execute.
  void PurgeMeshes() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
      if (it->second.owner.expired()) {
        Free(it->second);
        it = m_meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The instanced draw call used here has no first-instance argument, so the start of the range
  // goes into the attribute pointers. The mesh's vertex array must be bound already, since it
  // records them. A matrix takes four locations, one per column at bytes 0, 16, 32 and 48,
  // followed by colour at 64 and emission at 80. With 96 bytes per instance, firstInstance 10
  // starts at byte 960.
  void BindInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, m_meshStream.id());
    const GLsizei stride = sizeof(MeshInstance);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column) {
      glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + column * 16));
    }
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 64));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 80));
  }

  // Used by both the shadow and the colour pass, so the caller sets program, blending and culling
  // first. The first draw of a mesh also uploads it. Returns false when there is nothing to draw:
  // no mesh, no instances or a sub-mesh index past the end.
  bool DrawMesh(const DrawCommand& draw) {
    if (!draw.mesh || !draw.instanceCount) return false;
    GpuMesh* gpu = Upload(*draw.mesh);
    if (draw.submesh >= static_cast<int>(gpu->counts.size())) return false;
    glBindVertexArray(gpu->vao);
    BindInstances(draw.firstInstance);
    const auto s = static_cast<size_t>(draw.submesh);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->counts[s], GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<size_t>(gpu->offsets[s]) * sizeof(uint32_t)),
                            static_cast<GLsizei>(draw.instanceCount));
    return true;
  }

  // --- shadow map
  void FreeShadowMap() {
    // Zero handles mean that there is no shadow map; the other methods test for that, so both must
    // be cleared together.
    if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
    if (m_shadowTexture) glDeleteTextures(1, &m_shadowTexture);
    m_shadowFbo = m_shadowTexture = 0;
  }

  // Rebuilds only when the resolution changes or no map exists. It ends with the default
  // framebuffer bound if it built anything.
  void EnsureShadowMap(int resolution) {
    if (m_shadowTexture && m_shadowResolution == resolution) return;
    FreeShadowMap();
    m_shadowResolution = resolution;
    glGenTextures(1, &m_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the result of the depth test instead of the
    // stored depth: it passes where the reference is not farther than the nearest caster. Linear
    // filtering can then blend neighbouring results into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
#if defined(__EMSCRIPTEN__)
    // The framebuffer has no colour attachment, so drawing and reading colour must be switched
    // off. OpenGL ES has only the array form of this call. The setting belongs to the bound
    // framebuffer and leaves the default one alone.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
#else
    glDrawBuffer(GL_NONE);
#endif
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log::Error("Renderer: the shadow map framebuffer is incomplete; shadows are off");
      FreeShadowMap();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void RenderShadowMap(const FramePlan& plan, const ViewPlan& view) {
    // A setting of 100 becomes 256 and one of 10000 becomes 8192. If the map can't be made, the
    // pass is skipped and RenderView finds no texture, so the view is drawn without shadows.
    EnsureShadowMap(std::clamp(plan.settings.shadowMapResolution, 256, 8192));
    if (!m_shadowFbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, m_shadowResolution, m_shadowResolution);
    // The previous view leaves its scissor rectangle on, which would cut both the clear and the
    // casters.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // thin and open meshes cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on steep surfaces, so that lit faces
    // don't shadow themselves. It is switched off after the loop, or the colour pass would be
    // shifted too.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(m_shadow.id());
    m_shadow.Set("uLightViewProjection", view.lightViewProjection);
    for (const DrawCommand& draw : view.shadowDraws) DrawMesh(draw);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // --- colour pass
  void SetSceneUniforms(gl::Program& program, const FramePlan& plan, const ViewPlan& view) {
    const RenderSettings& s = plan.settings;
    // glUniform calls write to the program in use, so this comes first. Names that a program lacks
    // resolve to location -1, which GL ignores, so one list serves all the mesh shaders.
    glUseProgram(program.id());
    program.Set("uViewProjection", view.viewProjection);
    program.Set("uLightViewProjection", view.lightViewProjection);
    program.Set("uCameraPosition", view.position);
    program.Set("uSunDirection", plan.sunDirection);
    // Without a sun the colour must be forced to black, because the plan's sunColor is white by
    // default.
    program.Set("uSunColor", plan.hasSun ? glm::vec3(plan.sunColor) : glm::vec3(0.0f));
    program.Set("uAmbientSky", glm::vec3(s.ambientSkyColor) * s.ambientIntensity);
    program.Set("uAmbientGround", glm::vec3(s.ambientGroundColor) * s.ambientIntensity);
    program.Set("uShadowStrength", plan.shadowStrength);
    program.Set("uShadowBias", plan.shadowBias);
    program.Set("uSoftShadows", plan.softShadows ? 1 : 0);
    // The size of one shadow texel in uv: 1/2048 for a 2048 map. The max avoids a division by zero
    // while no map has been made and the resolution is still 0.
    program.Set("uShadowTexel", glm::vec2(1.0f / static_cast<float>(std::max(1, m_shadowResolution))));
    program.Set("uShadowMap", 0);
    program.Set("uFog", s.fog ? 1 : 0);
    program.Set("uFogColor", glm::vec3(s.fogColor));
    program.Set("uFogRange", glm::vec2(s.fogStartDistance, s.fogEndDistance));
    program.Set("uTime", plan.time);
  }

  gl::Program& ProgramFor(ShaderKind kind) {
    switch (kind) {
      case ShaderKind::Unlit:
        return m_unlit;
      case ShaderKind::HeightLine:
        return m_heightLine;
      case ShaderKind::Lit:
        break;
    }
    return m_lit;
  }

  // The program must be in use. Per-object properties are skipped because they would differ within
  // a batch, and so are properties for which the shader has no active uniform.
  static void SetMaterialUniforms(gl::Program& program, const Material& material) {
    for (const auto& p : material.properties()) {
      if (Material::IsPerObjectProperty(p.id)) continue;
      const gl::Uniform& u = program.ForProperty(p.id);
      if (u.location < 0) continue;
      // The type the shader declares picks the call, since GL rejects a mismatched one. Integers
      // and booleans are cut from the stored float, so 2.7 becomes 2; other types are passed over.
      switch (u.type) {
        case GL_FLOAT:
          glUniform1f(u.location, p.value.x);
          break;
        case GL_INT:
        case GL_BOOL:
          glUniform1i(u.location, static_cast<int>(p.value.x));
          break;
        case GL_FLOAT_VEC3:
          glUniform3f(u.location, p.value.x, p.value.y, p.value.z);
          break;
        case GL_FLOAT_VEC4:
          glUniform4fv(u.location, 1, glm::value_ptr(p.value));
          break;
        default:
          break;
      }
    }
  }

  // Blending and depth writes change together. Blended surfaces are tested against depth but don't
  // write it, so they can't hide something drawn after them.
  static void SetBlend(BlendMode blend) {
    switch (blend) {
      case BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
      case BlendMode::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so the target stays opaque: 0.5 over 1.0 gives 0.5 + 1.0 * 0.5
        // = 1.0, whereas the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
      case BlendMode::Additive:
        glEnable(GL_BLEND);
        // The source alpha has no weight here, so any fading must already be multiplied into the
        // colour.
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
  }

  void RenderView(const FramePlan& plan, const ViewPlan& view) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    // glClear ignores the viewport. Without the scissor, a camera covering part of the window
    // would wipe what the other cameras have drawn.
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (view.clearFlags == CameraClearFlags::Skybox || view.clearFlags == CameraClearFlags::SolidColor) {
      const Color c = view.clearFlags == CameraClearFlags::Skybox ? plan.settings.sky.horizonColor : view.clearColor;
      glClearColor(c.r, c.g, c.b, 1.0f);
      clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (view.clearFlags == CameraClearFlags::Depth) {
      clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);

    glEnable(GL_DEPTH_TEST);
    // Set for each view because the shadow pass leaves GL_LESS behind.
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    // Both tests are needed: the texture may remain from another view, and a view that wants
    // shadows may have failed to get one.
    const bool shadowsOn = view.shadows && m_shadowTexture;

    // The program that already holds this view's scene uniforms. It starts empty because those
    // values differ per view, and it is emptied after sky, particles and labels, which put their
    // own program in use; otherwise the next mesh would set its uniforms on the wrong one.
    gl::Program* current = nullptr;
    for (const DrawCommand& draw : view.draws) {
      switch (draw.kind) {
        case DrawKind::Mesh: {
          gl::Program& program = ProgramFor(draw.material ? draw.material->shader() : ShaderKind::Lit);
          if (&program != current) {
            SetSceneUniforms(program, plan, view);
            current = &program;
          }
          // Set per draw, since neighbours with the same program may differ in whether they
          // receive shadows.
          program.Set("uShadows", shadowsOn && draw.receiveShadows ? 1 : 0);
          if (draw.material) SetMaterialUniforms(program, *draw.material);
          SetBlend(draw.blend);
          if (draw.material && draw.material->doubleSided()) {
            glDisable(GL_CULL_FACE);
          } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
          }
          DrawMesh(draw);
          break;
        }
        case DrawKind::Sky:
          DrawSky(plan, view);
          current = nullptr;
          break;
        case DrawKind::Particles:
          DrawParticles(draw, view);
          current = nullptr;
          break;
        case DrawKind::Labels:
          // World-space hints and height labels read over the building, never cut by it.
          glDisable(GL_DEPTH_TEST);
          DrawLabels(draw, view);
          glEnable(GL_DEPTH_TEST);
          current = nullptr;
          break;
      }
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  void DrawSky(const FramePlan& plan, const ViewPlan& view) {
    const SkySettings& sky = plan.settings.sky;
    glUseProgram(m_sky.id());
    m_sky.Set("uInverseViewProjection", glm::inverse(view.viewProjection));
    m_sky.Set("uCameraPosition", view.position);
    m_sky.Set("uTop", glm::vec3(sky.topColor));
    m_sky.Set("uHorizon", glm::vec3(sky.horizonColor));
    m_sky.Set("uBottom", glm::vec3(sky.bottomColor));
    m_sky.Set("uExponent", sky.exponent);
    m_sky.Set("uSunDirection", plan.sunDirection);
    m_sky.Set("uSunColor", plan.hasSun ? glm::vec3(plan.sunColor) : glm::vec3(0.0f));
    m_sky.Set("uSunGlow", sky.sunGlow);
    // SetBlend turns depth writes on for opaque drawing, so the mask must be switched off after
    // this call, not before.
    SetBlend(BlendMode::Opaque);
    glDepthMask(GL_FALSE);  // the sky stays behind everything drawn later
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_emptyVao);
    // One triangle without vertex data; the shader has only the vertex number to work from.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
  }

  void BuildSprites() {
    const SpriteAtlasImage image = GenerateParticleSprites(64);
    // The number of cells across the image: a width of 256 with cells of 64 gives 4.
    m_spriteCount = static_cast<float>(image.width / image.cell);
    glGenTextures(1, &m_spriteTexture);
    glBindTexture(GL_TEXTURE_2D, m_spriteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  void DrawParticles(const DrawCommand& draw, const ViewPlan& view) {
    glUseProgram(m_particles.id());
    m_particles.Set("uViewProjection", view.viewProjection);
    m_particles.Set("uCameraRight", view.right);
    m_particles.Set("uCameraUp", view.up);
    m_particles.Set("uSpriteCount", m_spriteCount);
    m_particles.Set("uSprites", 1);
    m_particles.Set("uAdditive", draw.blend == BlendMode::Additive ? 1 : 0);
    // The sprites go on unit 1 and unit 0 is made active again, so the shadow map stays bound for
    // later meshes.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_spriteTexture);
    glActiveTexture(GL_TEXTURE0);
    SetBlend(draw.blend);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleStream.id());
    // Each particle is three vec4s, 48 bytes, so firstInstance 5 starts at byte 240. The vertex
    // array is shared by all particle draws, hence the pointers are set again each time.
    const size_t base = static_cast<size_t>(draw.firstInstance) * sizeof(ParticleInstance);
    for (GLuint a = 0; a < 3; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<const void*>(base + a * 16));
    }
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(draw.instanceCount));
  }

  // The GPU copy of a glyph atlas page, refreshed when the page changes (new glyphs) or the
  // atlas was cleared (a new generation restarts the page versions).
  GLuint AtlasPageTexture(const FontAtlas& atlas, int index) {
    const text::AtlasPage* page = atlas.Page(index);
    if (!page) return 0;
    // A new entry has no handle yet, so the texture is created once and then reused. Binding
    // happens on the active unit, which the caller must choose first.
    AtlasTexture& texture = m_atlasPages[index];
    if (!texture.handle) {
      glGenTextures(1, &texture.handle);
      glBindTexture(GL_TEXTURE_2D, texture.handle);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, texture.handle);
    if (texture.version != page->version || texture.generation != atlas.generation()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // The whole page is sent again, even for a single new glyph, and the mipmaps are rebuilt
      // because the minifying filter reads them.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page->width, page->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, page->rgba.data());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glGenerateMipmap(GL_TEXTURE_2D);
      texture.version = page->version;
      texture.generation = atlas.generation();
    }
    return texture.handle;
  }

  void DrawLabels(const DrawCommand& draw, const ViewPlan& view) {
    const FontAtlas* atlas = FontAtlas::Default();
    if (!atlas) return;
    glActiveTexture(GL_TEXTURE2);
    const GLuint pageTexture = AtlasPageTexture(*atlas, draw.atlasPage);
    // Unit 0 is restored before the early return, so a missing page can't leave later texture
    // calls on unit 2.
    glActiveTexture(GL_TEXTURE0);
    if (!pageTexture) return;
    glUseProgram(m_glyphs.id());
    m_glyphs.Set("uViewProjection", view.viewProjection);
    m_glyphs.Set("uAtlas", 2);
    SetBlend(BlendMode::Alpha);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_glyphVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_glyphStream.id());
    // A glyph is seven vec4s, 112 bytes: firstInstance 3 starts at byte 336, and its params lie 96
    // bytes further on.
    const size_t base = static_cast<size_t>(draw.firstInstance) * sizeof(GlyphInstance);
    for (GLuint a = 0; a < 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(GlyphInstance), reinterpret_cast<const void*>(base + a * 16));
    }
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(draw.instanceCount));
  }

  gl::Program m_lit, m_unlit, m_heightLine, m_shadow, m_sky, m_particles, m_glyphs;
  // Keyed by mesh id and kept across frames, so an unchanged mesh is uploaded only once.
  std::unordered_map<uint64_t, GpuMesh> m_meshes;
  StreamBuffer m_meshStream, m_particleStream, m_glyphStream;
  GLuint m_emptyVao = 0, m_particleVao = 0, m_glyphVao = 0;
  // The version and generation of the page last uploaded to the handle, compared with the atlas
  // before each label draw.
  struct AtlasTexture {
    GLuint handle = 0;
    uint64_t version = 0;
    uint64_t generation = 0;
  };
  GLuint m_spriteTexture = 0;
  std::unordered_map<int, AtlasTexture> m_atlasPages;
  float m_spriteCount = 1.0f;
  GLuint m_shadowFbo = 0, m_shadowTexture = 0;
  int m_shadowResolution = 0;
  // Never reset, so only the first GL error in the backend's life is logged.
  bool m_reportedError = false;
};

}  // namespace

// The context must be current. On failure the result is null and the partly built backend is
// destroyed here, releasing what it had created.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(std::string* error) {
  auto backend = std::make_unique<GlRenderBackend>();
  if (!backend->Init(error)) return nullptr;
  return backend;
}

}  // namespace engine
