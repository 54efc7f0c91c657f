// Scene-wide look of the 3-D view: gradient sky, hemisphere ambient light, linear fog and shadows.
// A plain record: the theme code copies its values in (sky colours, fog switch, fog colour and
// distances) whenever a level has loaded; the renderer reads it every frame.
//   auto& look = engine::RenderSettings::Current();
//   look.fog = theme.enableFog;
//   if (look.fog) { look.fogColor = ...; look.fogStartDistance = ...; look.fogEndDistance = ...; }
// Main thread only.
#pragma once

#include "platform/render/color.h"

namespace engine {

// Vertical gradient: `topColor` at the zenith, `horizonColor` at the horizon, `bottomColor`
// straight down; `exponent` shapes the blend (higher: the horizon colour reaches higher).
struct SkySettings {
  Color topColor{0.35f, 0.6f, 0.95f, 1.0f};
  Color horizonColor{0.85f, 0.92f, 1.0f, 1.0f};
  Color bottomColor{0.6f, 0.62f, 0.68f, 1.0f};
  float exponent = 0.6f;
  // Glow around the sun's direction (0: none).
  float sunGlow = 0.25f;
};

struct RenderSettings {
  SkySettings sky;

  // Hemisphere ambient: surfaces facing up get `ambientSkyColor`, facing down `ambientGroundColor`.
  Color ambientSkyColor{0.62f, 0.68f, 0.8f, 1.0f};
  Color ambientGroundColor{0.42f, 0.38f, 0.36f, 1.0f};
  float ambientIntensity = 0.6f;

  // Linear fog by distance from the camera (it does not cover the sky).
  bool fog = false;
  Color fogColor{0.0f, 0.0f, 0.0f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  // Sun shadows (also need a light whose `shadows` is not None); switchable at any frame.
  bool shadows = true;
  float shadowDistance = 45.0f;  // shadows are drawn up to this distance from the camera
  int shadowMapResolution = 2048;

  // The settings in force (process-wide).
  static RenderSettings& Current();
};

}  // namespace engine
