// The UI manager: registries, panel history and back behaviour, popup queueing, CanClick gating,
// top canvases and the processing popup (the fade-covered panel change is in fade_test.cpp).
#include "ui/framework/a_ui_manager.h"

#include "ui/support/ui_env.h"
#include "ui/framework/ui_fixture.h"

namespace uitest {
namespace {

using testsupport::LogLines;
using engine::log::Level;

// Opens, closes and steps back through the screens of one manager, and checks which are active,
// current or hiding, what the history holds and when clicks get through. Each test starts from a
// scene freshly woken by BuildTestUI, with its screens registered and no panel open. The manager
// mostly updates its state within the call, while shows and hides run on over time. Tests
// therefore look once right after a call and again after env.Seconds; waits of 0.45 or 0.5 s are
// long enough for a show or hide to end.
class UIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = BuildTestUI(env.scene());
  }
  TestUIManager& manager() { return *ui.manager; }
  // Reads the node's own flag, whatever the state of its parents.
  static bool Active(const engine::Component* component) { return component->node().activeSelf(); }

  uitest::UIEnv env;
  TestUI ui;
};

TEST_F(UIManagerTest, CreationRegistersScreensDeactivatesThemAndLeavesTopCanvasesAsAuthored) {
  EXPECT_FALSE(Active(ui.menu));
  EXPECT_FALSE(Active(ui.a));
  EXPECT_TRUE(Active(ui.top));
  EXPECT_EQ(ui.menu->UIManager(), ui.manager);
  EXPECT_EQ(ui.a->UIManager(), ui.manager);
  EXPECT_EQ(ui.top->UIManager(), ui.manager);
  EXPECT_EQ(manager().GetPanel<ShopPanel>(), ui.shop);
  EXPECT_EQ(manager().GetPopup<PopupB>(), ui.b);
  EXPECT_EQ(manager().GetTopCanvas<TestTopCanvas>(), ui.top);
  EXPECT_NE(manager().canvas(), nullptr);
  EXPECT_EQ(manager().currentPanel(), nullptr) << "nothing shows until a scene manager opens a panel";
}

TEST_F(UIManagerTest, AuthoredActiveScreensAndDuplicateKindsAreReported) {
  LogLines log;
  // Needs a second manager on a root of its own, because the fixture's manager is already awake
  // and its registries are built.
  engine::Node* root = engine::ui::CreateCanvasNode(env.scene(), "OtherUI");
  root->SetActive(false);
  auto* other = root->AddComponent<TestUIManager>();
  auto* menu = AddPanel<MenuPanel>(*root, "ActiveMenu");
  menu->node().SetActive(true);  // authored active by mistake
  auto* twin = AddPanel<MenuPanel>(*root, "SecondMenu");
  other->AddPanel(menu);
  // Added second, so this is the one reported; GetPanel goes on returning the first.
  other->AddPanel(twin);
  root->SetActive(true);
  EXPECT_EQ(log.Count(Level::Error, "ERROR ActiveMenu shouldn't be active in the hierarchy"), 1);
  EXPECT_FALSE(menu->node().activeSelf()) << "deactivated by setup anyway";
  EXPECT_EQ(log.Count(Level::Error, "Two panels of kind [MenuPanel]"), 1);
  EXPECT_EQ(other->GetPanel<MenuPanel>(), menu);
}

