// Scene layers of the gameplay objects, and the aiming mask: building elements and placed bombs
// are aimed at; the ground and the loose cubes are not.
#pragma once

#include "platform/physics/layer_mask.h"

namespace Tolvek::GameplayLayers {

constexpr int kLevelElement = 8;
constexpr int kBomb = 9;
constexpr int kGround = 10;
constexpr int kPhysicsCube = 11;
constexpr int kCharacter = 12;  // bonus characters and their ragdolls

constexpr engine::LayerMask kAimMask = engine::LayerBit(kLevelElement) | engine::LayerBit(kBomb);

}  // namespace Tolvek::GameplayLayers
