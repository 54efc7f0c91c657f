// What a canvas hands to the GPU: screen-space vertices, indices and draw commands, each
// command one texture and one optional scissor rectangle. Headless: building it needs no GPU.
#pragma once

#include "platform/canvas/rect_transform.h"
#include "platform/canvas/ui_vertex.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::ui {

struct DrawCommand {
  TextureId texture = kWhiteTexture;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  Rect clip;  // screen pixels, bottom-left origin
};

class DrawList {
 public:
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;
  uint64_t version = 0;  // grows on every rebuild

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  // Appends a graphic's mesh transformed to the screen, with its alpha multiplied in. Consecutive
  // parts with the same texture and clip merge; parts without a texture join any batch (their
  // vertices carry uv1.y = 1, so the shader ignores the batch's texture for them).
  void Append(const MeshBuilder& mesh, const glm::mat4& toScreen, float alpha, bool clipped, const Rect& clip);
};

}  // namespace engine::ui
