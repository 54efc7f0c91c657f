// A visual theme: the sky, the fog and the ground colours applied each time a level has loaded.
// Fog colour and distances are applied only when fog is on.
#pragma once

#include <glm/vec4.hpp>

#include <string>

namespace Tolvek {

// The sky "material": a vertical gradient from the zenith down to the horizon and below it.
struct SkyboxMaterial {
  glm::vec4 topColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 horizonColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 bottomColor{0.0f, 0.0f, 0.0f, 1.0f};
};

struct ThemeProfile {
  std::string name{};  // asset name
  SkyboxMaterial skybox{};
  bool enableFog = false;
  glm::vec4 fogColor{0.0f, 0.0f, 0.0f, 1.0f};  // opaque black
  float fogStartDistance = 0.0f;
  float fogEndDistance = 0.0f;
  // Floor of the level and its border strip, chosen to go with the sky.
  glm::vec4 groundColor{0.5f, 0.5f, 0.5f, 1.0f};
  glm::vec4 groundEdgeColor{0.4f, 0.4f, 0.4f, 1.0f};
};

}  // namespace Tolvek
