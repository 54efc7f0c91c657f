// Builds the shop in code, in the game's look: the panel under `panels` (inactive, as the UI
// manager wants its screens) and its 3-D preview stage as a scene root of `scene`, on the
// preview layer only the shop's camera draws.
//
//   ShopPanel* shop = CreateShopPanel(scene, *panels);
//   manager->AddPanel(shop);
#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace Tolvek {

class ShopPanel;

// The scene layer of the preview stage.
inline constexpr int kShopPreviewLayer = 12;

ShopPanel* CreateShopPanel(engine::Scene& scene, engine::Node& panels);

}  // namespace Tolvek
