// The application's side of purchases: the boot starts the store, every bought product is
// recorded in the player data with the claim sound, the no-ads product switches interstitials
// and the banner off for good (rewarded videos stay), and a restore brings receipts into a new save.
#include "services/purchasing/desktop_store_agent.h"
#include "app/wallet/booted_app.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace apptest;
using PurchasingManagement::DesktopStoreAgent;

// StoreConfig() maps this id to IAPType::NOADS and leaves kPack out of that mapping, so of the two
// products only this one may touch the ad settings.
constexpr const char* kNoAds = "com.t.noads";
constexpr const char* kPack = "com.t.pack";

// Both ad kinds that no-ads removes are switched on here, so a later "not allowed" answer comes
// from the purchase and not from the configuration. The type and id arrays are filled in parallel,
// one entry each, pairing NOADS with kNoAds.
GameConfig StoreConfig() {
  GameConfig config;
  config.application.enablePurchasing = true;
  config.application.enableAds = true;
  config.ads.useInterstitial = true;
  config.ads.useBanner = true;
  config.iap.iapTypeArray = {IAPType::NOADS};
  config.iap.iapIdArray = {kNoAds};
  return config;
}

// A booted game with the desktop store (every purchase confirmed at once).
struct StoreApp {
  // `receipts`: a receipts file the store account brings to this install.
  explicit StoreApp(std::filesystem::path receipts = {})
      : app(StoreConfig(), CoinCatalogue(), true, [this, receipts](ApplicationManager& manager) {
          // The receipts go in before the agent is created, so the agent finds them from its first
          // moment. copy_file fails if the target already exists, so this relies on the install's
          // data folder having no receipts of its own.
          if (!receipts.empty()) {
            std::filesystem::copy_file(receipts, engine::DataFolder::Path() / DesktopStoreAgent::kReceiptsFile);
          }
          auto owned = std::make_unique<DesktopStoreAgent>(
              PurchasingManagement::StoreCatalogue{"EUR", {{kNoAds, "No Ads", 2.49}, {kPack, "Pack", 1.99}}});
          // The raw pointer is taken before the move, because `owned` is null afterwards. It does
          // not own the agent and is valid only as long as the manager keeps it.
          store = owned.get();
          manager.SetStoreAgent(std::move(owned));
        }) {}
  // The body runs before the members are destroyed, so the static purchasing manager is reset
  // while `app` still exists.
  ~StoreApp() { Tolvek::PurchasingManager::Reset(); }
  // The callback writes to a local by reference, so this works only because the desktop store
  // answers before PurchaseProduct returns. A store that answered later would write to a dead
  // variable.
  PurchasingManagement::PurchaseEvent Buy(const std::string& id) {
    PurchasingManagement::PurchaseEvent result;
    Tolvek::PurchasingManager::PurchaseProduct(id, [&](const PurchasingManagement::PurchaseEvent& e) { result = e; });
    return result;
  }
  // Declaration order matters: the hook passed to `app` assigns `store` during construction, so
  // `store` must already have its null initialiser behind it, or that would overwrite the pointer.
  // `log` also comes before `app` so that it catches the lines written during the boot.
  DesktopStoreAgent* store = nullptr;
  LogLines log;
  BootedApp app;
};

TEST(Purchases, TheBootStartsTheStoreAndWaitsForIt) {
  StoreApp game;
  ASSERT_TRUE(game.app.booted);
  EXPECT_TRUE(ApplicationManager::PurchasingInitialised());
  EXPECT_TRUE(game.log.Has(LogLines::Level::Info, {"ApplicationManager - Purchasing Manager initialized [True]"}));
}

