/*
 * Stores one process-wide set of pointers to the application's objects and hands them out as
 * references. Set must come before the accessors that assert; Outfit alone accepts a missing
 * connection.
 */
#include "gameplay/flow/gameplay_services.h"

#include "data/game_datas.h"

#include <cassert>

namespace Tolvek {

namespace {
GameplayServices& Current() {
  static GameplayServices services;
  return services;
}
}  // namespace

EquippedOutfit EquippedOutfit::Of(const GameDatas& datas) {
  const auto id = [&datas](UnlockableContentType type) {
    const UnlockableContentRef item = datas.GetCurrentUnlockableContent(type);
    // With nothing equipped in this slot the id is an empty string, so the outfit always has three
    // fields.
    return item ? item->contentToLoad : std::string{};
  };
  return {id(UnlockableContentType::CHARACTER_SKIN), id(UnlockableContentType::HAIRCUT),
          id(UnlockableContentType::ACCESSORIES)};
}

// Replaces the whole set: a pointer left null in `services` disconnects what was there before.
// Only the pointers are copied, so the objects must outlive their use here.
void GameplayServices::Set(const GameplayServices& services) { Current() = services; }
void GameplayServices::Clear() { Current() = GameplayServices{}; }
const GameplayServices& GameplayServices::Get() { return Current(); }

GameConfig& GameplayServices::Config() {
  assert(Current().config && "GameplayServices::Set was not called with a configuration before the gameplay ran");
  return *Current().config;
}
GameAssets& GameplayServices::Assets() {
  assert(Current().assets && "GameplayServices::Set was not called with a catalogue before the gameplay ran");
  return *Current().assets;
}
GameDatas& GameplayServices::Datas() {
  assert(Current().datas && "GameplayServices::Set was not called with the player data before the gameplay ran");
  return *Current().datas;
}
const TemplateRegistry& GameplayServices::Templates() {
  assert(Current().templates && "GameplayServices::Set was not called with the template registry");
  return *Current().templates;
}
LevelRegistry& GameplayServices::Levels() {
  assert(Current().levels && "GameplayServices::Set was not called with the level registry");
  return *Current().levels;
}

std::optional<EquippedOutfit> GameplayServices::Outfit() {
  // No value means that no equipment source is connected, which differs from an outfit of empty
  // ids, where the source is connected but the player wears nothing.
  if (!Current().equipment) return std::nullopt;
  return Current().equipment->Outfit();
}

}  // namespace Tolvek
