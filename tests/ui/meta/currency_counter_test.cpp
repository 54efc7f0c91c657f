/*
 * Drives a live currency counter in simulated time and checks its text, its count timer, its gain
 * bubble and how it hides. A shared fixture builds a counter resting at 100 with the bubble
 * switched on. The tests then push values through UpdateDisplay or SetCurrencyInstant and step
 * time with Frames and Seconds. Checks placed straight after a call read what it did at once;
 * those after a time step read what the animation did.
 */
#include "ui/meta/currency_bar_builder.h"
#include "ui/meta/currency_counter.h"
#include "ui/meta/currency_counter_gain.h"
#include "meta_fixture.h"
#include "platform/scene/node.h"

#include <string>

namespace metatest {
namespace {

class CounterTest : public MetaTest {
 protected:
  // The listener is attached before the opening 100 is set, yet tests still start with
  // finishedCounts at 0, because an instant set raises no end-of-count event.
  CounterTest() {
    counter = CreateCurrencyCounter(*canvasRoot, "Coin_Currency_Counter");
    counter->SetType(*assets.mainCurrencyAssetList[0]);
    counter->useGainDisplay = true;
    counter->onUpdateFinished.AddListener([this] { ++finishedCounts; });
    counter->SetCurrencyInstant(100);
    Frames(1);
  }
  // std::stod stops at the first character it can't read, so "2K" would come back as 2, and a text
  // prefix such as "x" would make it throw. Use it on plain numbers below 1000.
  double Shown() const { return std::stod(counter->CounterText()); }
  engine::Node& Icon() const { return *counter->m_iconRect; }
  CurrencyCounterGain& Gain() const { return *counter->m_gainDisplay; }

