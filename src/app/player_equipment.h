// What the player has equipped, told to the gameplay: the equipped skin, haircut and accessory
// of the player data, by the catalogue's `contentToLoad` ids, read afresh at every ask (so the
// shop's last equip shows on the next level built). Holds a reference: the player data must
// outlive it.
//
//   PlayerEquipment equipment(ApplicationManager::datas());
//   GameplayServices::Set({..., &equipment});
#pragma once

#include "gameplay/flow/gameplay_services.h"

namespace Tolvek {

class GameDatas;

class PlayerEquipment final : public EquippedContent {
 public:
  explicit PlayerEquipment(const GameDatas& datas) : m_datas(datas) {}
  EquippedOutfit Outfit() const override;

 private:
  const GameDatas& m_datas;
};

}  // namespace Tolvek