TEST_F(UIManagerTest, UnregisteredKindsFailWithTheirMessageAndChangeNothing) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers. Checks on a
    // returned value sit inside them.
    void (*call)(TestUIManager&);
    const char* message;
  };
  // A kind is looked up in the registry that the call is about. MenuPanel is registered as a panel
  // and still fails as a top canvas.
  const Case cases[] = {
      {"open panel", [](TestUIManager& m) { m.OpenPanel<UnregisteredPanel>(); },
       "TestUIManager - Do not have panel [UnregisteredPanel]."},
      {"close panel", [](TestUIManager& m) { m.ClosePanel<UnregisteredPanel>(); },
       "TestUIManager - Do not have panel [UnregisteredPanel]."},
      {"get panel", [](TestUIManager& m) { EXPECT_EQ(m.GetPanel<UnregisteredPanel>(), nullptr); },
       "TestUIManager - Do not have panel [UnregisteredPanel]."},
      {"open popup", [](TestUIManager& m) { EXPECT_EQ(m.OpenPopup(KindOf<UnregisteredPanel>()), nullptr); },
       "TestUIManager - Do not have popup [UnregisteredPanel]."},
      {"show top canvas", [](TestUIManager& m) { EXPECT_EQ(m.ShowTopCanvas(KindOf<MenuPanel>()), nullptr); },
       "TestUIManager - Do not have topCanvas [MenuPanel]."},
  };
  // With a panel open, a failed call that changed the current panel or the history would show.
  manager().OpenPanel<MenuPanel>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new log for each case keeps the count at one, since the first three cases expect the same
    // message.
    LogLines log;
    c.call(manager());
    EXPECT_EQ(log.Count(Level::Error, c.message), 1);
    EXPECT_EQ(manager().currentPanel(), ui.menu);
    EXPECT_EQ(manager().previousPanels().Count(), 0);
    EXPECT_EQ(manager().activePopup(), nullptr);
  }
}

TEST_F(UIManagerTest, TheFirstOpenedPanelBecomesRootAndADefaultOpenHidesThePreviousWhileShowing) {
  manager().OpenPanel<MenuPanel>();
  EXPECT_EQ(manager().rootPanel(), ui.menu);
  env.Seconds(0.5f);
  EXPECT_TRUE(ui.menu->CanClick());

  manager().OpenPanel<SettingsPanel>();
  EXPECT_EQ(manager().currentPanel(), ui.settings);
  EXPECT_EQ(manager().rootPanel(), ui.menu);
  ASSERT_EQ(manager().previousPanels().Count(), 1);
  EXPECT_EQ(manager().previousPanels()[0], KindOf<MenuPanel>());
  EXPECT_TRUE(ui.menu->isHiding());
  EXPECT_TRUE(ui.settings->isShowing()) << "closing and opening together";
  EXPECT_FALSE(ui.menu->CanClick()) << "the hide raises the blocker at once";
  env.Seconds(0.5f);
  EXPECT_FALSE(Active(ui.menu));
  EXPECT_TRUE(Active(ui.settings));
  EXPECT_TRUE(manager().HasMultiplePanelsOpen() == false);
}

TEST_F(UIManagerTest, ASequentialOpenShowsTheNewPanelOnlyWhenThePreviousHideEnds) {
  manager().OpenPanel<MenuPanel>(0, true);
  env.Frames(2);
  manager().OpenPanel<SettingsPanel>(0, false, true, false, false, false);
  EXPECT_FALSE(Active(ui.settings));
  EXPECT_EQ(manager().currentPanel(), ui.menu) << "it becomes current when it shows";
  // 0.2 s falls inside the menu's hide, so the settings must still be off; 0.3 s more takes it
  // past the end.
  env.Seconds(0.2f);
  EXPECT_FALSE(Active(ui.settings));
  env.Seconds(0.3f);
  EXPECT_FALSE(Active(ui.menu));
  EXPECT_TRUE(Active(ui.settings));
  EXPECT_EQ(ui.settings->shows, 1);
  EXPECT_EQ(manager().currentPanel(), ui.settings);
}

