/*
 * Tests the currency bar from its creation before the player data is ready to its destruction. The
 * fixture writes balances and builds the bar, then a test calls InitializePlayerData, which makes
 * the counters; before that Coin() and Gem() return null. From there balances reach the counters
 * by two routes: the currency-change event, which counts up to the new value, and the level-loaded
 * event, which sets it at once. The last test measures the laid-out bar on two screen sizes.
 */
#include "ui/meta/currency_bar_builder.h"
#include "ui/meta/currency_counter_gain.h"
#include "ui/meta/money_top_canvas.h"
#include "meta_fixture.h"
#include "platform/scene/node.h"

namespace metatest {
namespace {

class MoneyBarTest : public MetaTest {
 protected:
  // The balances go straight into the dictionary without an event, so the counters must read their
  // starting values from the player data when they are made.
  MoneyBarTest() {
    datas.currencyDictionary()["Coin"] = 1200;
    datas.currencyDictionary()["Gem"] = 3;
    // As at boot: the bar exists before the player data is initialised.
    GameDatas::ResetClassWideState();
    bar = CreateMoneyTopCanvas(*canvasRoot);
  }
  void InitializePlayerData() { datas.Initialize(); }
  CurrencyCounter* Coin() const { return bar->GetCounter("Coin"); }
  CurrencyCounter* Gem() const { return bar->GetCounter("Gem"); }

  MoneyTopCanvas* bar = nullptr;
};

TEST_F(MoneyBarTest, MakesOneCounterPerCatalogueCurrencyOnceThePlayerDataIsReady) {
  EXPECT_EQ(MoneyTopCanvas::Instance(), bar);
  EXPECT_TRUE(bar->currencyCounterDictionary.empty()) << "waits for the player data";
  InitializePlayerData();
  ASSERT_EQ(bar->currencyCounterDictionary.size(), 2u);
  ASSERT_NE(Coin(), nullptr);
  ASSERT_NE(Gem(), nullptr);
  EXPECT_EQ(Coin()->node().name(), "Coin_Currency_Counter");
  EXPECT_EQ(Coin()->node().parent()->name(), "LeftColumn");
  EXPECT_EQ(Gem()->node().name(), "Gem_Currency_Counter");
  EXPECT_EQ(Gem()->node().parent()->name(), "RightColumn");
  // A counter is a copy of a template, and its references must point into the copy. One still
  // pointing at the template would make two counters drive the same nodes.
  for (const engine::Node* part : {Coin()->m_counterTextArray[0]->nodePtr(), Coin()->m_iconRect.get(),
                                   Coin()->m_gainDisplay->nodePtr(), Coin()->rectTransform->nodePtr(),
                                   Coin()->m_canvasGroup->nodePtr(), Coin()->m_shakeParent.get()}) {
    EXPECT_TRUE(part->IsChildOf(&Coin()->node())) << part->name() << ": the copy drives its own nodes";
  }
  EXPECT_TRUE(Coin()->UseGainDisplay()) << "the first main currency has the gain bubble";
  EXPECT_FALSE(Gem()->UseGainDisplay());
  EXPECT_EQ(Coin()->CounterText(), "1.2K");
  EXPECT_EQ(Gem()->CounterText(), "3");
  EXPECT_EQ(bar->GetCurrencyIconTransform("Coin"), Coin()->m_iconRect.get());
  EXPECT_EQ(bar->GetCurrencyIconTransform("Ruby"), nullptr);
}

TEST_F(MoneyBarTest, CountersShowWithTheBarAndTheSecondaryGroupFollowsThem) {
  InitializePlayerData();
  // The visible flag flips in the call itself, while the alpha takes frames to reach 1, hence the
  // wait of 0.6 s before it is read.
  EXPECT_FALSE(Coin()->isVisible()) << "the bar starts hidden";
  EXPECT_FALSE(bar->IsSecondaryGroupVisible());
  bar->SetVisible(true);
  EXPECT_TRUE(Coin()->isVisible());
  EXPECT_TRUE(Gem()->isVisible());
  EXPECT_TRUE(Gem()->node().activeSelf());
  EXPECT_TRUE(bar->IsSecondaryGroupVisible());
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(Coin()->m_canvasGroup->alpha(), 1.0f);

  // The secondary group needs both the bar visible and loot allowed. Here loot alone is switched
  // while the bar stays shown, and further down the bar is hidden while loot stays allowed.
  bar->SetAllowLootVisible(false);
  EXPECT_FALSE(bar->IsSecondaryGroupVisible());
  bar->SetAllowLootVisible(true);
  EXPECT_TRUE(bar->IsSecondaryGroupVisible());

  bar->SetVisible(false);
  EXPECT_FALSE(Coin()->isVisible());
  EXPECT_FALSE(bar->IsSecondaryGroupVisible());
}

TEST_F(MoneyBarTest, FollowsTheWalletAndNeverShowsACurrencyTheCatalogueDoesNotList) {
  InitializePlayerData();
  bar->SetVisible(true);
  Frames(1);
  SetBalance("Coin", 1300);
  EXPECT_TRUE(Coin()->isCounting()) << "a change of 100 counts";
  Seconds(1.6f);
  EXPECT_EQ(Coin()->CounterText(), "1.3K");

  // The balance is stored and the event raised as for a listed currency, so it is the bar that has
  // to ignore the unknown name. The two direct calls below check the same rule without the event.
  SetBalance("Ruby", 50);
  EXPECT_EQ(bar->GetCounter("Ruby"), nullptr);
  EXPECT_EQ(bar->currencyCounterDictionary.size(), 2u);
  bar->UpdateCurrencyDisplay("Ruby", 50);
  bar->SetCurrencyInstant("Ruby", 50);
  EXPECT_EQ(bar->currencyCounterDictionary.size(), 2u) << "nothing is made for it";
}

TEST_F(MoneyBarTest, ALoadedLevelSetsEveryCounterAtOnce) {
  InitializePlayerData();
  bar->SetVisible(true);
  // Written without SetBalance, so no currency event is raised and the level-loaded event alone
  // can bring the new values to the counters.
  datas.currencyDictionary()["Coin"] = 5000;
  datas.currencyDictionary()["Gem"] = 7;
  GameManager::onLevelLoaded.Raise();
  EXPECT_FALSE(Coin()->isCounting());
  EXPECT_EQ(Coin()->CounterText(), "5K");
  EXPECT_EQ(Gem()->CounterText(), "7");
}

TEST_F(MoneyBarTest, ShowingAnAlreadyShownCounterDoesNotReplayItsAppearance) {
  InitializePlayerData();
  bar->SetVisible(true);
  Seconds(0.6f);
  // Taken after the appearance has ended, so a replay would show up as a moved position or an
  // alpha below 1.
  const glm::vec2 shown = Coin()->rectTransform->anchoredPosition();
  SetBalance("Coin", 1201);
  Frames(2);
  EXPECT_EQ(Coin()->rectTransform->anchoredPosition(), shown);
  EXPECT_FLOAT_EQ(Coin()->m_canvasGroup->alpha(), 1.0f);
}

TEST_F(MoneyBarTest, ShakeReachesTheCounter) {
  InitializePlayerData();
  bar->SetVisible(true);
  bar->ShakeCurrencyDisplay("Coin");
  // Read without running a frame: the shake sets its text colour in the call itself.
  EXPECT_EQ(Coin()->TextColor(), Coin()->m_shakeTextColor);
  bar->ShakeCurrencyDisplay("Ruby");  // unknown: nothing happens
}

TEST_F(MoneyBarTest, ADestroyedBarLeavesTheEventsAndTheInstance) {
  InitializePlayerData();
  engine::Destroy(&bar->node());
  Frames(1);
  EXPECT_EQ(MoneyTopCanvas::Instance(), nullptr);
  // Both events outlive the bar, so it must have removed its listeners. No check follows; getting
  // through both raises is the result.
  SetBalance("Coin", 10);  // must not reach the destroyed counters
  GameManager::onLevelLoaded.Raise();
}

}  // namespace
}  // namespace metatest

