// Builders of the purchase screens in the game's look, inactive and ready to register with the
// UI manager (main_scene_ui.cpp does it).
#pragma once

#include <array>
#include <string>

namespace engine {
class Node;
}

namespace Tolvek {

class IAPPanel;
class IAPPopup;
class PushButton;
class RestorePurchasePopup;
class StoreConfirmPopup;

StoreConfirmPopup* BuildStoreConfirmPopup(engine::Node& popups);
// The panel with one tab and page per purchase type (today: no ads).
IAPPanel* BuildIAPPanel(engine::Node& panels);
// The offer popup with the pack page: two single items and the whole pack (`packIds`: item 1,
// item 2, whole pack).
IAPPopup* BuildIAPPopup(engine::Node& popups, const std::array<std::string, 3>& packIds);
RestorePurchasePopup* BuildRestorePurchasePopup(engine::Node& popups);
// Makes `button` the no-ads buy button (shown with its price until bought).
void MakeNoAdsBuyButton(PushButton& button);

}  // namespace Tolvek
