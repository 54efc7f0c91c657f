// The purchase screens over a store double: what the pack page and the buy buttons show before and
// after purchases that succeed or fail, the crossed-out price, the panel's page choice, the thanks
// for removing ads, and the restore of the panel opening the one result popup.
#include "platform/canvas/canvas.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_builder.h"
#include "services/purchasing/purchase_manager.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/push_button_builder.h"
#include "ui/screens/purchasing/purchase_builders.h"
#include "ui/screens/item_unlock_popup.h"
#include "ui/screens/purchasing/purchase_screens.h"
#include "ui/screens/settings_builder.h"
#include "ui/support/ui_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

namespace {

using namespace Tolvek;
using PurchasingManagement::PurchaseEvent;

// A UI manager that adds nothing to AUIManager; the tests open panels and popups through it. A
// click on a buy button reaches StoreDouble, which reports the product as bought and then gives
// the result, and the tests read the outcome both from the saved purchases and from the nodes that
// show.
class PurchaseTestManager final : public engine::ComponentBase<PurchaseTestManager, AUIManager> {};
// An empty panel with a type of its own, so the manager has a page to start on beneath the
// purchase panel.
class MenuProbe final : public engine::ComponentBase<MenuProbe, AUIPanel> {};

// A store that answers each purchase with the next queued status (success when none is queued)
// and reports every successful one as bought, as a real store does.
class StoreDouble final : public PurchasingManagement::StoreAgent {
 public:
  // This map is the whole catalogue. An id missing from it has an empty name, an empty price text
  // and a price of 0.
  std::map<std::string, double> prices{{"noads", 2.49}, {"crew", 1.99}, {"looks", 1.99}, {"all", 2.99}};
  std::deque<PurchaseEvent::Status> answers;
  // Every id asked for, in order, including purchases that then fail.
  std::vector<std::string> asked;
  bool restoreResult = true;

  void Initialize(PurchasingManagement::OnInitializationDoneDelegate onInitDone,
                  PurchasingManagement::OnProductBoughtDelegate onProductBought) override {
    // Kept for later, since PurchaseProduct reports through it each time a purchase succeeds.
    m_bought = std::move(onProductBought);
    if (onInitDone) onInitDone(true);
  }
  bool isInitialized() const override { return true; }
  std::string getProductName(const std::string& id) const override { return prices.count(id) ? id : ""; }
  std::string getProductPriceString(const std::string& id) const override {
    // to_string writes six decimals, so 2.49 becomes "2.490000" and its first four characters are
    // "2.49". This fits the prices above, which have one digit before the point.
    return prices.count(id) ? "EUR " + std::to_string(prices.at(id)).substr(0, 4) : "";
  }
  double getProductPrice(const std::string& id) const override { return prices.count(id) ? prices.at(id) : 0.0; }
  bool isSubscriptionActive(const std::string&) const override { return false; }
  void PurchaseProduct(const std::string& id, PurchasingManagement::OnPurchaseEventDelegate onPurchase) override {
    asked.push_back(id);
    PurchaseEvent::Status status = PurchaseEvent::Status::Success;
    if (!answers.empty()) {
      status = answers.front();
      answers.pop_front();
    }
    // The product is reported as bought before the result is handed over, so a screen that
    // refreshes on the result comes after that report.
    if (status == PurchaseEvent::Status::Success && m_bought) m_bought(id);
    // Called before PurchaseProduct returns, so a test need not wait for the store after a click.
    onPurchase({status, id});
  }
  // Only passes on the chosen result; no product is reported as bought here.
  void RestorePurchases(std::function<void(bool)> onComplete) override { onComplete(restoreResult); }

