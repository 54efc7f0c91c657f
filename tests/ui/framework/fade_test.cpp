// The screen fade (both effects through the fade manager), the fade-covered panel change, the
// launch cover, the title banner and the multi-position mover.
#include "gameplay/flow/game_manager.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_builder.h"
#include "ui/framework/fade_builders.h"
#include "ui/framework/ui_fixture.h"
#include "support/scratch_preferences.h"
#include "ui/support/ui_env.h"

#include <functional>
#include <string>
#include <vector>

namespace uitest {
namespace {

using engine::log::Level;

// Times from the configuration, kept apart so that a fade and its delay are told apart.
GameConfig FadeConfig() {
  // The fade takes 0.5 s and its delay 0.25 s, so a delayed fade ends at 0.75 s. The waits in the
  // tests below are picked to fall clearly on one side or the other of these two marks.
  GameConfig config;
  config.ui.fadeTransitionDuration = 0.5f;
  config.ui.fadeTransitionDelay = 0.25f;
  config.ui.fadeScaleRatio = 6.0f;
  return config;
}

// Holds the scene and the current fade manager. The tests drive a fade through the manager,
// advance the clock through env, then read the effects back through the helpers here, which all go
// through fades and so need MakeFades to have run first.
class FadeTest : public ::testing::Test {
 protected:
  // The fade events and the choice of default effect are static and would carry over from one test
  // to the next, so they are reset on both sides. The reset in the destructor runs before env is
  // torn down, as members are destroyed after the destructor body.
  FadeTest() : env(FadeConfig()) { FadeManager::ResetClassWideState(); }
  ~FadeTest() override { FadeManager::ResetClassWideState(); }

  // Points fades at the new manager, so a second call makes the helpers look at that one. The
  // fixed 1080 x 1920 screen is what the centre (540, 960) and the logo's target size in the tests
  // are worked out from.
  FadeManager& MakeFades() {
    fades = CreateFadeManager(env.scene());
    fades->node().GetComponent<engine::ui::Canvas>()->screenSizeOverride = {1080, 1920};
    return *fades;
  }
  LogoFade& logo() { return *fades->m_logoFadeEffect.get(); }
  SimpleFade& simple() { return *fades->m_simpleFadeEffect.get(); }
  static bool Active(const engine::Component& component) { return component.node().activeSelf(); }
  static bool Active(const engine::Component* component) { return component->node().activeSelf(); }
  // The effect's node is up and nothing of the screen shows through.
  bool Covering(BaseFadeEffect& effect) {
    // An inactive node hides nothing, whatever opening size or alpha it was left with, so this is
    // ruled out first.
    if (!Active(effect)) return false;
    // The two effects cover in opposite terms: the logo when its opening has shrunk to 0, the
    // simple fade when its alpha has risen to 1. Both are compared exactly, so a fade that stops
    // just short of its end does not count as covering.
    if (&effect == static_cast<BaseFadeEffect*>(&logo())) return logo().openingSize() == 0.0f;
    return simple().alpha() == 1.0f;
  }
  // Whether a tap at the screen's centre is caught by the fade's canvas.
  bool CatchesTaps() {
    // Half of 1080 x 1920 gives the point (540, 960). One hit of any kind on the canvas is enough.
    std::vector<engine::ui::RaycastHit> hits;
    fades->node().GetComponent<engine::ui::Canvas>()->Raycast({540.0f, 960.0f}, hits);
    return !hits.empty();
  }

