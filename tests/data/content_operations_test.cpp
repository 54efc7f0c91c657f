// The unlockable content operations: unlocking (with rewarded-video counts), equipping, the
// random and ordered selections and the shop's purchase test.
#include "data_fixture.h"

#include "support/log_lines.h"

#include <deque>
#include <set>

namespace Tolvek {
namespace {

using testing::DataFixture;
using Type = UnlockableContentType;

// Three types of six items each, indexed and typed as the loader does; every item is a Shop
// item until a test changes its claim type. The draws of the random selections are scripted.
class ContentOperations : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // The position in the array is the value of the type: 0 skins, 1 haircuts, 2 accessories. The
    // save's lists are indexed the same way.
    for (std::size_t t = 0; t < m_assets.unlockableContentInfoArray.size(); ++t) {
      UnlockableContentInfo& info = m_assets.unlockableContentInfoArray[t];
      info.unlockableContentType = static_cast<Type>(t);
      info.priceCurrency = m_assets.mainCurrencyAssetList[0];
      info.firstBuyPrice = 250;
      info.classicBuyPrice = 1000;
      for (std::size_t i = 0; i < info.unlockableContentArray.size(); ++i) {
        info.unlockableContentArray[i]->index = static_cast<std::int32_t>(i);
        info.unlockableContentArray[i]->unlockableContentType = static_cast<Type>(t);
      }
    }
    m_datas.LoadDatas();
    m_datas.Initialize();
    m_datas.LoadSettings();
    // Answers come from draws and, once those run out, are 0, which picks the first eligible
    // entry. Recording count first lets a test see how many draws were made and over how many
    // entries.
    m_datas.SetContentRandomSource([this](std::int32_t count) {
      counts.push_back(count);
      if (draws.empty()) return 0;
      const std::int32_t r = draws.front();
      draws.pop_front();
      return r;
    });
  }

  // Hands out the catalogue's own item, so a change made through it is what the operations see,
  // and its address can be compared with what they return.
  UnlockableContent& Item(Type type, int index) {
    return *m_assets.unlockableContentInfoArray[static_cast<std::size_t>(type)].unlockableContentArray[static_cast<std::size_t>(index)];
  }
  void Claim(Type type, int index, ClaimType claim) { Item(type, index).claimType = claim; }
  // A reference into the saved data: writing to it sets ownership directly, without UnlockContent
  // and its dirty flag. The save must already have an entry for the type, and growing the outer
  // list can invalidate the reference.
  std::vector<std::int32_t>& Unlocked(Type type) {
    return m_datas.savedDatas().unlockableContentDataList[static_cast<std::size_t>(type)].unlockedContentList;
  }
  void SetCoins(std::uint64_t coins) { m_datas.currencyDictionary()["Coin"] = coins; }

  std::deque<std::int32_t> draws;   // what the random source answers, in order (then 0)
  std::vector<std::int32_t> counts;  // the counts it was asked to draw from
};

TEST_F(ContentOperations, AFreshPlayerOwnsAndWearsItemZeroOfEveryType) {
  for (Type type : {Type::CHARACTER_SKIN, Type::HAIRCUT, Type::ACCESSORIES}) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_TRUE(m_datas.IsContentUnlocked(type, 0));
    EXPECT_FALSE(m_datas.IsContentUnlocked(type, 1));
    // Six Shop items less item 0, which a new save owns from the start.
    EXPECT_EQ(m_datas.RandomUnlockableContentRemainingCount(type), 5);
    EXPECT_EQ(m_datas.GetCurrentUnlockableContent(type).get(), &Item(type, 0));
  }
}

TEST_F(ContentOperations, UnlockingAddsTheItemOnceAndSetsDirty) {
  // The third argument is the price in videos; 0 unlocks at the first call.
  EXPECT_TRUE(m_datas.UnlockContent(Type::HAIRCUT, 3, 0));
  EXPECT_TRUE(m_datas.dirty);
  EXPECT_TRUE(m_datas.IsContentUnlocked(Item(Type::HAIRCUT, 3)));
  EXPECT_FALSE(m_datas.IsContentUnlocked(Type::CHARACTER_SKIN, 3));  // types are apart

  // Clearing the flag shows that a repeated unlock answers false and leaves it clear, and the list
  // keeps a single 3.
  m_datas.dirty = false;
  EXPECT_FALSE(m_datas.UnlockContent(Type::HAIRCUT, 3, 0));
  EXPECT_FALSE(m_datas.dirty);
  EXPECT_EQ(Unlocked(Type::HAIRCUT), (std::vector<std::int32_t>{0, 3}));
}

