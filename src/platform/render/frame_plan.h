// One frame of drawing, decided on the CPU without any graphics API: for each camera the culled,
// batched and sorted draw commands, the per-instance data they read, the shadow setup and the
// light of the scene. The GL backend executes a plan; the null backend only counts it.
//
// Batching: opaque sub-meshes that share a mesh and a batch-compatible material (see
// material.h) become one instanced draw, whatever their per-object colour. Transparent objects,
// particle systems and labels are drawn after the opaque ones and the sky, back to front by
// distance from the camera (lower render queues first); neighbours in that order that could
// share a batch are merged. All labels of a view are one draw.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class MeshRenderer;

enum class DrawKind { Mesh, Sky, Particles, Labels };

struct DrawCommand {
  DrawKind kind = DrawKind::Mesh;
  const Mesh* mesh = nullptr;
  int submesh = 0;
  const Material* material = nullptr;  // Mesh: the batch's material (its shared properties)
  bool receiveShadows = true;
  ParticleSprite sprite = ParticleSprite::SoftCircle;
  int atlasPage = 0;  // Labels: the glyph atlas page the glyphs are drawn from
  BlendMode blend = BlendMode::Opaque;
  // Range in the plan's instance array of its kind (mesh, particle or glyph instances).
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
  float distance = 0.0f;  // sort distance from the camera
};

struct MeshInstance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 emission;
};

struct ParticleInstance {
  glm::vec4 positionSize;  // world position, size
  glm::vec4 color;
  glm::vec4 rotation;      // x: radians
};

struct GlyphInstance {
  glm::vec4 origin;  // world position of the quad's bottom-left corner
  glm::vec4 axisX;   // world vector along the quad's width
  glm::vec4 axisY;   // world vector along its height
  glm::vec4 uv;      // u0, v0, u1, v1
  glm::vec4 color;
  glm::vec4 outlineColor;  // a: 0 for no outline
  glm::vec4 params;        // x: outline width 0..1, y: distance-field spread in uv units
};

// A convex volume as inward-facing planes (n·p + d >= 0 inside).
struct Frustum {
  std::array<glm::vec4, 6> planes{};
  static Frustum FromMatrix(const glm::mat4& viewProjection);
  bool Intersects(const Bounds& box) const;
};

struct ViewPlan {
  const Camera* camera = nullptr;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  glm::ivec4 viewport{0};  // x, y, width, height in pixels
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color clearColor = colors::black;

  bool shadows = false;
  glm::mat4 lightViewProjection{1.0f};
  std::vector<DrawCommand> shadowDraws;
  // Opaque, then the sky, then transparent / particles back to front, then labels.
  std::vector<DrawCommand> draws;
};

struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;  // every draw the backend issues (shadow pass included)
  int shadowDrawCalls = 0;
  int opaqueDrawCalls = 0;
  int transparentDrawCalls = 0;
  int particleDrawCalls = 0;
  int labelDrawCalls = 0;
  int skyDrawCalls = 0;
  int meshInstances = 0;  // drawn in the colour passes
  int64_t triangles = 0;  // drawn in the colour passes
  int visibleRenderers = 0;
  int culledRenderers = 0;
  int particles = 0;
  int glyphs = 0;
};

struct FramePlan {
  std::vector<ViewPlan> views;
  std::vector<MeshInstance> meshInstances;
  std::vector<ParticleInstance> particleInstances;
  std::vector<GlyphInstance> glyphInstances;

  bool hasSun = false;
  glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
  Color sunColor = colors::white;           // times intensity
  float shadowStrength = 0.0f;
  float shadowBias = 0.0f;
  bool softShadows = true;
  RenderSettings settings;
  float time = 0.0f;  // game time, for animated materials
  FrameStats stats;
};

class FrameBuilder {
 public:
  // Walks the live cameras, lights, renderers, particle systems and labels into `plan` (its
  // vectors keep their capacity from frame to frame).
  void Build(FramePlan& plan, float timeSeconds);

 private:
  struct OpaqueItem {
    uint64_t batchHash;
    uint64_t meshId;
    int submesh;
    bool receiveShadows;
    const Mesh* mesh;
    const Material* material;
    const glm::mat4* model;
    Color color;
    Color emission;
  };
  struct ShadowItem {
    uint64_t meshId;
    int submesh;
    const Mesh* mesh;
    const Material* material;
    const glm::mat4* model;
  };
  struct TransparentItem {
    int queue;
    float distance;
    int order;  // stable tie-break
    DrawKind kind;
    const Mesh* mesh;
    int submesh;
    const Material* material;
    const glm::mat4* model;
    bool receiveShadows;
    const ParticleSystem* particles;
  };

  void BuildView(FramePlan& plan, const Camera& camera);
  void SetUpShadows(FramePlan& plan, ViewPlan& view, const Camera& camera, Frustum& lightFrustum);
  void EmitParticles(FramePlan& plan, ViewPlan& view, const ParticleSystem& system, float distance);
  void EmitLabels(FramePlan& plan, ViewPlan& view);

  std::vector<OpaqueItem> m_opaque;
  std::vector<ShadowItem> m_shadow;
  std::vector<TransparentItem> m_transparent;
  struct PlacedGlyph {
    int page;
    GlyphInstance instance;
  };

  std::vector<std::pair<float, uint32_t>> m_particleOrder;
  std::vector<PlacedGlyph> m_placedGlyphs;
  size_t m_viewsUsed = 0;
};

}  // namespace engine
