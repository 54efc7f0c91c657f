// A cutting plane (through the slicer's node, normal along its up axis). Cutting an object
// replaces it by an upper and a lower piece, each closed by a cap in the given material, placed
// under the level and equipped as frozen building elements. A bomb carries two of them.
#pragma once

#include "platform/physics/layer_mask.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <memory>
#include <utility>

namespace Tolvek {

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

  // Cuts `objectToBeSliced` (nothing without one; the previous pieces then stay).
  void Slice(engine::Node* objectToBeSliced, const std::shared_ptr<engine::Material>& insideMat);
  // The two new pieces (upper, lower) under the level, or none when the plane misses. The object
  // itself is left alone.
  std::pair<engine::Node*, engine::Node*> SliceObject(engine::Node* obj,
                                                      const std::shared_ptr<engine::Material>& crossSectionMaterial);
  // Convex mesh collider, frozen body and a cut building element, added to the level's list.
  void SetPartComponents(engine::Node* obj);
};

}  // namespace Tolvek