TEST_F(ContentOperations, AnRVItemUnlocksOnTheVideoThatReachesItsPrice) {
  Claim(Type::ACCESSORIES, 4, ClaimType::RV);
  Item(Type::ACCESSORIES, 4).itemRVCountPrice = 3;
  // A braced list is evaluated left to right, so these are videos one and two of three: both
  // answer false, and the count stored under the item's index reaches 2.
  const std::vector<bool> answers = {m_datas.UnlockContent(Item(Type::ACCESSORIES, 4)),
                                     m_datas.UnlockContent(Item(Type::ACCESSORIES, 4))};
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_FALSE(m_datas.IsContentUnlocked(Type::ACCESSORIES, 4));
  EXPECT_EQ(*m_datas.GetUnlockableContentSaveDictionnary(Type::ACCESSORIES)->Find(4), 2);

  EXPECT_TRUE(m_datas.UnlockContent(Item(Type::ACCESSORIES, 4)));
  EXPECT_TRUE(m_datas.IsContentUnlocked(Type::ACCESSORIES, 4));
  // The count stays with the unlocked item and a further video changes nothing.
  EXPECT_FALSE(m_datas.UnlockContent(Item(Type::ACCESSORIES, 4)));
  EXPECT_EQ(*m_datas.GetUnlockableContentSaveDictionnary(Type::ACCESSORIES)->Find(4), 3);
}

TEST_F(ContentOperations, AnRVPriceOfZeroOrLessUnlocksAtTheFirstVideo) {
  for (std::int32_t price : {0, -2, 1}) {
    SCOPED_TRACE(price);
    // Each price gets an item of its own (0 takes 1, -2 takes 2, 1 takes 3), since an item already
    // unlocked answers false.
    const int index = price == 0 ? 1 : price < 0 ? 2 : 3;
    EXPECT_TRUE(m_datas.UnlockContent(Type::CHARACTER_SKIN, index, price));
  }
}

TEST_F(ContentOperations, EquippingStoresRaisesTheItemAndSetsDirty) {
  std::vector<const UnlockableContent*> equipped;
  auto subscription = GameDatas::onEquipUnlockableContent.Subscribe(
      [&](const UnlockableContent& content) { equipped.push_back(&content); });

  // Neither item was unlocked first: equipping does not depend on ownership.
  m_datas.SetCurrentUnlockableContent(Type::HAIRCUT, 2);
  m_datas.SetCurrentUnlockableContent(Item(Type::ACCESSORIES, 5));

  // Comparing addresses shows that the event passes the catalogue's own items, in the order they
  // were equipped.
  EXPECT_EQ(equipped, (std::vector<const UnlockableContent*>{&Item(Type::HAIRCUT, 2), &Item(Type::ACCESSORIES, 5)}));
  EXPECT_EQ(m_datas.GetCurrentUnlockableContent(Type::HAIRCUT).get(), &Item(Type::HAIRCUT, 2));
  EXPECT_EQ(m_datas.GetCurrentUnlockableContent(Type::ACCESSORIES).get(), &Item(Type::ACCESSORIES, 5));
  EXPECT_TRUE(m_datas.dirty);
}

TEST_F(ContentOperations, OutsideTheTablesIsLoggedAndChangesNothing) {
  testsupport::LogLines log;
  // The tables hold types 0 to 2 with items 0 to 5 each, so the calls below use an item just past
  // the end, a type far outside and, later, a negative index.
  const auto unknownType = static_cast<Type>(7);
  EXPECT_EQ(m_datas.GetUnlockableContent(Type::HAIRCUT, 6), nullptr);
  EXPECT_TRUE(m_datas.GetUnlockableContentArray(unknownType).empty());
  EXPECT_FALSE(m_datas.UnlockContent(Type::HAIRCUT, 6, 0));
  EXPECT_FALSE(m_datas.UnlockContent(unknownType, 1, 0));
  EXPECT_EQ(m_datas.RandomUnlockableContentRemainingCount(unknownType), 0);
  EXPECT_EQ(m_datas.GetUnlockableContentData(3), nullptr);

  int raised = 0;
  auto subscription = GameDatas::onEquipUnlockableContent.Subscribe([&](const UnlockableContent&) { ++raised; });
  m_datas.SetCurrentUnlockableContent(Type::ACCESSORIES, -1);
  EXPECT_EQ(raised, 0);
  // Entry 2 is the accessories' save: the refused equip leaves item 0 worn.
  EXPECT_EQ(m_datas.savedDatas().unlockableContentDataList[2].currentUnlockableContentID, 0);
  EXPECT_FALSE(m_datas.dirty);
  EXPECT_EQ(Unlocked(Type::HAIRCUT), (std::vector<std::int32_t>{0}));
  EXPECT_GE(log.Count(testsupport::LogLines::Level::Error, "unlockable content"), 4) << log.All();
}

