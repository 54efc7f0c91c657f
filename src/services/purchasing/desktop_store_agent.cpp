/*
 * Plays the part of an app store on the desktop: products come from a JSON list, and purchases are
 * kept as receipts in a file of the data folder. Initialize has to run before a purchase or a
 * restore; it loads the receipts and stores the callback that grants products. PurchaseProduct
 * checks the request, asks the player if a confirm handler is set, and passes to Complete, which
 * grants the product. RestorePurchases goes through the same receipts and grants those whose
 * product is still sold.
 */
#include "services/purchasing/desktop_store_agent.h"

#include "platform/device/data_folder.h"
#include "platform/device/json_file.h"
#include "platform/log/log.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <set>

namespace PurchasingManagement {
namespace {

using Json = nlohmann::json;

// Returns a message for the first member that is not in `known`, or an empty string when there is
// none, so a misspelt name is reported and not silently ignored. `path` is a prefix that brings
// its own dot: "products[2]." and "prise" give "products[2].prise".
std::string CheckKeys(const Json& object, const std::vector<std::string>& known, const std::string& path,
                      std::string_view source) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return fmt::format("{}: {}{}: unknown member", source, path, key);
    }
  }
  return {};
}

}  // namespace

// --- the product list

engine::Result<StoreCatalogue> ParseStoreCatalogue(std::string_view text, std::string_view source) {
  using R = engine::Result<StoreCatalogue>;
  auto parsed = engine::ParseJson(text, source);
  if (!parsed) return R::Failure(parsed.Error());
  const Json& root = parsed.Value();
  if (!root.is_object()) return R::Failure(fmt::format("{}: expected an object, found {}", source, engine::DescribeJsonValue(root)));
  if (auto problem = CheckKeys(root, {"currency", "products"}, "", source); !problem.empty()) return R::Failure(problem);
  StoreCatalogue catalogue;
  const auto currency = root.find("currency");
  if (currency == root.end() || !currency->is_string() || currency->get<std::string>().size() != 3) {
    return R::Failure(fmt::format("{}: currency: expected a three-letter currency code such as \"EUR\"", source));
  }
  catalogue.currency = currency->get<std::string>();
  const auto products = root.find("products");
  // An empty list passes and gives a store that sells nothing.
  if (products == root.end() || !products->is_array()) {
    return R::Failure(fmt::format("{}: products: expected a list of products", source));
  }
  std::set<std::string> seen;
  for (size_t i = 0; i < products->size(); ++i) {
    const Json& entry = (*products)[i];
    const std::string path = fmt::format("products[{}]", i);
    if (!entry.is_object()) return R::Failure(fmt::format("{}: {}: expected an object, found {}", source, path, engine::DescribeJsonValue(entry)));
    if (auto problem = CheckKeys(entry, {"id", "name", "price"}, path + ".", source); !problem.empty()) return R::Failure(problem);
    StoreProduct product;
    // Both texts obey the same rule, so one loop checks them and the key picks the field to fill.
    for (const char* key : {"id", "name"}) {
      const auto value = entry.find(key);
      if (value == entry.end() || !value->is_string() || value->get<std::string>().empty()) {
        return R::Failure(fmt::format("{}: {}.{}: expected a text that is not empty", source, path, key));
      }
      (std::string_view(key) == "id" ? product.id : product.name) = value->get<std::string>();
    }
    const auto price = entry.find("price");
    // Both limits are allowed values, so a free product at 0 is valid.
    if (price == entry.end() || !price->is_number() || price->get<double>() < 0.0 || price->get<double>() > 10000.0) {
      return R::Failure(fmt::format("{}: {}.price: expected a price from 0 to 10000", source, path));
    }
    product.price = price->get<double>();
    // insert returns false in `second` when the id is already in the set. Find stops at the first
    // match, so a second product with the same id could never be reached.
    if (!seen.insert(product.id).second) {
      return R::Failure(fmt::format("{}: {}.id: \"{}\" is listed twice", source, path, product.id));
    }
    catalogue.products.push_back(std::move(product));
  }
  return R::Success(std::move(catalogue));
}

