// A connecting rod between two moving points: every frame the rod sits at their midpoint, its up
// axis points at the second end and its height scale spans the distance. The rod's mesh is two
// units tall along its up axis. Once an end point is gone the rod stays where it was.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/node.h"

namespace Tolvek {

class CylinderLink : public engine::ComponentBase<CylinderLink> {
 public:
  engine::Ref<engine::Node> m_tfmFrom{};
  engine::Ref<engine::Node> m_tfmTo{};
  float m_scaleRatio = 1.0f;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(m_tfmFrom);
    map.Remap(m_tfmTo);
  }

  // The frame step, public so that a builder can place the rod before the first frame.
  void UpdateLink();

 protected:
  void Update() override { UpdateLink(); }
};

}  // namespace Tolvek