TEST_F(ContentOperations, OnlyLockedShopItemsCountAsRemaining) {
  // Item 0 is owned and 1 to 3 are claimed in other ways, which leaves two of six.
  Claim(Type::CHARACTER_SKIN, 1, ClaimType::RV);
  Claim(Type::CHARACTER_SKIN, 2, ClaimType::VIP);
  Claim(Type::CHARACTER_SKIN, 3, ClaimType::WinPanel);
  EXPECT_EQ(m_datas.RandomUnlockableContentRemainingCount(Type::CHARACTER_SKIN), 2);  // 4 and 5
  m_datas.UnlockContent(Type::CHARACTER_SKIN, 4, 0);
  EXPECT_EQ(m_datas.RandomUnlockableContentRemainingCount(Type::CHARACTER_SKIN), 1);
  // An unlocked non-shop item changes nothing.
  m_datas.UnlockContent(Type::CHARACTER_SKIN, 1, 0);
  EXPECT_EQ(m_datas.RandomUnlockableContentRemainingCount(Type::CHARACTER_SKIN), 1);
}

// The draw counts eligible items, skipping the others in array order.
TEST_F(ContentOperations, ADrawNamesTheEligibleItemOfItsRank) {
  // Items 0 and 2 are owned and 5 is not a Shop item, so ranks 0, 1 and 2 map to items 1, 3 and 4:
  // a draw of 1 steps over the owned 2 and lands on 3.
  Unlocked(Type::HAIRCUT) = {0, 2};
  Claim(Type::HAIRCUT, 5, ClaimType::RV);
  struct Case {
    std::int32_t draw;
    std::int32_t item;
  };
  const Case cases[] = {{0, 1}, {1, 3}, {2, 4}};  // eligible: 1, 3, 4
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    draws = {c.draw};
    counts.clear();
    const GameDatas::ContentSelection chosen = m_datas.SelectRandomUnlockableContent(Type::HAIRCUT, 0);
    EXPECT_EQ(chosen.index, c.item);
    EXPECT_EQ(chosen.content.get(), &Item(Type::HAIRCUT, c.item));
    EXPECT_EQ(counts, (std::vector<std::int32_t>{3}));  // counted here when given 0
  }
  EXPECT_EQ(Unlocked(Type::HAIRCUT), (std::vector<std::int32_t>{0, 2}));  // selecting unlocks nothing
}

// Whatever the draws, a random unlock takes a locked Shop item, each once, until none is left.
TEST_F(ContentOperations, RandomUnlocksTakeEveryShopItemOnceThenNothing) {
  Claim(Type::ACCESSORIES, 2, ClaimType::RV);
  Claim(Type::ACCESSORIES, 4, ClaimType::WinPanel);
  std::uint64_t state = 12345;
  // A linear congruential generator with a fixed start, so the draws repeat from run to run.
  // Unsigned overflow wraps by definition; the shift drops the low bits, which repeat with short
  // periods, and the remainder keeps the answer below count.
  m_datas.SetContentRandomSource([&](std::int32_t count) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::int32_t>((state >> 33) % static_cast<std::uint64_t>(count));
  });
  std::set<std::int32_t> got;
  // Item 0 is owned and 2 and 4 are not Shop items, so three rounds use up 1, 3 and 5.
  for (int round = 0; round < 3; ++round) {
    const std::int32_t before = m_datas.RandomUnlockableContentRemainingCount(Type::ACCESSORIES);
    const UnlockableContentRef item = m_datas.UnlockRandomUnlockableContent(Type::ACCESSORIES, before);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->claimType, ClaimType::Shop);
    EXPECT_TRUE(got.insert(item->index).second) << "item " << item->index << " unlocked twice";
    EXPECT_TRUE(m_datas.IsContentUnlocked(*item));
    EXPECT_EQ(m_datas.RandomUnlockableContentRemainingCount(Type::ACCESSORIES), before - 1);
  }
  EXPECT_EQ(got, (std::set<std::int32_t>{1, 3, 5}));
  // None left: nothing is chosen or unlocked, and a stale count from the caller changes nothing.
  EXPECT_EQ(m_datas.UnlockRandomUnlockableContent(Type::ACCESSORIES, 0), nullptr);
  EXPECT_EQ(m_datas.SelectRandomUnlockableContent(Type::ACCESSORIES, 2).content, nullptr);
  // Item 0 and the three drawn ones; the two calls that chose nothing added nothing.
  EXPECT_EQ(Unlocked(Type::ACCESSORIES).size(), 4u);
}