engine::Result<StoreCatalogue> LoadStoreCatalogue(const std::filesystem::path& file) {
  auto text = engine::ReadFile(file, engine::FileKind::Content);
  if (!text) return engine::Result<StoreCatalogue>::Failure(text.Error());
  return ParseStoreCatalogue(text.Value(), file.string());
}

std::filesystem::path DefaultStoreCataloguePath() {
  return std::filesystem::path(TD_CONTENT_DIR) / "config" / "store_products.json";
}

// Gives two decimals in each case, with the sign in front for three known currencies and the code
// behind for others: 4.5 becomes "$4.50" in USD and "4.50 CHF" in CHF.
std::string FormatPrice(double price, const std::string& currency) {
  const std::string amount = fmt::format("{:.2f}", price);
  if (currency == "EUR") return "\u20AC" + amount;
  if (currency == "USD") return "$" + amount;
  if (currency == "GBP") return "\u00A3" + amount;
  return amount + " " + currency;
}

// --- receipts

std::string DesktopStoreAgent::WriteReceipts(const std::vector<StoreReceipt>& receipts) {
  // Made an array explicitly: a default Json is null, so with no receipts the file would hold
  // null, which ReadReceipts refuses.
  Json list = Json::array();
  for (const auto& receipt : receipts) {
    list.push_back({{"productId", receipt.productId}, {"order", receipt.order}, {"time", receipt.time}});
  }
  return Json{{"receipts", list}}.dump(2) + "\n";
}

engine::Result<std::vector<StoreReceipt>> DesktopStoreAgent::ReadReceipts(std::string_view text, std::string_view source) {
  using R = engine::Result<std::vector<StoreReceipt>>;
  auto parsed = engine::ParseJson(text, source);
  if (!parsed) return R::Failure(parsed.Error());
  const Json& root = parsed.Value();
  const auto list = root.is_object() ? root.find("receipts") : root.end();
  // The object test comes first, so `list` is examined only when it really came from find.
  if (!root.is_object() || list == root.end() || !list->is_array()) {
    return R::Failure(fmt::format("{}: receipts: expected a list of receipts", source));
  }
  // One bad entry fails the whole file; a partly read list is never returned.
  std::vector<StoreReceipt> receipts;
  std::set<std::string> orders;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    const std::string path = fmt::format("receipts[{}]", i);
    if (!entry.is_object()) return R::Failure(fmt::format("{}: {}: expected an object", source, path));
    StoreReceipt receipt;
    const auto id = entry.find("productId");
    const auto order = entry.find("order");
    const auto time = entry.find("time");
    if (id == entry.end() || !id->is_string() || id->get<std::string>().empty()) {
      return R::Failure(fmt::format("{}: {}.productId: expected a product identifier", source, path));
    }
    // The insert is also the test for a repeated order, and it runs only once the value is known
    // to be a string.
    if (order == entry.end() || !order->is_string() || !orders.insert(order->get<std::string>()).second) {
      return R::Failure(fmt::format("{}: {}.order: expected an order number not used before", source, path));
    }
    // The unsigned test refuses negative numbers and fractions, and the upper limit keeps the cast
    // below from wrapping: 4294967296 would become 0.
    if (time == entry.end() || !time->is_number_unsigned() || time->get<uint64_t>() > UINT32_MAX) {
      return R::Failure(fmt::format("{}: {}.time: expected UTC seconds", source, path));
    }
    receipt.productId = id->get<std::string>();
    receipt.order = order->get<std::string>();
    receipt.time = static_cast<uint32_t>(time->get<uint64_t>());
    receipts.push_back(std::move(receipt));
  }
  return R::Success(std::move(receipts));
}

// --- the store