  UIEnv env;
  FadeManager* fades = nullptr;
};

// Each effect through its explicit calls.
struct EffectCase {
  // Shown by SCOPED_TRACE, so that a failure inside the loop tells which effect it came from.
  const char* name;
  // The arguments are the delay in seconds, the completion, which may be null, and whether input
  // is blocked during the fade. Both effects share this signature, which lets one test body run
  // for either row.
  void (FadeManager::*fadeIn)(float, std::function<void()>, bool);
  void (FadeManager::*fadeOut)(float, std::function<void()>, bool);
  // Picks the effect object to check; it has to agree with the two method pointers of the same
  // row.
  bool logo;
};
const EffectCase kEffects[] = {
    {"logo", &FadeManager::LogoFadeIn, &FadeManager::LogoFadeOut, true},
    {"simple", &FadeManager::SimpleFadeIn, &FadeManager::SimpleFadeOut, false},
};

TEST_F(FadeTest, TheGameStartsCoveredByTheDefaultEffect) {
  // No time passes in this test, so the cover has to be in place as soon as the manager is
  // created, not after a first fade.
  MakeFades();
  EXPECT_TRUE(FadeManager::useLogoFadePerDefault);
  EXPECT_TRUE(Covering(logo()));
  EXPECT_FALSE(Active(simple()));
  EXPECT_TRUE(CatchesTaps()) << "a covered screen lets no tap through to the screens under it";
}

TEST_F(FadeTest, EachFadeEndsWithItsCompletionThenItsEventOnceAndLeavesTheNodeAsTheDirectionSays) {
  for (const EffectCase& row : kEffects) {
    SCOPED_TRACE(row.name);
    FadeManager& manager = MakeFades();
    BaseFadeEffect& effect = row.logo ? static_cast<BaseFadeEffect&>(logo()) : simple();
    // The callbacks hold this list by reference and it dies with the loop pass. The checks that
    // both events end with a count of 0 therefore also show that no handler is left pointing at it
    // when the next row starts.
    std::vector<std::string> steps;
    (manager.*row.fadeOut)(0.0f, [&] { steps.push_back("out done"); }, true);
    // Subscribing after the fade was started is early enough, since the event is raised only when
    // the 0.5 s have run out.
    FadeManager::onFadeOutFinishedAction += [&] { steps.push_back("out event"); };
    // Halfway through the 0.5 s fade; the next wait brings the total to 0.6 s, past its end.
    env.Seconds(0.25f);
    EXPECT_TRUE(Active(effect)) << "still uncovering";
    EXPECT_TRUE(CatchesTaps()) << "the fade blocks input when asked";
    env.Seconds(0.35f);
    EXPECT_FALSE(Active(effect)) << "a fade out leaves the node inactive";
    EXPECT_FALSE(CatchesTaps());
    EXPECT_EQ(steps, (std::vector<std::string>{"out done", "out event"}));
    // Raising the event also empties it: a handler serves one fade and has to be added again for
    // the next.
    EXPECT_EQ(FadeManager::onFadeOutFinishedAction.count(), 0u);

    steps.clear();
    (manager.*row.fadeIn)(0.25f, [&] { steps.push_back("in done"); }, false);
    FadeManager::onFadeInFinishedAction += [&] { steps.push_back("in event"); };
    // 0.2 s is still inside the 0.25 s delay. The later 0.65 s bring the total to 0.85 s, past the
    // 0.75 s at which delay and fade are over.
    env.Seconds(0.2f);
    EXPECT_FALSE(Covering(effect)) << "the delay comes first";
    EXPECT_FALSE(CatchesTaps()) << "no blocking was asked for";
    env.Seconds(0.65f);
    EXPECT_TRUE(Covering(effect)) << "a fade in leaves the node active and covering";
    EXPECT_EQ(steps, (std::vector<std::string>{"in done", "in event"}));
    EXPECT_EQ(FadeManager::onFadeInFinishedAction.count(), 0u);
    // A further second without a new fade would bring out a completion or event that fires twice.
    env.Seconds(1.0f);
    EXPECT_EQ(steps.size(), 2u) << "fired exactly once";

    // The old manager goes, and a frame runs, before the next row builds its own, so a row's tap
    // checks meet only its own fade canvas.
    engine::Destroy(&manager.node());
    env.Frames(1);
  }
}

TEST_F(FadeTest, ReducedMotionKeepsEveryFadeShort) {
  testsupport::ScratchPreferences preferences;
  env.datas.SetReducedMotion(true);
  for (const EffectCase& row : kEffects) {
    SCOPED_TRACE(row.name);
    FadeManager& manager = MakeFades();
    BaseFadeEffect& effect = row.logo ? static_cast<BaseFadeEffect&>(logo()) : simple();
    bool done = false;
    (manager.*row.fadeOut)(0.0f, [&] { done = true; }, true);
    // With a delay of 0 the wait is the reduced length plus 0.05 s of slack for the frame steps.
    env.Seconds(UIServices::kReducedMotionFadeSeconds + 0.05f);
    EXPECT_TRUE(done) << "the configured fade is longer, but not while motion is reduced";
    EXPECT_FALSE(Active(effect));
  }
}

TEST_F(FadeTest, ANewFadeStopsTheRunningOneWithoutItsCompletionOrItsEvent) {
  for (const EffectCase& row : kEffects) {
    SCOPED_TRACE(row.name);
    FadeManager& manager = MakeFades();
    BaseFadeEffect& effect = row.logo ? static_cast<BaseFadeEffect&>(logo()) : simple();
    (manager.*row.fadeOut)(0.0f, nullptr, true);
    env.Seconds(1.0f);
    std::vector<std::string> steps;
    FadeManager::onFadeInFinishedAction += [&] { steps.push_back("in event"); };
    FadeManager::onFadeOutFinishedAction += [&] { steps.push_back("out event"); };

    (manager.*row.fadeIn)(0.0f, [&] { steps.push_back("first in done"); }, true);
    // Stops at the middle of the 0.5 s fade in, so the fade out replaces one that is really
    // running.
    env.Seconds(0.25f);
    (manager.*row.fadeOut)(0.0f, [&] { steps.push_back("out done"); }, true);
    env.Seconds(1.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"out done", "out event"}));
    EXPECT_FALSE(Active(effect));
    EXPECT_EQ(FadeManager::onFadeInFinishedAction.count(), 1u) << "the stopped fade in raised nothing";

