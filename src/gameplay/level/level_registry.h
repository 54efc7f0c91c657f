// The level files of the game and the node templates built from them. The game manager asks it
// for "the level of this name" and gets a live copy in the scene; each file is read and built
// once, then kept (the templates live in a scene of their own that is never loaded, so their
// hooks never run). Descriptions can also be added from memory (tests, tools).
#pragma once

#include "gameplay/level/level_description.h"
#include "platform/device/result.h"
#include "platform/scene/scene.h"

#include <filesystem>
#include <map>
#include <string>

namespace Tolvek {

struct GameAssets;
class Level;
class TemplateRegistry;

class LevelRegistry {
 public:
  // Level files are `<levelsFolder>/<name>.json`. The catalogue and templates are those of
  // GameplayServices unless given here.
  explicit LevelRegistry(std::filesystem::path levelsFolder = std::filesystem::path(TD_CONTENT_DIR) / "levels",
                         const GameAssets* assets = nullptr, const TemplateRegistry* templates = nullptr);
  LevelRegistry(const LevelRegistry&) = delete;
  LevelRegistry& operator=(const LevelRegistry&) = delete;

  const std::filesystem::path& levelsFolder() const { return m_folder; }

  // Registers a description under its name, replacing a file or an earlier one of that name.
  void Add(LevelDescription description);
  // The description of `name` (read from its file the first time).
  engine::Result<const LevelDescription*> Description(const std::string& name);
  // The template of `name` (built the first time).
  engine::Result<const engine::Node*> Template(const std::string& name);
  // A live copy of the level in `scene` (under `parent` when given), with its Level component.
  engine::Result<Level*> Instantiate(const std::string& name, engine::Scene& scene, engine::Node* parent = nullptr);
  // Forgets every description and template.
  void Clear();

 private:
  struct Entry {
    LevelDescription description;
    engine::Node* templateRoot = nullptr;
  };
  std::filesystem::path m_folder;
  const GameAssets* m_assets;
  const TemplateRegistry* m_templates;
  engine::Scene m_shelf{"LevelTemplates"};
  std::map<std::string, Entry> m_entries;
};

}  // namespace Tolvek
