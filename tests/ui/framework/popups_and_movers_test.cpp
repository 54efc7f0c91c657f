// The container mover, the closable, confirm and info popups, and the black screen.
#include "ui/framework/black_screen.h"
#include "ui/framework/info_popups.h"
#include "ui/framework/move_and_fade_rect_transform.h"
#include "ui/framework/push_button_builder.h"

#include "ui/support/ui_env.h"
#include "ui/framework/ui_fixture.h"

namespace uitest {
namespace {


class FrameworkTest : public ::testing::Test {
 protected:
  // Gives the tests an empty canvas of fixed size, so that nothing depends on the real window.
  void SetUp() override {
    root = engine::ui::CreateCanvasNode(env.scene(), "UI");
    root->GetComponent<engine::ui::Canvas>()->screenSizeOverride = {1080, 1920};
  }
  uitest::UIEnv env;
  engine::Node* root = nullptr;
};

// --- container mover

class MoverTest : public FrameworkTest {
 protected:
  // The base sets up the canvas this block is placed on, so it has to run first.
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::Node* node = engine::ui::CreateUiNode(*root, "Block", glm::vec2(0.5f), glm::vec2(0.5f), {10, 50}, {200, 100});
    group = node->AddComponent<engine::ui::CanvasGroup>();
    rect = node->GetComponent<engine::ui::RectTransform>();
    mover = node->AddComponent<MoveAndFadeRectTransform>();
    mover->m_canvasGroup = group;
    mover->m_rectTfm = rect;
    // Added to the shown position: from (10, 50) the block hides at (10, -250).
    mover->m_HideOffset = {0.0f, -300.0f};
    mover->m_setActiveFalseWhenNotVisible = true;
    mover->onTweenFinishAction = [this] { ++finished; };
  }
  engine::ui::CanvasGroup* group = nullptr;
  engine::ui::RectTransform* rect = nullptr;
  MoveAndFadeRectTransform* mover = nullptr;
  int finished = 0;
};

TEST_F(MoverTest, InstantChangesJumpBetweenTheRecordedPositionsAndFollowTheActiveFlag) {
  // Hiding comes first and showing second, so returning to (10, 50) proves that the shown position
  // was kept and not worked out from where the block is now.
  mover->SetVisible(false, true);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10.0f, -250.0f));
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(mover->node().activeSelf());
  mover->SetVisible(1, true);  // index 1 is visible
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10.0f, 50.0f));
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(mover->node().activeSelf());
  EXPECT_EQ(finished, 0) << "instant changes run no finish step";
}

TEST_F(MoverTest, AnAnimatedShowActivatesFirstAndAHideDeactivatesAtItsEnd) {
  mover->SetVisible(false, true);
  mover->SetVisible(true, false);
  // Checked before any time passes: the node has to be active for the whole of the animation.
  EXPECT_TRUE(mover->node().activeSelf());
  // About halfway. The wide range from 0.3 to 0.7 leaves room for the easing and the frame steps,
  // and the next wait brings the total to 0.55 s, past the end.
  env.Seconds(0.25f);
  EXPECT_GT(group->alpha(), 0.3f);
  EXPECT_LT(group->alpha(), 0.7f);
  env.Seconds(0.3f);
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10.0f, 50.0f));
  EXPECT_EQ(finished, 1);

  mover->SetVisible(false, false);
  env.Seconds(0.25f);
  // A hide works the other way round: the node stays active while it moves and fades, as switching
  // it off at the start would make it vanish at once.
  EXPECT_TRUE(mover->node().activeSelf());
  env.Seconds(0.3f);
  EXPECT_FALSE(mover->node().activeSelf());
  EXPECT_EQ(finished, 2);
}

TEST_F(MoverTest, ANewRequestStopsTheRunningAnimationWithoutItsFinishStep) {
  mover->SetVisible(false, false);
  env.Seconds(0.2f);
  // Interrupts the hide at 0.2 s. The block must end at its recorded place, not at the point it
  // was caught at, and the stopped hide must not switch the node off later; only the show adds to
  // finished.
  mover->SetVisible(true, false);
  env.Seconds(0.6f);
  EXPECT_TRUE(mover->node().activeSelf());
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10.0f, 50.0f));
  EXPECT_EQ(finished, 1);
}

