// The object templates the gameplay instantiates by catalogue name: the bomb, the loose physics
// cube, the bomb's explosion effect and the (behaviour-less) tutorial object; and the bomb
// preview the player controller shows while aiming. The application registers them once at
// boot, under the names the catalogue gives:
//
//   RegisterGameplayTemplates(templateRegistry, assets);
#pragma once

#include "platform/scene/node.h"

#include <memory>

namespace Tolvek {

struct GameAssets;
class TemplateRegistry;

// Half the thickness of the slab a bomb cuts out (its two cutting planes sit this far above and
// below its centre, along the element's up axis).
constexpr float kBombSlabHalfThickness = 0.3f;

void RegisterGameplayTemplates(TemplateRegistry& registry, const GameAssets& assets);

std::unique_ptr<engine::Node> MakeBombTemplate();
std::unique_ptr<engine::Node> MakePhysicsCubeTemplate();
std::unique_ptr<engine::Node> MakeBombExplosionTemplate();
// A ghost bomb without a Bomb component or collider (it must not count as a placed bomb).
std::unique_ptr<engine::Node> MakeBombPreview();

}  // namespace Tolvek
