// The desktop store and the facade: products and prices from the list, a purchase that counts
// only once its receipt is on disk, failed and cancelled purchases that buy nothing, restore from
// the receipts into a new save, and a bad receipts file that is reported and kept.
#include "services/purchasing/desktop_store_agent.h"

#include "platform/device/data_folder.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace PurchasingManagement;
using testsupport::LogLines;

// Buys and restores products from a two-item list and checks three witnesses: the callback given
// with the purchase, the bought-product callback given at initialisation, and the receipts file.
// Calls run from the game's wrapper, Tolvek::PurchasingManager, through the static facade to the
// DesktopStoreAgent that the test owns. Start() needs the data folder set first, then registers
// the agent and only then initialises. Where a test calls SetConfirm(), the purchase waits for the
// answer; elsewhere it goes through without a question. Two tests near the end feed text straight
// to the receipt and product-list parsers.
StoreCatalogue TwoProducts() {
  return {"EUR", {{"com.t.noads", "No Ads", 2.49}, {"com.t.pack", "Pack", 1.99}}};
}

class DesktopStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::DataFolder::SetPath(folder.path()); }
  // Agent, wrapper and data folder are static state. Clearing the agent is also what the test
  // without a store relies on when it runs after another.
  void TearDown() override {
    PurchasingManager::SetAgent(nullptr);
    Tolvek::PurchasingManager::Reset();
    engine::DataFolder::Reset();
  }
  // A store started as the game does, through the facade and the game's wrapper.
  std::unique_ptr<DesktopStoreAgent> Start() {
    // The fixed clock turns up as the `time` of each receipt written.
    auto store = std::make_unique<DesktopStoreAgent>(TwoProducts(), [] { return 1766700000u; });
    // The facade gets a bare pointer, so the caller has to hold the returned store while it uses
    // the facade. Registration comes before Initialize(), which needs an agent to ask.
    PurchasingManager::SetAgent(store.get());
    Tolvek::PurchasingManager::Initialize([this](bool ok) { initReports.push_back(ok); },
                                          [this](const std::string& id) { bought.push_back(id); });
    return store;
  }
  void Buy(const std::string& id) {
    Tolvek::PurchasingManager::PurchaseProduct(id, [this](const PurchaseEvent& e) { events.push_back(e); });
  }
  std::string ReceiptsText() const {
    std::ifstream in(folder.File(DesktopStoreAgent::kReceiptsFile));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testsupport::TempFolder folder;
  std::vector<bool> initReports;
  // Product ids from the callback given at initialisation: filled by purchases and by a restore,
  // unlike `events`, which only Buy() fills.
  std::vector<std::string> bought;
  std::vector<PurchaseEvent> events;
};

// Without an agent names and prices read "none", whereas a store that does not list the product
// gives an empty name. Callbacks are dropped, so a caller cannot count on an answer.
TEST_F(DesktopStoreTest, WithoutAnAgentTheFacadeAnswersAsAGameWithoutAStore) {
  EXPECT_FALSE(PurchasingManager::havePurchasingAgent());
  EXPECT_FALSE(PurchasingManager::isInitialized());
  EXPECT_EQ(PurchasingManager::getProductName("com.t.noads"), "none");
  EXPECT_EQ(PurchasingManager::getProductPriceString("com.t.noads"), "none");
  EXPECT_EQ(PurchasingManager::getProductPrice("com.t.noads"), 0.0);
  EXPECT_FALSE(PurchasingManager::isSubscriptionActive("com.t.noads"));
  bool called = false;
  PurchasingManager::PurchaseProduct("com.t.noads", [&](const PurchaseEvent&) { called = true; });
  PurchasingManager::RestorePurchases([&](bool) { called = true; });
  EXPECT_FALSE(called);
}

