// Builds the win panel in code, in the game's look, for the 1080x1920 reference canvas: a dim
// backdrop, the title banner with the level number, the main column (a plate with the reward
// counter over slowly turning gold rays, and under it "ItemUnlockGauge": the unlock gauge toward
// the next item of the win panel's list, with the item's icon, name and fill),
// and the button row at the bottom (the multiplier gauge over the collect buttons, the no-thanks
// button under them). The panel's node is inactive, as the UI manager wants its panels.
//
//   WinPanel* win = CreateWinPanel(*panelsNode);
//   win->m_currencyBar = bar;
//   manager->AddPanel(win);
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace Tolvek {

class WinPanel;

WinPanel* CreateWinPanel(engine::Node& panels, const std::string& name = "WinPanel");

}  // namespace Tolvek