TEST_F(ContentOperations, TheLastShopItemIsDrawnWhateverTheCallerCounted) {
  // Only item 3 is left. With the caller's 4 as the range, a draw could name a rank that no item
  // has.
  Unlocked(Type::CHARACTER_SKIN) = {0, 1, 2, 4, 5};
  draws = {0};
  // The caller's count is larger than what remains: the draw uses the real count.
  const UnlockableContentRef item = m_datas.UnlockRandomUnlockableContent(Type::CHARACTER_SKIN, 4);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->index, 3);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(m_datas.RandomUnlockableContentRemainingCount(Type::CHARACTER_SKIN), 0);
}

TEST_F(ContentOperations, TheDrawOverAllTypesPicksATypeWithItemsLeftThenAnItem) {
  // Item 0 is owned already, so turning 1 to 5 into video items leaves the haircuts with nothing
  // to draw, and the first draw passes over that type.
  for (int i = 1; i < 6; ++i) Claim(Type::HAIRCUT, i, ClaimType::RV);  // no haircut to draw
  Unlocked(Type::ACCESSORIES) = {0, 1, 2, 3, 4};                    // one accessory left
  draws = {1, 0};  // second drawable type (accessories), then its first eligible item
  const UnlockableContentRef item = m_datas.SelectRandomUnlockableContent();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item.get(), &Item(Type::ACCESSORIES, 5));
  // Types are equally likely: two types were offered, whatever their item counts (5 and 1).
  EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 1}));
  EXPECT_FALSE(m_datas.IsContentUnlocked(*item));

  // With skins and accessories owned in full and the haircuts not drawable, no type can be
  // offered.
  Unlocked(Type::CHARACTER_SKIN) = {0, 1, 2, 3, 4, 5};
  Unlocked(Type::ACCESSORIES) = {0, 1, 2, 3, 4, 5};
  EXPECT_FALSE(m_datas.HasRandomUnlockableContentRemaining());
  EXPECT_EQ(m_datas.SelectRandomUnlockableContent(), nullptr);
}

TEST_F(ContentOperations, TheWinPanelListIsWalkedInOrderSkippingOwnedItems) {
  m_assets.winPanelUnlockableContentArray = {m_assets.unlockableContentInfoArray[0].unlockableContentArray[3],
                                             m_assets.unlockableContentInfoArray[1].unlockableContentArray[2],
                                             m_assets.unlockableContentInfoArray[2].unlockableContentArray[5]};
  // Selecting does not move along the list: the answer is the first entry not yet owned, so
  // ownership alone decides the next one. These items keep the Shop claim type, since a place in
  // the list makes them eligible here.
  EXPECT_EQ(m_datas.SelectNextWinPanelUnlockableContent().get(), &Item(Type::CHARACTER_SKIN, 3));
  m_datas.UnlockContent(Type::HAIRCUT, 2, 0);  // bought in the shop: skipped
  m_datas.UnlockContent(Type::CHARACTER_SKIN, 3, 0);
  EXPECT_EQ(m_datas.SelectNextWinPanelUnlockableContent().get(), &Item(Type::ACCESSORIES, 5));
  EXPECT_TRUE(m_datas.HasWinPanelUnlockableContentRemaining());
  m_datas.UnlockContent(Type::ACCESSORIES, 5, 0);
  EXPECT_EQ(m_datas.SelectNextWinPanelUnlockableContent(), nullptr);
  EXPECT_FALSE(m_datas.HasWinPanelUnlockableContentRemaining());
}

