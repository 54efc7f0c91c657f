#pragma once
// The looks a character can wear, as data: the skins' colours and patterns and the ids of every
// skin, haircut and accessory. Kept apart from the model's meshes so that the level reader can
// check a level's looks without building a character.

#include "platform/render/color.h"

#include <map>
#include <string>
#include <vector>

namespace Tolvek {

struct Skin {
  engine::Color shirt, pants, shoes, belt, detail;
  enum class Pattern { Belt, Overalls, Stripes, Plaid, Ninja, Astronaut } pattern = Pattern::Belt;
  float specular = 0.15f;
};

// Every skin by its id.
const std::map<std::string, Skin>& Skins();

// The ids the model draws, for checks and the shop.
const std::vector<std::string>& KnownSkins();
const std::vector<std::string>& KnownHaircuts();
const std::vector<std::string>& KnownAccessories();

}  // namespace Tolvek
