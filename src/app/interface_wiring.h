// Fills the seams through which the interface and the gameplay call the application: the
// interface services (configuration, catalogue, player data, wallet, ad gating, the current scene
// manager's ad door, the application's events, the save request) and the gameplay's hooks (screen
// fade, need-tutorial notice). Call once the application manager has booted, before the main
// scene's interface is built.
#pragma once

namespace Tolvek {

void ConnectInterface();

}  // namespace Tolvek
