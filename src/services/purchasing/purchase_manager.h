// The store facade: the only code that talks to a store. A store agent (the platform store, or the
// desktop store of desktop_store_agent.h) does the work; without one every operation answers as a
// game without a store would ("none", 0, false, nothing happens).
//
// With an agent: initialisation reports once through `onInitDone`; every completed purchase,
// restored ones included, reaches `onProductBought` (that is where the game records it); each
// purchase request gets one `PurchaseEvent`; a restore reports through its own callback.
// Main thread only; agents deliver their callbacks on the main thread.
#pragma once

#include <functional>
#include <string>

namespace PurchasingManagement {

struct PurchaseEvent {
  enum class Status { Success = 0, Fail = 1 };
  Status type = Status::Fail;
  std::string productId;
};

using OnInitializationDoneDelegate = std::function<void(bool isInitialized)>;
using OnProductBoughtDelegate = std::function<void(const std::string& productId)>;
using OnPurchaseEventDelegate = std::function<void(const PurchaseEvent& IAPEvent)>;

// What a store must do for the facade.
class StoreAgent {
 public:
  virtual ~StoreAgent() = default;
  virtual void Initialize(OnInitializationDoneDelegate onInitDone, OnProductBoughtDelegate onProductBought) = 0;
  virtual bool isInitialized() const = 0;
  // Empty / 0 for a product the store does not sell.
  virtual std::string getProductName(const std::string& productID) const = 0;
  virtual std::string getProductPriceString(const std::string& productID) const = 0;
  virtual double getProductPrice(const std::string& productID) const = 0;
  virtual bool isSubscriptionActive(const std::string& productID) const = 0;
  virtual void PurchaseProduct(const std::string& productID, OnPurchaseEventDelegate onPurchase) = 0;
  virtual void RestorePurchases(std::function<void(bool restored)> onComplete) = 0;
};

class PurchasingManager {
 public:
  // Not owned; nullptr removes the agent.
  static void SetAgent(StoreAgent* agent);
  static StoreAgent* agent();

  static bool havePurchasingAgent();
  static bool isInitialized();
  static std::string getProductName(const std::string& productID);
  static std::string getProductPriceString(const std::string& productID);
  static double getProductPrice(const std::string& productID);
  static bool isSubscriptionActive(const std::string& productID);
  static void Initialize(OnInitializationDoneDelegate onInitDone, OnProductBoughtDelegate onProductBought);
  static void PurchaseProduct(const std::string& productID, OnPurchaseEventDelegate onPurchase);
  static void RestorePurchases(std::function<void(bool restored)> onComplete);
};

}  // namespace PurchasingManagement

namespace Tolvek {

// The game's side of the store: keeps the game's callbacks and forwards to the facade.
class PurchasingManager {
 public:
  static inline PurchasingManagement::OnProductBoughtDelegate onProductBoughtCallback;
  static inline PurchasingManagement::OnPurchaseEventDelegate onPurchaseCallBack;

  static void Initialize(PurchasingManagement::OnInitializationDoneDelegate onInitDone,
                         PurchasingManagement::OnProductBoughtDelegate onProductBought);
  // Replaces any earlier pending purchase callback.
  static void PurchaseProduct(const std::string& productID, PurchasingManagement::OnPurchaseEventDelegate onPurchase);
  static void OnProductBought(const std::string& productID);
  static void OnPurchaseEvent(const PurchasingManagement::PurchaseEvent& IAPEvent);

  static bool havePurchasingAgent() { return PurchasingManagement::PurchasingManager::havePurchasingAgent(); }
  static bool isInitialized() { return PurchasingManagement::PurchasingManager::isInitialized(); }
  static std::string getProductName(const std::string& id) { return PurchasingManagement::PurchasingManager::getProductName(id); }
  static std::string getProductPriceString(const std::string& id) {
    return PurchasingManagement::PurchasingManager::getProductPriceString(id);
  }
  static double getProductPrice(const std::string& id) { return PurchasingManagement::PurchasingManager::getProductPrice(id); }
  static bool isSubscriptionActive(const std::string& id) {
    return PurchasingManagement::PurchasingManager::isSubscriptionActive(id);
  }
  static void RestorePurchases(std::function<void(bool)> onComplete) {
    PurchasingManagement::PurchasingManager::RestorePurchases(std::move(onComplete));
  }
  // Forgets the callbacks (tests, the end of a run).
  static void Reset();
};

}  // namespace Tolvek