  CurrencyCounter* counter = nullptr;
  int finishedCounts = 0;
};

// The two gain rows sit on either side of the limit: 3 more than 100 is shown at once, 4 more
// starts a count. Gains and losses run on separate timers.
TEST_F(CounterTest, ConstructionDefaultsDecideBetweenABurstAndACount) {
  struct Case {
    const char* what;
    uint64_t to;
    float countSeconds;  // 0: shown at once
  };
  const Case cases[] = {
      {"a gain of 3 is shown at once with a burst", 103, 0.0f},
      {"a gain of 4 counts over the gain timer, 1.5 s", 104, 1.5f},
      {"a loss of 10 counts over the loss timer, 1 s", 90, 1.0f},
      {"a loss of 3 is shown at once", 97, 0.0f},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // Back to 100 for each row, since the gains and losses in the table are measured from there.
    // The counter of finished counts is cleared afterwards, so it covers this row alone.
    counter->SetCurrencyInstant(100);
    finishedCounts = 0;
    counter->UpdateDisplay(row.to);
    if (row.countSeconds == 0.0f) {
      EXPECT_FALSE(counter->isCounting());
      EXPECT_EQ(counter->CounterText(), std::to_string(row.to));
      Frames(3);
      EXPECT_NE(Icon().localScale().x, 1.0f) << "the burst punches the icon";
      // Three frames plus half a second go past the 0.4 s punch, so the icon must be back at
      // exactly its resting scale.
      Seconds(0.5f);
      EXPECT_FLOAT_EQ(Icon().localScale().x, 1.0f) << "and lets it go after 0.4 s";
      EXPECT_EQ(finishedCounts, 0) << "no count, no end of count";
      continue;
    }
    EXPECT_TRUE(counter->isCounting());
    EXPECT_FLOAT_EQ(counter->countDuration(), row.countSeconds);
    EXPECT_EQ(counter->CounterText(), "100") << "starts from the value shown";
    // Stops 0.1 s short of the end, and the next step crosses it by 0.05 s: for the gain of 4 that
    // is 1.4 s, still counting, then 1.55 s, finished.
    Seconds(row.countSeconds - 0.1f);
    EXPECT_TRUE(counter->isCounting());
    EXPECT_NE(counter->CounterText(), std::to_string(row.to)) << "still on its way";
    Seconds(0.15f);
    EXPECT_FALSE(counter->isCounting());
    EXPECT_EQ(counter->CounterText(), std::to_string(row.to));
    EXPECT_EQ(finishedCounts, 1);
  }
}

TEST_F(CounterTest, ANewChangeDuringACountStartsFromTheValueShown) {
  counter->SetCurrencyInstant(0);
  counter->UpdateDisplay(uint64_t{1000});
  // Half of the 1.5 s gain timer, so the count from 0 to 1000 stands near 500. The tolerance of 20
  // is a little under two frames of counting, at about 11 per frame.
  Seconds(0.75f);
  const double halfway = Shown();
  ASSERT_NEAR(halfway, 500.0, 20.0);
  // The new count runs from about 500 to 2000, which is where the 1500 below comes from.
  counter->UpdateDisplay(uint64_t{2000});
  EXPECT_NEAR(Shown(), halfway, 1.0) << "no jump to the old target, nor back to the old start";
  Frames(1);
  // One frame of a 1500 count over 1.5 s: about 17 more than where it stood.
  EXPECT_NEAR(Shown(), halfway + 1500.0 / 90.0, 2.0);
  Seconds(1.6f);
  EXPECT_EQ(counter->CounterText(), "2K");
  EXPECT_EQ(finishedCounts, 1) << "the interrupted count never finished";
}

TEST_F(CounterTest, AnInstantSetEndsARunningCount) {
  counter->UpdateDisplay(uint64_t{500});
  Seconds(0.3f);
  counter->SetCurrencyInstant(42);
  // Longer than the 1.5 s the cancelled count would have taken, so if it were still running it
  // would have replaced the 42 or raised its finished event by now.
  Seconds(2.0f);
  EXPECT_EQ(counter->CounterText(), "42");
  EXPECT_EQ(finishedCounts, 0);
  EXPECT_FLOAT_EQ(counter->m_counterTextArray[0]->node().localScale().y, 1.0f) << "loop pulse stopped";
}

TEST_F(CounterTest, LargeBalancesUseTheEngineeringNotationAndPlainNumbersDoNot) {
  counter->SetCurrencyInstant(1234567);
  EXPECT_EQ(counter->CounterText(), "1.23M");
  counter->m_textPrefix = "x";
  // Forces the next values to be shown at once, so the text can be read without stepping time even
  // though the drop from 1234567 is large.
  counter->forceBurstUpdate = true;
  counter->UpdateDisplay(2.5f, "", "", -1.0f, "0.0");
  EXPECT_EQ(counter->CounterText(), "x2.5") << "default prefix, float format";
  // The counter's own prefix is still "x" here, so the result shows that a prefix passed in the
  // call replaces it instead of being joined to it.
  counter->UpdateDisplay(3.0f, "+", "!", 0.5f, "");
  EXPECT_EQ(counter->CounterText(), "+3!") << "given prefix and suffix win";
}

// The sums leave out the first gain of 50, which opened no bubble. From 150 the steps are 25, then
// 25 + 30 = 55, then 55 + 10 = 65.
TEST_F(CounterTest, TheBubbleShowsTheSecondGainOnwardsAndAddsThemUp) {
  counter->UpdateDisplay(uint64_t{150});
  EXPECT_FALSE(Gain().node().activeSelf()) << "the first gain has no earlier increase";
  Seconds(0.5f);
  counter->UpdateDisplay(uint64_t{175});
  ASSERT_TRUE(Gain().node().activeSelf());
  EXPECT_TRUE(Gain().IsVisible());
  EXPECT_EQ(Gain().m_gainTMP->text(), "+25");
  Seconds(1.0f);
  counter->UpdateDisplay(uint64_t{205});
  EXPECT_EQ(Gain().m_gainTMP->text(), "+55") << "within 2.5 s gains add up in the same bubble";
  EXPECT_FLOAT_EQ(Gain().currentTimer(), 2.5f) << "and restart its stay";

  // Lands 0.1 s into the one-second fade that follows the 2.5 s stay, so the bubble is still
  // visible but no longer opaque.
  Seconds(2.6f);  // stay over: fading
  ASSERT_TRUE(Gain().IsVisible());
  EXPECT_LT(Gain().m_canvasGroup->alpha(), 1.0f);
  counter->UpdateDisplay(uint64_t{215});
  EXPECT_FLOAT_EQ(Gain().m_canvasGroup->alpha(), 1.0f) << "a gain while fading brings it back";
  EXPECT_EQ(Gain().m_gainTMP->text(), "+65");

  // The full stay, the full fade and a small margin, counted from the gain that brought the bubble
  // back.
  Seconds(2.5f + 1.0f + 0.2f);
  EXPECT_FALSE(Gain().node().activeSelf()) << "hidden after its stay and its fade";
  EXPECT_EQ(Gain().currentGain(), 0);
  // From 215 this is a gain of exactly 1000. Had the old 65 been kept, the sum would be 1065 and
  // the text would not read "+1K".
  counter->UpdateDisplay(uint64_t{1215});
  EXPECT_EQ(Gain().m_gainTMP->text(), "+1K") << "a new bubble starts from zero";
}

TEST_F(CounterTest, ALossAfterAGainShowsAMinusBubble) {
  counter->UpdateDisplay(uint64_t{150});
  Seconds(2.0f);
  // The bubble shows this loss alone, 150 down to 50; the earlier gain of 50 is not set against
  // it.
  counter->UpdateDisplay(uint64_t{50});
  ASSERT_TRUE(Gain().node().activeSelf());
  EXPECT_EQ(Gain().m_gainTMP->text(), "-100");
}

TEST_F(CounterTest, ShakeTintsTheTextAndComesBack) {
  engine::Node& parent = *counter->m_shakeParent;
  // Read before the shake starts, as it is the reference for both the displacement and the return.
  const float restX = parent.localPosition().x;
  counter->ShakeFx();
  EXPECT_EQ(counter->TextColor(), counter->m_shakeTextColor);
  Seconds(0.1f);
  EXPECT_GT(std::abs(parent.localPosition().x - restX), 5.0f) << "shaking";
  Seconds(1.0f);
  EXPECT_NEAR(parent.localPosition().x, restX, 0.01f);
  EXPECT_EQ(counter->TextColor(), counter->m_initColor);
}

TEST_F(CounterTest, MovingCounterHidesByItsOffsetOrByItsWidth) {
  auto& poses = counter->AnchorPosArray();
  // A copy, whereas poses refers to the counter's own array. Index 0 holds the hidden position and
  // index 1 the shown one.
  const glm::vec2 shown = poses[1];
  EXPECT_EQ(poses[0], shown + counter->m_hiddenOffset);
  int visibilityEvents = 0;
  counter->onSetVisible.AddListener([&](bool) { ++visibilityEvents; });

  counter->SetVisible(false, false);
  Seconds(0.55f);
  EXPECT_EQ(counter->rectTransform->anchoredPosition(), poses[0]);
  EXPECT_FLOAT_EQ(counter->m_canvasGroup->alpha(), 0.0f);
  // The second argument applies the change at once, so position and alpha can be checked without
  // stepping time.
  counter->SetVisible(true, true);
  EXPECT_EQ(counter->rectTransform->anchoredPosition(), shown);
  EXPECT_FLOAT_EQ(counter->m_canvasGroup->alpha(), 1.0f);

  counter->m_useDynamicWidthOffset = true;
  // With the dynamic width, the offset gives up its length: 300 to the right becomes a shift to
  // the left by the counter's own width.
  counter->m_hiddenOffset = {300.0f, 0.0f};
  counter->SetVisible(false, true);
  const float width = counter->rectTransform->rect().width;
  EXPECT_EQ(counter->rectTransform->anchoredPosition(), shown - glm::vec2(width, 0.0f))
      << "an offset to the right hides it by its width to the left";
  // One event for each of the three SetVisible calls, whether animated or instant.
  EXPECT_EQ(visibilityEvents, 3);
}

// Hiding and showing mirror each other. Hiding fades first and then collapses the height; showing
// grows the height first and then fades in, so the contents are never visible in a row that is
// still changing size.
TEST_F(CounterTest, LootApparitionGrowsTheCounterIntoItsColumnAndSwitchesItOffWhenHidden) {
  CurrencyCounterStyle style;
  style.lootApparition = true;
  style.withGainBubble = false;
  CurrencyCounter* loot = CreateCurrencyCounter(*canvasRoot, "Gem_Currency_Counter", style);
  Frames(1);
  const float full = loot->m_layoutElement->minHeight();
  ASSERT_GT(full, 0.0f);

  loot->SetVisible(false, false);
  // An animated hide changes nothing until time moves on.
  EXPECT_FLOAT_EQ(loot->m_canvasGroup->alpha(), 1.0f);
  Seconds(0.2f);
  EXPECT_LT(loot->m_canvasGroup->alpha(), 0.5f) << "fades out over the first half";
  EXPECT_FLOAT_EQ(loot->m_layoutElement->minHeight(), full) << "before collapsing";
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(loot->m_canvasGroup->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(loot->m_layoutElement->minHeight(), 0.0f);
  EXPECT_FALSE(loot->node().activeSelf());

  // The hide switched the node off, so showing must switch it on before anything can animate.
  loot->SetVisible(true, false);
  EXPECT_TRUE(loot->node().activeSelf());
  Seconds(0.2f);
  EXPECT_GT(loot->m_layoutElement->minHeight(), full * 0.5f) << "grows first";
  EXPECT_FLOAT_EQ(loot->m_canvasGroup->alpha(), 0.0f);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(loot->m_layoutElement->minHeight(), full);
  EXPECT_FLOAT_EQ(loot->m_canvasGroup->alpha(), 1.0f);
}

// A gain of 800 would count over 1.5 s on an active counter.
TEST_F(CounterTest, AnInactiveCounterLandsOnTheValueAtOnce) {
  counter->node().SetActive(false);
  counter->UpdateDisplay(uint64_t{900});
  EXPECT_EQ(counter->CounterText(), "900");
  EXPECT_FALSE(counter->isCounting());
}

}  // namespace
}  // namespace metatest
