// Builds the settings screens and the small popups of the main scene in code, in the game's look.
#pragma once

#include "platform/scene/node.h"

#include <glm/glm.hpp>

#include <string>

namespace Tolvek {

class SettingsPanel;
class SettingsUI;
class VibrateButton;
class ItemUnlockPopup;
class NoAdsPurchasedPopup;
class RatingPopup;

struct SettingsLinks {
  std::string privacy = "https://tumbledown.example.com/privacy";
  std::string termsOfService = "https://tumbledown.example.com/terms";
};

SettingsPanel* CreateSettingsPanel(engine::Node& panels, const SettingsLinks& links = {});
// The gear and its column, at `anchor` of `parent` (the column unfolds downwards).
SettingsUI* CreateSettingsUI(engine::Node& parent, glm::vec2 anchor, glm::vec2 position);
VibrateButton* CreateVibrateButton(engine::Node& parent, glm::vec2 anchor, glm::vec2 position);

ItemUnlockPopup* CreateItemUnlockPopup(engine::Node& popups);
NoAdsPurchasedPopup* CreateNoAdsPurchasedPopup(engine::Node& popups);
RatingPopup* CreateRatingPopup(engine::Node& popups);

}  // namespace Tolvek