namespace metatest {
namespace {

// Screen rectangle (min x, min y, max x, max y) of a node after the canvas's layout.
glm::vec4 ScreenRect(engine::Node& node) {
  // The caller changes the screen size without running a frame, so the layout is forced before the
  // corners are read. Corners 0 and 2 are opposite ones, and y grows upwards, which makes w the
  // top edge.
  auto* rect = node.GetComponent<engine::ui::RectTransform>();
  rect->canvas()->ForceUpdate();
  const auto corners = rect->GetWorldCorners();
  return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

TEST_F(MoneyBarTest, TheBarSitsInTheTopCornerAtEveryScreenSize) {
  InitializePlayerData();
  bar->SetVisible(true);
  Seconds(0.6f);
  struct Case {
    glm::ivec2 screen;
  };
  for (const Case& row : {Case{{1080, 1920}}, Case{{540, 960}}}) {
    SCOPED_TRACE(row.screen.x);
    canvasRoot->GetComponent<engine::ui::Canvas>()->screenSizeOverride = row.screen;
    // Both screens have the same 9:16 shape, so one factor serves for width and height. At 540x960
    // it is 0.5: the pill must be 52 high and lie above 960 - 100 = 860.
    const float scale = static_cast<float>(row.screen.x) / 1080.0f;
    const glm::vec4 pill = ScreenRect(*Coin()->node().Find("Body/ShakeParent/Pill"));
    const glm::vec4 icon = ScreenRect(*Coin()->m_iconRect);
    EXPECT_GE(icon.x, 0.0f);
    EXPECT_LE(pill.w, static_cast<float>(row.screen.y)) << "inside the screen";
    EXPECT_GT(pill.y, static_cast<float>(row.screen.y) - 200.0f * scale) << "in the top band";
    EXPECT_LT(pill.z, static_cast<float>(row.screen.x) * 0.5f) << "in the left half";
    EXPECT_NEAR(pill.w - pill.y, 104.0f * scale, 1.0f) << "scaled with the screen";
  }
}

}  // namespace
}  // namespace metatest
