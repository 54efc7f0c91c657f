// What the player has equipped, told to the gameplay: the equipped skin, haircut and accessory
// of the player data, by the catalogue's `contentToLoad` ids, read afresh at every ask (so the
// shop's last equip shows on the next level built). Holds references: the player data and the
// catalogue must outlive it.
//
//   PlayerEquipment equipment(ApplicationManager::datas(), ApplicationManager::assets());
//   GameplayServices::Set({..., &equipment});
#pragma once

#include "gameplay/flow/gameplay_services.h"

namespace Tolvek {

struct GameAssets;
class GameDatas;

class PlayerEquipment final : public EquippedContent {
 public:
  PlayerEquipment(const GameDatas& datas, const GameAssets& assets) : m_datas(datas), m_assets(assets) {}
  EquippedOutfit Outfit() const override;

 private:
  const GameDatas& m_datas;
  const GameAssets& m_assets;
};

}  // namespace Tolvek
