/*
 * Plays a run of levels without a display, the way a player would, and checks that the wallet was
 * paid what the screens promised. Autoplay brings the engine up, loads the first scene and drives
 * frames while a ScriptRunner works through the steps that AutoplayProgram lists for it. The steps
 * pass state on through the program's members: BeginLevel opens the level's record, AwaitDecision
 * closes it into the report, and ReadReward, the end screen's tap and SettleReward follow in that
 * order, since the payment is a difference of two balances. RunAutoplay turns the finished report
 * into an exit code.
 */
#include "app/autoplay/autoplay.h"

#include "app/application_manager.h"
#include "app/autoplay/losing_bomb.h"
#include "app/script/script_runner.h"
#include "app/script/ui_probe.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/push_button.h"
#include "ui/screens/lose_popup.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "app/script/ui_probe.h"
#include "config/enum_names.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_registry.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/input/input.h"
#include "platform/scene/headless_driver.h"
#include "platform/scene/runtime.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/shop_panel.h"
#include "ui/screens/ads/editor_ad_screens.h"
#include "ui/screens/win_panel.h"
#include "ui/screens/item_unlock_popup.h"
#include "ui/screens/main_panel.h"
#include "ui/meta/upgrade_container.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <utility>

namespace Tolvek {

namespace {

// The first error logged while it lives, for the report of a level that went wrong.
struct LoggedErrors {
  // Empty until an Error line arrives. BeginLevel clears it, so while the next level is awaited it
  // holds the first error logged since the current one began.
  std::string first;
  // The log keeps a raw pointer to this object, so it must stay at one address (hence no copies)
  // and is unregistered before it dies.
  LoggedErrors() { engine::log::SetObserver(&Record, this); }
  ~LoggedErrors() { engine::log::SetObserver(nullptr, nullptr); }
  LoggedErrors(const LoggedErrors&) = delete;
  LoggedErrors& operator=(const LoggedErrors&) = delete;
  static void Record(engine::log::Level level, std::string_view text, void* user) {
    auto* self = static_cast<LoggedErrors*>(user);
    if (level == engine::log::Level::Error && self->first.empty()) self->first = std::string(text);
  }
};

// A level in play that is built and ready to start.
bool LevelReady(const GameManager* manager) {
  // The order matters: a null manager stops the test before it is dereferenced.
  return manager && GameManager::levelLoaded && !manager->inLoading() && manager->level();
}

// One line per level. An error outranks the outcome and "undecided" outranks won or lost, so a
// level that failed midway doesn't read as lost.
void PrintLevel(std::ostream& out, const AutoplayLevel& level) {
  out << level.name << ": bombs " << level.bombsPlaced << "/" << level.bombStock << ", "
      << (!level.error.empty() ? "error" : !level.decided ? "undecided" : level.won ? "won" : "lost") << ", "
      << std::fixed << std::setprecision(2) << level.seconds << " s" << std::defaultfloat;
  // What was paid means something only for a clean win. A rewardShown of -1 stands for "no amount
  // found on the screen", which differs from a shown 0.
  if (level.won && level.error.empty()) {
    if (level.rewardShown >= 0) {
      out << ", +" << level.rewardShown << " shown, +" << level.credited << " paid";
    } else {
      out << ", no reward shown";
    }
  }
  if (level.firstAttemptLost) out << " (first attempt lost, \"" << level.secondChance << "\")";
  // The first entry opens the bracket and the last one closes it: two purchases give " (bought A
  // for 10, B for 20)", and an empty list prints nothing.
  for (size_t i = 0; i < level.purchases.size(); ++i) {
    out << (i == 0 ? " (bought " : ", ") << level.purchases[i].name << " for " << level.purchases[i].price;
    if (i + 1 == level.purchases.size()) out << ")";
  }
  if (!level.loseNote.empty()) out << " (not lost first: " << level.loseNote << ")";
  if (!level.error.empty()) out << " (" << level.error << ")";
  // AwaitDecision leaves the hash at 0 for an undecided level, so it is printed only for a decided
  // one, padded to 16 hex digits so that runs can be compared by eye.
  if (level.decided) out << fmt::format(", physics {:016x}", level.physicsHash);
  out << "\n";
}

// Empty when the application is not up or the configuration names no main currency; MainBalance
// turns that into 0.
std::string MainCurrency() {
  if (!ApplicationManager::isInitialized()) return {};
  const auto& currency = ApplicationManager::config().meta.mainCurrency;
  return currency ? currency->name : std::string();
}

// Can be called before the boot and after a failed one, because an empty name never reaches the
// player data.
uint64_t MainBalance() {
  const std::string name = MainCurrency();
  return name.empty() ? 0 : ApplicationManager::datas().GetCurrencyValue(name);
}

// The reward an end screen shows: a visible "+N" text; -1 when there is none.
int64_t ShownReward() {
  // The first text that fits wins. "+1,250" passes the comma over and builds 1, 12, 125, 1250; "+5
  // x" stops at the space and the search moves on to the next text.
  for (const std::string& text : VisibleTexts()) {
    if (text.size() < 2 || text[0] != '+') continue;
    int64_t value = 0;
    bool digits = true;
    for (size_t i = 1; i < text.size() && digits; ++i) {
      if (text[i] == ',') continue;
      digits = text[i] >= '0' && text[i] <= '9';
      // This also runs for the character that just failed the digit test, but the value is then
      // dropped because digits is false.
      value = value * 10 + (text[i] - '0');
    }
    if (digits) return value;
  }
  return -1;
}

}  // namespace

// Levels with no reward on show (-1) add nothing, so the sum can be set against the wallet in
// RunAutoplay.
uint64_t AutoplayReport::rewardsShown() const {
  uint64_t sum = 0;
  for (const auto& level : levels) sum += level.rewardShown > 0 ? static_cast<uint64_t>(level.rewardShown) : 0;
  return sum;
}

// A run without levels is not a win; without this test the loop would have nothing to object to
// and return true.
bool AutoplayReport::allWon() const {
  if (!booted || levels.empty()) return false;
  for (const auto& level : levels) {
    if (!level.won) return false;
  }
  return true;
}

// Reads the kernel's high-water mark of resident memory for this process, in kB. Where the file or
// the line does not exist the result is 0.
long PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // rfind from position 0 is a "starts with" test. The 6 skips "VmHWM:", and strtol passes over
    // the blanks before the number and stops at the unit after it.
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

const std::vector<std::string> kAutoplayStartButtons = {"startBtn", "PLAY"};
const std::vector<std::string> kAutoplayBoomButtons = {"boomButton", "BOOM"};
// The win panel's collect buttons (the free multiply of a first win included), the lose popup's,
// then labels.
const std::vector<std::string> kAutoplayContinueButtons = {"normalCollectBtn", "FakeRVMultiplyCollectBtn",
                                                           "VIPCollectBtn",    "nextBtn",
                                                           "noThanksBtn",      "COLLECT",
                                                           "NEXT",             "CONTINUE",
                                                           "RETRY"};
// The order counts: ChanceOnOffer walks this list and reports the first button that is shown and
// interactable, so a button placed earlier is preferred over a later one.
const std::vector<std::string> kAutoplaySecondChanceButtons = {
    "retryFakeRVBtn", "reviveFakeRVBtn", "retryVIPBtn", "reviveVIPBtn", "skipFakeRVBtn", "skipVIPBtn", "nextBtn", "noThanksBtn"};

namespace {

// The steps of an autoplay run and what they saw, level by level.
class AutoplayProgram {
 public:
  // Keeps references to the report, the options and the errors, which must outlive the program.
  // The event handler captures this, so the program must not move while subscribed.
  AutoplayProgram(AutoplayReport& report, const AutoplayOptions& options, LoggedErrors& errors, std::ostream* out)
      : m_report(report), m_options(options), m_errors(errors), m_out(out) {
    m_ending = GameManager::onLevelEnd.Subscribe([this](bool isWin) {
      // Only the first end counts until a step clears m_ended (BeginLevel, AwaitLoss or
      // AwaitRebuilt); a second raise would otherwise overwrite the result, the time and the hash.
      if (m_ended) return;
      m_ended = true;
      m_won = isWin;
      // Time and physics state are taken here, at the moment of the decision. AwaitDecision runs
      // in the end-of-frame stage, when both may have moved on.
      if (GameManager* manager = GameManager::instance()) m_endedAt = manager->levelTime();
      if (const auto* world = engine::PhysicsWorld::Current()) m_endedHash = world->StateHash();
    });
  }