    // The second half replaces a fade by one of the same direction. The fade in handler added at
    // the top is still subscribed, because the stopped fade never raised its event, and it is used
    // up here by the third fade in.
    steps.clear();
    (manager.*row.fadeIn)(0.0f, [&] { steps.push_back("second in done"); }, true);
    env.Seconds(0.25f);
    (manager.*row.fadeIn)(0.0f, [&] { steps.push_back("third in done"); }, true);
    env.Seconds(1.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"third in done", "in event"}));
    EXPECT_TRUE(Covering(effect));

    engine::Destroy(&manager.node());
    env.Frames(1);
  }
}

TEST_F(FadeTest, AFadeOnTheOtherEffectStopsTheRunningOneSoNoCoverStaysBehind) {
  FadeManager& manager = MakeFades();
  bool logoDone = false;
  // The two calls go to different effects, so stopping the old fade is not enough: the logo's
  // half-closed cover must also be taken away, or it would stay on screen and go on catching taps
  // after the simple fade has ended.
  manager.LogoFadeIn(0.0f, [&] { logoDone = true; }, true);
  env.Seconds(0.25f);
  manager.SimpleFadeOut(0.0f, nullptr, true);
  env.Seconds(1.0f);
  EXPECT_FALSE(logoDone);
  EXPECT_FALSE(Active(logo()));
  EXPECT_FALSE(Active(simple()));
  EXPECT_FALSE(CatchesTaps());
}

TEST_F(FadeTest, AStepAddedWhileTheEventIsRaisedWaitsForTheNextFade) {
  FadeManager& manager = MakeFades();
  int later = 0;
  // The inner handler joins the list while that list is being raised. It must not run in the same
  // pass, which would make later 1 too early, and it must not be lost when the raised handlers are
  // removed, hence the count of 1 afterwards.
  FadeManager::onFadeInFinishedAction += [&] { FadeManager::onFadeInFinishedAction += [&] { ++later; }; };
  manager.FadeIn(0.0f);
  env.Seconds(1.0f);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(FadeManager::onFadeInFinishedAction.count(), 1u);
  manager.FadeIn(0.0f);
  env.Seconds(1.0f);
  EXPECT_EQ(later, 1);
}

