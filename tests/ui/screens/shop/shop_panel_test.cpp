/*
 * Tests the shop in three layers: the static functions that sort a category into rows and cut it
 * into pages, then a whole panel built by ShopFixture, and last the icons and items of the loaded
 * configuration. A panel test prepares settings, coins and owned items before Open, so that the
 * first page is built from them. It then clicks, reports a video's outcome through the
 * environment, lets time pass, and compares the player data with the look of the buttons. Changing
 * the tab or the page builds the buttons again, so they have to be looked up by name afterwards.
 */
#include "shop_fixture.h"

#include "config/config_loader.h"
#include "config/enum_names.h"
#include "ui/screens/shop_item_icons.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <set>

namespace shoptest {
namespace {

using Event = AdsManagement::RewardedVideoEvent;
// The first category of the test catalogue, which is why the tests pair this value with
// Equipped(0) and with entry 0 of the catalogue array.
constexpr UnlockableContentType kSkins = UnlockableContentType::CHARACTER_SKIN;

// --- sorting a category into rows, and the pages

TEST(ShopTabContentTest, ClaimTypesGoToTheirRowsAndThePageCountIsTheLongestRow) {
  struct Case {
    const char* what;
    std::vector<ClaimType> claims;
    std::vector<int> unlocked;  // positions unlocked (for win-panel items)
    std::vector<int> classic;   // positions expected in the classic list, in order
    size_t rewarded;
    size_t vip;
    int pages;
  };
  using C = ClaimType;
  // The page count is the largest of the rows' own counts, each rounded up: ten classic items to a
  // page, two rewarded, two VIP. Five VIP items thus need three pages. In the missions case the
  // walk takes position 2 first, then come missions 0 and 3, then tournament 1, giving 2, 0, 3, 1.
  const Case cases[] = {
      {"empty category", {}, {}, {}, 0, 0, 0},
      {"ten shop items fill one page", std::vector<C>(10, C::Shop), {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 0, 1},
      {"an eleventh needs a second page", std::vector<C>(11, C::Shop), {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 0, 2},
      {"three rewarded items need two pages", {C::Shop, C::RV, C::RV, C::RV}, {}, {0}, 3, 0, 2},
      {"premium and VIP share the VIP row", {C::VIP, C::Premium, C::VIP, C::VIP, C::VIP}, {}, {}, 0, 5, 3},
      {"a win-panel item waits until it is won", {C::Shop, C::WinPanel, C::WinPanel}, {2}, {0, 2}, 0, 0, 1},
      {"missions then tournaments come after the walk", {C::Mission, C::Tournament, C::Shop, C::Mission}, {}, {2, 0, 3, 1}, 0, 0, 1},
      {"weekly items are left out", {C::Weekly, C::Shop, C::Weekly}, {}, {1}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnlockableContentInfo info;
    for (size_t i = 0; i < c.claims.size(); ++i) {
      auto item = Item("I" + std::to_string(i), c.claims[i]);
      // The index equals the position in the list, so the numbers in the table can be compared
      // directly with the index given to the unlock callback and with the sorted result.
      item->index = static_cast<int32_t>(i);
      info.unlockableContentArray.push_back(item);
    }
    // The callback answers whether an item is already owned, which decides if a win-panel item
    // joins the classic list.
    const auto tab = ShopPanel::InitTabContent(info, 10, [&](int index) {
      return std::find(c.unlocked.begin(), c.unlocked.end(), index) != c.unlocked.end();
    });
    std::vector<int> classic;
    // The sorted lists hold plain pointers to items owned by info, so info has to stay alive as
    // long as tab is read.
    for (const auto* item : tab.m_classic_Assets) classic.push_back(item->index);
    EXPECT_EQ(classic, c.classic);
    EXPECT_EQ(tab.m_RV_Assets.size(), c.rewarded);
    EXPECT_EQ(tab.m_VIP_Assets.size(), c.vip);
    EXPECT_EQ(tab.pageCount, c.pages);
  }
}

TEST(ShopTabContentTest, PageItemsSliceTheListAndEndEmpty) {
  struct Case {
    int size, page, perPage, first, count;
  };
  // Pages count from zero and start at page * perPage; the count is what remains, at most perPage
  // and not below zero. For 21 items, page 2 starts at 20 and holds 1, while page 3 would start at
  // 30 and holds none.
  const Case cases[] = {
      {21, 0, 10, 0, 10},  // a full page
      {21, 2, 10, 20, 1},  // the last page holds the remainder
      {21, 3, 10, 30, 0},  // past the end
      {3, 1, 2, 2, 1},     // rewarded row: two per page
      {3, 2, 2, 4, 0},
      {0, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " items, page " << c.page);
    const auto slice = ShopPanel::PageItems(c.size, c.page, c.perPage);
    EXPECT_EQ(slice.count, c.count);
    // An empty slice has no meaningful start, so its first position is left unchecked.
    if (c.count > 0) {
      EXPECT_EQ(slice.first, c.first);
    }
  }
}

// --- the panel

TEST(ShopPanelTest, PagesOfACategoryShowTheirRowsAndArrows) {
  ShopFixture f;
  f.Open();
  // The 21 shop items need three pages and the three rewarded ones need two, so the longer row
  // decides.
  ASSERT_EQ(f.shop->currentTabPageCount(), 3);
  EXPECT_EQ(f.ButtonNames().size(), 12u);  // two rewarded and ten classic
  // Numbers in button names are positions within their own row's list, so SKIN0Btn_RV and SKIN0Btn
  // are different items. They run on across pages: the classic button on page 2 is number 20.
  EXPECT_NE(f.Button("Shop_CHARACTER_SKIN0Btn_RV"), nullptr);
  EXPECT_NE(f.Button("Shop_CHARACTER_SKIN9Btn"), nullptr);
  EXPECT_TRUE(f.Shown("BigBtnLine"));
  EXPECT_FALSE(f.Shown("leftArrowBtn"));
  EXPECT_TRUE(f.Shown("rightArrowBtn"));

  f.Click("rightArrowBtn");
  f.Click("rightArrowBtn");
  // Page 2 of 3: no rewarded row (3 items fill pages 0 and 1) and one grid button.
  EXPECT_EQ(f.shop->currentPageIndex(), 2);
  EXPECT_EQ(f.ButtonNames(), std::vector<std::string>{"Shop_CHARACTER_SKIN20Btn"});
  EXPECT_FALSE(f.Shown("BigBtnLine"));
  EXPECT_TRUE(f.Shown("leftArrowBtn"));
  EXPECT_FALSE(f.Shown("rightArrowBtn"));
  // Adds up the active children, because the parent may also hold points that are switched off.
  int points = 0;
  for (size_t i = 0; i < f.shop->m_pagePointParent->childCount(); ++i) points += f.shop->m_pagePointParent->child(i)->activeSelf();
  EXPECT_EQ(points, 3);

  // The arrows wrap around.
  f.shop->OnClickRightArrow();
  // The handlers are called directly, as the right arrow is hidden on the last page and the left
  // one on the first.
  EXPECT_EQ(f.shop->currentPageIndex(), 0);
  f.shop->OnClickLeftArrow();
  EXPECT_EQ(f.shop->currentPageIndex(), 2);
}

TEST(ShopPanelTest, RowsFollowAdvertisingAndTheVipFlag) {
  GameConfig config = ShopConfig();
  config.application.enableAds = false;
  config.application.enableVIPSub = true;
  ShopFixture f(config);
  f.Open();
  EXPECT_EQ(f.Button("Shop_CHARACTER_SKIN0Btn_RV"), nullptr) << "no videos without advertising";
  // The haircuts have one VIP item and one premium item, and both belong in the VIP row.
  f.shop->OnClickTabBtn(1);
  EXPECT_NE(f.Button("Shop_HAIRCUT0Btn_VIP"), nullptr);
  EXPECT_NE(f.Button("Shop_HAIRCUT1Btn_VIP"), nullptr);
  EXPECT_TRUE(f.Shown("BigBtnLine"));
  EXPECT_TRUE(f.Shown("Shop_Tab_VIP")) << "VIP tab for a player without the subscription";
  // A click on the VIP tab changes nothing.
  f.shop->OnClickTabBtn(-1);
  // The index -1 stands for the VIP tab and is not a category, so the haircuts at index 1 must
  // stay selected.
  EXPECT_EQ(f.shop->currentTabIndex(), 1);
}

// The rewarded and VIP rows share the line above the grid; a row alone sits in its middle.
TEST(ShopPanelTest, ARowAloneSitsInTheMiddleOfItsLine) {
  struct Case {
    const char* what;
    bool ads;
    bool vip;
    float rewardedX;  // of the row when shown
    float vipX;
  };
  // A position is compared just when its row is shown, so the zero of a hidden row is a filler.
  // Together the rows sit 250 to either side of the middle.
  const Case cases[] = {
      {"videos and VIP", true, true, -250.0f, 250.0f},
      {"videos only", true, false, 0.0f, 0.0f},
      {"VIP only", false, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameConfig config = ShopConfig();
    config.application.enableAds = c.ads;
    config.application.enableVIPSub = c.vip;
    // Skins with rewarded items and a VIP one.
    GameAssets catalogue = ShopCatalogue();
    auto& skins = catalogue.unlockableContentInfoArray[0].unlockableContentArray;
    skins.push_back(Item("SkinVIP", ClaimType::VIP));
    // The catalogue helper has already numbered its 25 skins from 0 to 24, so an item added
    // afterwards needs its index and type set by hand. Here the size is 26 after the push, which
    // gives index 25.
    skins.back()->index = static_cast<int32_t>(skins.size()) - 1;
    skins.back()->unlockableContentType = kSkins;
    // The fixture takes the configuration and the catalogue by value, so each case starts from its
    // own unchanged copies.
    ShopFixture f(config, catalogue);
    f.Open();
    auto x = [](const engine::Ref<engine::Node>& row) { return row->GetComponent<engine::ui::RectTransform>()->anchoredPosition().x; };
    EXPECT_EQ(f.shop->m_rvBtnParent->activeSelf(), c.ads);
    EXPECT_EQ(f.shop->m_vipBtnParent->activeSelf(), c.vip);
    if (c.ads) {
      EXPECT_FLOAT_EQ(x(f.shop->m_rvBtnParent), c.rewardedX);
    }
    if (c.vip) {
      EXPECT_FLOAT_EQ(x(f.shop->m_vipBtnParent), c.vipX);
    }
  }
}

TEST(ShopPanelTest, EquippingMovesTheEquippedLookAndTellsThePlayerData) {
  ShopFixture f;
  // Unlocked before the shop opens, so that the first page is built with two owned skins and there
  // is something to switch to.
  f.env.datas.UnlockContent(kSkins, 2, 0);
  std::vector<int> equipEvents;
  // The handler records item indexes in order, so the comparison below also shows that one click
  // raises the event once.
  auto sub = GameDatas::onEquipUnlockableContent.Subscribe([&](const UnlockableContent& c) { equipEvents.push_back(c.index); });
  f.Open();
  SkinBtn* first = f.Button("Shop_CHARACTER_SKIN0Btn");
  SkinBtn* third = f.Button("Shop_CHARACTER_SKIN2Btn");
  ASSERT_TRUE(first && third);
  EXPECT_TRUE(first->isEquipped());
  EXPECT_EQ(f.shop->currentlyEquipedBtn(), first);
  const int saves = f.env.recorded.saves;

  f.Click(third->button());
  EXPECT_EQ(f.Equipped(0), 2);
  EXPECT_EQ(equipEvents, std::vector<int>{2});
  EXPECT_TRUE(third->isEquipped());
  EXPECT_FALSE(first->isEquipped());
  EXPECT_EQ(f.shop->currentlyEquipedBtn(), third);
  EXPECT_GT(f.env.recorded.saves, saves);
  EXPECT_EQ(f.shop->m_equippedNameText->text(), "Skin2");

  // A locked shop item does nothing: only the random unlock gets it.
  f.Click(f.Button("Shop_CHARACTER_SKIN5Btn")->button());
  EXPECT_EQ(f.Equipped(0), 2);
  EXPECT_EQ(equipEvents.size(), 1u);
  EXPECT_TRUE(f.env.recorded.ads.empty());

  // The equipped item is marked again when its page is built again.
  f.shop->OnClickTabBtn(1);
  f.shop->OnClickTabBtn(0);
  // Both buttons are searched again by name, since the pointers from before belong to a page that
  // has been replaced.
  EXPECT_TRUE(f.Button("Shop_CHARACTER_SKIN2Btn")->isEquipped());
  EXPECT_FALSE(f.Button("Shop_CHARACTER_SKIN0Btn")->isEquipped());
}

TEST(ShopPanelTest, ButtonsShowTheirLockAndTheMarkerOfTheirClaim) {
  GameConfig config = ShopConfig();
  config.application.enableVIPSub = true;
  ShopFixture f(config);
  f.Open();
  // Three states side by side: locked behind a video, locked behind the random unlock, and owned.
  SkinBtn* rewarded = f.Button("Shop_CHARACTER_SKIN0Btn_RV");
  SkinBtn* lockedShop = f.Button("Shop_CHARACTER_SKIN1Btn");
  SkinBtn* owned = f.Button("Shop_CHARACTER_SKIN0Btn");
  ASSERT_TRUE(rewarded && lockedShop && owned);
  EXPECT_EQ(rewarded->shownMarker(), SkinBtn::kRewarded);
  EXPECT_TRUE(rewarded->m_lockedOverlay->activeSelf());
  EXPECT_TRUE(rewarded->button()->AdButton());
  // The number of markers, one past the last real one, means that no marker is shown. It applies
  // to a locked shop item as well as an owned one, so the overlay is what tells them apart.
  EXPECT_EQ(lockedShop->shownMarker(), SkinBtn::kMarkerCount);
  EXPECT_TRUE(lockedShop->m_lockedOverlay->activeSelf());
  EXPECT_FLOAT_EQ(lockedShop->button()->Skin()->canvasGroup()->alpha(), 0.0f) << "a locked shop item is a closed card";
  EXPECT_EQ(owned->shownMarker(), SkinBtn::kMarkerCount);
  EXPECT_FALSE(owned->m_lockedOverlay->activeSelf());
  EXPECT_FLOAT_EQ(owned->button()->Skin()->canvasGroup()->alpha(), 1.0f);
  EXPECT_TRUE(f.Button("Shop_CHARACTER_SKIN2Btn")->m_legendaryFx->activeSelf()) << "a legendary item glows";
  EXPECT_FALSE(owned->m_legendaryFx->activeSelf());
  f.shop->OnClickTabBtn(1);
  EXPECT_EQ(f.Button("Shop_HAIRCUT0Btn_VIP")->shownMarker(), SkinBtn::kVIP);
  // The two buttons share a row, yet each shows the marker of its own claim type.
  EXPECT_EQ(f.Button("Shop_HAIRCUT1Btn_VIP")->shownMarker(), SkinBtn::kPremium);
}

TEST(ShopPanelTest, ASubscribedPlayerSeesRewardedItemsWithoutAdMode) {
  ShopFixture f;
  f.env.datas.SetSubscribed(true);
  f.Open();
  SkinBtn* rewarded = f.Button("Shop_CHARACTER_SKIN0Btn_RV");
  ASSERT_NE(rewarded, nullptr);
  EXPECT_FALSE(rewarded->button()->AdButton());
  // A subscription takes away the ad mode of the button but not the lock: the item is still not
  // owned.
  EXPECT_TRUE(rewarded->m_lockedOverlay->activeSelf());
}

TEST(ShopPanelTest, RewardedItemsUnlockAfterTheirVideosAndOnlyOnReward) {
  ShopFixture f;
  // With 150 coins the random unlock is affordable at 100 and not at 400, so the change of price
  // at the end shows on the buttons.
  f.SetCoins(150);  // the first price is in reach, the later one is not
  f.Open();
  SkinBtn* rewarded = f.Button("Shop_CHARACTER_SKIN0Btn_RV");  // two videos
  SkinBtn* equippedBefore = f.Button("Shop_CHARACTER_SKIN0Btn");
  ASSERT_TRUE(rewarded && equippedBefore);
  ASSERT_TRUE(equippedBefore->isEquipped());
  // The position in the whole category, which is 3 for SkinRV0, and not the 0 in the button's
  // name. The player data is asked with this one.
  const int index = rewarded->content()->index;
  EXPECT_EQ(rewarded->m_rvCountText->text(), "0/2");

  // Each outcome shows on the same button at once, without a page change.
  struct Step {
    Event outcome;
    bool unlockedAfter;
    const char* countAfter;
  };
  // The steps share one running count, so their order matters: two failures leave it at 0, the
  // first reward makes it 1 and the second reaches the price of 2.
  const Step steps[] = {
      {Event::Closed, false, "0/2"},  // a video closed early counts nothing
      {Event::Failed, false, "0/2"},
      {Event::Rewarded, false, "1/2"},  // one of two
      {Event::Rewarded, true, nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.outcome));
    // A click just asks for the video; nothing may be unlocked until the outcome is reported
    // below.
    f.Click(rewarded->button());
    ASSERT_FALSE(f.env.recorded.ads.empty());
    EXPECT_EQ(f.env.recorded.ads.back(), "RV:RV_ShopPanel_UnlockItem");
    f.env.ReportRewarded(step.outcome);
    EXPECT_EQ(f.env.datas.IsContentUnlocked(kSkins, index), step.unlockedAfter);
    // Comparing the pointer shows that the existing button was updated in place; the checks after
    // it would otherwise read a button no longer on the page.
    ASSERT_EQ(f.Button("Shop_CHARACTER_SKIN0Btn_RV"), rewarded) << "the page is not rebuilt";
    EXPECT_EQ(rewarded->m_lockedOverlay->activeSelf(), !step.unlockedAfter);
    EXPECT_EQ(rewarded->shownMarker(), step.unlockedAfter ? SkinBtn::kMarkerCount : SkinBtn::kRewarded);
    EXPECT_EQ(rewarded->button()->AdButton(), !step.unlockedAfter);
    EXPECT_EQ(rewarded->m_rvCountText->node().activeSelf(), !step.unlockedAfter);
    // After the last step the count is hidden, so there is no text to compare and the table holds
    // null.
    if (step.countAfter) {
      EXPECT_EQ(rewarded->m_rvCountText->text(), step.countAfter);
    }
  }

  // The last video plays the unlock, then the item is put on and the equipped look moves to it.
  EXPECT_FALSE(f.shop->CanClick()) << "no clicks while the unlock animation plays";
  // Long enough for the unlock animation to end; equipping is checked after it, because clicks are
  // held back until then.
  f.env.Seconds(1.5f);
  EXPECT_TRUE(f.shop->CanClick());
  EXPECT_EQ(f.Equipped(0), index);
  EXPECT_TRUE(rewarded->isEquipped());
  EXPECT_FALSE(equippedBefore->isEquipped());
  EXPECT_EQ(f.shop->currentlyEquipedBtn(), rewarded);
  EXPECT_EQ(f.shop->m_equippedNameText->text(), "SkinRV0");
  // Two items owned: the random unlock asks the later price, out of reach now.
  EXPECT_EQ(f.shop->currentPrice(), 400);
  EXPECT_FALSE(f.RandomButton()->isInteractable());
  EXPECT_TRUE(f.FreeMoneyButton()->node().activeSelf());

  // Owned, it no longer needs a video: with none to watch it is still put on with a tap.
  f.env.rewardedReady = false;
  // The event is raised by hand after the flag is cleared, so that listening buttons get the news.
  // An owned item has to stay clickable all the same.
  f.env.onRewardedVideoAvailabilityChange.Raise(false);
  EXPECT_TRUE(rewarded->button()->isInteractable());
  // Another skin is put on first, so that the later tap on the rewarded one makes a change that
  // can be seen.
  f.Click(equippedBefore->button());
  EXPECT_EQ(f.Equipped(0), 0);
  const size_t videos = f.env.recorded.ads.size();
  f.Click(rewarded->button());
  EXPECT_EQ(f.Equipped(0), index);
  EXPECT_EQ(f.env.recorded.ads.size(), videos);

  // A page built again shows the same.
  f.shop->OnClickRightArrow();
  f.shop->OnClickLeftArrow();
  SkinBtn* rebuilt = f.Button("Shop_CHARACTER_SKIN0Btn_RV");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->shownMarker(), SkinBtn::kMarkerCount);
  EXPECT_FALSE(rebuilt->button()->AdButton());
  EXPECT_TRUE(rebuilt->isEquipped());
}

TEST(ShopPanelTest, RandomUnlockPriceAndButtonsFollowTheBalance) {
  ShopFixture f;
  // One coin below the first price of 100, the closest balance that must still be refused.
  f.SetCoins(99);
  f.Open();
  // Below the first price: visible but not clickable, with the free coins offered.
  EXPECT_EQ(f.shop->currentPrice(), 100);
  EXPECT_TRUE(f.RandomButton()->node().activeSelf());
  EXPECT_FALSE(f.RandomButton()->isInteractable());
  EXPECT_TRUE(f.FreeMoneyButton()->node().activeSelf());
  EXPECT_EQ(f.RandomButton()->node().name(), "Shop_UnlockRndBtn_CHARACTER_SKIN");

  // Free coins for a video.
  f.Click(f.FreeMoneyButton());
  EXPECT_EQ(f.env.recorded.ads.back(), "RV:RV_ShopPanel_FreeMoney");
  f.env.ReportRewarded(Event::Rewarded);
  // The configured gift of 250 on top of 99 coins, enough for the first price, so the offer of
  // free coins disappears.
  EXPECT_EQ(f.Coins(), 349u);
  EXPECT_TRUE(f.RandomButton()->isInteractable());
  EXPECT_FALSE(f.FreeMoneyButton()->node().activeSelf());

  // One item owned: the first price; from two owned on, the later price.
  f.Click(f.RandomButton());
  // 349 less the first price of 100. The skin drawn is the second one owned, so the next costs 400
  // and 249 coins no longer reach.
  EXPECT_EQ(f.Coins(), 249u);
  EXPECT_EQ(f.env.datas.GetUnlockableContentData(0)->unlockedContentList.size(), 2u);
  EXPECT_EQ(f.shop->currentPrice(), 400);
  EXPECT_FALSE(f.RandomButton()->isInteractable());
  EXPECT_TRUE(f.FreeMoneyButton()->node().activeSelf());
}

TEST(ShopPanelTest, RandomUnlockShowsTheItemsPageAndEquipsIt) {
  ShopFixture f;
  // Every shop item but the last one owned: the draw can only give the item on page 2.
  for (int i = 0; i < 22; ++i) {
    // Positions 3 and 6 are rewarded items, which the draw does not give. Of the shop items, just
    // Skin20 at position 22 stays locked, which makes the random result certain.
    if (i != 3 && i != 6) f.env.datas.UnlockContent(kSkins, i, 0);
  }
  f.SetCoins(1000);
  f.Open();
  ASSERT_EQ(f.env.datas.RandomUnlockableContentRemainingCount(kSkins), 1);
  f.Click(f.RandomButton());
  // With this many skins owned the later price applies: 1000 - 400 = 600.
  EXPECT_EQ(f.Coins(), 600u);
  EXPECT_TRUE(f.env.datas.IsContentUnlocked(kSkins, 22));
  // Skin20 is entry 20 of the classic list, and 20 / 10 puts it on page 2, so the shop has to turn
  // from page 0 by itself.
  EXPECT_EQ(f.shop->currentPageIndex(), 2);
  SkinBtn* unlocked = f.Button("Shop_CHARACTER_SKIN20Btn");
  ASSERT_NE(unlocked, nullptr);
  EXPECT_FALSE(f.shop->CanClick()) << "no clicks while the unlock animation plays";
  f.env.Seconds(1.5f);
  EXPECT_TRUE(f.shop->CanClick());
  EXPECT_EQ(f.Equipped(0), 22);
  EXPECT_TRUE(unlocked->isEquipped());
  // Nothing left to draw: both buttons go.
  EXPECT_FALSE(f.RandomButton()->node().activeSelf());
  EXPECT_FALSE(f.FreeMoneyButton()->node().activeSelf());
}

TEST(ShopPanelTest, CameraJumpsBetweenCategoriesOnTheCharacterAndGlidesOtherwise) {
  ShopFixture f;
  f.Open();
  f.shop->OnClickTabBtn(1);  // on the character to on the character
  EXPECT_TRUE(f.shop->cameraMoveWasInstant());
  engine::Node* camera = f.shop->m_previewContainer->previewCameraTfm.get();
  // Camera poses are indexed by category, so entry 1 is the one for haircuts.
  engine::Node* hairPose = f.shop->m_previewContainer->camTargetTfmArray[1].get();
  EXPECT_LT(glm::distance(camera->position(), hairPose->position()), 1e-4f);
  f.shop->OnClickTabBtn(2);  // to items shown on their own
  EXPECT_FALSE(f.shop->cameraMoveWasInstant());
  EXPECT_EQ(f.shop->rotatingTransform(), nullptr) << "no turntable was given for free-standing items";
  f.shop->OnClickTabBtn(0);
  // A jump needs both the old and the new category to be on the character; coming from
  // free-standing items, the camera glides.
  EXPECT_FALSE(f.shop->cameraMoveWasInstant());
  EXPECT_EQ(f.shop->rotatingTransform(), f.shop->m_previewContainer->charaPreviewRotTfm.get());
}

TEST(ShopPanelTest, PreviewTurnsByItselfAndWaitsAfterTheFinger) {
  ShopFixture f;
  // Set before opening: 90 degrees per second around the vertical axis, which makes the expected
  // angles easy to work out.
  f.shop->m_previewRotationSpeed = {0.0f, 90.0f, 0.0f};
  f.Open();
  engine::Node* turntable = f.shop->rotatingTransform();
  ASSERT_NE(turntable, nullptr);
  // eulerAngles works in radians and its y angle stays within 90 degrees either way, so the checks
  // use small turns.
  auto yaw = [&] { return glm::degrees(glm::eulerAngles(turntable->localRotation()).y); };
  // The preview has already been turning while the shop settled, so it is put back to no rotation
  // before measuring.
  turntable->SetLocalRotation(glm::quat(1, 0, 0, 0));
  f.env.Seconds(0.25f);
  // 90 degrees per second for a quarter of a second is 22.5; the tolerance leaves room for the
  // frame steps.
  EXPECT_NEAR(yaw(), 22.5f, 3.0f);

  // A drag turns it by the finger's movement and holds the turning for the delay.
  ShopPreviewDragArea* drag = f.shop->m_previewDragArea.get();
  engine::ui::PointerEventData event;
  turntable->SetLocalRotation(glm::quat(1, 0, 0, 0));
  drag->OnPointerDown(event);
  event.delta = {-20.0f, 0.0f};
  drag->OnDrag(event);
  f.env.Frames(1);
  // Moving the finger by -20 turns the preview by +20 degrees: one degree per unit, with the sign
  // reversed.
  EXPECT_NEAR(yaw(), 20.0f, 0.5f);
  drag->OnPointerUp(event);
  f.env.Seconds(2.0f);
  // Without the hold, two seconds at this speed would have turned it by another 180 degrees.
  EXPECT_NEAR(yaw(), 20.0f, 0.5f) << "still within the delay";
  f.env.Seconds(1.0f);
  // One second later the turning has resumed. The delay therefore has to end roughly between two
  // and three seconds after the release; changing it beyond that needs new waits here.
  EXPECT_GT(yaw(), 25.0f);
}

TEST(ShopPanelTest, HomeGoesBackToTheMenuAndTheButtonsGo) {
  ShopFixture f;
  f.Open();
  EXPECT_FALSE(f.shop->skinBtns().empty());
  f.Click("homeBtn");
  f.env.Seconds(1.0f);
  EXPECT_EQ(f.manager->currentPanel(), f.menu);
  EXPECT_FALSE(f.shop->node().activeSelf());
  EXPECT_TRUE(f.menu->node().activeSelf());
  // Closing drops the buttons as well as hiding the panel, so pointers taken from the page should
  // not be used after this.
  EXPECT_TRUE(f.shop->skinBtns().empty());
  EXPECT_FALSE(f.shop->m_previewContainer->node().activeSelf());
}

// The shipped catalogue: three categories, each filling more than one page with every claim type
// the shop shows, and every item drawn with an icon of its own.
TEST(ShippedContentTest, EveryCategoryFillsPagesAndEveryItemHasItsOwnIcon) {
  ConfigLoadOptions options;
  options.checkLevelFiles = false;
  auto loaded = LoadConfiguration(options);
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  const auto& infos = loaded.Value().assets.unlockableContentInfoArray;
  ASSERT_EQ(infos.size(), 3u);
  // Declared outside the loop over categories, so an icon must differ from those of the other
  // categories too.
  std::vector<std::vector<uint8_t>> seen;
  for (const auto& info : infos) {
    SCOPED_TRACE(std::string(EnumName(info.unlockableContentType)));
    std::set<ClaimType> claims;
    for (const auto& item : info.unlockableContentArray) claims.insert(item->claimType);
    for (ClaimType claim : {ClaimType::Shop, ClaimType::RV, ClaimType::VIP, ClaimType::WinPanel}) {
      EXPECT_TRUE(claims.contains(claim)) << static_cast<int>(claim);
    }
    // Nothing counts as owned here, so win-panel items stay out of the list and the grid has to
    // pass ten items without them.
    const auto tab = ShopPanel::InitTabContent(info, 10, [](int) { return false; });
    EXPECT_GT(tab.m_classic_Assets.size(), 10u) << "the grid alone needs a second page";
    for (const auto& item : info.unlockableContentArray) {
      EXPECT_TRUE(HasShopItemDrawing(info.unlockableContentType, item->contentToLoad)) << item->contentToLoad;
      auto pixels = RasterizeShopItemIcon(info.unlockableContentType, item->contentToLoad, 48);
      // Compares whole pixel buffers, so two items with different names but the same drawing are
      // caught. The search comes before the move below, which gives the buffer away.
      EXPECT_EQ(std::find(seen.begin(), seen.end(), pixels), seen.end()) << item->contentToLoad << " looks like another item";
      seen.push_back(std::move(pixels));
    }
  }
}

}  // namespace
}  // namespace shoptest
