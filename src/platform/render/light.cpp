/*
 * Enabled lights enter a shared list and leave it when disabled; the sun is whichever stands at
 * the front, so disabling it promotes the next.
 */
#include "platform/render/light.h"

#include "platform/render/render_registry.h"
#include "platform/scene/node.h"

namespace engine {

glm::vec3 Light::direction() const { return glm::normalize(node().forward()); }

Light* Light::sun() {
  const auto& lights = RenderList<Light>::items();
  return lights.empty() ? nullptr : lights.front();
}

void Light::OnEnable() { RenderList<Light>::Add(this); }
void Light::OnDisable() { RenderList<Light>::Remove(this); }

}  // namespace engine