  // Lays out the whole run up front as one flat list. What depends on the game's state is decided
  // inside the steps as they run, not here.
  std::vector<ScriptStep> Steps() {
    std::vector<ScriptStep> steps;
    for (int step = 0; step < m_options.levelCount; ++step) {
      // The step number is captured by value, since the functions run long after this loop has
      // ended.
      steps.push_back(Custom([this, step](const StepClock& clock) { return BeginLevel(step, clock); }));
      steps.push_back(Custom([](const StepClock& clock) { return ClaimDailyGift(clock); }));
      // The lost attempt comes before the purchases, so these are made on the menu of the rebuilt
      // level, the one whose result is reported.
      if (m_options.loseFirst) steps.push_back(Custom([this, step](const StepClock& clock) { return LoseFirst(step, clock); }));
      if (m_options.spend) {
        AddUpgradePurchase(steps);
        AddShopVisit(steps);
      }
      steps.push_back(Taps(kAutoplayStartButtons));
      steps.push_back(PlaceBombs());
      steps.push_back(Custom([this](const StepClock&) { return CountBombs(); }));
      steps.push_back(Custom([this](const StepClock& clock) { return Boom(clock); }));
      steps.push_back(Custom([this](const StepClock& clock) { return AwaitDecision(clock); }));
      // The next level of the rotation is built once the end screen is left.
      steps.push_back(Custom([this, step](const StepClock&) {
        // Seeding afresh before the end screen is left makes the next level depend on its number,
        // not on how many random values this one drew. With seed 100 the first level uses 100 (set
        // in Autoplay), the second 101, the third 102.
        GameplayRandom::Seed(m_options.seed + static_cast<uint64_t>(step) + 1);
        return StepOutcome::Done();
      }));
      // Must come before the tap that leaves the screen, because that tap pays the reward and the
      // balance has to be read first.
      steps.push_back(Custom([this](const StepClock&) { return ReadReward(); }));
      steps.push_back(Custom([this](const StepClock& clock) { return LeaveEndScreen(clock); }));
    }
    // Each level's payment is settled when the next one begins; the last level has no BeginLevel
    // after it, so this step waits for one more level and settles there.
    steps.push_back(Custom([this](const StepClock& clock) { return AwaitNextLevel(clock); }));
    return steps;
  }

