// The camera director: caller's views, named views with their shared target, points of
// interest and zoom, the field of view, the screen shaker and the position source.
#include "gameplay/support/gameplay_fixture.h"

#include "gameplay/camera/camera_manager.h"
#include "gameplay/camera/following_utility.h"
#include "gameplay/camera/screen_shake_helper.h"
#include "platform/camera_rig/camera_brain.h"
#include "support/scratch_preferences.h"

namespace gameplaytest {
namespace {

// Checks which view is live, where the camera target goes and how the view shakes. Director sets
// up a CameraManager with one named view and runs a frame; its tests then add targets or show
// views and compare goal, zoom, field of view and priorities with worked values. The shake tests
// use a CameraBrain and a ScreenShakeHelper instead: the brain makes the view with the highest
// priority live, and the shaker drives that view's noise. The last test covers FollowingUtility
// alone.
class CameraTest : public GameplayTest {
 protected:
  engine::VirtualCamera* View(const std::string& name, float fov = 60.0f, glm::vec3 offset = {0, 5, -10}) {
    auto* view = scene->CreateNode(name)->AddComponent<engine::VirtualCamera>();
    view->lens.fieldOfView = fov;
    view->followOffset = offset;
    // Views start at the bottom priority, so one becomes live only when a test or the director
    // raises it.
    view->SetPriority(0);
    return view;
  }
  // A director with one Game view following the default target; Start has run.
  CameraManager* Director() {
    engine::Node* node = scene->CreateNode("CameraManager");
    auto* director = node->AddComponent<CameraManager>();
    director->m_defaultTarget = scene->CreateNode("Player");
    director->m_dynamicTarget = scene->CreateNode("Dynamic");
    gameView = View("GameView", 50.0f, {0.0f, 4.0f, -8.0f});
    director->m_vCamList.push_back(VCam{"game", true, CameraType::Game, gameView});
    Frames(1);
    return director;
  }
  engine::VirtualCamera* gameView = nullptr;
};

TEST_F(CameraTest, StartReadsOffsetAndFieldOfViewOfTheNamedViews) {
  CameraManager* director = Director();
  EXPECT_EQ(gameView->follow.get(), director->m_defaultTarget.get());
  EXPECT_EQ(director->FindVCam(CameraType::Game)->offset, glm::vec3(0.0f, 4.0f, -8.0f));
  // The 50 comes from the view's lens, not from the 60 that View uses by default.
  EXPECT_FLOAT_EQ(director->targetFOV(), 50.0f);
  EXPECT_EQ(director->activeOffset(), glm::vec3(0.0f, 4.0f, -8.0f));
}

TEST_F(CameraTest, ShowingACallersViewTwiceKeepsItAtTenAndThePreviousAtZero) {
  CameraManager* director = Director();
  engine::VirtualCamera* a = View("A");
  engine::VirtualCamera* b = View("B");
  director->ShowCamera(a);
  director->ShowCamera(b);
  // The second call for b is the edge case: the previous view is now b itself, and lowering it to
  // 0 after raising it would leave no view at 10.
  director->ShowCamera(b);
  EXPECT_EQ(a->priority(), 0);
  EXPECT_EQ(b->priority(), 10);
  EXPECT_EQ(CameraManager::m_currentCamera, CameraType::Custom);
  EXPECT_FLOAT_EQ(director->GetTargetFOV(), b->lens.fieldOfView);
  // The named machinery idles while a caller's view is shown.
  director->AddTarget(CameraTarget(glm::vec3(10.0f, 0.0f, 0.0f)));
  const glm::vec3 dynamic = director->m_dynamicTarget->position();
  Frames(3);
  EXPECT_EQ(director->m_dynamicTarget->position(), dynamic);
}

TEST_F(CameraTest, OnePointOfInterestWithZoomTwoPullsTowardHalfTheOffset) {
  CameraManager* director = Director();
  // The arguments are position, weight, weight of the default target, and zoom. The default
  // target's weight of 0 leaves the goal to this point alone.
  const CameraTarget target(glm::vec3(6.0f, 2.0f, 4.0f), 1.0f, 0.0f, 2.0f);
  director->AddTarget(target);
  float zoom = 0.0f;
  const glm::vec3 goal = director->ComputeGoal(&zoom);
  // The total weight is exactly 1 here, so the starting zoom of 1 is not added in: the result is
  // 2, not 3. The next test shows the other case.
  EXPECT_FLOAT_EQ(zoom, 2.0f);
  // The offset is scaled by 1 - 1 / zoom, which is 0.5 for a zoom of 2. The goal is (6, 2, 4) -
  // (0, 2, -4) = (6, 0, 8).
  EXPECT_NEAR(glm::distance(goal, glm::vec3(6.0f, 2.0f, 4.0f) - glm::vec3(0.0f, 4.0f, -8.0f) * 0.5f), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(director->zoom(), 2.0f);
  // Contextual views follow the dynamic target, which starts at the default target and moves an
  // eighth of the way each frame.
  EXPECT_EQ(gameView->follow.get(), director->m_dynamicTarget.get());
  // The position is read before the frame, because the step is a share of the distance still left,
  // not of the whole way.
  const glm::vec3 before = director->m_dynamicTarget->position();
  Frames(1);
  EXPECT_NEAR(glm::distance(director->m_dynamicTarget->position(), before + (goal - before) * 0.125f), 0.0f, 1e-5f);
  // The move-back timer stays at its full value while a point of interest exists.
  EXPECT_FLOAT_EQ(director->moveBackRatio(), director->m_resetTime);
}

TEST_F(CameraTest, WeightsOfSeveralPointsAndOfTheDefaultTarget) {
  CameraManager* director = Director();
  // The default target sits on the Z axis and the points on X, so their shares of the weighted
  // centre can be told apart.
  director->m_defaultTarget->SetPosition({0.0f, 0.0f, 10.0f});
  director->AddTarget(CameraTarget(glm::vec3(4.0f, 0.0f, 0.0f), 1.0f, 1.0f, 3.0f));
  director->AddTarget(CameraTarget(glm::vec3(-4.0f, 0.0f, 0.0f), 2.0f, 0.0f, 1.0f));
  director->AddTarget(CameraTarget(glm::vec3(-4.0f, 0.0f, 0.0f), 2.0f, 0.0f, 1.0f));  // equal: not added twice
  EXPECT_EQ(director->targets().size(), 2u);
  float zoom = 0.0f;
  const glm::vec3 goal = director->ComputeGoal(&zoom);
  // S = 4x·1 + 10z·1 - 4x·2, W = 4. Z starts at 1 and, W never being exactly 1, gathers both
  // contributions: 1 + (1 + 1·3) + (0 + 2·1) = 7, then / W.
  const glm::vec3 centre = glm::vec3(-4.0f, 0.0f, 10.0f) / 4.0f;
  EXPECT_FLOAT_EQ(zoom, 1.75f);
  // The centre is (-1, 0, 2.5) and the offset's factor is 1 - 1 / 1.75, about 0.429. The goal
  // comes to about (-1, -1.71, 5.93).
  EXPECT_NEAR(glm::distance(goal, centre - glm::vec3(0.0f, 4.0f, -8.0f) * (1.0f - 1.0f / 1.75f)), 0.0f, 1e-5f);
}

TEST_F(CameraTest, WithoutPointsTheTargetMovesBackOverTheResetTime) {
  CameraManager* director = Director();
  director->m_defaultTarget->SetPosition({1.0f, 0.0f, 0.0f});
  const CameraTarget target(glm::vec3(9.0f, 0.0f, 0.0f));
  director->AddTarget(target);
  // Gives the dynamic target time to leave the default target, so there is a way back to cover.
  Frames(10);
  director->RemoveTarget(target);
  // Removing the last point does not switch the view at once. It goes on following the dynamic
  // target during the way back, which avoids a jump.
  EXPECT_EQ(gameView->follow.get(), director->m_dynamicTarget.get());
  // The extra 0.05 s lets the frame that ends the move back run before the switch is checked.
  Seconds(director->m_resetTime + 0.05f);
  EXPECT_EQ(gameView->follow.get(), director->m_defaultTarget.get());
  EXPECT_FLOAT_EQ(director->zoom(), 1.0f);
  EXPECT_NEAR(director->m_dynamicTarget->position().x, 1.0f, 0.05f);
}

TEST_F(CameraTest, ShowTargetRaisesStartAndEndAroundItsTime) {
  CameraManager* director = Director();
  int starts = 0, ends = 0;
  // The events are static and the listeners capture local counters by reference, so s and e are
  // declared after the counters and hold the subscriptions for the length of the test.
  auto s = CameraManager::onCameraShowTargetStart.Subscribe([&] { ++starts; });
  auto e = CameraManager::onCameraShowTargetEnd.Subscribe([&] { ++ends; });
  director->ShowTarget(CameraTarget(glm::vec3(3.0f)), 0.5f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(director->targets().size(), 1u);
  // The two waits bracket the 0.5 s show time: at 0.45 s it must still be running, at 0.55 s it
  // must be over and the target removed.
  Seconds(0.45f);
  EXPECT_EQ(ends, 0);
  Seconds(0.1f);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(director->targets().empty());
}

TEST_F(CameraTest, FieldOfViewGoesFarAndEasesTowardItsTarget) {
  CameraManager* director = Director();
  // The named view has to be current before SetFOV, which does nothing while a caller's view is
  // shown.
  director->ReturnToGameCamera();
  EXPECT_EQ(gameView->priority(), 10);
  director->SetFOV(FOVType::Far);
  EXPECT_FLOAT_EQ(director->targetFOV(), 55.0f);
  Frames(1);
  // Each frame covers a sixteenth of the remaining difference: from 50 toward 55 the first step is
  // 5 × 0.0625 = 0.3125.
  EXPECT_FLOAT_EQ(gameView->lens.fieldOfView, 50.0f + 5.0f * 0.0625f);
  // The gap shrinks by 15/16 a frame. After 201 frames about 0.00001 of the 5 degrees is left,
  // well within the tolerance.
  Frames(200);
  EXPECT_NEAR(gameView->lens.fieldOfView, 55.0f, 1e-3f);
  director->ShowCamera(View("Menu", 35.0f));
  director->SetFOV(FOVType::Default);  // ignored with a caller's view
  EXPECT_EQ(CameraManager::m_currentFOV, FOVType::Far);
  // The target value comes from the shown view's lens, while the stored kind stays Far for the
  // named views.
  EXPECT_FLOAT_EQ(director->GetTargetFOV(), 35.0f);
}

TEST_F(CameraTest, ShakePresetsAndAWeakerShakeNeverCutsAStrongerOne) {
  const ShakeSettings explosion = ScreenShakeHelper::PresetSettings(ShakePreset::Explosion);
  EXPECT_FLOAT_EQ(explosion.gain, 5.0f);
  EXPECT_FLOAT_EQ(explosion.duration, 2.0f);
  EXPECT_EQ(explosion.ease, engine::Ease::OutSine);
  EXPECT_FLOAT_EQ(explosion.frequency, 0.05f);
  EXPECT_EQ(ScreenShakeHelper::PresetSettings(ShakePreset::Subtle).ease, engine::Ease::Unset);
  // A value outside the enum must still give usable settings, with gain 1 and duration 1.
  const ShakeSettings other = ScreenShakeHelper::PresetSettings(static_cast<ShakePreset>(42));
  EXPECT_FLOAT_EQ(other.gain, 1.0f);
  EXPECT_FLOAT_EQ(other.duration, 1.0f);

  engine::Node* cameraNode = scene->CreateNode("MainCamera");
  auto* brain = cameraNode->AddComponent<engine::CameraBrain>();
  engine::VirtualCamera* live = View("Live");
  live->SetPriority(10);
  Frames(1);
  ASSERT_EQ(brain->activeView(), live);
  auto* shaker = scene->CreateNode("Shaker")->AddComponent<ScreenShakeHelper>();
  // This shaker has been given no brain, so the test reports the live view by hand.
  shaker->OnCameraActivated(live);
  ASSERT_NE(shaker->currentNoise(), nullptr);
  EXPECT_EQ(shaker->currentNoise(), live->noise());

  shaker->Shake(3.0f, 0.5f, engine::Ease::InOutSine, 3.0f);
  Frames(1);
  const float running = shaker->currentNoise()->amplitudeGain;
  // The gain fades as the shake runs. It must still be above 1 here, or the next shake of gain 1
  // would not be the weaker one.
  EXPECT_GT(running, 1.0f);
  EXPECT_FLOAT_EQ(shaker->currentNoise()->frequencyGain, 3.0f);
  shaker->Shake(1.0f, 0.5f, engine::Ease::Linear, 1.0f);  // weaker: ignored
  EXPECT_FLOAT_EQ(shaker->currentNoise()->frequencyGain, 3.0f);
  shaker->Shake(ShakePreset::Explosion);  // gain 5: replaces it
  // No frame runs between the call and this check: a stronger shake sets gain and frequency at
  // once.
  EXPECT_FLOAT_EQ(shaker->currentNoise()->amplitudeGain, 5.0f);
  EXPECT_FLOAT_EQ(shaker->currentNoise()->frequencyGain, 0.05f);
  Seconds(2.1f);
  EXPECT_FLOAT_EQ(shaker->currentNoise()->amplitudeGain, 0.0f);
  EXPECT_FALSE(shaker->isShaking());

  shaker->m_masterGain = 0.5f;
  shaker->Shake(ShakePreset::Hard, 4.0f);
  // The gain passed in is scaled by the master gain: 4 × 0.5 = 2.
  EXPECT_FLOAT_EQ(shaker->currentNoise()->amplitudeGain, 2.0f);
}

TEST_F(CameraTest, ReducedMotionKeepsTheCameraStill) {
  testsupport::ScratchPreferences preferences;
  scene->CreateNode("MainCamera")->AddComponent<engine::CameraBrain>();
  engine::VirtualCamera* live = View("Live");
  live->SetPriority(10);
  Frames(1);
  auto* shaker = scene->CreateNode("Shaker")->AddComponent<ScreenShakeHelper>();
  shaker->OnCameraActivated(live);
  ASSERT_NE(shaker->currentNoise(), nullptr);

  datas.SetReducedMotion(true);
  for (ShakePreset preset : {ShakePreset::Light, ShakePreset::Hard, ShakePreset::Explosion}) {
    shaker->Shake(preset);
    // The request is dropped altogether, not played at zero gain, so the shaker does not count as
    // shaking.
    EXPECT_FALSE(shaker->isShaking());
    EXPECT_FLOAT_EQ(shaker->currentNoise()->amplitudeGain, 0.0f);
  }
  datas.SetReducedMotion(false);
  // The same shaker is used again, so the setting has to be looked up on each request and not kept
  // from when it woke.
  shaker->Shake(ShakePreset::Explosion);
  EXPECT_TRUE(shaker->isShaking()) << "back on";
}

TEST_F(CameraTest, TheShakerFollowsTheLiveViewAndGivesEachItsNoise) {
  engine::Node* cameraNode = scene->CreateNode("MainCamera");
  auto* brain = cameraNode->AddComponent<engine::CameraBrain>();
  auto* shakerNode = scene->CreateNode("Shaker");
  // On an active node the component would wake inside AddComponent, before m_brain is assigned on
  // the next lines.
  shakerNode->SetActive(false);
  auto* shaker = shakerNode->AddComponent<ScreenShakeHelper>();
  shaker->m_brain = brain;
  shakerNode->SetActive(true);  // wakes with the brain known
  engine::VirtualCamera* a = View("A");
  engine::VirtualCamera* b = View("B");
  a->SetPriority(10);
  Frames(1);
  EXPECT_EQ(shaker->currentNoise(), a->noise());
  // 20 beats the 10 of a, which is left as it is. Dropping b to 0 later therefore makes a live
  // again without touching it.
  b->SetPriority(20);
  Frames(1);
  EXPECT_EQ(shaker->currentNoise(), b->noise());
  EXPECT_EQ(b->noise()->profile.rotation[0].size(), shaker->m_noiseProfile.rotation[0].size());
  b->SetPriority(0);
  Frames(1);
  EXPECT_EQ(shaker->currentNoise(), a->noise());
  // View a has been live twice by now. A single noise component shows that the second time reused
  // the first one.
  EXPECT_EQ(a->node().GetComponents<engine::CameraNoise>().size(), 1u);
}

TEST_F(CameraTest, PositionSources) {
  const FollowingUtility fixed(glm::vec3(1.0f, 2.0f, 3.0f));
  FollowingUtility copy = fixed;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copy.GetPosition(), glm::vec3(1.0f, 2.0f, 3.0f));

  engine::Node* node = scene->CreateNode("Followed");
  node->SetPosition({5.0f, 0.0f, 0.0f});
  FollowingUtility follow(node, glm::vec3(0.0f, 1.0f, 0.0f));
  node->SetPosition({6.0f, 0.0f, 0.0f});
  // The node moved after the source was made, so the position is read on each call and not fixed
  // at construction: (6, 0, 0) + (0, 1, 0).
  EXPECT_EQ(follow.GetPosition(), glm::vec3(6.0f, 1.0f, 0.0f));
  FollowingUtility moved(follow, glm::vec3(0.0f, 0.0f, 2.0f));
  // The new offset replaces the old one. Adding them would have given (6, 1, 2).
  EXPECT_EQ(moved.GetPosition(), glm::vec3(6.0f, 0.0f, 2.0f));
  engine::Destroy(node);
  EXPECT_EQ(follow.GetPosition(), glm::vec3(6.0f, 1.0f, 0.0f));  // the last position stays
}

}  // namespace
}  // namespace gameplaytest
