// Named hook lists and the panel history stack.
#include "ui/framework/panel_history.h"
#include "ui/framework/reflection_helper.h"

#include "ui/support/ui_env.h"
#include "ui/framework/ui_fixture.h"

namespace uitest {
namespace {


// A screen whose methods are reached by name through its hook table. Each method notes its call,
// so the tests can read the order from calls.
class HookedScreen final : public engine::ComponentBase<HookedScreen> {
 public:
  std::vector<std::string> calls;
  void Plain() { calls.push_back("Plain"); }
  void Flag(bool instant) { calls.push_back(instant ? "Flag instant" : "Flag animated"); }
  engine::Routine Slow(bool instant) {
    calls.push_back("Slow start");
    // When instant, the routine never suspends and runs to its end in one go.
    if (!instant) co_await engine::WaitForSeconds{0.5f};
    calls.push_back("Slow end");
  }
  // The table is built on the first call and then shared by every screen, so it holds member
  // pointers and the object is passed in separately.
  static const engine::HookTable<HookedScreen>& Hooks() {
    static const auto table = engine::HookTable<HookedScreen>()
                                  .Add("Plain", &HookedScreen::Plain)
                                  .AddInstant("Flag", &HookedScreen::Flag)
                                  .AddInstant("Slow", &HookedScreen::Slow);
    return table;
  }
  // The names are taken by value because the routine outlives the call that starts it; a reference
  // to the caller's temporary list would dangle after the first wait.
  engine::Routine ShowCR(std::vector<std::string> names, bool instant) {
    co_await ReflectionHelper::CallReflectionFunctionsCR(Hooks(), *this, std::move(names), instant);
    calls.push_back("shown");
  }
};

TEST(HookLists, NamesRunInOrderUnknownOnesAreSkippedAndSequencesAreWaitedFor) {
  uitest::UIEnv env;
  auto* screen = env.scene().CreateNode("Screen")->AddComponent<HookedScreen>();

  ReflectionHelper::CallReflectionFunctions(HookedScreen::Hooks(), *screen, {"Plain", "Renamed", "Plain"});
  // The unknown name drops out without stopping the list, and a name given twice runs twice.
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"Plain", "Plain"}));

  screen->calls.clear();
  screen->StartCoroutine(screen->ShowCR({"Slow", "Missing", "Flag", "Plain"}, false));
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"Slow start"})) << "the next name waits for the sequence";
  // Slow waits 0.5 s; the remaining names and the closing entry all follow once it ends.
  env.Seconds(0.6f);
  EXPECT_EQ(screen->calls,
            (std::vector<std::string>{"Slow start", "Slow end", "Flag animated", "Plain", "shown"}));

  screen->calls.clear();
  screen->StartCoroutine(screen->ShowCR({"Flag", "Slow"}, true));
  env.Frames(1);
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"Flag instant", "Slow start", "Slow end", "shown"}));
}

TEST(PanelHistoryStack, PopsTheTopAndRemovesTheOldestOccurrence) {
  PanelHistory history;
  EXPECT_FALSE(history.Pop().has_value()) << "an empty stack yields no kind";
  history.Push(KindOf<MenuPanel>());
  history.Push(KindOf<ShopPanel>());
  history.Push(KindOf<MenuPanel>());
  EXPECT_EQ(history.Peek(), KindOf<MenuPanel>());
  // Removal searches from the bottom: Menu, Shop, Menu becomes Shop, Menu, and index 0 is the
  // oldest entry left.
  EXPECT_TRUE(history.RemoveFirst(KindOf<MenuPanel>()));
  ASSERT_EQ(history.Count(), 2);
  EXPECT_EQ(history[0], KindOf<ShopPanel>()) << "the oldest menu went";
  EXPECT_EQ(history.Pop(), KindOf<MenuPanel>());
  EXPECT_FALSE(history.RemoveFirst(KindOf<SettingsPanel>()));
  history.Clear();
  EXPECT_TRUE(history.empty());
}

TEST(KindNames, PrintTheShortClassName) {
  EXPECT_EQ(KindName(KindOf<MenuPanel>()), "MenuPanel");
  EXPECT_EQ(KindName(KindOf<ProcessingPopup>()), "ProcessingPopup");
  // Only the outer type loses its namespace; the template argument keeps its full name.
  EXPECT_EQ(ShortClassName(typeid(engine::HookTable<HookedScreen>)), "HookTable<uitest::(anonymous namespace)::HookedScreen>");
}

}  // namespace
}  // namespace uitest
