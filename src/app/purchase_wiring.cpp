#include "app/purchase_wiring.h"

#include "app/application_manager.h"
#include "app/scene_managers/a_scene_manager.h"
#include "platform/log/log.h"
#include "services/purchasing/desktop_store_agent.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/screens/purchasing/purchase_screens.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Tolvek {

namespace {

// The player's answer to the store's question, given once; dropped unanswered (the interface went
// away first), it is a no: nothing is bought without the player's word.
class StoreAnswer {
 public:
  explicit StoreAnswer(std::function<void(bool)> answer) : m_answer(std::move(answer)) {}
  ~StoreAnswer() { Give(false); }
  StoreAnswer(const StoreAnswer&) = delete;
  StoreAnswer& operator=(const StoreAnswer&) = delete;
  void Give(bool confirmed) {
    if (auto answer = std::exchange(m_answer, nullptr)) answer(confirmed);
  }

 private:
  std::function<void(bool)> m_answer;
};

// Opens once no popup is up (WhenNoPopup); the answer given in the popup brings back the offer the
// purchase was made from, showing what was bought. Unopened, the answer is dropped: a no.
void Ask(AUIManager& ui, const std::string& product, const std::string& price, std::shared_ptr<StoreAnswer> answer,
         engine::Ref<AUIPopup> offer) {
  engine::Ref<AUIManager> manager(&ui);
  WhenNoPopup(ui, [manager, product, price, answer, offer] {
    auto* popup = manager ? manager->OpenPopup<StoreConfirmPopup>(0.0f) : nullptr;
    if (!popup) return;
    popup->Init(product, price, [answer, manager, offer](bool confirmed) {
      answer->Give(confirmed);
      if (!manager || !offer) return;
      WhenNoPopup(*manager, [manager, offer] {
        if (manager && offer) manager->OpenPopup(offer.get(), 0.0f);
      });
    });
  });
}

}  // namespace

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
    if (!ui) {
      // Nobody can say yes: nothing is bought without the player's word.
      engine::log::Warning("Desktop store: no screen to confirm the purchase of {}; cancelled", product.id);
      answer(false);
      return;
    }
    // The store's question goes over everything: an offer popup it was asked from steps aside
    // for it and comes back after the answer.
    engine::Ref<AUIPopup> offer(ui->activePopup());
    if (offer) offer->Close(0.0f, false);
    Ask(*ui, product.name, price, std::make_shared<StoreAnswer>(std::move(answer)), offer);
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
