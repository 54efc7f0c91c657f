// Keeps a canvas's whole reference frame on screen at any window size: the interface scales by
// the tighter of the width and height ratios (portrait phones match the width, landscape windows
// the height), so nothing laid out on the 1080 x 1920 reference overlaps or leaves the screen;
// anchored elements keep to their edges and the 3-D view widens behind them.
#pragma once

#include "platform/canvas/canvas.h"
#include "platform/scene/component.h"

namespace Tolvek {

class CanvasFitter : public engine::ComponentBase<CanvasFitter> {
 public:
  // The match the canvas needs for `screen`: 0 (width) or 1 (height).
  static float MatchFor(glm::vec2 screen, glm::vec2 reference);

 protected:
  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }

 private:
  void Fit();
};

}  // namespace Tolvek