DesktopStoreAgent::DesktopStoreAgent(StoreCatalogue catalogue, std::function<uint32_t()> clock)
    : m_catalogue(std::move(catalogue)), m_clock(std::move(clock)) {
  // Complete calls the clock without checking it, so an empty one is replaced here by the system's
  // UTC seconds.
  if (!m_clock) {
    m_clock = [] {
      return static_cast<uint32_t>(
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
  }
}

// The pointer leads into the catalogue's own vector, so it holds only while that list is
// unchanged; nullptr means the product is not sold.
const StoreProduct* DesktopStoreAgent::Find(const std::string& id) const {
  for (const auto& product : m_catalogue.products) {
    if (product.id == id) return &product;
  }
  return nullptr;
}

std::string DesktopStoreAgent::getProductName(const std::string& productID) const {
  const StoreProduct* product = Find(productID);
  return product ? product->name : std::string();
}

std::string DesktopStoreAgent::getProductPriceString(const std::string& productID) const {
  const StoreProduct* product = Find(productID);
  return product ? FormatPrice(product->price, m_catalogue.currency) : std::string();
}

double DesktopStoreAgent::getProductPrice(const std::string& productID) const {
  const StoreProduct* product = Find(productID);
  // An unknown product gives 0.0, the same as a free one, so the price alone cannot tell whether a
  // product exists.
  return product ? product->price : 0.0;
}

void DesktopStoreAgent::LoadReceipts() {
  m_receipts.clear();
  m_receiptsError.clear();
  engine::RemoveStaleTemporaries(engine::DataFolder::PathOf(kReceiptsFile));
  // No file is the normal state before the first purchase: no receipts, and no error either.
  if (!engine::DataFolder::Exists(kReceiptsFile)) return;
  const std::string path = engine::DataFolder::PathOf(kReceiptsFile).string();
  auto text = engine::DataFolder::Read(kReceiptsFile);
  auto read = text ? ReadReceipts(text.Value(), path) : engine::Result<std::vector<StoreReceipt>>::Failure(text.Error());
  if (read) {
    m_receipts = std::move(read).Value();
    return;
  }
  // Remembered because the bad file is about to be moved away; without it a later restore would
  // find no file and report success.
  m_receiptsError = read.Error();
  // The bytes are kept for the player (or support) to recover; the store starts a new file.
  auto aside = engine::SetFileAside(engine::DataFolder::PathOf(kReceiptsFile));
  engine::log::Error("Desktop store: the receipts cannot be read: {}; {}", m_receiptsError,
                     aside ? "the file is kept as " + aside.Value().string() : "it stays in place: " + aside.Error());
}

void DesktopStoreAgent::Initialize(OnInitializationDoneDelegate onInitDone, OnProductBoughtDelegate onProductBought) {
  m_onProductBought = std::move(onProductBought);
  LoadReceipts();
  m_initialized = true;
  engine::log::Info("Desktop store: {} products, {} receipts", m_catalogue.products.size(), m_receipts.size());
  // Reports true even when the receipts were unreadable: the store can still sell, and
  // RestorePurchases is what passes that failure on.
  if (onInitDone) onInitDone(true);
}

void DesktopStoreAgent::PurchaseProduct(const std::string& productID, OnPurchaseEventDelegate onPurchase) {
  const PurchaseEvent failed{PurchaseEvent::Status::Fail, productID};
  // Captures by reference, so it can be used only until this function returns. The confirm
  // callback may run later and therefore carries its own copies.
  auto fail = [&](const std::string& why) {
    engine::log::Warning("Desktop store: the purchase of {} failed: {}", productID, why);
    if (onPurchase) onPurchase(failed);
  };
  if (!m_initialized) return fail("the store is not initialised");
  // The store handles one question at a time; a second request is refused, not queued.
  if (m_pending) return fail("another purchase is waiting for the player");
  const StoreProduct* product = Find(productID);
  if (!product) return fail("the store does not sell it");
  // A forced result is used up by one purchase, and a request refused above leaves it set. With
  // both flags set, the first purchase gets the error and the next one the cancellation.
  if (m_failNext) {
    m_failNext = false;
    return fail("the store answered with an error (as asked)");
  }
  if (m_cancelNext) {
    m_cancelNext = false;
    return fail("cancelled by the player");
  }
  // With no confirm handler nobody is asked, and the purchase completes within this call.
  if (!m_confirm) return Complete(*product, onPurchase);
  // Set before the handler is called, because it may answer at once from inside the call. Set
  // afterwards, the flag would stay true and block later purchases.
  m_pending = true;
  // A copy, so that an answer given much later does not depend on a pointer into the catalogue.
  const StoreProduct chosen = *product;
  m_confirm(chosen, FormatPrice(chosen.price, m_catalogue.currency), [this, chosen, onPurchase](bool confirmed) {
    // An answer that arrives while nothing is pending, such as a second click on a question
    // already answered, is ignored.
    if (!m_pending) return;
    // Cleared before any callback runs, so that onPurchase can start another purchase straight
    // away.
    m_pending = false;
    if (!confirmed) {
      engine::log::Info("Desktop store: the purchase of {} was cancelled by the player", chosen.id);
      if (onPurchase) onPurchase({PurchaseEvent::Status::Fail, chosen.id});
      return;
    }
    Complete(chosen, onPurchase);
  });
}

void DesktopStoreAgent::Complete(const StoreProduct& product, const OnPurchaseEventDelegate& onPurchase) {
  // A product needs one receipt only: buying it again writes nothing, but still grants it and
  // reports success.
  const bool owned = std::any_of(m_receipts.begin(), m_receipts.end(),
                                 [&](const StoreReceipt& receipt) { return receipt.productId == product.id; });
  if (!owned) {
    // The new receipt goes into a copy, so a failed write leaves the list in memory as it was.
    std::vector<StoreReceipt> receipts = m_receipts;
    int next = 1;
    std::set<std::string> orders;
    for (const auto& receipt : receipts) orders.insert(receipt.order);
    std::string order;
    // Takes the lowest free number: with TD-000001 and TD-000003 on file, 1 is taken and the next
    // order is TD-000002. It has to be unique, since ReadReceipts refuses a file that repeats one.
    do {
      order = fmt::format("TD-{:06d}", next++);
    } while (orders.contains(order));
    receipts.push_back({product.id, order, m_clock()});
    // Nothing is bought unless its receipt is on disk: a purchase lost at the next start would
    // be paid for and gone.
    if (auto written = engine::DataFolder::Write(kReceiptsFile, WriteReceipts(receipts)); !written) {
      engine::log::Error("Desktop store: the receipt of {} could not be written: {}", product.id, written.Error());
      if (onPurchase) onPurchase({PurchaseEvent::Status::Fail, product.id});
      return;
    }
    m_receipts = std::move(receipts);
  }
  // back() is the receipt just added; it is read only when the product was not owned before.
  engine::log::Info("Desktop store: {} bought ({})", product.id, owned ? "already owned" : m_receipts.back().order);
  // The grant comes before the caller's result, so onPurchase runs when the product has already
  // been handed over.
  if (m_onProductBought) m_onProductBought(product.id);
  if (onPurchase) onPurchase({PurchaseEvent::Status::Success, product.id});
}

void DesktopStoreAgent::RestorePurchases(std::function<void(bool)> onComplete) {
  if (!m_initialized) {
    if (onComplete) onComplete(false);
    return;
  }
  // Read again (the file may have come back from another device); a file already found bad
  // stays a failure, its receipts are in the file set aside.
  if (m_receiptsError.empty()) LoadReceipts();
  const bool readable = m_receiptsError.empty();
  // After a failed read this list holds just the purchases made since then; they are granted even
  // though the restore reports false.
  for (const auto& receipt : m_receipts) {
    // A product taken off the list is passed over here, but its receipt stays, so it is granted
    // again if the product returns.
    if (!Find(receipt.productId)) {
      engine::log::Warning("Desktop store: a receipt names {}, which the store does not sell; skipped", receipt.productId);
      continue;
    }
    if (m_onProductBought) m_onProductBought(receipt.productId);
  }
  engine::log::Info("Desktop store: restore {} ({} receipts)", readable ? "done" : "failed", m_receipts.size());
  // Having no receipts at all still counts as a successful restore; only an unreadable file gives
  // false here.
  if (onComplete) onComplete(readable);
}

}  // namespace PurchasingManagement