TEST_F(FadeTest, TheLogoOpeningStaysCentredAndTheCoverPiecesFillTheRest) {
  MakeFades();
  auto* canvas = fades->node().GetComponent<engine::ui::Canvas>();
  canvas->ForceUpdate();
  const float target = logo().TargetSize();
  // The target is the scale ratio times the screen's height: 6 x 1920 = 11520, far beyond both
  // sides of the screen.
  EXPECT_FLOAT_EQ(target, 6.0f * 1920.0f);
  engine::Node* opening = logo().node().Find("VerticalFrame/MiddleRow/Logo");
  engine::Node* topCover = logo().node().Find("VerticalFrame/TopCover");
  engine::Node* bottomCover = logo().node().Find("VerticalFrame/BottomCover");
  // The nodes are looked up by path, so renaming one in the builder ends the test here instead of
  // at a null pointer below.
  ASSERT_TRUE(opening && topCover && bottomCover);
  // The sizes go from closed (0) through narrower than the 1080 width (500), wider than it but
  // below the 1920 height (1500) and beyond both (2500) up to the full target.
  for (float size : {0.0f, 500.0f, 1500.0f, 2500.0f, target}) {
    SCOPED_TRACE(size);
    logo().SetOpeningSize(size);
    // Changing the size does not by itself move the rectangles read below; the layout has to be
    // run first.
    canvas->ForceUpdate();
    const glm::vec2 centre = CentreOf(*opening);
    EXPECT_NEAR(centre.x, 540.0f, 0.5f);
    EXPECT_NEAR(centre.y, 960.0f, 0.5f);
    // The pieces above and below meet the opening and reach the screen's edges.
    const auto above = topCover->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    EXPECT_GE(above[2].y, 1920.0f - 0.5f);
    // Corner 0 is the lower and corner 2 the upper end, with y growing upwards. For an opening of
    // 500 the top piece starts at 960 + 250 = 1210 and the bottom piece ends at 710. For 2500 the
    // edges lie off screen, at 2210 and -290.
    EXPECT_NEAR(above[0].y, 960.0f + size * 0.5f, 0.5f);
    const auto below = bottomCover->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    EXPECT_LE(below[0].y, 0.5f);
    EXPECT_NEAR(below[2].y, 960.0f - size * 0.5f, 0.5f);
  }
}

// --- the fade-covered panel change

class PanelFadeTest : public FadeTest {
 protected:
  // Builds the panels but no fade manager, so that each test decides whether one exists.
  void SetUp() override { ui = BuildTestUI(env.scene()); }
  TestUI ui;
};

