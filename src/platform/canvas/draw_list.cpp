#include "platform/canvas/draw_list.h"

namespace engine::ui {

void DrawList::Append(const MeshBuilder& mesh, const glm::mat4& toScreen, float alpha, bool clipped, const Rect& clip) {
  if (mesh.indices.empty()) return;
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const size_t first = vertices.size();
  vertices.resize(first + mesh.vertices.size());
  UIVertex* out = vertices.data() + first;
  // Canvas meshes are flat: only the xy of a position matters, so a 2-D affine part is enough
  // unless the node is rotated out of the plane.
  const bool flat = toScreen[0][2] == 0.0f && toScreen[1][2] == 0.0f && toScreen[0][3] == 0.0f &&
                    toScreen[1][3] == 0.0f && toScreen[3][3] == 1.0f;
  const int alphaScale = static_cast<int>(alpha * 256.0f + 0.5f);
  for (const UIVertex& source : mesh.vertices) {
    *out = source;
    if (flat) {
      const float x = source.position.x, y = source.position.y;
      out->position = {toScreen[0][0] * x + toScreen[1][0] * y + toScreen[3][0],
                       toScreen[0][1] * x + toScreen[1][1] * y + toScreen[3][1], 0.0f};
    } else {
      const glm::vec4 p = toScreen * glm::vec4(source.position, 1.0f);
      out->position = glm::vec3(p) / (p.w != 0.0f ? p.w : 1.0f);
      out->position.z = 0.0f;
    }
    if (alphaScale < 256) out->color.a = static_cast<uint8_t>((source.color.a * alphaScale) >> 8);
    ++out;
  }
  for (const SubMesh& part : mesh.subMeshes) {
    if (part.indexCount == 0) continue;
    const bool untextured = part.texture == kWhiteTexture;
    const uint32_t firstIndex = static_cast<uint32_t>(indices.size());
    for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
      const uint32_t index = mesh.indices[i] + base;
      indices.push_back(index);
      if (untextured) vertices[index].uv1.y = 1.0f;
    }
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