  // The runner stopped on a step that failed: the level in play (or the next one) gets the error.
  void RecordFailure(const std::string& failure) {
    // A won level is held back from printing until its payment is known. The run ends here, so it
    // is printed with what was gathered so far.
    if (m_unprinted && !m_report.levels.empty()) Print(m_report.levels.back());
    m_unprinted = false;
    // AwaitDecision has already put the undecided level in the report; going on would add a second
    // entry for the same failure.
    if (m_reported) return;
    // Before the first level was ready there is no level to blame, so the error belongs to the
    // run.
    if (!m_report.booted) {
      m_report.error = failure;
      return;
    }
    // A record is open between BeginLevel and AwaitDecision, so a failure in that stretch is this
    // level's.
    if (m_current) {
      m_current->error = failure;
      Print(*m_current);
      m_report.levels.push_back(*m_current);
      m_current.reset();
      return;
    }
    // The last level was decided and the next had not begun: the failure gets an entry of its own,
    // which leaves the finished level's result as it was.
    AutoplayLevel missing;
    missing.name = "(next level)";
    missing.error = failure;
    Print(missing);
    m_report.levels.push_back(missing);
  }

 private:
  // No time limit is set on the step itself. The functions either compare clock.elapsed with their
  // own limit or run an inner ScriptRunner whose steps carry one.
  static ScriptStep Custom(std::function<StepOutcome(const StepClock&)> run) {
    ScriptStep step;
    step.kind = StepKind::Custom;
    step.custom = std::move(run);
    return step;
  }
  static ScriptStep Taps(const std::vector<std::string>& names) {
    ScriptStep step;
    step.kind = StepKind::TapAny;
    step.source = "tap-any";
    step.names = names;
    step.seconds = kTapTimeoutSeconds;
    return step;
  }
  static ScriptStep PlaceBombs() {
    ScriptStep step;
    step.kind = StepKind::PlaceBombs;
    step.source = "place-bombs";
    step.seconds = kTapTimeoutSeconds;
    return step;
  }

  // The cheapest upgrade the balance pays, bought by a tap on its card's buy button (the cards
  // hold same-named buttons: the card's node tells them apart); the level must rise by one and
  // the wallet lose exactly the price the card asked.
  void AddUpgradePurchase(std::vector<ScriptStep>& steps) {
    // The three steps share m_upgrade. When PickUpgrade leaves it empty, the other two finish at
    // once.
    steps.push_back(Custom([this](const StepClock& clock) { return PickUpgrade(clock); }));
    // The tap's name is known once the card is picked.
    steps.push_back(Custom([this](const StepClock& clock) { return TapUpgrade(clock); }));
    steps.push_back(Custom([this](const StepClock&) { return CheckUpgradeBought(); }));
  }

  // A snapshot from before the tap; CheckUpgradeBought compares the level and the balance after it
  // with these values.
  struct UpgradeChoice {
    UpgradeType type = UpgradeType::Upgrade0;
    std::string card;  // the card's node
    std::string currency;
    uint64_t price = 0;
    int32_t levelBefore = 0;
    uint64_t balanceBefore = 0;
  };

  // Runs again each frame until the menu takes clicks. Upgrades being switched off, or none being
  // affordable, is no failure: the run goes on without a purchase.
  StepOutcome PickUpgrade(const StepClock& clock) {
    m_upgrade.reset();
    if (!UIServices::IsSet() || !UIServices::Config().application.enableUpgraders) return StepOutcome::Done();
    AUIManager* manager = FindUIManager();
    auto* menu = manager ? dynamic_cast<MainPanel*>(manager->currentPanel()) : nullptr;
    if (!menu || !menu->CanClick() || menu->isShowing()) {
      if (clock.elapsed < 10.0f) return StepOutcome::Running();
      return StepOutcome::Failed("the menu did not take clicks within 10 s, so no upgrade could be bought");
    }
    GameDatas& datas = UIServices::Datas();
    for (UpgradeContainer* card : menu->node().GetComponentsInChildren<UpgradeContainer>()) {
      if (!card->node().activeInHierarchy() || !card->m_currencyAsset) continue;
      const UpgradeType type = card->m_upgradeType;
      if (datas.IsUpgradeMaxed(type)) continue;
      const uint64_t price = datas.GetCurrentUpgradePrice(type);
      const uint64_t balance = datas.GetCurrencyValue(card->m_currencyAsset->name);
      // Skips what the balance can't pay, and keeps the first card on a tie because of the >=.
      // With a balance of 40 and prices 50, 30 and 30, the 50 is skipped and the first 30 stays.
      if (price > balance || (m_upgrade && price >= m_upgrade->price)) continue;
      m_upgrade = UpgradeChoice{.type = type,
                                .card = card->node().name(),
                                .currency = card->m_currencyAsset->name,
                                .price = price,
                                .levelBefore = datas.GetUpgradeLevel(static_cast<int32_t>(type)),
                                .balanceBefore = balance};
    }
    if (!m_upgrade) return StepOutcome::Done();
    return StepOutcome::Done(fmt::format("upgrade: {} for {}", EnumName(m_upgrade->type), m_upgrade->price));
  }

  // Taps through an inner ScriptRunner that lives in m_tap across frames, because the button's
  // name was not known when the list of steps was built.
  StepOutcome TapUpgrade(const StepClock& clock) {
    if (!m_upgrade) return StepOutcome::Done();
    if (!m_tap) {
      m_tap = std::make_unique<ScriptRunner>(std::vector<ScriptStep>{Taps({m_upgrade->card + "/classicBtn"})},
                                             ScriptRunnerOptions{.out = nullptr, .printSteps = false, .quitWhenDone = false});
    }
    // The inner runner is not registered as a stage of the runtime, so it only advances when it is
    // run by hand here, once per call of this step.
    m_tap->RunStage(engine::FramePhase::EndOfFrame, engine::Runtime::Get(), clock.deltaTime);
    if (!m_tap->finished()) return StepOutcome::Running();
    const StepOutcome outcome = m_tap->passed() ? StepOutcome::Done()
                                                : StepOutcome::Failed("buying " + std::string(EnumName(m_upgrade->type)) +
                                                                      " on its card: " + m_tap->failure());
    m_tap.reset();
    return outcome;
  }

