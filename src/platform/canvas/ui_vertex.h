// The vertex every interface graphic emits, and the builder graphics fill with their geometry.
//
// One vertex format (and one shader) serves sprites, text, procedural shapes and the
// colour-adjust effects, so a whole canvas batches into few draws:
//   position  canvas-local while a graphic builds its mesh; screen pixels in a draw list
//   color     8-bit RGBA (straight alpha)
//   uv0       texture coordinate
//   uv1       x: outline alpha; y: 1 when the texture is ignored (Graphic::GetMesh sets it on
//             the parts drawn without a texture, so they join any batch)
//   normal    outline red, green, blue
//   tangent   colour adjustment (grayscale 0..1, hue shift in turns, saturation and value
//             factors); identity (0, 0, 1, 1)
//   uv2       procedural shape: xy point relative to the shape's centre, zw half size
//   uv3       procedural shape: corner radius, outline width, softness, ShapeKind
// The second texture coordinate, normal and tangent follow the colour-adjustable image layout,
// so such images only fill them in; the canvas shader applies hue shift, saturation, value,
// grey scale and the outline colour from them.
#pragma once

#include "platform/canvas/texture_store.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::ui {

enum class ShapeKind : int {
  None = 0,         // the texture times the colour
  RoundedRect = 1,  // signed-distance rounded rectangle with optional outline band
  Shadow = 2,       // soft blurred rounded rectangle (drop shadows, glows)
};

struct UIVertex {
  glm::vec3 position{0.0f};
  glm::u8vec4 color{255, 255, 255, 255};
  glm::vec2 uv0{0.0f};
  glm::vec2 uv1{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec4 tangent{0.0f, 0.0f, 1.0f, 1.0f};
  glm::vec4 uv2{0.0f};
  glm::vec4 uv3{0.0f};
};

inline glm::u8vec4 ToColor32(const glm::vec4& color) {
  const glm::vec4 clamped = glm::clamp(color, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + 0.5f;
  return glm::u8vec4(clamped);
}

// Part of a mesh drawn with one texture.
struct SubMesh {
  TextureId texture = kWhiteTexture;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class MeshBuilder {
 public:
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;

  void Clear() {
    vertices.clear();
    indices.clear();
    subMeshes.clear();
  }
  // Starts geometry drawn with `texture` (consecutive calls with the same texture merge).
  void SetTexture(TextureId texture) {
    if (!subMeshes.empty() && subMeshes.back().texture == texture) return;
    if (!subMeshes.empty() && subMeshes.back().indexCount == 0) {
      subMeshes.back().texture = texture;
      return;
    }
    subMeshes.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
  }
  uint32_t AddVertex(const UIVertex& vertex) {
    vertices.push_back(vertex);
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (subMeshes.empty()) subMeshes.push_back({kWhiteTexture, 0, 0});
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    subMeshes.back().indexCount += 3;
  }
  // Four vertices in the order bottom-left, top-left, top-right, bottom-right; triangles
  // (0, 1, 2) and (2, 3, 0).
  void AddQuad(const UIVertex& bl, const UIVertex& tl, const UIVertex& tr, const UIVertex& br) {
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    vertices.push_back(bl);
    vertices.push_back(tl);
    vertices.push_back(tr);
    vertices.push_back(br);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
  }
};

}  // namespace engine::ui