TEST_F(DesktopStoreTest, SellsTheListedProductsWithPricesInTheCurrency) {
  auto store = Start();
  EXPECT_EQ(initReports, std::vector<bool>{true});
  EXPECT_TRUE(PurchasingManager::isInitialized());
  EXPECT_EQ(PurchasingManager::getProductName("com.t.noads"), "No Ads");
  EXPECT_EQ(PurchasingManager::getProductPriceString("com.t.noads"), "\u20AC2.49");
  EXPECT_DOUBLE_EQ(PurchasingManager::getProductPrice("com.t.pack"), 1.99);
  EXPECT_EQ(PurchasingManager::getProductName("com.t.other"), "");
  // Two decimals in both cases; the dollar sign goes in front, while CHF is written as its code
  // behind the amount.
  EXPECT_EQ(FormatPrice(0.5, "USD"), "$0.50");
  EXPECT_EQ(FormatPrice(10, "CHF"), "10.00 CHF");
}

TEST_F(DesktopStoreTest, AConfirmedPurchaseIsRecordedOnDiskThenReportedOnce) {
  auto store = Start();
  // Keeps the question open after Buy() returns, so the state before the answer can be checked.
  std::function<void(bool)> answer;
  std::string shownPrice;
  store->SetConfirm([&](const StoreProduct& product, const std::string& price, std::function<void(bool)> a) {
    EXPECT_EQ(product.id, "com.t.noads");
    shownPrice = price;
    answer = std::move(a);
  });
  Buy("com.t.noads");
  ASSERT_TRUE(answer) << "the player is asked first";
  EXPECT_EQ(shownPrice, "\u20AC2.49");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(bought.empty());
  answer(true);
  answer(true);  // a second answer from the same popup changes nothing
  EXPECT_EQ(bought, std::vector<std::string>{"com.t.noads"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, PurchaseEvent::Status::Success);
  EXPECT_EQ(events[0].productId, "com.t.noads");
  // Parsed from the bytes on disk and not taken from store->receipts(), which would pass without a
  // file.
  auto onDisk = DesktopStoreAgent::ReadReceipts(ReceiptsText(), "receipts");
  ASSERT_TRUE(onDisk.IsOk()) << onDisk.Error();
  ASSERT_EQ(onDisk.Value().size(), 1u);
  EXPECT_EQ(onDisk.Value()[0].productId, "com.t.noads");
  EXPECT_EQ(onDisk.Value()[0].order, "TD-000001");
  EXPECT_EQ(onDisk.Value()[0].time, 1766700000u);
}

TEST_F(DesktopStoreTest, FailedOrCancelledPurchasesBuyNothing) {
  // `arrange` primes the store for one failure, `confirmAnswer` is the player's reply and `log`
  // must be logged exactly once before the second purchase.
  struct Case {
    const char* name;
    std::function<void(DesktopStoreAgent&)> arrange;
    bool confirmAnswer;
    const char* log;
  } cases[] = {
      {"store error", [](DesktopStoreAgent& s) { s.FailNext(); }, true, "answered with an error"},
      {"cancelled by the store step", [](DesktopStoreAgent& s) { s.CancelNext(); }, true, "cancelled by the player"},
      {"the player says no", [](DesktopStoreAgent&) {}, false, "was cancelled by the player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lists belong to the fixture and would carry over from the previous case.
    events.clear();
    bought.clear();
    auto store = Start();
    LogLines log;
    // Answers inside the call, so Buy() has finished when it returns.
    store->SetConfirm([&](const StoreProduct&, const std::string&, std::function<void(bool)> answer) { answer(c.confirmAnswer); });
    c.arrange(*store);
    Buy("com.t.noads");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, PurchaseEvent::Status::Fail);
    EXPECT_EQ(events[0].productId, "com.t.noads");
    EXPECT_TRUE(bought.empty());
    EXPECT_TRUE(store->receipts().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File(DesktopStoreAgent::kReceiptsFile)));
    EXPECT_EQ(log.Count(c.log), 1);
    // Only the next purchase: the one after goes through.
    Buy("com.t.noads");
    // In the last case the player says no again, so this second purchase buys nothing either.
    if (c.confirmAnswer) {
      EXPECT_EQ(bought, std::vector<std::string>{"com.t.noads"});
    }
    // Otherwise the next case's store would load this receipt and already own the product.
    std::filesystem::remove(folder.File(DesktopStoreAgent::kReceiptsFile));
  }
}

