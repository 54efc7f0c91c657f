/*
 * Turns the enabled cameras, renderers, particle systems and labels into a FramePlan, a list of
 * draw commands per camera. Build() resets the plan, copies the settings and the sun, runs
 * BuildView() for the cameras in drawing order and then sums up the statistics. All views append
 * to the same instance arrays, and a draw command names its share by firstInstance and
 * instanceCount, so a command's instances must be pushed without a gap. The plan refers to
 * cameras, meshes and materials by pointer, so these must outlive its use.
 */
#include "platform/render/frame_plan.h"

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/text/glyph_atlas.h"
#include "platform/render/render_registry.h"
#include "platform/render/text_label.h"
#include "platform/scene/node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {

// Each plane is a sum or difference of rows for which points inside give a value of zero or more:
// -w <= x becomes row 3 + row 0, and x <= w becomes row 3 - row 0. The near plane uses row 3 + row
// 2, which fits the clip depth of -1..1 that the camera's projection produces.
Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Rows of the matrix combined (Gribb & Hartmann); glm is column-major: m[col][row].
  auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // With a unit normal, the plane's value at a point is its distance in the units of the matrix's
  // input space.
  for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

// Compares the box with one plane at a time. The answer false is certain, but a box outside near
// an edge or corner of the frustum can still pass, which costs a needless draw and loses nothing.
bool Frustum::Intersects(const Bounds& box) const {
  for (const auto& p : planes) {
    const glm::vec3 n(p);
    // How far the box extends along the normal. With normal (1, 0, 0), w = 5 and centre x = -7, an
    // extent of 1 gives -7 + 5 + 1 = -1, outside; an extent of 3 gives 1, which passes.
    const float reach = glm::dot(glm::abs(n), box.extents);
    if (glm::dot(n, box.center) + p.w + reach < 0.0f) return false;
  }
  return true;
}

void FrameBuilder::Build(FramePlan& plan, float timeSeconds) {
  m_viewsUsed = 0;
  plan.meshInstances.clear();
  plan.particleInstances.clear();
  plan.glyphInstances.clear();
  // Must be reset before the views are built, as BuildView() counts visible and culled renderers
  // into it.
  plan.stats = {};
  plan.settings = RenderSettings::Current();
  plan.time = timeSeconds;

  Light* sun = Light::sun();
  // Without a sun the fields below keep the values of an earlier frame, so test hasSun before
  // reading them.
  plan.hasSun = sun != nullptr;
  if (sun) {
    plan.sunDirection = sun->direction();
    plan.sunColor = sun->color * sun->intensity;
    // A strength of zero makes BuildView() skip shadows altogether.
    plan.shadowStrength = sun->shadows == LightShadows::None ? 0.0f : sun->shadowStrength;
    plan.shadowBias = sun->shadowBias;
    plan.softShadows = sun->shadows == LightShadows::Soft;
  }

  for (Camera* camera : Camera::allCameras()) BuildView(plan, *camera);
  // Drops the views left from a frame that had more cameras.
  plan.views.resize(m_viewsUsed);

  FrameStats& s = plan.stats;
  s.cameras = static_cast<int>(plan.views.size());
  for (const auto& view : plan.views) {
    s.shadowDrawCalls += static_cast<int>(view.shadowDraws.size());
    for (const auto& draw : view.draws) {
      switch (draw.kind) {
        case DrawKind::Mesh:
          (draw.blend == BlendMode::Opaque ? s.opaqueDrawCalls : s.transparentDrawCalls) += 1;
          s.meshInstances += static_cast<int>(draw.instanceCount);
          if (draw.mesh && draw.submesh < draw.mesh->submeshCount()) {
            // Three indices make a triangle: 36 indices drawn with 10 instances count as 120.
            // Shadow draws are not included.
            s.triangles += static_cast<int64_t>(draw.mesh->submeshes[static_cast<size_t>(draw.submesh)].size() / 3) *
                           draw.instanceCount;
          }
          break;
        case DrawKind::Sky:
          ++s.skyDrawCalls;
          break;
        case DrawKind::Particles:
          ++s.particleDrawCalls;
          s.particles += static_cast<int>(draw.instanceCount);
          break;
        case DrawKind::Labels:
          ++s.labelDrawCalls;
          s.glyphs += static_cast<int>(draw.instanceCount);
          break;
      }
    }
  }
  s.drawCalls = s.shadowDrawCalls + s.opaqueDrawCalls + s.transparentDrawCalls + s.particleDrawCalls + s.labelDrawCalls +
                s.skyDrawCalls;
}

