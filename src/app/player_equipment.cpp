#include "app/player_equipment.h"

#include "config/game_assets.h"
#include "data/game_datas.h"

namespace Tolvek {

EquippedOutfit PlayerEquipment::Outfit() const {
  EquippedOutfit outfit;
  for (const UnlockableContentInfo& info : m_assets.unlockableContentInfoArray) {
    const UnlockableContentRef item = m_datas.GetCurrentUnlockableContent(info.unlockableContentType);
    if (!item) continue;
    switch (info.unlockableContentType) {
      case UnlockableContentType::CHARACTER_SKIN: outfit.skin = item->contentToLoad; break;
      case UnlockableContentType::HAIRCUT: outfit.haircut = item->contentToLoad; break;
      case UnlockableContentType::ACCESSORIES: outfit.accessory = item->contentToLoad; break;
    }
  }
  return outfit;
}

}  // namespace Tolvek
