// A cutting plane (through the slicer's node, normal along its up axis). Cutting an object
// replaces it by an upper and a lower piece, each closed by a cap in the given material and
// equipped as a frozen cut building element. The caller says where the pieces go and gets them
// back (a level lists them with Level::AdoptCutPieces); the slicer knows no level.
// A bomb carries two of them.
#pragma once

#include "platform/physics/layer_mask.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <memory>

namespace Tolvek {

class BuildingElement;

// The two pieces of a cut (both none when the plane missed), at the cut object's world pose.
struct SlicedPieces {
  BuildingElement* upper = nullptr;  // on the side the plane's normal points to
  BuildingElement* lower = nullptr;
  explicit operator bool() const { return upper && lower; }
};

class ObjectSlicer : public engine::ComponentBase<ObjectSlicer> {
 public:
  std::shared_ptr<engine::Material> materialAfterSlice{};  // not read
  engine::LayerMask sliceMask = engine::kAllLayers;          // not read
  bool isTouched = false;                                    // not read
  engine::Ref<engine::Node> upperObj{};  // pieces of the last cut; none when it missed
  engine::Ref<engine::Node> lowerObj{};

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(upperObj);
    map.Remap(lowerObj);
  }

  // Cuts `objectToBeSliced` and destroys it; returns the equipped pieces, children of
  // `piecesParent` (none: of the object's parent). Nothing without an object (the previous pieces
  // then stay); a miss clears upperObj and lowerObj.
  SlicedPieces Slice(engine::Node* objectToBeSliced, const std::shared_ptr<engine::Material>& insideMat,
                     engine::Node* piecesParent = nullptr);
  // The two new piece nodes (upper, lower) under `piecesParent` (none: the object's parent, else
  // the scene's roots), or none when the plane misses. The object itself is left alone.
  std::pair<engine::Node*, engine::Node*> SliceObject(engine::Node* obj,
                                                      const std::shared_ptr<engine::Material>& crossSectionMaterial,
                                                      engine::Node* piecesParent = nullptr);
  // Convex mesh collider (sharing the piece's mesh), frozen body and a cut building element.
  BuildingElement* SetPartComponents(engine::Node* obj);
};

}  // namespace Tolvek