  StepOutcome CheckUpgradeBought() {
    if (!m_upgrade) return StepOutcome::Done();
    // Takes the choice out and empties m_upgrade in one go, so the member is clear on each of the
    // ways out below.
    const UpgradeChoice bought = *std::exchange(m_upgrade, std::nullopt);
    GameDatas& datas = UIServices::Datas();
    const int32_t level = datas.GetUpgradeLevel(static_cast<int32_t>(bought.type));
    const uint64_t balance = datas.GetCurrencyValue(bought.currency);
    const std::string name(EnumName(bought.type));
    if (level != bought.levelBefore + 1) {
      return StepOutcome::Failed(fmt::format("{} went from level {} to {} on its card's tap, not up by one", name,
                                             bought.levelBefore, level));
    }
    // Written as a sum because the balances are unsigned: 70 + 30 == 100 holds after paying 30
    // from 100, while a balance that had risen would make a subtraction wrap. The message casts to
    // signed for the same reason and then shows a negative cost.
    if (balance + bought.price != bought.balanceBefore) {
      return StepOutcome::Failed(fmt::format("{} cost {} {} (from {} to {}), its card asked {}", name,
                                             static_cast<int64_t>(bought.balanceBefore) - static_cast<int64_t>(balance),
                                             bought.currency, bought.balanceBefore, balance, bought.price));
    }
    // Spending after the start balance was taken is part of the wallet's account.
    if (m_balanceTaken && bought.currency == MainCurrency()) m_report.spent += bought.price;
    // Recorded on the level about to be played, whose record BeginLevel has opened.
    if (m_current) m_current->purchases.push_back({.name = name, .upgrade = true, .price = bought.price, .level = level});
    return StepOutcome::Done(fmt::format("{} bought: level {}", name, level));
  }

  // The shop, when a random item is affordable: its button on the menu, the category whose random
  // unlock can be paid, the unlock (the item is equipped when its animation ends), home.
  void AddShopVisit(std::vector<ScriptStep>& steps) {
    // Whether there is anything to buy is only known when the first step below runs, so the others
    // carry this function as their condition instead of a value fixed now.
    auto shopping = [this] { return m_shopping; };
    steps.push_back(Custom([this](const StepClock&) {
      m_shopping = UIServices::IsSet() && UIServices::Config().application.enableShop &&
                   UIServices::Datas().HasShopPurchaseAvailable();
      return StepOutcome::Done();
    }));
    ScriptStep open = Taps({"shopBtn"});
    open.when = shopping;
    steps.push_back(open);
    steps.push_back(Custom([this](const StepClock& clock) { return PickAffordableCategory(clock); }));
    steps.back().when = shopping;
    // The category is chosen during the run, so the tap lists the unlock button of all three;
    // PickAffordableCategory has left the shop on the tab to buy from.
    ScriptStep buy = Taps(ShopRandomButtons());
    buy.when = shopping;
    steps.push_back(buy);
    steps.push_back(Custom([this](const StepClock& clock) { return AwaitEquipped(clock); }));
    steps.back().when = shopping;
    ScriptStep home = Taps({"homeBtn"});
    home.when = shopping;
    steps.push_back(home);
    steps.push_back(Custom([](const StepClock& clock) {
      if (CurrentScreens().panel == "MainPanel" && !FindShop()) return StepOutcome::Done();
      if (clock.elapsed < 5.0f) return StepOutcome::Running();
      return StepOutcome::Failed("the shop did not give way to the menu within 5 s of its home button");
    }));
    steps.back().when = shopping;
  }