TEST_F(PanelFadeTest, OpenPanelWithFadeOpensThePanelOnlyUnderTheCoverThenUncovers) {
  MakeFades();
  // The manager starts out covering, so the screen is uncovered and the settings panel opened
  // before the faded change is tried.
  fades->FadeOut(0.0f);
  ui.manager->OpenPanel<SettingsPanel>();
  env.Seconds(1.0f);
  ASSERT_FALSE(Active(logo()));

  std::vector<std::string> steps;
  // The call returns the target panel straight away, although that panel becomes current only
  // later, under the cover.
  EXPECT_EQ(ui.manager->OpenPanelWithFade<MenuPanel>(
                [&] {
                  // The state is put into text inside the callback, because it must be caught at
                  // that very moment: the new panel is already current and the cover still
                  // complete.
                  steps.push_back(std::string("step: menu current ") +
                                  (ui.manager->currentPanel() == ui.menu ? "yes" : "no") + ", covered " +
                                  (Covering(logo()) ? "yes" : "no"));
                },
                0.25f),
            ui.menu);
  env.Seconds(0.6f);  // the delay and most of the fade in
  EXPECT_EQ(ui.manager->currentPanel(), ui.settings) << "nothing changes before the screen is covered";
  EXPECT_TRUE(Active(ui.settings));
  EXPECT_TRUE(steps.empty());
  // The total is now 0.85 s. The screen was covered at 0.25 + 0.5 = 0.75 s, so the panels have
  // changed and the uncovering has begun; it ends near 1.25 s, which the last wait passes.
  env.Seconds(0.25f);
  EXPECT_EQ(steps, (std::vector<std::string>{"step: menu current yes, covered yes"}));
  EXPECT_FALSE(Active(ui.settings)) << "the previous panel is closed at once under the cover";
  EXPECT_TRUE(Active(ui.menu));
  EXPECT_EQ(ui.manager->previousPanels().Count(), 1);
  EXPECT_TRUE(Active(logo())) << "uncovering";
  EXPECT_TRUE(CatchesTaps()) << "input stays blocked while uncovering";
  env.Seconds(0.6f);
  EXPECT_FALSE(Active(logo())) << "uncovered";
  EXPECT_EQ(FadeManager::onFadeInFinishedAction.count(), 0u);
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(PanelFadeTest, WithoutAFadeManagerTheFadedOpenHappensAtOnce) {
  bool ran = false;
  // No time is advanced here: the panel change and the callback both have to happen inside the
  // call.
  ui.manager->OpenPanelWithFade<MenuPanel>([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(ui.manager->currentPanel(), ui.menu);
}

// --- the launch cover

class LaunchCoverTest : public FadeTest {
 protected:
  // The manager comes first, as the cover is built onto it.
  void SetUp() override {
    MakeFades();
    cover = CreateLaunchGameFade(*fades);
  }
  float CoverAlpha() const { return cover->m_img->color().a; }
  LaunchGameFade* cover = nullptr;
};

TEST_F(LaunchCoverTest, StaysOpaqueUntilALevelIsLoadedThenTheFadeManagerRevealsTheGameAfterTheDelay) {
  // With the player data not ready, the level load alone would reveal nothing and the rest of the
  // test would fail for the wrong reason.
  ASSERT_TRUE(GameDatas::s_isInitialized);
  // Much longer than the 0.75 s of delay and fade, so a reveal started by time alone would show.
  env.Seconds(2.0f);
  EXPECT_EQ(CoverAlpha(), 1.0f);
  EXPECT_TRUE(Active(*cover));
  EXPECT_TRUE(CatchesTaps());

  GameManager::onLevelLoaded.Raise();
  // The handover happens within the event itself. The cover turns clear only while the closed logo
  // fade hides the screen, so the game does not flash through.
  EXPECT_EQ(CoverAlpha(), 0.0f) << "the fade manager's black screen takes over";
  EXPECT_TRUE(Covering(logo()));
  env.Seconds(0.2f);
  EXPECT_TRUE(Covering(logo())) << "waits the transition delay";
  env.Seconds(0.65f);
  EXPECT_FALSE(Active(logo()));
  EXPECT_FALSE(Active(*cover)) << "the cover deactivates itself at the end";
  EXPECT_FALSE(CatchesTaps());
}

TEST_F(LaunchCoverTest, WaitsForThePlayerDataBeforeRevealing) {
  // The level is reported first and the data second, so the reveal must remember the level load.
  // The flag is static and is back at true by the end of the test.
  GameDatas::s_isInitialized = false;
  GameManager::onLevelLoaded.Raise();
  env.Seconds(2.0f);
  EXPECT_TRUE(Covering(logo())) << "the player data is not ready";
  GameDatas::s_isInitialized = true;
  // The flag is set before the event is raised, so a handler that looks at it finds the data
  // ready.
  GameDatas::s_onInitialized.Raise();
  env.Seconds(1.0f);
  EXPECT_FALSE(Active(logo()));
  EXPECT_FALSE(Active(*cover));
}

TEST_F(FadeTest, ALaunchCoverMadeAfterTheFirstLevelWasBuiltRevealsAtOnce) {
  // Set before the cover exists, which is why this test uses FadeTest: LaunchCoverTest would
  // already have built the cover in SetUp. The static flag is put back before the checks so that
  // later tests do not see it.
  GameManager::levelLoaded = true;
  MakeFades();
  LaunchGameFade* cover = CreateLaunchGameFade(*fades);
  env.Seconds(1.0f);
  GameManager::levelLoaded = false;
  EXPECT_FALSE(Active(*cover)) << "it would otherwise wait for a level load that already happened";
  EXPECT_FALSE(Active(logo()));
}

// --- the title banner

class TitleBannerTest : public ::testing::Test {
 protected:
  // Builds the banner on its own canvas and runs one frame before a test looks at it.
  TitleBannerTest() {
    root = engine::ui::CreateCanvasNode(env.scene(), "UI");
    banner = CreateTitleBanner(*root, "LEVEL COMPLETE", "LEVEL 12");
    env.Frames(1);
  }
  // The pose is carried by the banner's first child, not by the banner's node, so position and
  // alpha are read there.
  engine::Node& Body() { return *banner->node().children().front(); }
  float DropY() { return Body().GetComponent<engine::ui::RectTransform>()->anchoredPosition().y; }
  float Alpha() { return Body().GetComponent<engine::ui::CanvasGroup>()->alpha(); }
  // Needs the first title text to be a LetterPopText; with another type in front the cast gives
  // null. Extra copies can therefore only be added behind it.
  float TitlePop() { return dynamic_cast<LetterPopText*>(banner->m_titleTMPArray.front().get())->popProgress(); }
  const std::string& State() { return banner->m_animator->currentStateName(); }
  // Exact comparisons: at rest the animation must have written its end values, not merely come
  // close to them.
  bool AtShownPose() { return DropY() == 0.0f && Alpha() == 1.0f && TitlePop() == 1.0f; }
  bool AtHiddenPose() { return DropY() > 400.0f && Alpha() == 0.0f && TitlePop() == 0.0f; }

  UIEnv env;
  engine::Node* root = nullptr;
  AnimatorTitleBanner* banner = nullptr;
};

TEST_F(TitleBannerTest, StartsHiddenAndAnInstantShowOrHideReachesItsEndPoseWithinTheInstantWait) {
  EXPECT_TRUE(AtHiddenPose());
  banner->ResetToHiddenAnimation();
  banner->PlayShowAnimation(true);
  // The wait is the banner's own constant, so this checks that whoever waits that long after an
  // instant call finds the end pose reached.
  env.Seconds(banner->m_instantWFS);
  EXPECT_EQ(State(), "Shown");
  EXPECT_TRUE(AtShownPose());
  env.Frames(2);
  EXPECT_EQ(banner->m_animator->speed, 1.0f) << "back to the normal speed after the wait";

  banner->PlayHideAnimation(true);
  env.Seconds(banner->m_instantWFS);
  EXPECT_EQ(State(), "Hidden");
  EXPECT_TRUE(AtHiddenPose());
}

TEST_F(TitleBannerTest, AnAnimatedShowDropsInThenPopsTheLettersAndResetGoesBackToHidden) {
  banner->PlayShowAnimation(false);
  // The show is sampled at 0.15 s, during the drop, at 0.45 s, with the letters partly in, and at
  // 0.95 s, when it is over.
  env.Seconds(0.15f);
  EXPECT_GT(DropY(), 0.0f) << "still dropping";
  EXPECT_EQ(TitlePop(), 0.0f) << "the letters wait for the banner to land";
  env.Seconds(0.3f);
  EXPECT_GT(TitlePop(), 0.0f);
  EXPECT_LT(TitlePop(), 1.0f);
  env.Seconds(0.5f);
  EXPECT_EQ(State(), "Shown");
  EXPECT_TRUE(AtShownPose());

  banner->ResetToHiddenAnimation();
  env.Frames(2);
  EXPECT_TRUE(AtHiddenPose());
  // Longer than the whole show took, so a show trigger left over by the reset would have played
  // again by now.
  env.Seconds(1.0f);
  EXPECT_EQ(State(), "Hidden") << "a reset leaves no trigger waiting";
}

TEST_F(TitleBannerTest, TextsAreWrittenToEveryCopyAndReadFromTheFirst) {
  engine::Node* copyNode = engine::ui::CreateUiNode(*root, "Copy");
  auto* copy = engine::ui::AddText(*copyNode, "", 40.0f, glm::vec4(1.0f));
  // A plain text behind the popping title: the setter has to reach it too, while the getter goes
  // on reading the first entry.
  banner->m_titleTMPArray.emplace_back(copy);
  banner->SetTitleTxt("FAILED");
  EXPECT_EQ(banner->TitleTxt(), "FAILED");
  EXPECT_EQ(copy->text(), "FAILED");
  banner->SetLevelTxt("LEVEL 3");
  EXPECT_EQ(banner->LevelTxt(), "LEVEL 3");
  // With no level text at all, the getter gives an empty string and the setter below just returns.
  banner->m_levelTMPArray.clear();
  EXPECT_EQ(banner->LevelTxt(), "");
  banner->SetLevelTxt("ignored");
}

TEST_F(TitleBannerTest, LettersPopFromLeftToRight) {
  auto* title = dynamic_cast<LetterPopText*>(banner->m_titleTMPArray.front().get());
  root->GetComponent<engine::ui::Canvas>()->ForceUpdate();
  auto quadWidths = [&](float progress) {
    title->SetPopProgress(progress);
    const auto& mesh = title->GetMesh(title->rectTransform().cachedRect(), engine::ui::MeshContext{});
    std::vector<float> widths;
    // Each letter is a quad of four vertices, and the first and third are opposite corners, so
    // their x difference is its width. The widths are copied out because the same text is meshed
    // again for the next progress value.
    for (size_t q = 0; q + 3 < mesh.vertices.size(); q += 4) {
      widths.push_back(mesh.vertices[q + 2].position.x - mesh.vertices[q].position.x);
    }
    return widths;
  };
  const std::vector<float> full = quadWidths(1.0f);
  // Guards the indexing below and makes sure that the first and the last letter are different
  // ones.
  ASSERT_GT(full.size(), 4u);
  for (float width : quadWidths(0.0f)) EXPECT_EQ(width, 0.0f);
  const std::vector<float> half = quadWidths(0.5f);
  ASSERT_EQ(half.size(), full.size());
  const size_t last = full.size() - 1;
  // Measured against the letter's own full width, as letters differ in width. At half progress the
  // pops are spread out so far that the first is nearly done while the last is still at 0.
  EXPECT_GT(half[0] / full[0], 0.9f) << "the first letter is in";
  EXPECT_EQ(half[last], 0.0f) << "the last one has not started";
}

// --- the multi-position mover

class MultiPoseMoverTest : public ::testing::Test {
 protected:
  MultiPoseMoverTest() {
    root = engine::ui::CreateCanvasNode(env.scene(), "UI");
    engine::Node* node = engine::ui::CreateUiNode(*root, "Container");
    group = node->AddComponent<engine::ui::CanvasGroup>();
    mover = node->AddComponent<MoveScaleFadeRectTfm>();
    mover->m_canvasGroup = group;
    mover->m_rectTfm = node->GetComponent<engine::ui::RectTransform>();
    // The second pose differs from the first in position, both anchors, scale and alpha, so a
    // value the mover forgets to set shows up in ExpectAt.
    mover->posesArray = {
        {"Shown", {0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 1.0f, 1.0f},
        {"Aside", {300.0f, -200.0f}, {0.0f, 0.0f}, {0.2f, 0.4f}, 0.5f, 0.4f},
        {"Gone", {0.0f, 900.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, 2.0f, 0.0f},
    };
    mover->onTweenFinishAction = [this] { ++finished; };
  }
  engine::ui::RectTransform& rect() { return *mover->m_rectTfm.get(); }
  // Compares every value of a pose with what the group and rectangle hold now. The name is not
  // part of it.
  void ExpectAt(const SnapInfo& snap) {
    EXPECT_FLOAT_EQ(group->alpha(), snap.alpha);
    auto near = [](glm::vec2 actual, glm::vec2 expected) {
      EXPECT_NEAR(actual.x, expected.x, 1e-4f);
      EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    };
    near(rect().anchorMin(), snap.anchorMin);
    near(rect().anchorMax(), snap.anchorMax);
    near(rect().anchoredPosition(), snap.anchoredPosition);
    EXPECT_FLOAT_EQ(rect().node().localScale().x, snap.scale);
    EXPECT_FLOAT_EQ(rect().node().localScale().y, snap.scale);
  }

  UIEnv env;
  engine::Node* root = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  MoveScaleFadeRectTfm* mover = nullptr;
  int finished = 0;
};

TEST_F(MultiPoseMoverTest, AnInstantChangeSetsThePoseAtOnceWithoutTheFinishStep) {
  mover->SetNewPos(1, true);
  ExpectAt(mover->posesArray[1]);
  EXPECT_FALSE(mover->IsVisible());
  EXPECT_FALSE(mover->isAnimating());
  mover->SetNewPos(0, true);
  ExpectAt(mover->posesArray[0]);
  EXPECT_TRUE(mover->IsVisible());
  // Gives a finish step that was merely postponed the time to show up.
  env.Seconds(1.0f);
  EXPECT_EQ(finished, 0);
}

TEST_F(MultiPoseMoverTest, AnAnimatedChangeGetsThereOverItsDurationAndANewOneStopsTheRunningOne) {
  mover->SetNewPos(2, false);
  EXPECT_EQ(mover->currentIndex(), 2);
  env.Seconds(0.25f);
  EXPECT_GT(group->alpha(), 0.0f);
  EXPECT_LT(group->alpha(), 1.0f);
  EXPECT_GT(rect().anchoredPosition().y, 0.0f);
  EXPECT_LT(rect().anchoredPosition().y, 900.0f);
  // Replaces the move to pose 2 halfway, so the new one starts from an in-between position and
  // must still land exactly on pose 1.
  mover->SetNewPos(1, false);
  env.Seconds(0.6f);
  ExpectAt(mover->posesArray[1]);
  EXPECT_EQ(finished, 1) << "only the change that ran to its end finished";
  EXPECT_FALSE(mover->isAnimating());
}

TEST_F(MultiPoseMoverTest, AnUnknownPoseIsReportedAndChangesNothing) {
  LogLines logs;
  // Leaves index 0 first, so that an index wrongly reset to the start can be told from one left
  // unchanged.
  mover->SetNewPos(1, true);
  // Three poses have the indices 0 to 2, so 3 is the first one out of range.
  mover->SetNewPos(3, false);
  EXPECT_EQ(logs.Count(Level::Error, "no pose 3"), 1);
  EXPECT_EQ(mover->currentIndex(), 1);
  ExpectAt(mover->posesArray[1]);
}

}  // namespace
}  // namespace uitest
