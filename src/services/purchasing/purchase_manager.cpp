/*
 * Passes store calls to one registered agent and, a layer above, holds the game's two callbacks so
 * that the agent's answers return through static functions. A purchase runs from the game layer
 * through the facade to the agent, and its event comes back to OnPurchaseEvent. All state is
 * static, so an agent has to be set before Initialize, which otherwise reaches nothing; Reset
 * drops the callbacks but leaves the agent registered.
 */
#include "services/purchasing/purchase_manager.h"

#include "services/analytics/analytics_manager.h"

namespace PurchasingManagement {
namespace {
StoreAgent* g_agent = nullptr;
}

void PurchasingManager::SetAgent(StoreAgent* agent) { g_agent = agent; }
StoreAgent* PurchasingManager::agent() { return g_agent; }
bool PurchasingManager::havePurchasingAgent() { return g_agent != nullptr; }
bool PurchasingManager::isInitialized() { return g_agent && g_agent->isInitialized(); }

std::string PurchasingManager::getProductName(const std::string& productID) {
  // "none" marks a missing store; a product the agent does not sell gives an empty string instead.
  if (!g_agent) return "none";
  return g_agent->getProductName(productID);
}

std::string PurchasingManager::getProductPriceString(const std::string& productID) {
  if (!g_agent) return "none";
  return g_agent->getProductPriceString(productID);
}

double PurchasingManager::getProductPrice(const std::string& productID) {
  return g_agent ? g_agent->getProductPrice(productID) : 0.0;
}

bool PurchasingManager::isSubscriptionActive(const std::string& productID) {
  return g_agent && g_agent->isSubscriptionActive(productID);
}

void PurchasingManager::Initialize(OnInitializationDoneDelegate onInitDone, OnProductBoughtDelegate onProductBought) {
  if (g_agent) g_agent->Initialize(std::move(onInitDone), std::move(onProductBought));
}

void PurchasingManager::PurchaseProduct(const std::string& productID, OnPurchaseEventDelegate onPurchase) {
  if (g_agent) g_agent->PurchaseProduct(productID, std::move(onPurchase));
}

void PurchasingManager::RestorePurchases(std::function<void(bool)> onComplete) {
  if (g_agent) g_agent->RestorePurchases(std::move(onComplete));
}

}  // namespace PurchasingManagement

namespace Tolvek {

void PurchasingManager::Initialize(PurchasingManagement::OnInitializationDoneDelegate onInitDone,
                                   PurchasingManagement::OnProductBoughtDelegate onProductBought) {
  onProductBoughtCallback = std::move(onProductBought);
  // The agent holds only a forwarder without captures, so a later Initialize or Reset takes effect
  // at the next delivery.
  PurchasingManagement::PurchasingManager::Initialize(std::move(onInitDone),
                                                      [](const std::string& id) { OnProductBought(id); });
}

void PurchasingManager::PurchaseProduct(const std::string& productID,
                                        PurchasingManagement::OnPurchaseEventDelegate onPurchase) {
  // Stored before the request goes out, because an agent may answer from inside the call.
  onPurchaseCallBack = std::move(onPurchase);
  PurchasingManagement::PurchasingManager::PurchaseProduct(
      productID, [](const PurchasingManagement::PurchaseEvent& event) { OnPurchaseEvent(event); });
}

void PurchasingManager::OnProductBought(const std::string& productID) {
  if (onProductBoughtCallback) onProductBoughtCallback(productID);
}

void PurchasingManager::OnPurchaseEvent(const PurchasingManagement::PurchaseEvent& IAPEvent) {
  // One event per request: the callback is dropped before it runs (it may start another purchase).
  auto callback = std::move(onPurchaseCallBack);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  onPurchaseCallBack = nullptr;
  const bool bought = IAPEvent.type == PurchasingManagement::PurchaseEvent::Status::Success;
  // Sent before the callback, so that a purchase started by the callback is logged after this one.
  AnalyticsManager::SendEvent(kPurchaseEventName,
                              {{"product_id", IAPEvent.productId}, {"result", std::string(bought ? "success" : "fail")}},
                              true);
  if (callback) callback(IAPEvent);
}

void PurchasingManager::Reset() {
  onProductBoughtCallback = nullptr;
  onPurchaseCallBack = nullptr;
}

}  // namespace Tolvek
