/*
 * Holds the look of a canvas element and rebuilds its mesh only on demand. Setters store a changed
 * value and clear the valid flag through SetVerticesDirty. GetMesh then checks the flag, the
 * rectangle and the pixel scale, lets the subclass fill the mesh, and applies adjustment and tint
 * on top, so PopulateMesh can write the plain colour.
 */
#include "platform/canvas/graphic.h"

#include "platform/scene/node.h"

namespace engine::ui {

void Graphic::SetColor(const glm::vec4& color) {
  if (m_color == color) return;
  m_color = color;
  SetVerticesDirty();
}

void Graphic::SetTint(const glm::vec4& tint) {
  if (m_tint == tint) return;
  m_tint = tint;
  SetVerticesDirty();
}

void Graphic::SetColorAdjust(const ColorAdjust& adjust) {
  if (m_adjust == adjust) return;
  m_adjust = adjust;
  SetVerticesDirty();
}

RectTransform& Graphic::rectTransform() const { return EnsureRectTransform(node()); }

// Drops only the flag: the old vertices stay until the next GetMesh, so several changes in a row
// cost one rebuild.
void Graphic::SetVerticesDirty() {
  m_meshValid.value = false;
  MarkVisualDirty();
}

const MeshBuilder& Graphic::GetMesh(const Rect& rect, const MeshContext& context) {
  const bool scaleChanged = DependsOnPixelScale() && context.pixelScale != m_meshPixelScale;
  if (!m_meshValid.value || !(rect == m_meshRect) || scaleChanged || MeshOutdated()) {
    MeshBuilder& mesh = m_mesh.value;
    mesh.Clear();
    PopulateMesh(mesh, rect, context);
    const glm::vec4 tangent = m_adjust.AsTangent();
    if (!(m_adjust == ColorAdjust{})) {
      for (auto& vertex : mesh.vertices) vertex.tangent = tangent;
    }
    // Untextured parts ignore whatever texture their batch ends up with.
    for (const SubMesh& part : mesh.subMeshes) {
      if (part.texture != kWhiteTexture) continue;
      for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
        mesh.vertices[mesh.indices[i]].uv1.y = 1.0f;
      }
    }
    // Runs after PopulateMesh, so it reaches an Image's shadow too: a channel of 200 with a tint
    // of 0.5 ends near 100.
    if (m_tint != glm::vec4(1.0f)) {
      for (auto& vertex : mesh.vertices) vertex.color = ToColor32(glm::vec4(vertex.color) / 255.0f * m_tint);
    }
    m_meshRect = rect;
    m_meshPixelScale = context.pixelScale;
    m_meshValid.value = true;
    ++m_meshBuilds.value;
  }
  return m_mesh.value;
}

void Graphic::Awake() { EnsureRectTransform(node()); }
void Graphic::OnEnable() {
  EnsureRectTransform(node()).MarkPartsDirty();
  SetVerticesDirty();
}
void Graphic::OnDisable() {
  if (auto* rect = node().GetComponent<RectTransform>()) rect->MarkPartsDirty();
}
void Graphic::OnDestroy() { MarkLayoutDirty(); }

}  // namespace engine::ui
