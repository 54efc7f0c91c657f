// Builders of the framework's stock pieces for scenes made in code: the processing popup (a dim
// full-screen cover that swallows taps, a spinning indicator and its message) and the
// full-screen click blocker of a panel or popup. Both are created inactive.
#pragma once

#include "ui/framework/info_popups.h"

#include <string>

namespace Tolvek {

ProcessingPopup* CreateProcessingPopup(engine::Node& canvasRoot, const std::string& name = "ProcessingPopup");
// A transparent full-screen tap target, drawn last among the screen's children.
engine::Node* CreateClickBlocker(engine::Node& screen, const std::string& name = "BlockClick");

}  // namespace Tolvek
