// Colours of the renderer: RGBA floats 0..1 in a glm::vec4 (the same type the configuration
// records use), with a few named values and conversions.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

using Color = glm::vec4;

namespace colors {
inline constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color green{0.0f, 1.0f, 0.0f, 1.0f};
}  // namespace colors

// 0xRRGGBB (opaque) to a colour.
constexpr Color ColorFromHex(uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

}  // namespace engine
