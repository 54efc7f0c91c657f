// Where the gameplay finds the application's shared objects: the configuration, the catalogue,
// the player data, the object templates (bomb, explosion, physics cube, tutorial) and the level
// files. The application sets them at boot from its own accessors, before the main scene is
// built; tests set their own in-memory ones. Not owned. Main thread only.
//
//   GameplayServices::Set({&config, &assets, &datas, &templates, &levels});
#pragma once

namespace Tolvek {

struct GameConfig;
struct GameAssets;
class GameDatas;
class TemplateRegistry;
class LevelRegistry;

struct GameplayServices {
  GameConfig* config = nullptr;
  GameAssets* assets = nullptr;
  GameDatas* datas = nullptr;
  const TemplateRegistry* templates = nullptr;
  LevelRegistry* levels = nullptr;

  static void Set(const GameplayServices& services);
  static void Clear();
  static const GameplayServices& Get();

  // Each asserts that the app (or the test) connected it.
  static GameConfig& Config();
  static GameAssets& Assets();
  static GameDatas& Datas();
  static const TemplateRegistry& Templates();
  static LevelRegistry& Levels();
};

}  // namespace Tolvek
