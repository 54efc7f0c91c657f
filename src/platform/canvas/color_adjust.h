// The colour arithmetic the canvas shader applies to a graphic's colour from its colour-adjust
// values (hue shift in turns, saturation and value factors, then the grey-scale blend), done on
// the processor: the same steps as the shader, for code that needs to know the colour a graphic
// ends up with (tests, picking a readable text colour over an adjusted face).
#pragma once

#include "platform/canvas/graphic.h"

#include <glm/glm.hpp>

namespace engine::ui {

// Hue in turns (0..1), saturation and value 0..1.
glm::vec3 RgbToHsv(const glm::vec3& rgb);
glm::vec3 HsvToRgb(const glm::vec3& hsv);
// The colour after the adjustment; alpha unchanged. The identity adjustment returns the colour.
glm::vec4 ApplyColorAdjust(const glm::vec4& color, const ColorAdjust& adjust);

}  // namespace engine::ui
