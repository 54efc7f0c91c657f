#include "app/purchase_wiring.h"

#include "app/application_manager.h"
#include "app/scene_managers/a_scene_manager.h"
#include "platform/log/log.h"
#include "services/purchasing/desktop_store_agent.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/screens/purchasing/purchase_screens.h"

#include <algorithm>

namespace Tolvek {

std::unique_ptr<PurchasingManagement::StoreAgent> CreateDesktopStore() {
  using namespace PurchasingManagement;
  auto catalogue = LoadStoreCatalogue(DefaultStoreCataloguePath());
  if (!catalogue) {
    engine::log::Error("{} (the game runs without a store)", catalogue.Error());
    return nullptr;
  }
  auto store = std::make_unique<DesktopStoreAgent>(std::move(catalogue).Value());
  store->SetConfirm([](const StoreProduct& product, const std::string& price, std::function<void(bool)> answer) {
    ASceneManager* manager = ApplicationManager::currentSceneManager();
    AUIManager* ui = manager ? manager->UI() : nullptr;
    auto* popup = ui ? ui->OpenPopup<StoreConfirmPopup>(0.0f) : nullptr;
    if (!popup) {
      // Nobody can say yes: nothing is bought without the player's word.
      engine::log::Warning("Desktop store: no screen to confirm the purchase of {}; cancelled", product.id);
      answer(false);
      return;
    }
    popup->Init(product.name, price, std::move(answer));
  });
  return store;
}

std::array<std::string, 3> PackProductIds() {
  std::array<std::string, 3> ids{};
  auto* store = dynamic_cast<PurchasingManagement::DesktopStoreAgent*>(PurchasingManagement::PurchasingManager::agent());
  if (!store || !ApplicationManager::isInitialized()) return ids;
  const auto& configured = ApplicationManager::config().iap.iapIdArray;
  size_t next = 0;
  for (const auto& product : store->catalogue().products) {
    if (next == ids.size()) break;
    if (std::find(configured.begin(), configured.end(), product.id) == configured.end()) ids[next++] = product.id;
  }
  return ids;
}

}  // namespace Tolvek