  // The button's name is a fixed prefix and the category's name, such as
  // "Shop_UnlockRndBtn_HAIRCUT".
  static std::vector<std::string> ShopRandomButtons() {
    std::vector<std::string> names;
    for (const char* type : {"CHARACTER_SKIN", "HAIRCUT", "ACCESSORIES"}) names.push_back(std::string("Shop_UnlockRndBtn_") + type);
    return names;
  }
  // The shop on screen (shown and taking clicks), or nullptr.
  static ShopPanel* FindShop() {
    // Tests only that the shop is the current panel and active. PickAffordableCategory and
    // AwaitEquipped ask CanClick themselves where they need it.
    AUIManager* manager = FindUIManager();
    auto* shop = manager ? dynamic_cast<ShopPanel*>(manager->currentPanel()) : nullptr;
    return shop && shop->node().activeInHierarchy() ? shop : nullptr;
  }
  // Clicks through the tabs until the random unlock is shown and interactable, and stops there
  // with that tab open, which the buying tap after it relies on. It expects the tab buttons in the
  // same order as the content infos.
  StepOutcome PickAffordableCategory(const StepClock& clock) {
    ShopPanel* shop = FindShop();
    if (!shop || !shop->CanClick()) {
      if (clock.elapsed < 5.0f) return StepOutcome::Running();
      return StepOutcome::Failed("the shop did not open within 5 s of its button");
    }
    const auto& infos = UIServices::Assets().unlockableContentInfoArray;
    for (size_t tab = 0; tab < infos.size(); ++tab) {
      if (!shop->m_randomUnlockBtn) break;
      if (static_cast<int>(tab) != shop->currentTabIndex()) shop->tabBtns()[tab]->m_button->InvokeOnClick();
      PushButton* random = shop->m_randomUnlockBtn.get();
      if (random->node().activeSelf() && random->m_isInteractable) {
        // The worn item and the balance have to be read before the purchase: AwaitEquipped finds
        // the new item and its price by comparing with them.
        m_equippedBefore = UIServices::Datas().GetCurrentUnlockableContent(infos[tab].unlockableContentType);
        m_balanceBeforeBuy = MainBalance();
        m_shopType = infos[tab].unlockableContentType;
        return StepOutcome::Done(std::string("shop: ") + std::string(EnumName(m_shopType)));
      }
    }
    // The shop steps run only when HasShopPurchaseAvailable said yes, so finding no payable
    // category means that the two answers disagree.
    return StepOutcome::Failed("the menu's badge said an item was affordable, but no category's random unlock can be paid");
  }
  // The purchase counts as done when a different item is worn and the shop takes clicks again, so
  // that the home button can be tapped next.
  StepOutcome AwaitEquipped(const StepClock& clock) {
    const UnlockableContentRef worn = UIServices::Datas().GetCurrentUnlockableContent(m_shopType);
    ShopPanel* shop = FindShop();
    if (worn && worn != m_equippedBefore && shop && shop->CanClick()) {
      // Spending after the start balance was taken is part of the wallet's account.
      const uint64_t now = MainBalance();
      // The price is what the main currency lost: 500 before and 300 now gives 200. If the balance
      // did not fall the price is 0, not a wrapped unsigned number.
      const uint64_t price = m_balanceBeforeBuy > now ? m_balanceBeforeBuy - now : 0;
      if (m_balanceTaken) m_report.spent += price;
      if (m_current) m_current->purchases.push_back({.name = worn->name, .upgrade = false, .price = price});
      return StepOutcome::Done("bought and wearing " + worn->name);
    }
    if (clock.elapsed < 5.0f) return StepOutcome::Running();
    return StepOutcome::Failed("the item bought in the shop was not equipped within 5 s");
  }

  void Print(const AutoplayLevel& level) const {
    if (m_out) PrintLevel(*m_out, level);
  }

  // Waits for a level built and ready to start (a new one after the first).
  StepOutcome BeginLevel(int step, const StepClock& clock) {
    // The first wait spans the whole boot, so it gets 20 s instead of 10. LevelReady is tested
    // first, which also guards the use of manager after it.
    GameManager* manager = GameManager::instance();
    const float limit = step == 0 ? 20.0f : 10.0f;
    // On later steps the old level can still look ready, so a level counts only once it is another
    // object than the one played before.
    if (!LevelReady(manager) || (step > 0 && manager->level() == m_previous.get())) {
      if (clock.elapsed < limit) return StepOutcome::Running();
      if (step == 0) return StepOutcome::Failed(m_errors.first.empty() ? "no level was loaded within 20 s of the boot" : m_errors.first);
      return StepOutcome::Failed(m_errors.first.empty() ? "the next level was not loaded" : m_errors.first);
    }
    // From here on failures are charged to a level instead of to the boot.
    m_report.booted = true;
    // Must come before this level's purchases, whose price would otherwise be taken off what the
    // previous level paid.
    SettleReward();
    Level* level = manager->level();
    // From now until the next level is found this is the level in play, read by CountBombs, Boom
    // and LoseFirst; after that it is the one the next level must differ from.
    m_previous = level;
    m_current = AutoplayLevel{};
    m_current->name = level->node().name();
    m_current->bombStock = level->bombManager() ? level->bombManager()->bombStock() : 0;
    m_ended = false;
    // An error from an earlier level must not be given as the reason why a later one failed to
    // load.
    m_errors.first.clear();
    return StepOutcome::Done();
  }

  // The menu's first show of the day opens the gift popup: claim it as a player would.
  static StepOutcome ClaimDailyGift(const StepClock& clock) {
    // The gift is optional: a menu that is not ready within 10 s, or no popup on it, lets the run
    // go on.
    AUIManager* manager = FindUIManager();
    auto* menu = manager ? dynamic_cast<MainPanel*>(manager->currentPanel()) : nullptr;
    if (!menu || !menu->CanClick() || menu->isShowing()) {
      return clock.elapsed < 10.0f ? StepOutcome::Running() : StepOutcome::Done();
    }
    auto* gift = dynamic_cast<ItemUnlockPopup*>(manager->GetPopup(KindOf<ItemUnlockPopup>()));
    if (!gift || !gift->node().activeSelf()) return StepOutcome::Done();
    if (!gift->CanClick()) return StepOutcome::Running();
    gift->OnCloseButtonPressed();
    return StepOutcome::Done("claimed the daily gift");
  }

  // Runs between placing and the boom, while the manager still lists the bombs as placed.
  StepOutcome CountBombs() {
    const Level* level = m_previous.get();
    if (m_current && level && level->bombManager()) {
      m_current->bombsPlaced = static_cast<int>(level->bombManager()->placedBombs().size());
    }
    return StepOutcome::Done();
  }

