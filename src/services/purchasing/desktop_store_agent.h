// The desktop's store: it sells the products of a local list ("content/config/store_products.json":
// identifiers, names, prices in one currency), asks the player to confirm each purchase (through
// the interface's popup, `confirm`), and keeps a receipt of every purchase in the data folder
// ("store_receipts.json") so that a restore brings them back, also into a new save.
//
// Receipts are the player's: the file is written crash-safely (a whole new file renamed over the
// old one), and a purchase counts only once its receipt is on disk. A receipts file that cannot
// be read is reported with the reason and moved aside ("store_receipts.json.corrupt"), never
// overwritten; a restore then reports failure.
//
// For tests and scripts, `FailNext()` makes the next purchase fail as a store error would, and
// `CancelNext()` makes the player cancel it; either way nothing is bought.
#pragma once

#include "platform/device/result.h"
#include "services/purchasing/purchase_manager.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace PurchasingManagement {

struct StoreProduct {
  std::string id;
  std::string name;
  double price = 0.0;
};

struct StoreCatalogue {
  std::string currency;  // ISO code ("EUR")
  std::vector<StoreProduct> products;
};

// "<file>: <member path>: <problem>" on a bad list.
engine::Result<StoreCatalogue> ParseStoreCatalogue(std::string_view text, std::string_view source);
engine::Result<StoreCatalogue> LoadStoreCatalogue(const std::filesystem::path& file);
std::filesystem::path DefaultStoreCataloguePath();
// "€2.49", "$0.99", "£1.00"; other currencies "2.49 CHF".
std::string FormatPrice(double price, const std::string& currency);

struct StoreReceipt {
  std::string productId;
  std::string order;   // "TD-000001", unique within the file
  uint32_t time = 0;   // UTC seconds
};

class DesktopStoreAgent final : public StoreAgent {
 public:
  static constexpr const char* kReceiptsFile = "store_receipts.json";

  // Asks the player; `answer(true)` buys. Unset, every purchase is confirmed at once.
  using Confirm = std::function<void(const StoreProduct& product, const std::string& price,
                                     std::function<void(bool confirmed)> answer)>;

  explicit DesktopStoreAgent(StoreCatalogue catalogue, std::function<uint32_t()> clock = nullptr);

  void SetConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
  void FailNext() { m_failNext = true; }
  void CancelNext() { m_cancelNext = true; }

  void Initialize(OnInitializationDoneDelegate onInitDone, OnProductBoughtDelegate onProductBought) override;
  bool isInitialized() const override { return m_initialized; }
  std::string getProductName(const std::string& productID) const override;
  std::string getProductPriceString(const std::string& productID) const override;
  double getProductPrice(const std::string& productID) const override;
  bool isSubscriptionActive(const std::string&) const override { return false; }
  void PurchaseProduct(const std::string& productID, OnPurchaseEventDelegate onPurchase) override;
  void RestorePurchases(std::function<void(bool restored)> onComplete) override;

  const std::vector<StoreReceipt>& receipts() const { return m_receipts; }
  const StoreCatalogue& catalogue() const { return m_catalogue; }
  bool purchasePending() const { return m_pending; }
  // Empty while the receipts read fine; else what went wrong.
  const std::string& receiptsError() const { return m_receiptsError; }

  // The receipts file's text and its reader, for tests of the format.
  static std::string WriteReceipts(const std::vector<StoreReceipt>& receipts);
  static engine::Result<std::vector<StoreReceipt>> ReadReceipts(std::string_view text, std::string_view source);

 private:
  const StoreProduct* Find(const std::string& id) const;
  void LoadReceipts();
  void Complete(const StoreProduct& product, const OnPurchaseEventDelegate& onPurchase);

  StoreCatalogue m_catalogue;
  std::function<uint32_t()> m_clock;
  Confirm m_confirm;
  OnProductBoughtDelegate m_onProductBought;
  std::vector<StoreReceipt> m_receipts;
  std::string m_receiptsError;
  bool m_initialized = false;
  bool m_failNext = false;
  bool m_cancelNext = false;
  bool m_pending = false;
};

}  // namespace PurchasingManagement