 private:
  PurchasingManagement::OnProductBoughtDelegate m_bought;
};

// The type and the id are paired by position: NOADS at index 0 is sold as "noads". The three pack
// ids are not listed here, as the popup's builder receives them directly.
GameConfig PurchaseConfig() {
  GameConfig config;
  config.application.enablePurchasing = true;
  config.iap.iapTypeArray = {IAPType::NOADS};
  config.iap.iapIdArray = {"noads"};
  return config;
}

class PurchaseScreensTest : public ::testing::Test {
 protected:
  PurchaseScreensTest() : env(PurchaseConfig()) {
    // The agent has to be in place before Initialize, which would otherwise have no store double
    // to work with.
    PurchasingManagement::PurchasingManager::SetAgent(&store);
    PurchasingManager::Initialize(nullptr, [](const std::string&) {});
    root = engine::ui::CreateCanvasNode(env.scene(), "UI");
    // The tree stays inactive while it is built and its panels and popups are registered, so by
    // the time it is switched on the manager knows all of them.
    root->SetActive(false);
    manager = root->AddComponent<PurchaseTestManager>();
    engine::Node* panels = engine::ui::CreateStretchedNode(*root, "Panels");
    engine::Node* menuNode = engine::ui::CreateStretchedNode(*panels, "Menu");
    menuNode->SetActive(false);
    menu = menuNode->AddComponent<MenuProbe>();
    panel = BuildIAPPanel(*panels);
    engine::Node* popups = engine::ui::CreateStretchedNode(*root, "Popups");
    popup = BuildIAPPopup(*popups, {"crew", "looks", "all"});
    restore = BuildRestorePurchasePopup(*popups);
    thanks = CreateNoAdsPurchasedPopup(*popups);
    manager->AddPanel(menu);
    manager->AddPanel(panel);
    manager->AddPopup(popup);
    manager->AddPopup(restore);
    manager->AddPopup(thanks);
    root->SetActive(true);
    manager->OpenPanel<MenuProbe>(0.0f, true);
    env.Frames(2);
  }
  // The manager holds a pointer to `store`, a member of this fixture. Members are destroyed after
  // this body has run, so the pointer is taken back while the store still exists.
  ~PurchaseScreensTest() override {
    PurchasingManagement::PurchasingManager::SetAgent(nullptr);
    PurchasingManager::Reset();
  }

  void OpenPacks() {
    // OpenPopup may give nothing back, in which case there is no page to set up and the checks
    // that follow fail instead.
    if (IAPPopup* opened = manager->OpenPopup<IAPPopup>(0.0f)) opened->Init(0);
    env.Seconds(1.0f);
  }
  engine::Node* Find(const std::string& name) { return env.scene().FindNode(name); }
  // Looks at the parents too, so a button inside a hidden row counts as hidden. A name that no
  // node carries also counts as not shown.
  bool Shown(const std::string& name) {
    engine::Node* node = Find(name);
    return node && node->activeInHierarchy();
  }
  // Does not ask whether the button is visible, and the whole-pack test relies on that. A failed
  // assertion leaves only this helper; the calling test carries on.
  void Click(const std::string& name) {
    engine::Node* node = Find(name);
    ASSERT_NE(node, nullptr) << name;
    ASSERT_NE(node->GetComponent<PushButton>(), nullptr) << name;
    node->GetComponent<PushButton>()->InvokeOnClick();
    env.Frames(1);
  }
  bool Bought(const std::string& id) { return env.datas.IsIAPAlreadyPurchased(id); }
  PackInAppPage* Packs() { return popup->node().GetComponentInChildren<PackInAppPage>(); }