TEST_F(MoverTest, WithoutAGroupTheMoveFinishesAndWithNeitherTheFinishIsImmediate) {
  // With no group to fade, the move alone has to carry the animation to its finish step.
  mover->m_canvasGroup = nullptr;
  mover->SetVisible(false, false);
  env.Seconds(0.55f);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10.0f, -250.0f));
  EXPECT_FALSE(mover->node().activeSelf());
  EXPECT_EQ(finished, 1);

  engine::Node* still = engine::ui::CreateUiNode(*root, "Still");
  auto* plain = still->AddComponent<MoveAndFadeRectTransform>();
  plain->m_setActiveFalseWhenNotVisible = true;
  // This mover was given neither a group nor a rectangle, so there is nothing to animate and the
  // node is switched off within the call.
  plain->SetVisible(false, false);
  EXPECT_FALSE(still->activeSelf());
}

// --- popups

class ProbeConfirmPopup final : public engine::ComponentBase<ProbeConfirmPopup, AConfirmPopup> {};
// Adds nothing to the abstract popup; it only gives it a concrete component type that can be put
// on a node.
class ProbeInfoPopup final : public engine::ComponentBase<ProbeInfoPopup, AInfoPopup> {};

TEST_F(FrameworkTest, TheCloseButtonOfAClosablePopupClosesIt) {
  engine::Node* node = ScreenNode(*root, "Popup");
  PushButton* close = CreatePushButton(*node, "Close", {0, 0}, {200, 200}, "X");
  auto* popup = node->AddComponent<PopupA>();
  popup->m_closeButton = close;
  // The button is assigned before the node is activated, so the popup finds it when it is enabled.
  node->SetActive(true);
  env.Seconds(0.5f);
  close->onClick.Invoke();
  // The click only starts the hide; the node stays up until the hide animation ends and is checked
  // after a further 0.45 s.
  EXPECT_TRUE(popup->isHiding());
  EXPECT_TRUE(popup->IsClosable());
  env.Seconds(0.45f);
  EXPECT_FALSE(node->activeSelf());
}

TEST_F(FrameworkTest, EveryWayOutOfAConfirmPopupButAcceptingDeclinesOnce) {
  engine::Node* node = ScreenNode(*root, "Confirm");
  PushButton* accept = CreatePushButton(*node, "Accept", {-200, 0}, {200, 120}, "YES");
  PushButton* decline = CreatePushButton(*node, "Decline", {200, 0}, {200, 120}, "NO");
  auto* popup = node->AddComponent<ProbeConfirmPopup>();
  popup->m_acceptButton = accept;
  popup->m_declineButton = decline;
  node->SetActive(true);
  // Both counters run on through the two openings below, so the second opening starts with one
  // decline already counted.
  int confirms = 0;
  int declines = 0;
  popup->onConfirm = [&] { ++confirms; };
  popup->onDecline = [&] { ++declines; };

  accept->onClick.Invoke();
  accept->onClick.Invoke();
  EXPECT_EQ(confirms, 2) << "the confirm callback is kept";
  EXPECT_EQ(declines, 0);
  EXPECT_TRUE(node->activeSelf()) << "the buttons do not close the popup themselves";

  popup->Close();
  env.Seconds(0.45f);
  EXPECT_FALSE(node->activeSelf());
  EXPECT_EQ(declines, 1) << "closing counts as declining";
  EXPECT_FALSE(static_cast<bool>(popup->onConfirm)) << "the disable clears both callbacks";

  node->SetActive(true);
  // The first closing cleared the callbacks, so whoever reopens the popup has to set them again.
  popup->onDecline = [&] { ++declines; };
  // The button declines and the Close after it would decline as well. Only the first counts,
  // taking the total from 1 to 2 and not to 3.
  decline->onClick.Invoke();
  popup->Close();
  env.Seconds(0.45f);
  EXPECT_EQ(declines, 2) << "at most once per opening";
}

