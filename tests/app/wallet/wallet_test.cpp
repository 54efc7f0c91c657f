// The wallet: add, remove and set with their feedback flags, change events and the player data's
// changed flag.
#include "app/wallet/wallet.h"
#include "app/wallet/currency_model.h"

#include "app/wallet/booted_app.h"

#include <limits>
#include <optional>

namespace apptest {
namespace {

// Keeps the wallet's change and gain events in two lists for as long as it lives. The lists are
// declared before the subscriptions, so they exist when the first event arrives and outlast the
// handlers. The handlers hold this object's address, so it must stay where it was built.
struct ChangeRecorder {
  std::vector<std::pair<std::string, uint64_t>> changes;
  std::vector<std::pair<std::string, uint64_t>> added;
  engine::Subscription onChange = ApplicationManager::onCurrencyChange.Subscribe(
      [this](const std::string& name, uint64_t balance) { changes.emplace_back(name, balance); });
  engine::Subscription onAdded = ApplicationManager::onCurrencyAdded.Subscribe(
      [this](const std::string& name, uint64_t amount) { added.emplace_back(name, amount); });
};

enum class Op { Add, Remove, Set };
using Pairs = std::vector<std::pair<std::string, uint64_t>>;
using Strings = std::vector<std::string>;

constexpr auto kBoth = FeedbackFlags::Sound | FeedbackFlags::Haptic;  // 17
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// One booted application serves all rows. Each row sets its own balance and clears the changed
// flag and the recordings first, so the rows do not depend on their order.
TEST(Wallet, OperationsChangeBalancesGiveFeedbackAndRaiseTheirEvents) {
  struct Case {
    const char* name;
    Op op;
    std::string currency;
    std::optional<uint64_t> start;  // none: the name has no balance
    uint64_t value;
    FeedbackFlags flags;
    std::optional<uint64_t> balance;  // after; none: still no balance
    Pairs changes;
    Pairs added;
    Strings sounds;
    Strings haptics;
    bool dirty;
  };
  // In the overflow row kMax - 1 plus 5 would wrap around to 3; the balance has to stop at kMax
  // instead, while the gain event still reports the 5 asked for and not the 1 that fitted.
  const Case cases[] = {
      {"adding 0 does nothing, even with feedback", Op::Add, "Coin", 10, 0, kBoth, 10, {}, {}, {}, {}, false},
      {"removing 0 does nothing, even with feedback", Op::Remove, "Coin", 10, 0, kBoth, 10, {}, {}, {}, {}, false},
      {"a gain plays the currency's sound and a rate-limited light haptic", Op::Add, "Coin", 10, 5, kBoth, 15,
       {{"Coin", 15}}, {{"Coin", 5}}, {"sound:CoinGain"}, {"global:4"}, true},
      {"a gain to a name without balance creates it", Op::Add, "Coin", std::nullopt, 7, FeedbackFlags::None, 7,
       {{"Coin", 7}}, {{"Coin", 7}}, {}, {}, true},
      {"a gain past the largest balance stops there", Op::Add, "Coin", kMax - 1, 5, FeedbackFlags::None, kMax,
       {{"Coin", kMax}}, {{"Coin", 5}}, {}, {}, true},
      {"a removal raises no gain event and plays CurrencyReceived", Op::Remove, "Coin", 10, 4, kBoth, 6,
       {{"Coin", 6}}, {}, {"ui:CurrencyReceived"}, {"global:4"}, true},
      {"removing the whole balance leaves 0", Op::Remove, "Coin", 10, 10, FeedbackFlags::Haptic, 0, {{"Coin", 0}},
       {}, {}, {"global:4"}, true},
      {"a removal larger than the balance is refused", Op::Remove, "Coin", 10, 11, kBoth, 10, {}, {}, {}, {}, false},
      {"a removal from a name without balance is refused", Op::Remove, "Gem", std::nullopt, 1, kBoth, std::nullopt,
       {}, {}, {}, {}, false},
      {"set raises only the change event and plays Collect", Op::Set, "Coin", 10, 3, kBoth, 3, {{"Coin", 3}}, {},
       {"ui:Collect"}, {"global:4"}, true},
      {"set to 0 still changes and raises", Op::Set, "Coin", 10, 0, FeedbackFlags::None, 0, {{"Coin", 0}}, {}, {},
       {}, true},
      {"sound only: no haptic", Op::Add, "Coin", 1, 1, FeedbackFlags::Sound, 2, {{"Coin", 2}}, {{"Coin", 1}},
       {"sound:CoinGain"}, {}, true},
  };
  BootedApp env;
  ASSERT_TRUE(env.booted);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& balances = env.datas().currencyDictionary();
    // The row before may have left a balance under this name, and a row without a start value
    // needs the entry to be absent, not 0.
    balances.Remove(c.currency);
    // Written straight into the dictionary and before the recorder exists, so the preparation
    // leaves no event in the lists.
    if (c.start) balances[c.currency] = *c.start;
    env.datas().dirty = false;
    // Emptied in place, because the recorders were connected to this very object at the boot.
    env.recorded = {};
    ChangeRecorder events;

    switch (c.op) {
      case Op::Add: Wallet::AddCurrency(c.currency, c.value, c.flags); break;
      case Op::Remove: Wallet::RemoveCurrency(c.currency, c.value, c.flags); break;
      case Op::Set: Wallet::SetCurrency(c.currency, c.value, c.flags); break;
    }

    const uint64_t* balance = balances.Find(c.currency);
    // Find tells a missing entry from a balance of 0, so a refused removal that created an entry
    // would fail here. Past this line both sides are present or both absent, which is what lets
    // *c.balance be read below.
    ASSERT_EQ(balance != nullptr, c.balance.has_value());
    if (balance) {
      EXPECT_EQ(*balance, *c.balance);
    }
    EXPECT_EQ(events.changes, c.changes);
    EXPECT_EQ(events.added, c.added);
    EXPECT_EQ(env.recorded.sounds, c.sounds);
    EXPECT_EQ(env.recorded.haptics, c.haptics);
    EXPECT_EQ(env.datas().dirty, c.dirty);
  }
}

TEST(Wallet, EventsSeeTheNewBalanceAndTheChangeComesBeforeTheGain) {
  BootedApp env;
  ASSERT_TRUE(env.booted);
  // Both handlers write into this one list, which shows the order of the two events;
  // ChangeRecorder's separate lists could not.
  std::vector<std::string> order;
  auto onChange = ApplicationManager::onCurrencyChange.Subscribe([&](const std::string& name, uint64_t balance) {
    order.push_back("change " + std::to_string(balance) + " read " +
                    std::to_string(ApplicationManager::datas().GetCurrencyValue(name)));
  });
  auto onAdded = ApplicationManager::onCurrencyAdded.Subscribe(
      [&](const std::string&, uint64_t amount) { order.push_back("added " + std::to_string(amount)); });
  Wallet::AddCurrency("Coin", 40, FeedbackFlags::None);
  // The boot leaves Coin at 0, so 40 is both the gain and the new balance. The handler reads 40
  // back from the data, so the balance was stored before the event.
  EXPECT_EQ(order, (Strings{"change 40 read 40", "added 40"}));
}

TEST(Wallet, ShortFormsUseTheConfiguredDefaultFeedback) {
  GameConfig config;
  // Gain and loss get different halves of the feedback, so using the wrong default would show as a
  // sound where a haptic belongs.
  config.game.gainCurrencyDefaultFeedback = FeedbackFlags::Sound;
  config.game.loseCurrencyDefaultFeedback = FeedbackFlags::Haptic;
  BootedApp env(config);
  ASSERT_TRUE(env.booted);
  Wallet::AddCurrency("Coin", 9);
  EXPECT_EQ(env.recorded.sounds, (Strings{"sound:CoinGain"}));
  EXPECT_TRUE(env.recorded.haptics.empty());
  // Clears the gain's sound, so the checks below see the removal alone.
  env.recorded = {};
  Wallet::RemoveCurrency("Coin", 4);
  EXPECT_TRUE(env.recorded.sounds.empty());
  EXPECT_EQ(env.recorded.haptics, (Strings{"global:4"}));
  EXPECT_EQ(env.datas().GetCurrencyValue("Coin"), 5u);
}

TEST(Wallet, AGainWithSoundForACurrencyOutsideTheCatalogueIsCreditedWithoutItsSound) {
  BootedApp env;
  ASSERT_TRUE(env.booted);
  LogLines log;
  // The default catalogue of the test holds no Gem. The missing entry costs the sound and one
  // warning, but not the credit or the haptic.
  Wallet::AddCurrency("Gem", 3, kBoth);
  EXPECT_EQ(env.datas().GetCurrencyValue("Gem"), 3u);
  EXPECT_TRUE(env.recorded.sounds.empty());
  EXPECT_EQ(env.recorded.haptics, (Strings{"global:4"}));
  EXPECT_EQ(log.Count(engine::log::Level::Warning, "\"Gem\""), 1);
}

TEST(Wallet, ARefusedRemovalIsReportedWithTheAmounts) {
  BootedApp env;
  ASSERT_TRUE(env.booted);
  Wallet::SetCurrency("Coin", 10, FeedbackFlags::None);
  // Created after the boot and the set-up, so that the count below is about the refused removal.
  LogLines log;
  Wallet::RemoveCurrency("Coin", 25, FeedbackFlags::None);
  EXPECT_EQ(env.datas().GetCurrencyValue("Coin"), 10u);
  EXPECT_EQ(log.Count(engine::log::Level::Error, "cannot remove 25 Coin from a balance of 10"), 1);
}

TEST(Wallet, TheBootGivesEveryCatalogueCurrencyABalanceOfZero) {
  BootedApp env;
  ASSERT_TRUE(env.booted);
  // The entry itself must exist; a reading of 0 alone would not prove that.
  ASSERT_NE(env.datas().currencyDictionary().Find("Coin"), nullptr);
  EXPECT_EQ(env.datas().GetCurrencyValue("Coin"), 0u);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST(CurrencyModelTemplate, ResetFindsTheRendererBelowAndCopiesPointAtTheirOwn) {
  engine::HeadlessDriver driver;
  // Declared after the driver, so the template is destroyed while the driver still exists.
  engine::Node stack("CoinStack");  // a template: outside any scene
  engine::Node* piece = stack.CreateChild("Piece");
  auto* renderer = piece->AddComponent<engine::MeshRenderer>();
  auto* model = stack.AddComponent<CurrencyModel>();
  // Called by hand here. It has to search below its own node, since the renderer sits on the
  // child.
  model->Reset();
  EXPECT_EQ(model->meshRenderer.get(), renderer);
  auto copy = stack.CloneTree();
  auto* copied = copy->GetComponent<CurrencyModel>();
  // A clone that kept the template's pointer would work on the template's renderer, so the
  // reference has to move to the matching child of the copy.
  EXPECT_EQ(copied->meshRenderer.get(), copy->child(0)->GetComponent<engine::MeshRenderer>());
}

}  // namespace
}  // namespace apptest
