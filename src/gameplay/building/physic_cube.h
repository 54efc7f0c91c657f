// A loose cube of a cube wall: frozen until the bombs have exploded, then dynamic with gravity.
#pragma once

#include "platform/events/event.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

namespace Tolvek {

class PhysicCube : public engine::ComponentBase<PhysicCube> {
 public:
  PhysicCube() = default;
  PhysicCube(const PhysicCube& other) : engine::ComponentBase<PhysicCube>(other), m_rb(other.m_rb) {}
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(m_rb); }

  engine::Ref<engine::Rigidbody> m_rb{};

  void ActivatePhysic();

 protected:
  void Awake() override;
  void OnDestroy() override { m_explodedSubscription.Reset(); }

 private:
  engine::Subscription m_explodedSubscription{};
};

}  // namespace Tolvek
