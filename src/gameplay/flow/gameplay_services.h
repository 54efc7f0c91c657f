// Where the gameplay finds the application's shared objects: the configuration, the catalogue,
// the player data, the object templates (bomb, explosion, physics cube, tutorial), the level
// files and what the player has equipped. The application sets them at boot from its own
// accessors, before the main scene is built; tests set their own in-memory ones. Not owned.
// Main thread only.
//
//   GameplayServices::Set({&config, &assets, &datas, &templates, &levels, &equipment});
#pragma once

#include <optional>
#include <string>

namespace Tolvek {

struct GameConfig;
struct GameAssets;
class GameDatas;
class TemplateRegistry;
class LevelRegistry;

// The cosmetics a level's bonus characters wear: the catalogue's `contentToLoad` ids of the
// player's equipped skin, haircut and accessory ("" where nothing of that kind is equipped).
struct EquippedOutfit {
  std::string skin{};
  std::string haircut{};
  std::string accessory{};
  bool operator==(const EquippedOutfit&) const = default;

  // What the player data has equipped: the one reading of it, for the levels and the shop's preview.
  static EquippedOutfit Of(const GameDatas& datas);
};

// Asked each time a level is built, so a change of equipment shows on the next level.
class EquippedContent {
 public:
  virtual ~EquippedContent() = default;
  virtual EquippedOutfit Outfit() const = 0;
};

struct GameplayServices {
  GameConfig* config = nullptr;
  GameAssets* assets = nullptr;
  GameDatas* datas = nullptr;
  const TemplateRegistry* templates = nullptr;
  LevelRegistry* levels = nullptr;
  // Unconnected (tools, benches), the characters keep the looks their level gives them.
  const EquippedContent* equipment = nullptr;

  static void Set(const GameplayServices& services);
  static void Clear();
  static const GameplayServices& Get();

  // Each asserts that the app (or the test) connected it.
  static GameConfig& Config();
  static GameAssets& Assets();
  static GameDatas& Datas();
  static const TemplateRegistry& Templates();
  static LevelRegistry& Levels();
  // The player's outfit, or none when no equipment is connected.
  static std::optional<EquippedOutfit> Outfit();
};

}  // namespace Tolvek