TEST_F(ContentOperations, AShopPurchaseIsAvailableWhenTheBalancePaysTheRightPrice) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> owned;  // skins; the other types own everything
    std::uint64_t coins;
    bool available;
  };
  // The price depends on how many items are owned: 250 with one, 1000 with two. A balance equal to
  // the price is enough, as 250 passes and 249 does not. The same 250 fails once a second item is
  // owned, and 5000 buys nothing when no item is left.
  const Case cases[] = {
      {"first price with one item owned", {0}, 250, true},
      {"one coin short of the first price", {0}, 249, false},
      {"two items owned: the classic price applies", {0, 1}, 250, false},
      {"classic price with two owned", {0, 1}, 1000, true},
      {"classic price with one owned", {0}, 1000, true},
      {"nothing left to draw", {0, 1, 2, 3, 4, 5}, 5000, false},
  };
  // With the other types complete, the answer over all types has to equal the one for skins, so
  // one expected value serves both calls.
  Unlocked(Type::HAIRCUT) = {0, 1, 2, 3, 4, 5};
  Unlocked(Type::ACCESSORIES) = {0, 1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unlocked(Type::CHARACTER_SKIN) = c.owned;
    SetCoins(c.coins);
    EXPECT_EQ(m_datas.HasShopPurchaseAvailable(Type::CHARACTER_SKIN), c.available);
    EXPECT_EQ(m_datas.HasShopPurchaseAvailable(), c.available);
  }
}

// A type whose remaining items are all claimed another way has nothing to buy, so no badge.
TEST_F(ContentOperations, NoShopPurchaseWhenOnlyNonShopItemsAreLocked) {
  for (int i = 1; i < 6; ++i) Claim(Type::HAIRCUT, i, ClaimType::RV);
  // Far above both prices, so the refusal for haircuts comes from the lack of Shop items and not
  // from the balance.
  SetCoins(100000);
  EXPECT_FALSE(m_datas.HasShopPurchaseAvailable(Type::HAIRCUT));
  EXPECT_TRUE(m_datas.HasShopPurchaseAvailable(Type::CHARACTER_SKIN));
}

TEST_F(ContentOperations, ASaveListShorterThanTheTableReadsFreshAndGrowsOnWrite) {
  // Drops the entries for haircuts and accessories. Reading treats a missing entry as a new save
  // with item 0 owned; the unlock below brings the list back to the table's 3 entries, and the
  // accessories start from item 0 before taking 2.
  m_datas.savedDatas().unlockableContentDataList.resize(1);
  EXPECT_TRUE(m_datas.IsContentUnlocked(Type::ACCESSORIES, 0));
  EXPECT_EQ(m_datas.RandomUnlockableContentRemainingCount(Type::ACCESSORIES), 5);
  EXPECT_TRUE(m_datas.UnlockContent(Type::ACCESSORIES, 2, 0));
  ASSERT_EQ(m_datas.savedDatas().unlockableContentDataList.size(), 3u);
  EXPECT_EQ(Unlocked(Type::ACCESSORIES), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(ContentOperations, UnlocksAndEquipsSurviveASaveAndALoad) {
  // Priced at two videos, with one watched before the save: the item is still locked, so the
  // stored count itself has to survive the reload.
  Item(Type::HAIRCUT, 4).claimType = ClaimType::RV;
  Item(Type::HAIRCUT, 4).itemRVCountPrice = 2;
  m_datas.UnlockContent(Type::CHARACTER_SKIN, 5, 0);
  m_datas.SetCurrentUnlockableContent(Type::CHARACTER_SKIN, 5);
  m_datas.UnlockContent(Item(Type::HAIRCUT, 4));
  ASSERT_TRUE(m_datas.SaveDatas());

  // A second object with the same catalogue, so what it knows about ownership comes from the save
  // and not from memory.
  GameDatas reloaded;
  reloaded.SetCatalogue(&m_config, &m_assets);
  reloaded.LoadDatas();
  EXPECT_TRUE(reloaded.IsContentUnlocked(Type::CHARACTER_SKIN, 5));
  EXPECT_EQ(reloaded.GetCurrentUnlockableContent(Type::CHARACTER_SKIN).get(), &Item(Type::CHARACTER_SKIN, 5));
  EXPECT_FALSE(reloaded.IsContentUnlocked(Type::HAIRCUT, 4));
  EXPECT_TRUE(reloaded.UnlockContent(Item(Type::HAIRCUT, 4)));  // second video of two
}

}  // namespace
}  // namespace Tolvek
