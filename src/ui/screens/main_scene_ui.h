// Builds the main scene's interface in code: the canvas (fitted to any window), the UI manager,
// the main menu, the game HUD and the shop, the leave-game question, the lose popup, the processing popup and the
// frames-per-second text, in the game's look. Screens are built inactive, as the UI manager
// expects, and registered with it; the menu is the manager's first panel.
//
//   MainSceneUI ui = BuildMainSceneUI(scene, {.menuView = menuCamera, .quit = [] { ... }});
//   sceneManager->SetUIManager(ui.manager);
#pragma once

#include <array>
#include <functional>
#include <string>

namespace engine {
class Node;
class Scene;
class VirtualCamera;
}  // namespace engine

namespace Tolvek {

class GamePanel;
class IAPPanel;
class IAPPopup;
class RestorePurchasePopup;
class StoreConfirmPopup;
class LeaveGamePopup;
class LosePopup;
class MainPanel;
class MainSceneUIManager;
class ShopPanel;
class SlideArea;
class WinPanel;

struct MainSceneUIOptions {
  engine::VirtualCamera* menuView = nullptr;  // the menu's camera view (priority 100 while shown)
  SlideArea* slideArea = nullptr;             // the level's touch area (HUD idle hint)
  std::function<void()> quit;                 // what accepting the leave-game question does
  std::function<void(bool shown)> setBannerShown;  // the ad banner around the purchase panel
  std::array<std::string, 3> packProductIds{};      // the pack page's two items and the whole pack
};

struct MainSceneUI {
  engine::Node* root = nullptr;
  MainSceneUIManager* manager = nullptr;
  MainPanel* menu = nullptr;
  GamePanel* hud = nullptr;
  ShopPanel* shop = nullptr;
  LeaveGamePopup* leaveGame = nullptr;
  LosePopup* lose = nullptr;
  IAPPanel* iapPanel = nullptr;
  IAPPopup* iapPopup = nullptr;
  StoreConfirmPopup* storeConfirm = nullptr;
  RestorePurchasePopup* restorePurchase = nullptr;
  WinPanel* win = nullptr;
};

MainSceneUI BuildMainSceneUI(engine::Scene& scene, const MainSceneUIOptions& options = {});

}  // namespace Tolvek
