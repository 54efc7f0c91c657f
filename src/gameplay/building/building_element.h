// One rigid piece of a level's building: its collider (measured by the height goal), its body
// (frozen until the bombs have gone off), the material of the faces a cut creates, the band of
// heights a bomb may sit at on its own vertical axis, and an optional highlight while aimed at.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <glm/glm.hpp>

#include <memory>

namespace Tolvek {

class BuildingElement : public engine::ComponentBase<BuildingElement> {
 public:
  engine::Ref<engine::Collider> col{};
  engine::Ref<engine::Rigidbody> rb{};
  bool isCutted = false;
  bool canBeSelected = true;
  std::shared_ptr<engine::Material> insideMat{};
  glm::vec2 minMaxBombPosLimit{0.0f, 0.0f};  // (min, max) local height of a bomb
  bool useHighlight = false;
  engine::Ref<engine::MeshRenderer> m_renderer{};
  engine::Color startCol{1.0f};

  void RemapReferences(const engine::CloneMap& map) override;

  // White "_Color" while aimed at, the start colour otherwise (only with useHighlight).
  void SetHighlight(bool highlight);

 protected:
  void Start() override;
};

}  // namespace Tolvek