  // The boom button pops up once every bomb is placed; before that it is invisible, and a player
  // with bombs to spare sets them off with the space bar.
  StepOutcome Boom(const StepClock& clock) {
    // How to set the bombs off is chosen once, on the first call, from the stock left after
    // placing: more than 0 means the space bar, otherwise the button.
    if (!m_boom) {
      const Level* level = m_previous.get();
      const bool spare = level && level->bombManager() && level->bombManager()->bombStock() > 0;
      ScriptStep step = Taps(kAutoplayBoomButtons);
      if (spare) {
        step = ScriptStep{};
        step.kind = StepKind::Key;
        step.key = engine::KeyCode::Space;
        step.names = {"space"};
      }
      m_boom = std::make_unique<ScriptRunner>(std::vector<ScriptStep>{step},
                                              ScriptRunnerOptions{.out = nullptr, .printSteps = false, .quitWhenDone = false});
    }
    m_boom->RunStage(engine::FramePhase::EndOfFrame, engine::Runtime::Get(), clock.deltaTime);
    if (!m_boom->finished()) return StepOutcome::Running();
    const StepOutcome outcome = m_boom->passed() ? StepOutcome::Done() : StepOutcome::Failed(m_boom->failure());
    // Cleared on success and failure alike, because the lost attempt and the real one both use
    // m_boom and each needs a fresh runner.
    m_boom.reset();
    return outcome;
  }

  // Ends on the event or after maxSecondsPerLevel. It needs the record opened by BeginLevel and
  // closes it, so a later failure is no longer put on this level.
  StepOutcome AwaitDecision(const StepClock& clock) {
    if (!m_ended && clock.elapsed < m_options.maxSecondsPerLevel) return StepOutcome::Running();
    AutoplayLevel played = *m_current;
    played.decided = m_ended;
    played.won = m_ended && m_won;
    GameManager* manager = GameManager::instance();
    // An undecided level has no end time, so it reports how long it has been running, or 0 without
    // a manager.
    played.seconds = m_ended ? m_endedAt : manager ? manager->levelTime() : 0.0f;
    played.physicsHash = m_ended ? m_endedHash : 0;
    m_current.reset();
    // The wallet's account starts at the first level's end, before its reward is paid. Anything
    // bought earlier is already in this balance and must not be counted as spent as well.
    if (!m_balanceTaken) {
      m_balanceTaken = true;
      m_report.startBalance = MainBalance();
    }
    // A level not won has no payment to wait for and prints now; a won one waits for SettleReward.
    if (!played.won) Print(played);
    m_report.levels.push_back(played);
    if (played.won) m_unprinted = true;
    if (!played.decided) {
      // No end screen to go on from.
      m_reported = true;
      return StepOutcome::Failed(played.name + " was not decided");
    }
    return StepOutcome::Done();
  }

  // Taps the end screen's button (end screens show their buttons after their animations). An
  // interstitial that opens over it (the win panel asks for one) is closed first, as a player
  // would: the game stands still under it.
  StepOutcome LeaveEndScreen(const StepClock& clock) {
    const bool adShown = engine::Runtime::Get().FindObjectOfType<EditorInterstitial>() != nullptr;
    // Builds a new runner when there is none, or when an ad has just appeared or gone; the old one
    // would go on looking for the wrong button.
    if (adShown != m_closingAd || !m_continue) {
      m_closingAd = adShown;
      ScriptStep step = Taps(kAutoplayContinueButtons);
      if (adShown) {
        step.kind = StepKind::Ad;
        step.source = "ad close";
        step.names = {"close"};
      }
      step.seconds = 20.0f;
      m_continue = std::make_unique<ScriptRunner>(std::vector<ScriptStep>{step},
                                                  ScriptRunnerOptions{.out = nullptr, .printSteps = false, .quitWhenDone = false});
    }
    m_continue->RunStage(engine::FramePhase::EndOfFrame, engine::Runtime::Get(), clock.deltaTime);
    if (!m_continue->finished()) return StepOutcome::Running();
    // Result and message are copied out before the reset destroys the runner that holds them.
    const bool passed = m_continue->passed();
    const std::string failure = m_continue->failure();
    const bool closedAd = m_closingAd;
    m_continue.reset();
    m_closingAd = false;
    if (!passed) return StepOutcome::Failed(failure);
    // After the ad the end screen's button is still to be tapped.
    if (closedAd) return StepOutcome::Running();
    // The win panel's buttons show what they pay as the multiplier gauge moves: the reward shown
    // is the tapped button's amount.
    if (WinPanel* win = engine::Runtime::Get().FindObjectOfType<WinPanel>(); win && win->collectingAmount() > 0) {
      // Replaces the amount ReadReward took from the visible texts, which may belong to another
      // button or to an earlier position of the gauge.
      if (!m_report.levels.empty()) m_report.levels.back().rewardShown = static_cast<int64_t>(win->collectingAmount());
    }
    return StepOutcome::Done();
  }

  StepOutcome AwaitNextLevel(const StepClock& clock) {
    GameManager* manager = GameManager::instance();
    if (LevelReady(manager) && manager->level() != m_previous.get()) {
      SettleReward();
      // Autoplay reads the balance again after the last frame, which also covers runs that stop
      // before this step.
      m_report.endBalance = MainBalance();
      return StepOutcome::Done();
    }
    if (clock.elapsed < 10.0f) return StepOutcome::Running();
    return StepOutcome::Failed(m_errors.first.empty() ? "the next level was not loaded" : m_errors.first);
  }

  // Before the end screen is left: the reward it shows and the balance.
  StepOutcome ReadReward() {
    if (!m_report.levels.empty()) m_report.levels.back().rewardShown = ShownReward();
    m_balanceBefore = MainBalance();
    m_settling = true;
    return StepOutcome::Done();
  }

