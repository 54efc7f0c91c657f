// The sun: a directional light shining along its node's forward axis (+Z), with optional shadows.
// The first enabled light is the scene's sun; the others are ignored.
#pragma once

#include "platform/render/color.h"
#include "platform/scene/component.h"

namespace engine {

enum class LightShadows { None, Hard, Soft };

class Light : public ComponentBase<Light> {
 public:
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 0.85f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.65f;  // 0: no darkening, 1: shadowed parts get ambient light only
  float shadowBias = 0.0015f;    // depth bias in light-space depth units

  glm::vec3 direction() const;  // unit, world space, the way the light travels
  // The sun of the scene (first enabled light), or nullptr.
  static Light* sun();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
