// Turns a LevelDescription into a level node tree (a template to instantiate into the main scene).
//
// Tree of a built level "<name>" (Level component on the root):
//   Building/<piece id>   MeshRenderer, BoxCollider or convex MeshCollider, frozen Rigidbody,
//                         BuildingElement (layer GameplayLayers::kLevelElement)
//   CubeContainer_...     PhysicsCubeGenerator and its loose cubes
//   Rods/<rod id>         CylinderLink between two anchors (anchors under pieces or under Rods)
//   Ground                PlaneGenerator mesh and a static box collider under it (kGround)
//   BombManager           BombManager
//   HeightChecker         HeightChecker; CurrentHeightPlan and VictoryHeightPlan markers
//   Cameras/<phase>       VirtualCamera views at priority 0 (StartCamera, InGameCamera, ...)
//   Hints/<hint id>       inactive hint markers (tutoObjToDisable); TutorialHint (tutoSpriteGO)
//
// The tree is built inside `shelf` (a scene that is never loaded, so no hook runs) because the
// cube walls adopt catalogue templates under their generator.
#pragma once

#include "gameplay/level/level_description.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace Tolvek {

struct GameAssets;
class TemplateRegistry;

engine::Node* BuildLevelTemplate(const LevelDescription& description, engine::Scene& shelf, const GameAssets& assets,
                                 const TemplateRegistry& templates);

}  // namespace Tolvek
