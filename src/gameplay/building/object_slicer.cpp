#include "gameplay/building/object_slicer.h"

#include "gameplay/building/building_element.h"
#include "gameplay/building/piece_mesh.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/level/level.h"
#include "platform/log/log.h"
#include "platform/mesh/slicer.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

namespace Tolvek {

namespace {

// The level the object belongs to, else the one in play.
Level* LevelOf(const engine::Node& object) {
  if (Level* level = object.GetComponentInParent<Level>()) return level;
  GameManager* manager = GameManager::instance();
  return manager ? manager->level() : nullptr;
}

engine::Node* CreatePiece(engine::Node& parent, const engine::Node& source, const std::string& name,
                          const engine::mesh::Mesh& geometry, const std::vector<std::shared_ptr<engine::Material>>& materials) {
  engine::Node* piece = parent.CreateChild(name);
  piece->SetLayer(source.layer());
  piece->SetPositionAndRotation(source.position(), source.rotation());
  piece->SetLocalScale(source.lossyScale());
  auto* renderer = piece->AddComponent<engine::MeshRenderer>();
  renderer->mesh = ToRenderMesh(geometry, name);
  renderer->SetSharedMaterials(materials);
  return piece;
}

}  // namespace

std::pair<engine::Node*, engine::Node*> ObjectSlicer::SliceObject(
    engine::Node* obj, const std::shared_ptr<engine::Material>& crossSectionMaterial) {
  if (!obj) return {nullptr, nullptr};
  const auto* renderer = obj->GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh) {
    engine::log::Warning("ObjectSlicer: '{}' has no mesh to cut", obj->name());
    return {nullptr, nullptr};
  }
  const engine::Node& plane = node();
  const engine::mesh::Plane world{plane.position(), plane.up()};
  const auto geometry = ToGeometry(*renderer->mesh);
  engine::mesh::SliceOptions options;
  if (crossSectionMaterial) options.capColor = engine::colors::white;
  auto result = engine::mesh::Slice(*geometry, world.ToLocal(obj->worldToLocal()), options);
  if (!result) return {nullptr, nullptr};

  std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
  // Without a material of its own the cap is drawn with the last one (a cut piece's cap colour).
  if (crossSectionMaterial) {
    materials.resize(std::max<size_t>(materials.size(), result->capSubmesh), materials.empty() ? nullptr : materials.back());
    materials.push_back(crossSectionMaterial);
  }

  Level* level = LevelOf(*obj);
  engine::Node* parent = level ? &level->node() : obj->parent();
  if (!parent) {
    engine::log::Error("ObjectSlicer: '{}' has no level or parent to hold its pieces", obj->name());
    return {nullptr, nullptr};
  }
  engine::Node* upper = CreatePiece(*parent, *obj, obj->name() + "_Upper", result->upper, materials);
  engine::Node* lower = CreatePiece(*parent, *obj, obj->name() + "_Lower", result->lower, materials);
  return {upper, lower};
}

void ObjectSlicer::SetPartComponents(engine::Node* obj) {
  if (!obj) return;
  const auto* renderer = obj->GetComponent<engine::MeshRenderer>();
  std::shared_ptr<const engine::mesh::Mesh> geometry =
      renderer && renderer->mesh ? ToGeometry(*renderer->mesh) : std::make_shared<engine::mesh::Mesh>();
  auto* collider = obj->AddComponent<engine::MeshCollider>(geometry, true);
  auto* body = obj->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* element = obj->AddComponent<BuildingElement>();
  element->col = collider;
  element->rb = body;
  element->isCutted = true;
  if (Level* level = LevelOf(*obj)) level->m_buildingElements.emplace_back(element);
}

void ObjectSlicer::Slice(engine::Node* objectToBeSliced, const std::shared_ptr<engine::Material>& insideMat) {
  if (!objectToBeSliced) return;
  auto [upper, lower] = SliceObject(objectToBeSliced, insideMat);
  if (!upper || !lower) {
    upperObj = nullptr;
    lowerObj = nullptr;
    return;
  }
  upperObj = upper;
  lowerObj = lower;
  SetPartComponents(upper);
  SetPartComponents(lower);
  engine::Destroy(objectToBeSliced);
}

}  // namespace Tolvek