// Fits an orthographic box around a sphere that encloses the visible slice. The sphere's radius
// does not change when the camera only turns, so the texel size stays constant as well. Call it
// only when the plan has a sun; sunDirection is taken to be of unit length.
void FrameBuilder::SetUpShadows(FramePlan& plan, ViewPlan& view, const Camera& camera, Frustum& lightFrustum) {
  // A light-space box around the part of the camera's view within the shadow distance.
  const float nearPlane = camera.nearClipPlane;
  // A shorter shadow distance gives a smaller box and so finer texels.
  const float farPlane = std::min(camera.farClipPlane, plan.settings.shadowDistance);
  glm::vec3 corners[8];
  int i = 0;
  for (float z : {nearPlane, farPlane}) {
    for (float y : {0.0f, 1.0f}) {
      // Viewport corners at both depths give the eight corners of the slice in world space.
      for (float x : {0.0f, 1.0f}) corners[i++] = camera.ViewportToWorldPoint({x, y, z});
    }
  }
  glm::vec3 centre(0.0f);
  for (const auto& c : corners) centre += c / 8.0f;
  float radius = 0.0f;
  for (const auto& c : corners) radius = std::max(radius, glm::length(c - centre));
  // Keeps the box and the texel size above zero for a tiny view.
  radius = std::max(radius, 1.0f);

  const glm::vec3 d = plan.sunDirection;
  // lookAt() needs an up vector that is not parallel to the direction. For a sun straight
  // overhead, d = (0, -1, 0), Z takes the place of Y.
  const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Move the box in whole shadow-map texels so that its edges do not shimmer as the camera moves.
  const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), d, up);
  // A radius of 50 at a resolution of 2048 makes a texel 100 / 2048 = 0.049 units wide.
  const float texel = 2.0f * radius / static_cast<float>(std::max(1, plan.settings.shadowMapResolution));
  // The rotation has no translation, so the texel grid is fixed in the world and not to the
  // camera. Only x and y are snapped: with a texel of 0.5, x = 1.23 becomes 1.0.
  glm::vec3 lightCentre = glm::vec3(rotation * glm::vec4(centre, 1.0f));
  lightCentre.x = std::floor(lightCentre.x / texel) * texel;
  lightCentre.y = std::floor(lightCentre.y / texel) * texel;
  centre = glm::vec3(glm::inverse(rotation) * glm::vec4(lightCentre, 1.0f));

  const float pullBack = radius + 60.0f;  // casters between the sun and the view still cast
  const glm::mat4 lightView = glm::lookAt(centre - d * pullBack, centre, up);
  // With a radius of 50 the eye stands 110 units back: the sphere covers depths 60 to 160, and the
  // 60 units in front of it are left for casters.
  const glm::mat4 lightProjection = glm::ortho(-radius, radius, -radius, radius, 0.05f, pullBack + radius);
  view.lightViewProjection = lightProjection * lightView;
  lightFrustum = Frustum::FromMatrix(view.lightViewProjection);
}