TEST_F(UIManagerTest, BackFromAnAdditiveShopLeavesTheMenuUnderItWithoutShowingItAgain) {
  manager().OpenPanel<MenuPanel>();
  env.Seconds(0.5f);
  // The fourth argument makes the open additive: the menu goes into the history but is not hidden.
  manager().OpenPanel<ShopPanel>(0, false, true, true);
  EXPECT_TRUE(Active(ui.menu)) << "additive: the menu stays on screen";
  EXPECT_FALSE(ui.menu->isHiding());
  EXPECT_TRUE(manager().HasMultiplePanelsOpen());
  env.Seconds(0.5f);

  manager().Back();
  EXPECT_EQ(manager().currentPanel(), ui.menu);
  EXPECT_EQ(manager().previousPanels().Count(), 0);
  env.Seconds(0.5f);
  EXPECT_FALSE(Active(ui.shop));
  EXPECT_TRUE(Active(ui.menu));
  EXPECT_EQ(ui.menu->shows, 1) << "not re-shown";
}

TEST_F(UIManagerTest, BackFromSettingsHidesThemAndShowsTheMenuAgain) {
  manager().OpenPanel<MenuPanel>();
  env.Seconds(0.5f);
  manager().OpenPanel<SettingsPanel>();
  env.Seconds(0.5f);
  ASSERT_FALSE(Active(ui.menu));

  manager().Back();
  EXPECT_EQ(manager().currentPanel(), ui.menu);
  EXPECT_TRUE(Active(ui.menu));
  // One show from opening the menu and one from Back. In the additive case above the count stayed
  // at 1.
  EXPECT_EQ(ui.menu->shows, 2);
  EXPECT_TRUE(ui.settings->isHiding());
  env.Seconds(0.5f);
  EXPECT_FALSE(Active(ui.settings));
  EXPECT_TRUE(ui.menu->CanClick());
}

TEST_F(UIManagerTest, BackRightAfterOpeningShowsTheMenuThatWasStillHiding) {
  manager().OpenPanel<MenuPanel>();
  env.Seconds(0.5f);
  manager().OpenPanel<SettingsPanel>();
  // Two frames stay well inside the menu's hide. The ASSERT makes sure of it, as with the hide
  // finished this would repeat the test above.
  env.Frames(2);
  ASSERT_TRUE(ui.menu->isHiding()) << "the menu is still on its way out";

  manager().Back();  // a quick tap on the settings' close button
  EXPECT_EQ(manager().currentPanel(), ui.menu);
  EXPECT_FALSE(ui.menu->isHiding());
  EXPECT_EQ(ui.menu->shows, 2) << "shown again, not left to finish its hide";
  // Long past the moment when the interrupted hide would have ended. If it were still running, it
  // would have switched the menu off by now.
  env.Seconds(1.0f);
  EXPECT_TRUE(Active(ui.menu)) << "never left hidden with nothing to tap";
  EXPECT_FALSE(Active(ui.settings));
  EXPECT_TRUE(ui.menu->CanClick());
}

TEST_F(UIManagerTest, BackRulesInOrder) {
  manager().OpenPanel<MenuPanel>();
  ui.menu->acceptsBack = false;  // like the main menu
  env.Seconds(0.5f);

  // The processing popup is closed first, and nothing else happens.
  manager().OpenPopup<PopupA>();
  // Opened over popup A, so the next Back has two screens it could close and must pick this one.
  manager().OpenProcessingPopup("Loading ad");
  manager().Back();
  EXPECT_FALSE(Active(ui.processing));
  EXPECT_EQ(manager().activePopup(), ui.a);

  // Then a closable popup, whatever the panel.
  manager().Back();
  EXPECT_EQ(manager().activePopup(), nullptr);
  EXPECT_TRUE(ui.a->isHiding());
  env.Seconds(0.5f);
  EXPECT_FALSE(Active(ui.a));

  // The panel refuses and the history is empty: nothing, unless forced.
  manager().Back(false);
  EXPECT_EQ(ui.manager->leaveRootCalls, 0);
  EXPECT_EQ(manager().currentPanel(), ui.menu);
  // Forcing passes over the menu's refusal. With no history to return to, the manager calls
  // OnLeaveRootPanel instead of changing panels.
  manager().Back(true);
  EXPECT_EQ(ui.manager->leaveRootCalls, 1);
}