TEST(Purchases, NoAdsBoughtRecordsItTurnsInterstitialsOffAndKeepsRewardedVideos) {
  StoreApp game;
  int vip = 0;
  auto subscription = ApplicationManager::onVipBought.Subscribe([&] { ++vip; });
  // With the agent ready, the interstitial is allowed before the purchase, which makes the refusal
  // after it meaningful.
  game.app.agent->interstitialReady = true;
  ASSERT_TRUE(ApplicationManager::CanWatchInterstitial("I_end_game"));
  EXPECT_TRUE(ApplicationManager::ShouldShowBannerAd());

  const auto result = game.Buy(kNoAds);
  EXPECT_EQ(result.type, PurchasingManagement::PurchaseEvent::Status::Success);
  EXPECT_TRUE(game.app.datas().IsIAPAlreadyPurchased(kNoAds));
  EXPECT_TRUE(game.app.datas().noAds());
  EXPECT_EQ(vip, 1);
  EXPECT_FALSE(ApplicationManager::CanWatchInterstitial("I_end_game"));
  EXPECT_FALSE(ApplicationManager::ShouldShowBannerAd());
  EXPECT_TRUE(ApplicationManager::CanWatchRewardedVideo("RV_LosePopUp_Retry"));
  EXPECT_EQ(std::count(game.app.recorded.sounds.begin(), game.app.recorded.sounds.end(), "ui:ClaimBtn"), 1);
  EXPECT_TRUE(game.log.Has(LogLines::Level::Info, {"ApplicationManager - IAP Product bought [com.t.noads]"}));
  EXPECT_EQ(game.log.Count(LogLines::Level::Error, "Unrecognized product id"), 0);
}

TEST(Purchases, APackIsRecordedOnceAndLeavesTheAdsAlone) {
  StoreApp game;
  game.Buy(kPack);
  // The second purchase of the same id must not add a second entry to the saved list.
  game.Buy(kPack);
  const auto& list = game.app.datas().savedDatas().iapSaveList;
  EXPECT_EQ(std::count(list.begin(), list.end(), kPack), 1);
  EXPECT_FALSE(game.app.datas().noAds());
  // A product the store does not sell is still recorded, and reported.
  game.app.app->OnProductBought("com.t.unknown");
  EXPECT_TRUE(game.app.datas().IsIAPAlreadyPurchased("com.t.unknown"));
  // One error in total means that neither of the two pack purchases was reported as unrecognised,
  // only the unknown id.
  EXPECT_EQ(game.log.Count(LogLines::Level::Error, "ApplicationManager - Unrecognized product id"), 1);
}

TEST(Purchases, FailedAndCancelledPurchasesLeaveNothingBought) {
  StoreApp game;
  game.store->FailNext();
  EXPECT_EQ(game.Buy(kNoAds).type, PurchasingManagement::PurchaseEvent::Status::Fail);
  // Armed separately, since each call affects only the next purchase. A cancelled purchase reaches
  // the caller as Fail too, so the two cannot be told apart by status.
  game.store->CancelNext();
  EXPECT_EQ(game.Buy(kNoAds).type, PurchasingManagement::PurchaseEvent::Status::Fail);
  EXPECT_FALSE(game.app.datas().IsIAPAlreadyPurchased(kNoAds));
  EXPECT_FALSE(game.app.datas().noAds());
  EXPECT_EQ(std::count(game.app.recorded.sounds.begin(), game.app.recorded.sounds.end(), "ui:ClaimBtn"), 0);
}

TEST(Purchases, RestoreAfterAReinstallPutsTheReceiptsIntoTheNewSave) {
  testsupport::TempFolder account;
  const auto receipts = account.path() / "receipts.json";
  {
    // The inner scope ends the first app before the second boots, since both use the same static
    // purchasing manager and data folder path. The receipts are copied out to `account`, which
    // outlives it.
    StoreApp first;
    first.Buy(kNoAds);
    first.Buy(kPack);
    std::filesystem::copy_file(first.app.folder() / DesktopStoreAgent::kReceiptsFile, receipts);
  }
  StoreApp second(receipts);
  ASSERT_TRUE(second.app.booted);
  EXPECT_NE(second.app.folder(), std::filesystem::path()) << "a new data folder";
  EXPECT_FALSE(second.app.datas().IsIAPAlreadyPurchased(kNoAds)) << "a fresh save knows nothing yet";
  std::vector<bool> restored;
  // Collecting the answers in a vector checks the number of calls as well as the value: {true}
  // means exactly one successful report.
  Tolvek::PurchasingManager::RestorePurchases([&](bool ok) { restored.push_back(ok); });
  EXPECT_EQ(restored, std::vector<bool>{true});
  EXPECT_TRUE(second.app.datas().IsIAPAlreadyPurchased(kNoAds));
  EXPECT_TRUE(second.app.datas().IsIAPAlreadyPurchased(kPack));
  EXPECT_TRUE(second.app.datas().noAds()) << "the restored no-ads removes the ads again";
  EXPECT_FALSE(ApplicationManager::CanWatchInterstitial("I_end_game"));
}

}  // namespace
