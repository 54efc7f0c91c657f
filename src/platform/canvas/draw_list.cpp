#include "platform/canvas/draw_list.h"

namespace engine::ui {

void DrawList::Append(const MeshBuilder& mesh, const glm::mat4& toScreen, float alpha, bool clipped, const Rect& clip) {
  if (mesh.indices.empty()) return;
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const size_t first = vertices.size();
  // Copy first (a plain memory copy), then move the positions to the screen in place.
  vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
  UIVertex* out = vertices.data() + first;
  UIVertex* const end = vertices.data() + vertices.size();
  // Canvas meshes are flat: only the xy of a position matters, so a 2-D affine part is enough
  // unless the node is rotated out of the plane.
  const bool flat = toScreen[0][2] == 0.0f && toScreen[1][2] == 0.0f && toScreen[0][3] == 0.0f &&
                    toScreen[1][3] == 0.0f && toScreen[3][3] == 1.0f;
  const int alphaScale = static_cast<int>(alpha * 256.0f + 0.5f);
  const float m00 = toScreen[0][0], m01 = toScreen[0][1], m10 = toScreen[1][0], m11 = toScreen[1][1];
  const float m30 = toScreen[3][0], m31 = toScreen[3][1];
  for (; out != end; ++out) {
    const float x = out->position.x, y = out->position.y;
    if (flat) {
      out->position = {m00 * x + m10 * y + m30, m01 * x + m11 * y + m31, 0.0f};
    } else {
      const glm::vec4 p = toScreen * glm::vec4(out->position, 1.0f);
      out->position = glm::vec3(glm::vec2(p) / (p.w != 0.0f ? p.w : 1.0f), 0.0f);
    }
    if (alphaScale < 256) out->color.a = static_cast<uint8_t>((out->color.a * alphaScale) >> 8);
  }
  const size_t firstOut = indices.size();
  indices.resize(firstOut + mesh.indices.size());
  uint32_t* indexOut = indices.data() + firstOut;
  for (const uint32_t index : mesh.indices) *indexOut++ = index + base;
  for (const SubMesh& part : mesh.subMeshes) {
    if (part.indexCount == 0) continue;
    // Graphics mark the vertices of untextured parts themselves (see Graphic::GetMesh).
    const bool untextured = part.texture == kWhiteTexture;
    const uint32_t firstIndex = static_cast<uint32_t>(firstOut + part.firstIndex);
    DrawCommand* last = commands.empty() ? nullptr : &commands.back();
    const bool sameClip = last && last->clipped == clipped && (!clipped || last->clip == clip);
    if (last && sameClip && (untextured || last->texture == part.texture || last->texture == kWhiteTexture)) {
      if (!untextured) last->texture = part.texture;
      last->indexCount += part.indexCount;
    } else {
      commands.push_back({part.texture, firstIndex, part.indexCount, clipped, clip});
    }
  }
}

}  // namespace engine::ui
