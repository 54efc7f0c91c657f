// The store facade the boot starts when purchasing is enabled: initialisation reports once
// whether the store is usable; purchases report through the product-bought callback.
#pragma once

#include <functional>
#include <string>

namespace PurchasingManagement {

enum class PurchaseEventResult { Success = 0, Fail = 1 };

struct PurchaseEvent {
  PurchaseEventResult result = PurchaseEventResult::Fail;
  std::string productId;
};

class PurchaseManager {
 public:
  virtual ~PurchaseManager() = default;
  virtual void Initialize(std::function<void(bool initialised)> onInitializationComplete,
                          std::function<void(const PurchaseEvent&)> onProductBought) = 0;
};

}  // namespace PurchasingManagement
