/*
 * Picks, on waking and again each late update, whether the canvas scales by width or by height.
 */
#include "ui/framework/canvas_fitter.h"

#include "platform/scene/node.h"

namespace Tolvek {

float CanvasFitter::MatchFor(glm::vec2 screen, glm::vec2 reference) {
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 0.0f;
  return screen.x / reference.x <= screen.y / reference.y ? 0.0f : 1.0f;
}

void CanvasFitter::Fit() {
  auto* canvas = node().GetComponent<engine::ui::Canvas>();
  if (!canvas) return;
  const float match = MatchFor(canvas->screenSize(), canvas->referenceResolution);
  // Exact comparison is enough, as MatchFor returns just 0 or 1; unchanged frames skip the canvas
  // update.
  if (canvas->matchWidthOrHeight == match) return;
  canvas->matchWidthOrHeight = match;
  canvas->ForceUpdate();
}

}  // namespace Tolvek