TEST_F(DesktopStoreTest, AReceiptThatCannotBeWrittenBuysNothing) {
  auto store = Start();
  // A folder in the receipts file's place: the atomic rename fails.
  std::filesystem::create_directory(folder.File(DesktopStoreAgent::kReceiptsFile));
  // A folder with content cannot be cleared away like an empty one, so the receipts file cannot
  // take its place.
  std::filesystem::create_directory(folder.File(std::string(DesktopStoreAgent::kReceiptsFile) + "/x"));
  LogLines log;
  Buy("com.t.noads");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, PurchaseEvent::Status::Fail);
  EXPECT_TRUE(bought.empty());
  EXPECT_EQ(log.Count("could not be written"), 1);
}

TEST_F(DesktopStoreTest, RestoreAfterAReinstallBringsBackEveryReceipt) {
  {
    auto store = Start();
    Buy("com.t.pack");
    Buy("com.t.noads");
    Buy("com.t.noads");  // already owned: no second receipt
    EXPECT_EQ(store->receipts().size(), 2u);
  }
  // A new install: a new data folder, the store's receipts copied over.
  testsupport::TempFolder reinstalled;
  std::filesystem::copy_file(folder.File(DesktopStoreAgent::kReceiptsFile),
                             reinstalled.File(DesktopStoreAgent::kReceiptsFile));
  // Set before Start(), so the new store finds only the copied receipts and no other data of the
  // first install.
  engine::DataFolder::SetPath(reinstalled.path());
  bought.clear();
  auto store = Start();
  EXPECT_TRUE(bought.empty()) << "nothing is reported before the restore";
  std::vector<bool> restored;
  Tolvek::PurchasingManager::RestorePurchases([&](bool ok) { restored.push_back(ok); });
  EXPECT_EQ(restored, std::vector<bool>{true});
  // Restore reports through the same callback as a purchase, in the order of the receipts: the
  // pack was bought first.
  EXPECT_EQ(bought, (std::vector<std::string>{"com.t.pack", "com.t.noads"}));
}

