// Builds the lose popup in code, in the game's look: a dim backdrop, the title banner with the
// level number, a card saying why the level was lost (the building still above the goal line),
// and the button row: one slot for the second chance (retry, revive or skip, each by video, free
// or for subscribers, or the next button of the no-ads layout) and the no-thanks button under it.
// The popup's node is inactive, as the UI manager wants its popups.
//
//   LosePopup* lose = CreateLosePopup(*popupsNode);
//   manager->AddPopup(lose);
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace Tolvek {

class LosePopup;

LosePopup* CreateLosePopup(engine::Node& popups, const std::string& name = "LosePopup");

}  // namespace Tolvek
