/*
 * Holds the wardrobe as plain data: a table of skins, each with its colours, pattern and shine,
 * and the lists of ids a look may name. The skin list is derived from the table, so the two cannot
 * drift apart, while the haircut and accessory lists are written by hand and have to match the
 * branches in the character model. Everything is built on first use and handed out by const
 * reference, so callers may keep those references.
 */
#include "gameplay/characters/character_looks.h"

namespace Tolvek {

// Keep "Skin_Classic" in the table: the model falls back on it for an unknown id through at(),
// which throws when the key is missing.
const std::map<std::string, Skin>& Skins() {
  using P = Skin::Pattern;
  using engine::ColorFromHex;
  // Each entry lists shirt, pants, shoes, belt and detail, then the pattern, then an optional
  // shine. An entry that stops at the pattern keeps the struct's 0.15, while "Skin_Knight" ends
  // with 0.85.
  static const std::map<std::string, Skin> skins = {
      {"Skin_Classic", {ColorFromHex(0x3B82C4), ColorFromHex(0x2E3A59), ColorFromHex(0x5A3B22), ColorFromHex(0x2A2A2A), ColorFromHex(0xD9D9D9), P::Belt}},
      {"Skin_Overalls", {ColorFromHex(0xE9E4D6), ColorFromHex(0x3D6FA8), ColorFromHex(0x3A2A1E), ColorFromHex(0x3D6FA8), ColorFromHex(0xE0B33A), P::Overalls}},
      {"Skin_Firefighter", {ColorFromHex(0xC9302C), ColorFromHex(0xB02A27), ColorFromHex(0x1E1E1E), ColorFromHex(0x1E1E1E), ColorFromHex(0xF2D43B), P::Stripes}},
      {"Skin_Ninja", {ColorFromHex(0x24252C), ColorFromHex(0x24252C), ColorFromHex(0x17171B), ColorFromHex(0xB8262A), ColorFromHex(0x24252C), P::Ninja}},
      {"Skin_Astronaut", {ColorFromHex(0xF1F1EC), ColorFromHex(0xE6E6E0), ColorFromHex(0x8C8F96), ColorFromHex(0xE8772E), ColorFromHex(0x9AA3AF), P::Astronaut}},
      {"Skin_Lumberjack", {ColorFromHex(0xB5372C), ColorFromHex(0x3E5C86), ColorFromHex(0x8A5A2B), ColorFromHex(0x4A3220), ColorFromHex(0x2A1A1A), P::Plaid}},
      {"Skin_GoldenWorker", {ColorFromHex(0xE5B53A), ColorFromHex(0xD19E2A), ColorFromHex(0x8B6512), ColorFromHex(0x8B6512), ColorFromHex(0xFFF1B8), P::Belt, 0.8f}},
      // The shop's further outfits: the same patterns in their own colours.
      {"Skin_Painter", {ColorFromHex(0x7FB2E5), ColorFromHex(0xF2F0EA), ColorFromHex(0x6B4A32), ColorFromHex(0xF2F0EA), ColorFromHex(0xE85D9A), P::Overalls}},
      {"Skin_Chef", {ColorFromHex(0xFBFBF8), ColorFromHex(0x2B2B2B), ColorFromHex(0x1E1E1E), ColorFromHex(0xFBFBF8), ColorFromHex(0xD9382F), P::Stripes}},
      {"Skin_Mechanic", {ColorFromHex(0x56707E), ColorFromHex(0x3F515C), ColorFromHex(0x2A2A2A), ColorFromHex(0x3F515C), ColorFromHex(0xF29A1E), P::Overalls}},
      {"Skin_Surfer", {ColorFromHex(0x2BC4D8), ColorFromHex(0xF6D23A), ColorFromHex(0xE9B98F), ColorFromHex(0xF6D23A), ColorFromHex(0xFF7043), P::Belt}},
      {"Skin_Doctor", {ColorFromHex(0x7FCBC2), ColorFromHex(0x7FCBC2), ColorFromHex(0xF2F2F2), ColorFromHex(0x5FB3A9), ColorFromHex(0xFFFFFF), P::Belt}},
      {"Skin_Farmer", {ColorFromHex(0x7CB342), ColorFromHex(0x2F5E9E), ColorFromHex(0x5A3B22), ColorFromHex(0x2F5E9E), ColorFromHex(0xE0B33A), P::Overalls}},
      {"Skin_Sailor", {ColorFromHex(0xF0F4FA), ColorFromHex(0x1F2F6B), ColorFromHex(0x1E1E1E), ColorFromHex(0x1F2F6B), ColorFromHex(0x1F2F6B), P::Stripes}},
      {"Skin_Referee", {ColorFromHex(0x262626), ColorFromHex(0x262626), ColorFromHex(0x1A1A1A), ColorFromHex(0xF5F5F5), ColorFromHex(0xF5F5F5), P::Plaid}},
      {"Skin_Diver", {ColorFromHex(0x1C1C22), ColorFromHex(0x1C1C22), ColorFromHex(0xF2D43B), ColorFromHex(0xF2D43B), ColorFromHex(0xF2D43B), P::Astronaut}},
      {"Skin_Pilot", {ColorFromHex(0x6D4C35), ColorFromHex(0xB9A37E), ColorFromHex(0x3A2A1E), ColorFromHex(0x3A2A1E), ColorFromHex(0xE8C35A), P::Belt}},
      {"Skin_Knight", {ColorFromHex(0xA9B4BE), ColorFromHex(0x8C98A4), ColorFromHex(0x6A7580), ColorFromHex(0xB8262A), ColorFromHex(0xB8262A), P::Stripes, 0.85f}},
      {"Skin_Robot", {ColorFromHex(0xB7C3CC), ColorFromHex(0x5F6E79), ColorFromHex(0x3C464E), ColorFromHex(0x2ED3E6), ColorFromHex(0x2ED3E6), P::Astronaut, 0.7f}},
      {"Skin_Diamond", {ColorFromHex(0x8FE3EE), ColorFromHex(0x5CCFDD), ColorFromHex(0x3FA9B8), ColorFromHex(0xE8FBFF), ColorFromHex(0xFFFFFF), P::Stripes, 0.95f}},
  };
  return skins;
}

const std::vector<std::string>& KnownSkins() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    // Walking a std::map gives the ids in alphabetical order, not in the order written above:
    // "Skin_Astronaut" comes first and "Skin_Surfer" last.
    for (const auto& [id, skin] : Skins()) out.push_back(id);
    return out;
  }();
  return ids;
}
// An id added here also needs a branch in BuildHair or BuildShopHair. Without one it is drawn as
// the plain cap and nothing is logged, which is how "Hair_ShortCrop" gets its shape.
const std::vector<std::string>& KnownHaircuts() {
  static const std::vector<std::string> ids = {"Hair_ShortCrop", "Hair_Afro",     "Hair_Mohawk",   "Hair_Spiky",    "Hair_TopKnot",
                                               "Hair_Braids",    "Hair_Bob",      "Hair_Buzz",     "Hair_Curly",    "Hair_Ponytail",
                                               "Hair_Bun",       "Hair_Quiff",    "Hair_Bowl",     "Hair_LongWavy", "Hair_Mullet",
                                               "Hair_Pigtails",  "Hair_Rainbow",  "Hair_Flame",    "Hair_Neon",     "Hair_GoldenCurl"};
  return ids;
}
// An id added here also needs a branch in BuildAccessory or BuildShopAccessory. Without one the
// character goes bare-headed and a warning is logged. The empty id, meaning no accessory, is valid
// in a look but is not listed.
const std::vector<std::string>& KnownAccessories() {
  static const std::vector<std::string> ids = {
      "Acc_HardHat",    "Acc_Goggles",  "Acc_Sunglasses",   "Acc_Headphones", "Acc_PartyCrown", "Acc_GoldenHelmet", "Acc_Cap",
      "Acc_Beanie",     "Acc_CowboyHat", "Acc_Bandana",     "Acc_TopHat",     "Acc_Headband",   "Acc_RoundGlasses", "Acc_Moustache",
      "Acc_Earmuffs",   "Acc_VikingHelmet", "Acc_Halo",     "Acc_Tiara",      "Acc_WizardHat",  "Acc_Crown"};
  return ids;
}

}  // namespace Tolvek
