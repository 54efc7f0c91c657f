/*
 * Passes the outfit question straight to EquippedOutfit::Of, caching nothing here.
 */
#include "app/player_equipment.h"

namespace Tolvek {

EquippedOutfit PlayerEquipment::Outfit() const { return EquippedOutfit::Of(m_datas); }

}  // namespace Tolvek
