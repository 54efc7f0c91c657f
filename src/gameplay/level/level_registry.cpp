#include "gameplay/level/level_registry.h"

#include "config/game_assets.h"
#include "config/template_registry.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_builder.h"
#include "gameplay/level/level_file.h"
#include "platform/render/font_atlas.h"
#include "platform/render/text_label.h"

namespace Tolvek {

namespace {

// In-world labels make their glyphs the first time they are drawn, a millisecond or more each:
// made here, while the level is built under the cover, they cost nothing in play. The labels'
// texts and every character a height label can come to show.
void PrepareLabelGlyphs(const engine::Node& root) {
  const engine::FontAtlas* atlas = engine::FontAtlas::Default();
  if (!atlas) return;
  std::string characters = "-0123456789m";
  root.VisitSubtree([&characters](const engine::Node& node) {
    for (const auto* label : node.GetComponents<engine::TextLabel>()) characters += label->text;
    return true;
  });
  atlas->MeasureWidth(characters);
}

}  // namespace

LevelRegistry::LevelRegistry(std::filesystem::path levelsFolder, const GameAssets* assets,
                             const TemplateRegistry* templates)
    : m_folder(std::move(levelsFolder)), m_assets(assets), m_templates(templates) {}

void LevelRegistry::Add(LevelDescription description) {
  auto it = m_entries.find(description.name);
  if (it != m_entries.end() && it->second.templateRoot) it->second.templateRoot->SetName("(replaced)");
  std::string name = description.name;
  m_entries[name] = Entry{std::move(description), nullptr};
}

engine::Result<const LevelDescription*> LevelRegistry::Description(const std::string& name) {
  auto it = m_entries.find(name);
  if (it == m_entries.end()) {
    auto loaded = LoadLevelFile(m_folder / (name + ".json"));
    if (!loaded) return engine::Result<const LevelDescription*>::Failure(loaded.Error());
    LevelDescription description = std::move(loaded).Value();
    description.name = name;
    it = m_entries.emplace(name, Entry{std::move(description), nullptr}).first;
  }
  return engine::Result<const LevelDescription*>::Success(&it->second.description);
}

engine::Result<const engine::Node*> LevelRegistry::Template(const std::string& name) {
  auto description = Description(name);
  if (!description) return engine::Result<const engine::Node*>::Failure(description.Error());
  Entry& entry = m_entries.at(name);
  if (!entry.templateRoot) {
    const GameAssets& assets = m_assets ? *m_assets : static_cast<const GameAssets&>(GameplayServices::Assets());
    const TemplateRegistry& templates = m_templates ? *m_templates : GameplayServices::Templates();
    entry.templateRoot = BuildLevelTemplate(entry.description, m_shelf, assets, templates);
    PrepareLabelGlyphs(*entry.templateRoot);
  }
  return engine::Result<const engine::Node*>::Success(entry.templateRoot);
}

engine::Result<Level*> LevelRegistry::Instantiate(const std::string& name, engine::Scene& scene, engine::Node* parent) {
  auto source = Template(name);
  if (!source) return engine::Result<Level*>::Failure(source.Error());
  engine::Node* copy = scene.Instantiate(*source.Value(), parent);
  Level* level = copy->GetComponent<Level>();
  return engine::Result<Level*>::Success(level);
}

void LevelRegistry::Clear() {
  m_entries.clear();
  // The shelf keeps the old template nodes until the registry goes; they are never used again.
}

}  // namespace Tolvek