TEST_F(UIManagerTest, APopupThatIsNotClosableStaysOnBackAndClosesWhenForced) {
  manager().OpenPanel<MenuPanel>();
  manager().OpenPopup<StickyPopup>();
  env.Seconds(0.5f);
  manager().Back();
  EXPECT_EQ(manager().activePopup(), ui.sticky);
  EXPECT_FALSE(ui.sticky->isHiding());
  // The argument forces the close. The active popup is cleared at once, while the node stays on
  // until its hide has run.
  manager().CloseActivePopup(true);
  EXPECT_EQ(manager().activePopup(), nullptr);
  env.Seconds(0.45f);
  EXPECT_FALSE(Active(ui.sticky));
}

TEST_F(UIManagerTest, TheBackKeyRunsBackOncePerPress) {
  manager().OpenPanel<MenuPanel>();
  manager().OpenPopup<PopupA>();
  env.Frames(1);
  // The key is queued here and read in the next frame, so Back runs inside env.Frames.
  engine::Input::QueueKey(engine::KeyCode::Back, true);
  env.Frames(1);
  EXPECT_EQ(manager().activePopup(), nullptr);
  // Input is shared between tests, so the key is released, with a frame to take that in, or it
  // would still be down for the next one.
  engine::Input::QueueKey(engine::KeyCode::Back, false);
  env.Frames(1);
}

TEST_F(UIManagerTest, APopupRequestedWhileAnotherIsActiveWaitsAndIsActivatedWhenItCloses) {
  manager().OpenPanel<MenuPanel>();
  manager().OpenPopup<PopupA>();
  EXPECT_EQ(manager().activePopup(), ui.a);
  manager().OpenPopup<PopupB>();
  EXPECT_FALSE(Active(ui.b));
  EXPECT_EQ(manager().queuedPopupCount(), 1);
  env.Seconds(0.5f);

  // Closed through the popup itself, not the manager; the queue has to move on in this case too.
  ui.a->Close();
  // Covers A's hide but ends before B's show does, which is why B is active below and not yet
  // clickable.
  env.Seconds(0.45f);
  EXPECT_FALSE(Active(ui.a));
  EXPECT_TRUE(Active(ui.b));
  EXPECT_EQ(manager().activePopup(), ui.b);
  EXPECT_EQ(manager().queuedPopupCount(), 0);
  EXPECT_EQ(ui.b->shows, 1) << "the queued popup comes up with its show, not at its hidden look";
  EXPECT_FALSE(ui.b->CanClick()) << "clicks wait for the show to end";
  env.Seconds(0.5f);
  EXPECT_TRUE(ui.b->CanClick());
}

TEST_F(UIManagerTest, RequestingAQueuedPopupShowsItAtOnceAndClosesTheActiveOne) {
  manager().OpenPanel<MenuPanel>();
  manager().OpenPopup<PopupA>();
  env.Seconds(0.5f);
  manager().OpenPopup<PopupB>();
  ASSERT_FALSE(Active(ui.b));
  // The first request put B in the queue. The second brings it up at once instead of queueing it
  // twice.
  manager().OpenPopup<PopupB>();
  EXPECT_TRUE(Active(ui.b));
  EXPECT_EQ(ui.b->shows, 1);
  EXPECT_EQ(manager().activePopup(), ui.b);
  EXPECT_TRUE(ui.a->isHiding());
  // A's hide ends in this time. In the test above that end brought up the next popup; here B
  // already holds the active slot and must keep it.
  env.Seconds(0.5f);
  EXPECT_FALSE(Active(ui.a));
  EXPECT_EQ(manager().activePopup(), ui.b) << "A's close does not disturb B";
}

