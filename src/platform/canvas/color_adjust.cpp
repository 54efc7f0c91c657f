/*
 * Converts a colour to hue, saturation and value, adjusts those, converts back and blends towards
 * grey.
 */
#include "platform/canvas/color_adjust.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

glm::vec3 RgbToHsv(const glm::vec3& c) {
  const float maxC = std::max(c.r, std::max(c.g, c.b));
  const float minC = std::min(c.r, std::min(c.g, c.b));
  const float d = maxC - minC;
  float hue = 0.0f;
  if (d > 1.0e-10f) {
    if (maxC == c.r) {
      // For (1, 0, 0.5) this gives -0.5, which becomes -0.083 after the division by 6 and wraps to
      // 0.917. Greys skip the block and keep hue 0.
      hue = (c.g - c.b) / d;
    } else if (maxC == c.g) {
      hue = 2.0f + (c.b - c.r) / d;
    } else {
      hue = 4.0f + (c.r - c.g) / d;
    }
    hue /= 6.0f;
    if (hue < 0.0f) hue += 1.0f;
  }
  const float saturation = maxC > 1.0e-10f ? d / maxC : 0.0f;
  return {hue, saturation, maxC};
}

glm::vec3 HsvToRgb(const glm::vec3& hsv) {
  // The shader's form: each channel from the distance of the hue to that channel's sextant.
  const glm::vec3 k{1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
  glm::vec3 rgb;
  for (int i = 0; i < 3; ++i) {
    const float shifted = hsv.x + k[i];
    // At hue 0 red gets p = 3, clamped to full, while green and blue get p = 1 and so 0.
    const float p = std::abs((shifted - std::floor(shifted)) * 6.0f - 3.0f);
    rgb[i] = hsv.z * (1.0f + (std::clamp(p - 1.0f, 0.0f, 1.0f) - 1.0f) * hsv.y);
  }
  return rgb;
}

glm::vec4 ApplyColorAdjust(const glm::vec4& color, const ColorAdjust& adjust) {
  if (adjust == ColorAdjust{}) return color;
  glm::vec3 hsv = RgbToHsv(glm::vec3(color));
  const float hue = hsv.x + adjust.hueShift;
  // Subtracting the floor wraps either way: 1.2 becomes 0.2 and -0.1 becomes 0.9.
  hsv.x = hue - std::floor(hue);
  hsv.y = std::clamp(hsv.y * adjust.saturation, 0.0f, 1.0f);
  hsv.z = hsv.z * adjust.value;
  const glm::vec3 rgb = HsvToRgb(hsv);
  const float grey = glm::dot(rgb, glm::vec3(0.299f, 0.587f, 0.114f));
  return {glm::mix(rgb, glm::vec3(grey), std::clamp(adjust.grayscale, 0.0f, 1.0f)), color.a};
}

}  // namespace engine::ui
