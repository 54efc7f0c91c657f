/*
 * Cuts a node's mesh along the slicer's plane and turns the halves into building elements. Slice
 * drives the work: SliceObject computes the geometry and creates two nodes through CreatePiece,
 * SetPartComponents equips each with collider, body and element, and only then is the source
 * object destroyed. A failed cut leaves the source in place, so callers have to test the returned
 * pair.
 */
#include "gameplay/building/object_slicer.h"

#include "gameplay/building/building_element.h"
#include "platform/log/log.h"
#include "platform/mesh/slicer.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace Tolvek {

namespace {

engine::Node* CreatePiece(engine::Node* parent, const engine::Node& source, const std::string& name, engine::mesh::Mesh&& mesh,
                          const std::vector<std::shared_ptr<engine::Material>>& materials) {
  engine::Node* piece = parent ? parent->CreateChild(name) : source.scene()->CreateNode(name);
  piece->SetLayer(source.layer());
  piece->SetTag(source.tag());  // a piece that picks up collectibles still does once cut
  // The pose is set in world space after the node has its parent, so the piece lies where the
  // source lay whatever the parent's own position and rotation.
  piece->SetPositionAndRotation(source.position(), source.rotation());
  piece->SetLocalScale(source.lossyScale());
  auto* renderer = piece->AddComponent<engine::MeshRenderer>();
  renderer->mesh = engine::Mesh::Share(std::move(mesh), name);
  renderer->SetSharedMaterials(materials);
  return piece;
}

}  // namespace

std::pair<engine::Node*, engine::Node*> ObjectSlicer::SliceObject(
    engine::Node* obj, const std::shared_ptr<engine::Material>& crossSectionMaterial, engine::Node* piecesParent) {
  if (!obj) return {nullptr, nullptr};
  const auto* renderer = obj->GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh) {
    engine::log::Warning("ObjectSlicer: '{}' has no mesh to cut", obj->name());
    return {nullptr, nullptr};
  }
  engine::Node* parent = piecesParent ? piecesParent : obj->parent();
  // Pieces without a parent become scene roots, so either a parent or a scene is required before
  // any cutting is done.
  if (!parent && !obj->scene()) {
    engine::log::Error("ObjectSlicer: '{}' is in no scene to hold its pieces", obj->name());
    return {nullptr, nullptr};
  }
  const engine::Node& plane = node();
  const engine::mesh::Plane world{plane.position(), plane.up()};
  engine::mesh::SliceOptions options;
  if (crossSectionMaterial) options.capColor = engine::colors::white;
  // The plane is brought into the object's local space because the mesh's vertices are stored
  // there; the pieces then reuse the source's transform unchanged.
  auto result = engine::mesh::Slice(*renderer->mesh, world.ToLocal(obj->worldToLocal()), options);
  if (!result) return {nullptr, nullptr};

  std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
  // Without a material of its own the cap is drawn with the last one (a cut piece's cap colour).
  if (crossSectionMaterial) {
    // The list is padded with its last material up to the cap's index, so that the push_back below
    // lands on the cap submesh. With one material and capSubmesh 2, the list becomes {m, m} and
    // the cap material gets index 2. An empty list is padded with null entries.
    materials.resize(std::max<size_t>(materials.size(), result->capSubmesh), materials.empty() ? nullptr : materials.back());
    materials.push_back(crossSectionMaterial);
  }
  engine::Node* upper = CreatePiece(parent, *obj, obj->name() + "_Upper", std::move(result->upper), materials);
  engine::Node* lower = CreatePiece(parent, *obj, obj->name() + "_Lower", std::move(result->lower), materials);
  return {upper, lower};
}

BuildingElement* ObjectSlicer::SetPartComponents(engine::Node* obj) {
  if (!obj) return nullptr;
  const auto* renderer = obj->GetComponent<engine::MeshRenderer>();
  std::shared_ptr<const engine::mesh::Mesh> shape = renderer ? renderer->mesh : nullptr;
  // An empty mesh stands in when there is no renderer or mesh, so the collider is not handed a
  // null shape.
  if (!shape) shape = std::make_shared<engine::mesh::Mesh>();
  auto* collider = obj->AddComponent<engine::MeshCollider>(std::move(shape), true);
  auto* body = obj->AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, the piece hangs where it was cut instead of dropping at once.
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* element = obj->AddComponent<BuildingElement>();
  element->col = collider;
  element->rb = body;
  element->isCutted = true;
  return element;
}

SlicedPieces ObjectSlicer::Slice(engine::Node* objectToBeSliced, const std::shared_ptr<engine::Material>& insideMat,
                                 engine::Node* piecesParent) {
  if (!objectToBeSliced) return {};
  auto [upper, lower] = SliceObject(objectToBeSliced, insideMat, piecesParent);
  if (!upper || !lower) {
    // Clearing both references keeps a later reader from taking the pieces of an earlier cut for
    // the result of this one.
    upperObj = nullptr;
    lowerObj = nullptr;
    return {};
  }
  upperObj = upper;
  lowerObj = lower;
  SlicedPieces pieces{SetPartComponents(upper), SetPartComponents(lower)};
  // Last on purpose: the pieces take their mesh, materials, pose, layer and tag from this object,
  // and on a miss it has to survive.
  engine::Destroy(objectToBeSliced);
  return pieces;
}

}  // namespace Tolvek