  // Once the next level is built: what the tap that left the end screen paid.
  void SettleReward() {
    // Does nothing for the first level, or when the payment is settled already, so each reward is
    // counted once.
    if (!m_settling || m_report.levels.empty()) return;
    m_settling = false;
    AutoplayLevel& level = m_report.levels.back();
    // Signed, so a loss shows as a negative amount: from 1000 to 1250 gives 250, from 1000 to 900
    // gives -100.
    level.credited = static_cast<int64_t>(MainBalance()) - static_cast<int64_t>(m_balanceBefore);
    if (m_unprinted) Print(level);
    m_unprinted = false;
  }

  // The first attempt, lost on purpose: start, one losing bomb, boom, the loss, the lose popup's
  // second chance, and the level built again (or the next one, after a skip).
  StepOutcome LoseFirst(int step, const StepClock& clock) {
    // The first call picks the bomb and builds an inner script; later calls only advance it. The
    // level's record stays open throughout, so the lost attempt and the real one share a single
    // entry.
    if (!m_lose) {
      Level* level = m_previous.get();
      if (!level || !m_current) return StepOutcome::Failed("no level to lose");
      const LosingBombChoice choice = ChooseLosingBomb(*level);
      // Without a bomb sure to lose, the attempt is not played: the reason goes into the record
      // and the level is then played normally.
      if (!choice.bomb) {
        m_current->loseNote = choice.why;
        return StepOutcome::Done();
      }
      ScriptStep place = PlaceBombs();
      place.losing = true;
      ScriptStep popup;
      popup.kind = StepKind::WaitFor;
      popup.names = {"LosePopup"};
      popup.seconds = 10.0f;
      ScriptStep chance = Taps(kAutoplaySecondChanceButtons);
      chance.seconds = 20.0f;  // the no-thanks button shows after its delay
      std::vector<ScriptStep> steps{
          Taps(kAutoplayStartButtons),
          place,
          Custom([this](const StepClock& c) { return Boom(c); }),
          Custom([this](const StepClock& c) { return AwaitLoss(c); }),
          popup,
          Custom([this, step](const StepClock&) {
            // The same sum that seeded this level when it was first built: Autoplay uses the seed
            // itself for step 0, and the previous step's reseed gives seed + step for the rest.
            GameplayRandom::Seed(m_options.seed + static_cast<uint64_t>(step));
            // Read before the tap, while the popup still shows its buttons.
            m_chanceTaken = ChanceOnOffer();
            return StepOutcome::Done();
          }),
          chance,
          Custom([this](const StepClock& c) { return AwaitRebuilt(c); }),
      };
      m_lose = std::make_unique<ScriptRunner>(std::move(steps),
                                              ScriptRunnerOptions{.out = nullptr, .printSteps = false, .quitWhenDone = false});
    }
    m_lose->RunStage(engine::FramePhase::EndOfFrame, engine::Runtime::Get(), clock.deltaTime);
    if (!m_lose->finished()) return StepOutcome::Running();
    const bool passed = m_lose->passed();
    const std::string failure = m_lose->failure();
    m_lose.reset();
    if (!passed) return StepOutcome::Failed("losing the first attempt: " + failure);
    m_current->firstAttemptLost = true;
    m_current->secondChance = m_chanceTaken;
    return StepOutcome::Done();
  }

  // The first of the second-chance buttons that the lose popup offers (shown and interactable),
  // else its no-thanks button, which shows later.
  static std::string ChanceOnOffer() {
    // The result is only for the report and picks no button itself. "?" means that no lose popup
    // was found.
    AUIManager* manager = FindUIManager();
    LosePopup* popup = manager ? manager->GetPopup<LosePopup>() : nullptr;
    if (!popup) return "?";
    for (const std::string& name : kAutoplaySecondChanceButtons) {
      for (PushButton* button : popup->AllButtons()) {
        if (button->node().name() == name && button->node().activeSelf() && button->isInteractable()) return name;
      }
    }
    return "noThanksBtn";
  }

  StepOutcome AwaitLoss(const StepClock& clock) {
    if (!m_ended) {
      if (clock.elapsed < m_options.maxSecondsPerLevel) return StepOutcome::Running();
      return StepOutcome::Failed("the attempt meant to be lost was not decided");
    }
    // Cleared so that the next attempt's end is recorded, since the handler ignores raises while
    // this is set.
    m_ended = false;
    // A win here would make the rest of the script wait for a lose popup that has no reason to
    // open.
    if (m_won) return StepOutcome::Failed("the losing bomb won the level");
    return StepOutcome::Done();
  }

  StepOutcome AwaitRebuilt(const StepClock& clock) {
    GameManager* manager = GameManager::instance();
    // The second chance has to produce a new level object; the lost one may still look ready for
    // some frames.
    if (!LevelReady(manager) || manager->level() == m_previous.get()) {
      if (clock.elapsed < 10.0f) return StepOutcome::Running();
      return StepOutcome::Failed("no level was built after the lose popup");
    }
    Level* level = manager->level();
    m_previous = level;
    // Name and stock are read again because a skip leads to another level than the one that was
    // lost.
    m_current->name = level->node().name();
    m_current->bombStock = level->bombManager() ? level->bombManager()->bombStock() : 0;
    m_ended = false;
    return StepOutcome::Done();
  }