TEST_F(UIManagerTest, ClosingAPopupRestoresAPanelThatWasHidden) {
  manager().OpenPanel<MenuPanel>();
  env.Seconds(0.5f);
  // Switches the node off directly, so the manager still has the menu as its current panel while
  // nothing shows.
  ui.menu->node().SetActive(false);
  manager().OpenPopup<PopupA>();
  manager().ClosePopup<PopupA>();
  EXPECT_EQ(manager().activePopup(), nullptr) << "cleared before the hide ends";
  env.Seconds(0.45f);
  // The end of the popup's hide switches the current panel back on.
  EXPECT_TRUE(Active(ui.menu));
}

TEST_F(UIManagerTest, ClosingTheRootPanelByHandOnlyWarns) {
  manager().OpenPanel<MenuPanel>();
  env.Seconds(0.5f);
  LogLines log;
  manager().ClosePanel<MenuPanel>();
  EXPECT_EQ(log.Count(Level::Warning, "TestUIManager - You attempting to close manually the root panel"), 1);
  EXPECT_TRUE(Active(ui.menu));
  EXPECT_FALSE(ui.menu->isHiding());
}

TEST_F(UIManagerTest, ClosePanelHidesAPanelAndForgetsItsFirstHistoryEntry) {
  manager().OpenPanel<MenuPanel>();
  // Additive opens leave the panels below on screen, so the shop is still there to be closed by
  // hand.
  manager().OpenPanel<ShopPanel>(0, false, true, true);
  manager().OpenPanel<SettingsPanel>(0, false, true, true);
  ASSERT_EQ(manager().previousPanels().Count(), 2);  // menu, shop
  manager().ClosePanel<ShopPanel>();
  EXPECT_TRUE(ui.shop->isHiding());
  // The history goes from menu, shop to menu alone, so the closed shop is no longer a place to go
  // back to.
  ASSERT_EQ(manager().previousPanels().Count(), 1);
  EXPECT_EQ(manager().previousPanels()[0], KindOf<MenuPanel>());
  EXPECT_EQ(manager().currentPanel(), ui.settings);
}

TEST_F(UIManagerTest, SetCurrentPanelAsRootClearsTheHistory) {
  manager().OpenPanel<MenuPanel>();
  manager().OpenPanel<SettingsPanel>();
  manager().SetCurrentPanelAsRoot();
  EXPECT_EQ(manager().rootPanel(), ui.settings);
  EXPECT_EQ(manager().previousPanels().Count(), 0);
  // Switches the shop on without running its show routine, so shows stays at 0, and without making
  // it current.
  manager().OpenPanelAllTime(KindOf<ShopPanel>());
  EXPECT_TRUE(Active(ui.shop));
  EXPECT_EQ(ui.shop->shows, 0);
  EXPECT_EQ(manager().currentPanel(), ui.settings);
}

TEST_F(UIManagerTest, PanelCanClickFollowsTheBlockerThroughHideAndShow) {
  manager().OpenPanel<MenuPanel>();
  EXPECT_TRUE(ui.menu->CanClick()) << "a first show leaves the blocker as authored";
  env.Seconds(0.5f);
  manager().OpenPanel<SettingsPanel>();
  env.Seconds(0.5f);
  EXPECT_FALSE(ui.menu->CanClick()) << "left raised by the hide";
  manager().Back();
  EXPECT_FALSE(ui.menu->CanClick()) << "the show does not lower it before it ends";
  // Still inside the menu's show; the next 0.3 s take it past the end, where the blocker comes
  // down.
  env.Seconds(0.2f);
  EXPECT_FALSE(ui.menu->CanClick());
  env.Seconds(0.3f);
  EXPECT_TRUE(ui.menu->CanClick());
  ui.menu->SetCanClick(false);
  // SetCanClick(false) works by raising the blocker node, the same one that a hide raises.
  EXPECT_TRUE(ui.menu->m_blockClickGO->activeSelf());
}