  uitest::UIEnv env;
  StoreDouble store;
  engine::Node* root = nullptr;
  PurchaseTestManager* manager = nullptr;
  MenuProbe* menu = nullptr;
  IAPPanel* panel = nullptr;
  IAPPopup* popup = nullptr;
  RestorePurchasePopup* restore = nullptr;
  NoAdsPurchasedPopup* thanks = nullptr;
};

TEST_F(PurchaseScreensTest, PackPageFollowsWhatIsBought) {
  OpenPacks();
  EXPECT_TRUE(Shown("buyItem1Btn"));
  EXPECT_TRUE(Shown("buyItem2Btn"));
  EXPECT_TRUE(Shown("buyPackBtn"));
  EXPECT_FALSE(Packs()->IsEverythingPurchased());

  // Queues a single failure. The second click finds the queue empty and therefore succeeds.
  store.answers = {PurchaseEvent::Status::Fail};
  Click("buyItem1Btn");
  EXPECT_EQ(store.asked, std::vector<std::string>{"crew"});
  EXPECT_FALSE(Bought("crew")) << "a failed purchase buys nothing";
  EXPECT_TRUE(Shown("buyItem1Btn"));
  EXPECT_TRUE(Shown("buyPackBtn"));

  Click("buyItem1Btn");
  EXPECT_TRUE(Bought("crew"));
  EXPECT_EQ(manager->activePopup(), popup) << "only the removal of ads is thanked for";
  EXPECT_FALSE(Shown("buyItem1Btn")) << "the bought item shows its marker instead";
  EXPECT_FALSE(Shown("buyPackBtn")) << "one item bought: the whole pack is no longer offered";
  EXPECT_FALSE(Shown("WholePack")) << "nor its row with the crossed-out price";
  EXPECT_TRUE(Shown("buyItem2Btn"));
  EXPECT_FALSE(Packs()->IsEverythingPurchased());
  Click("buyItem2Btn");
  // Both single items complete the page although the pack itself was never bought.
  EXPECT_TRUE(Packs()->IsEverythingPurchased());
}

TEST_F(PurchaseScreensTest, TheWholePackRecordsOnlyItselfAndCompletesThePage) {
  OpenPacks();
  Click("buyPackBtn");
  EXPECT_TRUE(Bought("all"));
  EXPECT_FALSE(Bought("crew"));
  EXPECT_FALSE(Bought("looks"));
  // The page counts as complete through the pack alone, without either item on record.
  EXPECT_TRUE(Packs()->IsEverythingPurchased());
  EXPECT_TRUE(Shown("buyItem1Btn")) << "the single items can still be bought";
  EXPECT_TRUE(Shown("buyItem2Btn"));
  EXPECT_FALSE(Shown("buyPackBtn"));
  engine::Node* whole = Find("WholePack");
  ASSERT_NE(whole, nullptr);
  EXPECT_TRUE(whole->activeInHierarchy()) << "the row stays, marked as bought";
  EXPECT_TRUE(whole->Find("Purchased")->activeSelf());
  EXPECT_FALSE(whole->Find("OldPrice")->activeSelf());
  // Bought again through the store: still once in the list.
  Click("buyItem1Btn");
  store.answers.clear();
  // The first purchase has hidden this button, but Click works on it all the same, and the store
  // reports "crew" as bought a second time.
  Click("buyItem1Btn");
  EXPECT_EQ(std::count(env.datas.savedDatas().iapSaveList.begin(), env.datas.savedDatas().iapSaveList.end(), "crew"), 1);
}

// Two buttons sell the same product and only the first is ever clicked, so the second can change
// only by hearing of a purchase made elsewhere.
TEST_F(PurchaseScreensTest, EveryBuyButtonRefreshesAfterAnyPurchase) {
  engine::Node* canvas = engine::ui::CreateCanvasNode(env.scene(), "Buttons");
  std::vector<IAPButton*> buttons;
  for (const char* name : {"first", "second"}) {
    PushButton* push = CreatePushButton(*canvas, name, {0.0f, 0.0f}, {300.0f, 120.0f}, "", {});
    MakeNoAdsBuyButton(*push);
    buttons.push_back(push->node().GetComponent<IAPButton>());
  }
  env.Frames(1);
  ASSERT_EQ(buttons.size(), 2u);
  for (IAPButton* button : buttons) EXPECT_TRUE(button->m_button->node().activeSelf());

  store.answers = {PurchaseEvent::Status::Fail};
  buttons[0]->OnClick();
  EXPECT_FALSE(Bought("noads"));
  for (IAPButton* button : buttons) EXPECT_TRUE(button->m_button->node().activeSelf()) << "a failure changes nothing";

  buttons[0]->OnClick();
  EXPECT_TRUE(Bought("noads"));
  for (IAPButton* button : buttons) EXPECT_FALSE(button->m_button->node().activeSelf()) << "both hide once it is bought";
}

TEST_F(PurchaseScreensTest, PanelOpensOnItsNoAdsPageWithTheOldPriceAndOnceBoughtHidesTheBuyButtonAndThanks) {
  manager->OpenPanel<IAPPanel>(0.0f, false, true, true)->Init(false, IAPType::NOADS);
  env.Seconds(1.0f);
  EXPECT_EQ(panel->shownType(), IAPType::NOADS);
  EXPECT_TRUE(Shown("NoAdsPage"));
  EXPECT_TRUE(Shown("Tabs")) << "opened as a panel: the tabs show";
  engine::Node* oldPrice = Find("NoAdsPage")->Find("Card/OldPrice");
  ASSERT_NE(oldPrice, nullptr);
  // 2.49 x 2 = 4.98, raised to 5 and shown as one cent less.
  EXPECT_EQ(oldPrice->GetComponent<engine::ui::Text>()->text(), "4.99");
  store.answers = {PurchaseEvent::Status::Fail};
  Click("buyNoAdsBtn");
  EXPECT_FALSE(Bought("noads"));
  EXPECT_EQ(manager->activePopup(), nullptr) << "nothing to thank for";
  // Bought while another popup is up (the store's question, in the game): the thanks waits for it
  // to close, then shows as it should.
  manager->OpenPopup<RestorePurchasePopup>(0.0f)->Init(true);
  env.Seconds(1.0f);
  Click("buyNoAdsBtn");
  // The failed attempt and the successful one both reached the store.
  EXPECT_EQ(store.asked, (std::vector<std::string>{"noads", "noads"}));
  EXPECT_TRUE(Bought("noads"));
  EXPECT_FALSE(Shown("buyNoAdsBtn"));
  env.Seconds(1.0f);
  // The thanks must not replace the popup that is already up; it is still waiting a second after
  // the purchase.
  EXPECT_EQ(manager->activePopup(), restore);
  Click("okBtn");
  // Long enough for the restore popup to close and the waiting thanks to come up after it.
  env.Seconds(1.5f);
  ASSERT_EQ(manager->activePopup(), thanks) << "the player is thanked for removing the ads";
  // A popup that was opened but never grew would pass the check above, so the size of its card is
  // looked at as well.
  EXPECT_NEAR(thanks->m_mainContainerRectTfm->node().localScale().x, 1.0f, 1e-3f) << "its card came up";
  Click("noAdsOkBtn");
  env.Seconds(1.0f);
  EXPECT_TRUE(panel->IsEverythingOnIAPPageAlreadyPurchased(IAPType::NOADS));
  // Everything bought: opened again it still shows the first configured page.
  manager->ReOpenPreviousPanel();
  env.Seconds(1.0f);
  manager->OpenPanel<IAPPanel>(0.0f, false, true, true)->Init(false, IAPType::NOADS);
  env.Seconds(1.0f);
  EXPECT_TRUE(Shown("NoAdsPage"));
}

TEST_F(PurchaseScreensTest, RestoreOpensTheResultPopupWithExactlyOneMessage) {
  manager->OpenPanel<IAPPanel>(0.0f, false, true, true)->Init(false, IAPType::NOADS);
  env.Seconds(1.0f);
  for (bool restored : {true, false}) {
    SCOPED_TRACE(restored ? "restored" : "not restored");
    store.restoreResult = restored;
    Click("restoreBtn");
    env.Seconds(1.0f);
    ASSERT_EQ(manager->activePopup(), restore);
    // Container 0 holds the message for success and container 1 the one for failure. Checking both
    // against the same flag proves that exactly one shows.
    EXPECT_EQ(restore->m_containers[0]->activeSelf(), restored);
    EXPECT_EQ(restore->m_containers[1]->activeSelf(), !restored);
    Click("okBtn");
    env.Seconds(1.0f);
    // The popup has to be gone before the second round, or that round could pass on the popup left
    // from the first.
    EXPECT_EQ(manager->activePopup(), nullptr);
  }
}

// The product is raised to a whole amount and one cent is taken off: 4.5 x 1.5 = 6.75 goes to 7
// and reads 6.99. A product that is already whole is not raised further, so 2.0 x 2 = 4 reads
// 3.99.
TEST(SoldedPriceSetter, OldPriceIsTheMultipliedPriceRoundedUpToJustUnderAWholeAmount) {
  struct Case {
    double price;
    float multiplier;
    const char* shown;
  } cases[] = {{2.49, 2.0f, "4.99"}, {1.99, 2.0f, "3.99"}, {2.0, 2.0f, "3.99"}, {0.99, 3.0f, "2.99"}, {4.5, 1.5f, "6.99"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SoldedPriceSetter::OldPrice(c.price, c.multiplier), c.shown) << c.price << " x " << c.multiplier;
  }
  // A price of 0 is what the store gives for an unknown id. It must yield an empty text and not go
  // through the rounding.
  EXPECT_EQ(SoldedPriceSetter::OldPrice(0.0, 2.0f), "") << "a product the store does not sell has no old price";
}

}  // namespace