// The order is the number 7 where a text is expected. The store keeps the error, and a later
// restore answers false rather than passing off the unreadable file as having no purchases.
TEST_F(DesktopStoreTest, ABadReceiptsFileIsReportedKeptAsideAndRestoreFails) {
  const std::string bad = "{\"receipts\": [{\"productId\": \"com.t.noads\", \"order\": 7}]}";
  {
    std::ofstream out(folder.File(DesktopStoreAgent::kReceiptsFile));
    out << bad;
  }
  LogLines log;
  auto store = Start();
  EXPECT_TRUE(log.Has(LogLines::Level::Error, {"store_receipts.json", "receipts[0].order", "kept as"}))
      << ::testing::PrintToString(log.Texts(LogLines::Level::Error));
  EXPECT_NE(store->receiptsError().find("receipts[0].order: expected an order number"), std::string::npos);
  std::ifstream aside(folder.File(std::string(DesktopStoreAgent::kReceiptsFile) + ".corrupt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bad) << "the player's bytes are kept";

  std::vector<bool> restored;
  Tolvek::PurchasingManager::RestorePurchases([&](bool ok) { restored.push_back(ok); });
  EXPECT_EQ(restored, std::vector<bool>{false});
  // New purchases still work, in a new file; the old one is never overwritten.
  Buy("com.t.pack");
  EXPECT_EQ(bought, std::vector<std::string>{"com.t.pack"});
  std::ifstream again(folder.File(std::string(DesktopStoreAgent::kReceiptsFile) + ".corrupt"));
  // Read again after the purchase: the new receipt went to the normal file and left this one
  // alone.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), bad);
}

// ReadReceipts() works on text, and "r.json" is just the name put in front of its errors. Messages
// then give the place: a second receipt with order "A" is reported at receipts[1], the one that
// repeats it.
TEST_F(DesktopStoreTest, ReceiptFormatErrors) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[]", "r.json: receipts: expected a list of receipts"},
      {R"({"receipts": [{"order": "A", "time": 1}]})", "r.json: receipts[0].productId: expected a product identifier"},
      {R"({"receipts": [{"productId": "x", "order": "A", "time": 1}, {"productId": "y", "order": "A", "time": 1}]})",
       "r.json: receipts[1].order: expected an order number not used before"},
      {R"({"receipts": [{"productId": "x", "order": "A", "time": -1}]})", "r.json: receipts[0].time: expected UTC seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = DesktopStoreAgent::ReadReceipts(c.text, "r.json");
    ASSERT_FALSE(read.IsOk());
    EXPECT_NE(read.Error().find(c.error), std::string::npos) << read.Error();
  }
  // Writing and reading back must keep both receipts and their order.
  const std::vector<StoreReceipt> receipts{{"a", "TD-000001", 5}, {"b", "TD-000002", 6}};
  auto round = DesktopStoreAgent::ReadReceipts(DesktopStoreAgent::WriteReceipts(receipts), "r.json");
  ASSERT_TRUE(round.IsOk());
  ASSERT_EQ(round.Value().size(), 2u);
  EXPECT_EQ(round.Value()[1].productId, "b");
}

TEST_F(DesktopStoreTest, ProductListShippedAndErrors) {
  auto shipped = LoadStoreCatalogue(DefaultStoreCataloguePath());
  ASSERT_TRUE(shipped.IsOk()) << shipped.Error();
  EXPECT_EQ(shipped.Value().currency, "EUR");
  ASSERT_FALSE(shipped.Value().products.empty());
  EXPECT_EQ(shipped.Value().products[0].id, "com.tolvek.tumbledown.noads");

  // Same form of message as for receipts. A repeated id is reported at its second entry,
  // products[1], and an unknown member is an error, so a misspelt name does not pass unnoticed.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"currency": "EURO", "products": []})", "p.json: currency: expected a three-letter currency code"},
      {R"({"currency": "EUR", "products": [{"id": "a", "name": "A", "price": -1}]})", "p.json: products[0].price: expected a price"},
      {R"({"currency": "EUR", "products": [{"id": "a", "name": "A", "price": 1}, {"id": "a", "name": "B", "price": 1}]})",
       "p.json: products[1].id: \"a\" is listed twice"},
      {R"({"currency": "EUR", "products": [{"id": "a", "name": "", "price": 1}]})", "p.json: products[0].name: expected a text"},
      {R"({"currency": "EUR", "products": [], "extra": 1})", "p.json: extra: unknown member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseStoreCatalogue(c.text, "p.json");
    ASSERT_FALSE(parsed.IsOk());
    EXPECT_NE(parsed.Error().find(c.error), std::string::npos) << parsed.Error();
  }
}

// `first` stays 0 because the second request replaced its callback. `bought` is filled through the
// initialisation callback, which does not depend on the one given with a purchase, so the
// confirmed product still arrives there.
TEST_F(DesktopStoreTest, TheGameWrapperKeepsOnePendingCallbackPerPurchase) {
  auto store = Start();
  std::function<void(bool)> answer;
  store->SetConfirm([&](const StoreProduct&, const std::string&, std::function<void(bool)> a) { answer = std::move(a); });
  int first = 0;
  Tolvek::PurchasingManager::PurchaseProduct("com.t.noads", [&](const PurchaseEvent&) { ++first; });
  // A second request while the player is asked is refused by the store; the wrapper's callback
  // is the newer one, which gets that refusal.
  Buy("com.t.pack");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, PurchaseEvent::Status::Fail);
  answer(true);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(bought, std::vector<std::string>{"com.t.noads"}) << "the confirmed purchase is still recorded";
}

}  // namespace