TEST_F(UIManagerTest, PopupCanClickIsFalseWhileShowingAndHiding) {
  manager().OpenPopup<PopupA>();
  EXPECT_FALSE(ui.a->CanClick());
  // The show is still running at 0.3 s and over by 0.5 s. The hide below is still running at 0.3 s
  // and over by 0.45 s.
  env.Seconds(0.3f);
  EXPECT_FALSE(ui.a->CanClick());
  env.Seconds(0.2f);
  EXPECT_TRUE(ui.a->CanClick());
  ui.a->Close(0.0f, true);
  EXPECT_FALSE(ui.a->CanClick());
  env.Seconds(0.3f);
  EXPECT_TRUE(Active(ui.a)) << "the instant flag does not shorten a popup's hide";
  env.Seconds(0.15f);
  EXPECT_FALSE(Active(ui.a));
}

TEST_F(UIManagerTest, APopupWithoutBlockerCanAlwaysBeClicked) {
  // This root has no manager and is already active, so the popup is switched on by hand and
  // nothing else drives it.
  engine::Node* root = engine::ui::CreateCanvasNode(env.scene(), "Bare");
  auto* bare = AddPopup<PopupA>(*root, "BarePopup", false);
  bare->node().SetActive(true);
  EXPECT_TRUE(bare->CanClick());
  // There is no blocker to raise, so the call changes nothing.
  bare->SetCanClick(false);
  EXPECT_TRUE(bare->CanClick());
}

TEST_F(UIManagerTest, PopupEventsReachListenersAndOnClosedRunsOnce) {
  // Declared before the two subscriptions, whose callbacks hold a reference to it, so it is
  // destroyed after them.
  std::vector<std::string> seen;
  auto opened = AUIPopup::onPopupOpened.Subscribe([&](AUIPopup* popup) { seen.push_back("open " + popup->node().name()); });
  auto closed = AUIPopup::onPopupClosed.Subscribe([&](AUIPopup* popup) { seen.push_back("close " + popup->node().name()); });
  int onClosedCalls = 0;
  manager().OpenPopup<PopupA>();
  ui.a->onClosed = [&] { ++onClosedCalls; };
  manager().CloseActivePopup();
  env.Seconds(0.5f);
  EXPECT_EQ(seen, (std::vector<std::string>{"open PopupA", "close PopupA"}));
  EXPECT_EQ(onClosedCalls, 1);
  // The handler is cleared once it has run, so one set for this opening does not fire again when
  // the popup is next closed.
  EXPECT_FALSE(static_cast<bool>(ui.a->onClosed));
}

TEST_F(UIManagerTest, TopCanvasesAreShownAndHiddenThroughVisible) {
  EXPECT_EQ(manager().ShowTopCanvas(KindOf<TestTopCanvas>()), ui.top);
  EXPECT_TRUE(ui.top->Visible());
  manager().HideTopCanvas(KindOf<TestTopCanvas>());
  EXPECT_FALSE(ui.top->Visible());
  // Shown by pointer this time; the calls above go by kind, and showing by kind also returns the
  // canvas it found.
  manager().ShowTopCanvas(ui.top);
  EXPECT_TRUE(ui.top->Visible());
}

TEST_F(UIManagerTest, TheProcessingPopupIsNeverTheActivePopup) {
  manager().OpenProcessingPopup("Loading ad");
  EXPECT_TRUE(Active(ui.processing));
  EXPECT_EQ(ui.processing->message(), "Loading ad");
  EXPECT_EQ(manager().activePopup(), nullptr);
  manager().CloseProcessingPopup();
  // Checked with no time passing: this popup goes off within the call, unlike the others, which
  // run a hide first.
  EXPECT_FALSE(Active(ui.processing));
}

TEST_F(UIManagerTest, SceneListsCanBeEditedButTheRegistriesStayAsBuilt) {
  // Takes B out of the scene list; the lookup by kind goes to the registry and still finds it.
  manager().RemovePopup(ui.b);
  EXPECT_EQ(manager().GetPopup<PopupB>(), ui.b);
  // A popup no longer in the scene list is ignored when it opens.
  ui.b->node().SetActive(true);
  EXPECT_EQ(manager().activePopup(), nullptr);
}

}  // namespace
}  // namespace uitest