// Fills one view in drawing order: opaque meshes, sky, transparent meshes mixed with particle
// systems, then labels. Renderers are first culled into the member lists m_opaque, m_shadow and
// m_transparent, which are sorted and then written out as commands.
void FrameBuilder::BuildView(FramePlan& plan, const Camera& camera) {
  // Views are reused from frame to frame so that their draw lists keep their capacity.
  if (m_viewsUsed == plan.views.size()) plan.views.emplace_back();
  // Taken after the emplace_back above, which may move the views and leave an earlier reference
  // dangling.
  ViewPlan& view = plan.views[m_viewsUsed++];
  view.draws.clear();
  view.shadowDraws.clear();
  view.camera = &camera;
  view.view = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  view.viewProjection = view.projection * view.view;
  const Node& camNode = camera.node();
  view.position = camNode.position();
  view.forward = camNode.forward();
  view.right = camNode.right();
  view.up = camNode.up();
  const glm::vec2 offset = camera.pixelOffset();
  view.viewport = {static_cast<int>(offset.x), static_cast<int>(offset.y), camera.pixelWidth(), camera.pixelHeight()};
  view.clearFlags = camera.clearFlags;
  view.clearColor = camera.backgroundColor;

  const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
  Frustum lightFrustum;
  view.shadows = plan.hasSun && plan.settings.shadows && plan.shadowStrength > 0.0f;
  // lightFrustum is filled in here only, which is why the caster test below checks view.shadows
  // first.
  if (view.shadows) SetUpShadows(plan, view, camera, lightFrustum);

  m_opaque.clear();
  m_shadow.clear();
  m_transparent.clear();
  // Numbers transparent meshes and particle systems alike, so that equal distances still sort the
  // same way each time.
  int order = 0;
  const int colorId = Material::colorId();
  const int emissionId = Material::emissionColorId();

  for (MeshRenderer* renderer : RenderList<MeshRenderer>::items()) {
    const Mesh* mesh = renderer->mesh.get();
    const Node& node = renderer->node();
    // Layer 3 tests bit 8 of the mask. The layer must stay within 0..31 for the shift to be
    // defined. Renderers skipped here count as neither visible nor culled.
    if (!mesh || !mesh->isValid() || !(camera.cullingMask & (1u << node.layer()))) continue;
    // The lists keep this matrix by address and read it after the loop, so it must stay in place
    // until the view is built.
    const glm::mat4& model = node.localToWorld();
    const Bounds box = mesh->bounds().Transformed(model);
    const bool visible = frustum.Intersects(box);
    // Tested apart from visibility, because an object outside the view can throw its shadow into
    // it. Such a renderer counts as culled and still gets a shadow draw.
    const bool caster = view.shadows && renderer->castShadows && lightFrustum.Intersects(box);
    if (!visible) ++plan.stats.culledRenderers;
    if (!visible && !caster) continue;
    if (visible) ++plan.stats.visibleRenderers;
    for (int s = 0; s < mesh->submeshCount(); ++s) {
      const Material* material = renderer->MaterialForSubmesh(s);
      if (!material || mesh->submeshes[static_cast<size_t>(s)].empty()) continue;
      if (material->isTransparent()) {
        if (visible) {
          // Depth of the box centre along the view axis, not the straight-line distance to the
          // camera.
          const float distance = glm::dot(box.center - view.position, view.forward);
          m_transparent.push_back({material->renderQueue(), distance, order++, DrawKind::Mesh, mesh, s, material, &model,
                                   renderer->receiveShadows, nullptr});
        }
        // Leaves before the shadow list, so transparent sub-meshes cast no shadow.
        continue;
      }
      if (visible) {
        // The colours travel with each instance, because a merged run is drawn with the material
        // of its first item.
        m_opaque.push_back({material->batchHash(), mesh->id(), s, renderer->receiveShadows, mesh, material, &model,
                            material->GetColor(colorId), material->GetColor(emissionId)});
      }
      if (caster) m_shadow.push_back({mesh->id(), s, mesh, material, &model});
    }
  }

  // Opaque: group equal (material state, mesh, sub-mesh) runs into instanced draws.
  std::sort(m_opaque.begin(), m_opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
    // Sorting brings equal keys together, and the loop below relies on that to find whole runs.
    // Opaque draws are therefore not ordered by distance.
    return std::tie(a.batchHash, a.meshId, a.submesh, a.receiveShadows) < std::tie(b.batchHash, b.meshId, b.submesh, b.receiveShadows);
  });
  for (size_t i = 0; i < m_opaque.size();) {
    const OpaqueItem& first = m_opaque[i];
    DrawCommand draw;
    draw.kind = DrawKind::Mesh;
    draw.mesh = first.mesh;
    draw.submesh = first.submesh;
    draw.material = first.material;
    draw.receiveShadows = first.receiveShadows;
    draw.blend = BlendMode::Opaque;
    draw.firstInstance = static_cast<uint32_t>(plan.meshInstances.size());
    size_t j = i;
    // Starts at the run's own first item, so each run holds at least one instance and the outer
    // loop moves on. Keys A, A, B give two draws, with 2 and 1 instances.
    for (; j < m_opaque.size(); ++j) {
      const OpaqueItem& item = m_opaque[j];
      if (item.batchHash != first.batchHash || item.meshId != first.meshId || item.submesh != first.submesh ||
          item.receiveShadows != first.receiveShadows)
        break;
      plan.meshInstances.push_back({*item.model, item.color, item.emission});
    }
    draw.instanceCount = static_cast<uint32_t>(j - i);
    view.draws.push_back(draw);
    i = j;
  }

  // Shadow casters: only the mesh matters (and whether its faces are double-sided).
  std::sort(m_shadow.begin(), m_shadow.end(), [](const ShadowItem& a, const ShadowItem& b) {
    return std::tie(a.meshId, a.submesh) < std::tie(b.meshId, b.submesh);
  });
  for (size_t i = 0; i < m_shadow.size();) {
    DrawCommand draw;
    draw.kind = DrawKind::Mesh;
    draw.mesh = m_shadow[i].mesh;
    draw.submesh = m_shadow[i].submesh;
    draw.material = m_shadow[i].material;
    draw.firstInstance = static_cast<uint32_t>(plan.meshInstances.size());
    size_t j = i;
    for (; j < m_shadow.size() && m_shadow[j].meshId == m_shadow[i].meshId && m_shadow[j].submesh == m_shadow[i].submesh; ++j) {
      // The shadow instances share the array with the coloured ones, so the colour fields get
      // fixed values.
      plan.meshInstances.push_back({*m_shadow[j].model, colors::white, colors::black});
    }
    draw.instanceCount = static_cast<uint32_t>(j - i);
    view.shadowDraws.push_back(draw);
    i = j;
  }

  // Comes before the transparent draws, so that these blend over the sky.
  if (view.clearFlags == CameraClearFlags::Skybox) {
    DrawCommand sky;
    sky.kind = DrawKind::Sky;
    view.draws.push_back(sky);
  }

  // Transparent meshes and particle systems, back to front.
  for (ParticleSystem* system : RenderList<ParticleSystem>::items()) {
    if (system->particleCount() == 0 || !(camera.cullingMask & (1u << system->node().layer()))) continue;
    const float distance = glm::dot(system->node().position() - view.position, view.forward);
    // Tests the node's position only, so 50 units of slack leave room for particles spread around
    // it: a system 30 units behind the camera is kept.
    if (distance < -50.0f || distance > camera.farClipPlane + 50.0f) continue;
    // Particle systems sort as queue 3000: a material in queue 3100 draws after all of them, one
    // in queue 2900 before.
    m_transparent.push_back({3000, distance, order++, DrawKind::Particles, nullptr, 0, nullptr, nullptr, false, system});
  }
  std::sort(m_transparent.begin(), m_transparent.end(), [](const TransparentItem& a, const TransparentItem& b) {
    // The queue outranks distance; within a queue the farthest comes first. The order number is
    // unique within a view, so no two items tie.
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  for (const TransparentItem& item : m_transparent) {
    if (item.kind == DrawKind::Particles) {
      EmitParticles(plan, view, *item.particles, item.distance);
      continue;
    }
    const MeshInstance instance{*item.model, item.material->GetColor(colorId), item.material->GetColor(emissionId)};
    if (!view.draws.empty()) {
      DrawCommand& last = view.draws.back();
      // An item joins the previous draw only, since reaching further back would break the
      // back-to-front order. The previous draw's instances must also end exactly where the array
      // ends. Two equal panes, a particle draw and a third equal pane thus give three draws.
      if (last.kind == DrawKind::Mesh && last.blend != BlendMode::Opaque && last.mesh == item.mesh &&
          last.submesh == item.submesh && last.receiveShadows == item.receiveShadows &&
          last.material->batchHash() == item.material->batchHash() &&
          last.firstInstance + last.instanceCount == plan.meshInstances.size()) {
        plan.meshInstances.push_back(instance);
        ++last.instanceCount;
        continue;
      }
    }
    DrawCommand draw;
    draw.kind = DrawKind::Mesh;
    draw.mesh = item.mesh;
    draw.submesh = item.submesh;
    draw.material = item.material;
    draw.receiveShadows = item.receiveShadows;
    draw.blend = item.material->blendMode();
    draw.distance = item.distance;
    draw.firstInstance = static_cast<uint32_t>(plan.meshInstances.size());
    draw.instanceCount = 1;
    plan.meshInstances.push_back(instance);
    view.draws.push_back(draw);
  }

  // Comes last, so labels are drawn after everything else in the view.
  EmitLabels(plan, view);
}

// Sorts indices and leaves the system's particles in place, then appends them as one draw that has
// its own slot among the transparent items.
void FrameBuilder::EmitParticles(FramePlan& plan, ViewPlan& view, const ParticleSystem& system, float distance) {
  const auto& particles = system.particles();
  const bool sorted = system.settings.blend == BlendMode::Alpha;
  m_particleOrder.clear();
  for (uint32_t i = 0; i < particles.size(); ++i) {
    const glm::vec3 world = system.WorldPositionOf(particles[i]);
    // Depth matters for Alpha only. Other modes get 0 and keep the order in which the particles
    // are stored.
    m_particleOrder.emplace_back(sorted ? glm::dot(world - view.position, view.forward) : 0.0f, i);
  }
  if (sorted) {
    std::sort(m_particleOrder.begin(), m_particleOrder.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
  }
  DrawCommand draw;
  draw.kind = DrawKind::Particles;
  draw.sprite = system.settings.sprite;
  draw.blend = system.settings.blend == BlendMode::Opaque ? BlendMode::Alpha : system.settings.blend;
  draw.distance = distance;
  draw.firstInstance = static_cast<uint32_t>(plan.particleInstances.size());
  for (const auto& [depth, index] : m_particleOrder) {
    const Particle& p = particles[index];
    const float size = system.SizeOf(p);
    // Particles without size are left out, so the instance count is taken from the growth of the
    // array and not from the number of particles.
    if (size <= 0.0f) continue;
    // Packs position with size, then colour, then the rotation in radians with the sprite number.
    plan.particleInstances.push_back({glm::vec4(system.WorldPositionOf(p), size), system.ColorOf(p),
                                      glm::vec4(glm::radians(p.rotation), static_cast<float>(draw.sprite), 0, 0)});
  }
  draw.instanceCount = static_cast<uint32_t>(plan.particleInstances.size()) - draw.firstInstance;
  if (draw.instanceCount > 0) view.draws.push_back(draw);
}

// Gathers the glyphs of all labels in view, groups them by atlas page and writes one draw for each
// page. With no labels it returns before asking for the font, so the font is not opened until it
// is needed.
void FrameBuilder::EmitLabels(FramePlan& plan, ViewPlan& view) {
  const auto& labels = RenderList<TextLabel>::items();
  if (labels.empty()) return;
  const FontAtlas* atlas = FontAtlas::Default();
  if (!atlas) return;
  const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
  // One draw per glyph atlas page in use (nearly always one: the label glyphs are few and made
  // early).
  m_placedGlyphs.clear();
  for (const TextLabel* label : labels) {
    const Node& node = label->node();
    if (label->text.empty() || !(view.camera->cullingMask & (1u << node.layer()))) continue;
    const glm::vec3 origin = node.position();
    const float size = label->characterSize;
    // Scaling the axes turns label units into world units: at size 2, a quad edge at 0.5 lies 1
    // unit from the origin.
    const glm::vec3 right = (label->faceCamera ? view.right : node.right()) * size;
    const glm::vec3 up = (label->faceCamera ? view.up : node.up()) * size;
    const float width = atlas->MeasureWidth(label->text) * size;
    // A generous cube: left or right alignment puts the whole width on one side of the origin, and
    // the label may face any way.
    if (!frustum.Intersects({origin, glm::vec3(width + size)})) continue;
    // An invisible outline gets width 0, whatever the label asks for.
    const float outline = label->outlineColor.a > 0.0f ? label->outlineWidth : 0.0f;
    for (const GlyphQuad& quad : label->Glyphs(*atlas)) {
      const text::AtlasPage* page = atlas->Page(quad.page);
      if (!page) continue;
      // The shader data needs the spread as a share of the page width: 8 texels on a page 1024
      // wide give 0.0078.
      const float spreadU = atlas->spread() / static_cast<float>(page->width);
      const glm::vec2 extent = quad.max - quad.min;
      // Each glyph is stored as its bottom-left corner in the world plus two edge vectors, so the
      // facing is already worked in.
      m_placedGlyphs.push_back({quad.page,
                                {glm::vec4(origin + right * quad.min.x + up * quad.min.y, 1.0f), glm::vec4(right * extent.x, 0.0f),
                                 glm::vec4(up * extent.y, 0.0f), quad.uv, label->color, label->outlineColor,
                                 glm::vec4(outline, spreadU, 0, 0)}});
    }
  }
  // A stable sort keeps the glyphs of one page in label order; labels are not sorted by distance.
  std::stable_sort(m_placedGlyphs.begin(), m_placedGlyphs.end(),
                   [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.page < b.page; });
  for (size_t i = 0; i < m_placedGlyphs.size();) {
    DrawCommand draw;
    draw.kind = DrawKind::Labels;
    draw.blend = BlendMode::Alpha;
    draw.atlasPage = m_placedGlyphs[i].page;
    draw.firstInstance = static_cast<uint32_t>(plan.glyphInstances.size());
    for (; i < m_placedGlyphs.size() && m_placedGlyphs[i].page == draw.atlasPage; ++i) {
      plan.glyphInstances.push_back(m_placedGlyphs[i].instance);
    }
    draw.instanceCount = static_cast<uint32_t>(plan.glyphInstances.size()) - draw.firstInstance;
    view.draws.push_back(draw);
  }
}

}  // namespace engine