  AutoplayReport& m_report;
  const AutoplayOptions& m_options;
  LoggedErrors& m_errors;
  std::ostream* m_out;
  engine::Subscription m_ending;
  std::optional<UpgradeChoice> m_upgrade;  // the upgrade being bought before this level
  std::unique_ptr<ScriptRunner> m_tap;     // its card's tap in progress
  bool m_shopping = false;
  uint64_t m_balanceBeforeBuy = 0;
  UnlockableContentType m_shopType = UnlockableContentType::CHARACTER_SKIN;
  UnlockableContentRef m_equippedBefore;
  // Set by the onLevelEnd handler and cleared by the steps that go on to another attempt or level;
  // the next three members hold that end's details and are valid only while it is set.
  bool m_ended = false;
  bool m_won = false;
  float m_endedAt = 0.0f;
  uint64_t m_endedHash = 0;
  // The failing level is in the report already, so RecordFailure has nothing to add.
  bool m_reported = false;
  engine::Ref<Level> m_previous;
  // Holds a value from BeginLevel until AwaitDecision; RecordFailure tells from it whom a failure
  // belongs to.
  std::optional<AutoplayLevel> m_current;
  std::unique_ptr<ScriptRunner> m_boom;  // the boom step in progress
  std::unique_ptr<ScriptRunner> m_lose;  // the lost first attempt in progress
  std::string m_chanceTaken;
  uint64_t m_balanceBefore = 0;
  bool m_balanceTaken = false;
  // True between ReadReward and SettleReward: m_balanceBefore then waits to be compared.
  bool m_settling = false;
  // The last level in the report was won but its line has not been written yet.
  bool m_unprinted = false;
  std::unique_ptr<ScriptRunner> m_continue;  // the end screen's tap (or an ad's close) in progress
  bool m_closingAd = false;
};

}  // namespace

// Runs one complete game in a scope of its own, so the engine is gone again when the report is
// finished. A null out keeps the run silent; the report is the same.
AutoplayReport Autoplay(const LoadedConfiguration& loaded, const AutoplayOptions& options, std::ostream* out) {
  AutoplayReport report;
  LoggedErrors errors;
  const auto wallStart = std::chrono::steady_clock::now();
  {
    engine::HeadlessDriver driver;
    auto& runtime = driver.runtime();
    EngineSystems systems(runtime, {});

    // Must precede the loading of the scene, so that the first level is built from this seed.
    GameplayRandom::Seed(options.seed);
    RegisterGameScenes(runtime, loaded.config, loaded.assets, {.headless = true});
    runtime.LoadScene(SceneName(SceneId::InitScene));
    {
      AutoplayProgram program(report, options, errors, out);
      ScriptRunner runner(program.Steps(), {.out = nullptr, .printSteps = false, .quitWhenDone = false});
      // The runtime is handed a pointer to a local runner, so the stage is removed before the
      // block ends.
      runtime.AddStage(engine::FramePhase::EndOfFrame, &runner);
      while (!runner.finished() && !runtime.quitRequested()) driver.RunFrame();
      runner.Stop("the game quit before the autoplay ended");
      runtime.RemoveStage(engine::FramePhase::EndOfFrame, &runner);
      if (!runner.passed()) program.RecordFailure(runner.failure());
      // Taken while the application still exists; MainBalance would answer 0 after the shutdown
      // below.
      report.endBalance = MainBalance();
    }
    if (!report.booted && report.error.empty()) report.error = "no level was loaded within 20 s of the boot";
    // Writes the player data and waits for it, which has to happen before the scenes are
    // destroyed.
    if (auto* manager = ApplicationManager::singleton()) manager->OnApplicationQuit();
    // The scenes go while the engine systems are still there.
    runtime.LoadEmptyScene("Empty");
    // One more frame lets the change to the empty scene take place, and the flush after it
    // destroys what that frame released.
    driver.RunFrame();
    runtime.FlushDestroyed();
    GameplayServices::Clear();
  }
  // Measured after the scope has closed, so the time includes starting and shutting down the
  // engine.
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  report.peakMemoryKiB = PeakMemoryKiB();
  if (out) {
    int wins = 0;
    double simulated = 0.0;
    for (const auto& level : report.levels) {
      wins += level.won;
      simulated += level.seconds;
    }
    if (!report.booted) *out << "autoplay: the game did not boot: " << report.error << "\n";
    *out << "autoplay: " << wins << "/" << report.levels.size() << " levels won, " << std::fixed
         << std::setprecision(1) << simulated << " s simulated in " << report.wallSeconds << " s, peak memory "
         << report.peakMemoryKiB / 1024 << " MB" << std::defaultfloat << "; rewards shown " << report.rewardsShown()
         << ", wallet +" << (report.endBalance >= report.startBalance ? report.endBalance - report.startBalance : 0)
         << (report.spent > 0 ? ", spent " + std::to_string(report.spent) : std::string()) << "\n";
  }
  return report;
}

// Returns 0 when every level in the report was won and the wallet adds up, 1 when not, and 2 when
// the configuration can't be read or no level ever got ready.
int RunAutoplay(int levelCount, std::ostream& out, bool loseFirst, bool spend) {
  auto loaded = LoadConfiguration();
  if (!loaded) {
    out << "autoplay: the configuration cannot be read: " << loaded.Error() << "\n";
    return 2;
  }
  AutoplayOptions options;
  options.levelCount = levelCount;
  options.loseFirst = loseFirst;
  options.spend = spend;
  const AutoplayReport report = Autoplay(loaded.Value(), options, &out);
  if (!report.booted) return 2;
  // Money in must equal money out, written with sums so that nothing unsigned can wrap. Starting
  // at 100 with 50 and 70 shown and 30 spent, the end must be 190: 190 + 30 == 100 + 120.
  const bool paidAsShown = report.endBalance + report.spent == report.startBalance + report.rewardsShown();
  return report.allWon() && paidAsShown ? 0 : 1;
}

}  // namespace Tolvek
