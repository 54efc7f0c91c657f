// The desktop's store: the products of the local list, the purchase confirmed by the player in
// the interface's popup. A product list that cannot be read leaves the game without a store (the
// error says why); the boot then goes on without purchases.
#pragma once

#include "services/purchasing/purchase_manager.h"

#include <array>
#include <memory>
#include <string>

namespace Tolvek {

std::unique_ptr<PurchasingManagement::StoreAgent> CreateDesktopStore();
// The pack page's products: the first three the store sells beyond the configured purchase types
// (two single items, then the whole pack); empty where the list has fewer.
std::array<std::string, 3> PackProductIds();

}  // namespace Tolvek