TEST_F(FrameworkTest, AnInfoPopupFadesItsBackdropToTheAuthoredColourAndScalesItsBodyIn) {
  engine::Node* node = ScreenNode(*root, "Info");
  engine::Node* modal = engine::ui::CreateStretchedNode(*node, "Modal");
  // The alpha of 0.7 is the value the fade must return to. Enabling the popup sets it to 0 and
  // keeps the other channels, so the popup has to remember the authored colour.
  auto* modalImage = engine::ui::AddImage(*modal, {0.1f, 0.0f, 0.2f, 0.7f});
  engine::Node* body = engine::ui::CreateUiNode(*node, "Body", glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {600, 400});
  auto* popup = node->AddComponent<ProbeInfoPopup>();
  popup->m_modalImg = modalImage;
  popup->m_mainContainerRectTfm = body->GetComponent<engine::ui::RectTransform>();
  popup->m_showCurve = engine::EaseFunction(engine::Ease::OutQuad);

  node->SetActive(true);
  EXPECT_EQ(modalImage->color(), glm::vec4(0.1f, 0.0f, 0.2f, 0.0f)) << "the enable resets to hidden values";
  EXPECT_EQ(body->localScale(), glm::vec3(0.0f));
  popup->ShowPopup(0.0f, false);
  EXPECT_TRUE(popup->CanClick());
  // The body is fully scaled by 0.45 s, while the backdrop is still short of its 0.5 s; at 0.55 s
  // both are done.
  env.Seconds(0.45f);
  EXPECT_NEAR(body->localScale().x, 1.0f, 1e-4f);
  EXPECT_LT(modalImage->color().a, 0.7f) << "the backdrop takes a fixed 0.5 s";
  env.Seconds(0.1f);
  EXPECT_NEAR(modalImage->color().a, 0.7f, 1e-4f);

  popup->Close();
  // Partway through the hide the body is still visible. At 0.45 s the node is inactive, and its
  // values have reached 0 rather than stopping on the way.
  env.Seconds(0.2f);
  EXPECT_GT(body->localScale().x, 0.0f);
  env.Seconds(0.25f);
  EXPECT_FALSE(node->activeSelf());
  EXPECT_NEAR(body->localScale().x, 0.0f, 1e-4f);
  EXPECT_NEAR(modalImage->color().a, 0.0f, 1e-4f);
}

TEST_F(FrameworkTest, InformationPopupTextsAreSetThroughTitleAndMessage) {
  engine::Node* node = ScreenNode(*root, "Information");
  auto* popup = node->AddComponent<InformationPopup>();
  popup->m_title = engine::ui::AddText(*engine::ui::CreateUiNode(*node, "Title"), "", 40, glm::vec4(1.0f));
  popup->m_message = engine::ui::AddText(*engine::ui::CreateUiNode(*node, "Message"), "", 30, glm::vec4(1.0f));
  // No frame is run and the popup is never activated here: the setters write straight into the two
  // texts.
  popup->title("RESTORED");
  popup->message("Your purchases are back.");
  EXPECT_EQ(popup->m_title->text(), "RESTORED");
  EXPECT_EQ(popup->m_message->text(), "Your purchases are back.");
}

TEST_F(FrameworkTest, TheBlackScreenIsASingleInstanceThatFadesItsImage) {
  engine::Node* first = engine::ui::CreateStretchedNode(*root, "BlackScreen");
  auto* screen = first->AddComponent<BlackScreen>();
  engine::ui::AddImage(*engine::ui::CreateStretchedNode(*first, "Image"), glm::vec4(1.0f));
  engine::Node* second = engine::ui::CreateStretchedNode(*root, "BlackScreen2");
  // The first instance keeps its place; the newcomer's node is already marked destroyed when
  // AddComponent returns.
  second->AddComponent<BlackScreen>();
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(BlackScreen::singleton(), screen);
  // The image was added after the component, so it is looked for only after a frame has run.
  env.Frames(1);
  ASSERT_NE(screen->image(), nullptr);
  EXPECT_EQ(screen->image()->color(), glm::vec4(0.0f));
  EXPECT_FALSE(screen->image()->node().activeSelf());

  int shown = 0;
  screen->onShowComplete = [&] { ++shown; };
  // Show and Hide are static and act on the single instance. The image's node is switched on at
  // once, before the fade has made any progress.
  BlackScreen::Show(0.2f);
  EXPECT_TRUE(screen->image()->node().activeSelf());
  env.Seconds(0.25f);
  EXPECT_EQ(screen->image()->color().a, 1.0f);
  EXPECT_EQ(shown, 1);
  BlackScreen::Hide(0.2f);
  env.Seconds(0.25f);
  EXPECT_FALSE(screen->image()->node().activeSelf());
  // Hiding does not run the show callback, which is still set at this point.
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace uitest
