// Camera views and the brain: choice of the live view, blends, activation events, follow and
// look-at, and noise.
#include "platform/camera_rig/camera_brain.h"
#include "platform/camera_rig/virtual_camera.h"
#include "platform/scene/runtime.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"

#include <gmock/gmock.h>
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::CameraBrain;
using engine::CameraNoise;
using engine::VirtualCamera;
using ::testing::ElementsAre;

// Drives whole runtime frames and checks what reaches the camera node, the lens and the listeners.
// The fixture builds one scene with one brain; a test adds views, changes their priority, state or
// pose, then runs a frame, because the tests read the brain's choice only after a frame has
// passed. Activation events collect in a shared list of strings. The noise tests at the end sample
// or step the shake by hand, or run a scene of their own, so that they can compare runs with each
// other.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  // The tolerance applies to each axis by itself, not to the distance, and the comparison is
  // strict: a tolerance of 0 would fail even for equal vectors.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, tolerance)))
      << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// The members initialise each other, so their order matters: the runtime loads the scene, the
// scene makes the node, the node carries the brain. Destruction runs backwards, which drops the
// subscription before the list its handler writes to.
class CameraRigTest : public ::testing::Test {
 protected:
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Test");
  engine::Node* cameraNode = scene.CreateNode("Main Camera");
  CameraBrain* brain = cameraNode->AddComponent<CameraBrain>();
  std::vector<std::string> events;
  engine::Subscription subscription = brain->onCameraActivated.Subscribe([this](VirtualCamera* now, VirtualCamera* before) {
    events.push_back(Name(now) + "<-" + Name(before));
  });

  // A null view prints as "none", so the very first activation reads "a<-none".
  static std::string Name(VirtualCamera* view) { return view ? view->node().name() : "none"; }

  // A view standing still at `position`.
  VirtualCamera* View(const std::string& name, int priority, glm::vec3 position = {}, float fov = 60.0f) {
    auto* node = scene.CreateNode(name);
    node->SetPosition(position);
    auto* view = node->AddComponent<VirtualCamera>();
    // With this rule the view takes its pose from its node, so a test moves a view by moving the
    // node.
    view->positionRule = engine::PositionRule::NodePose;
    view->SetPriority(priority);
    view->lens.fieldOfView = fov;
    return view;
  }
  // An eighth of a second is exact in binary, so frame times add up without rounding: four frames
  // make exactly 0.5 s.
  void Frame(float seconds = 0.125f) { runtime.RunFrame(seconds); }
};

TEST_F(CameraRigTest, HighestPriorityWinsAndTiesGoToTheMostRecentlyActivated) {
  auto* a = View("a", 10);
  auto* b = View("b", 10);
  auto* c = View("c", 5);
  Frame();
  EXPECT_EQ(brain->activeView(), b) << "same priority: b was enabled last";

  // Switching the node off and on counts as a new activation although the component itself is
  // untouched, and that moves a ahead of b in the tie at 10.
  a->node().SetActive(false);
  a->node().SetActive(true);
  Frame();
  EXPECT_EQ(brain->activeView(), a) << "re-enabled, so now the most recent";

  c->SetPriority(100);
  Frame();
  EXPECT_EQ(brain->activeView(), c);

  // c keeps its priority of 100, so only its disabled state can rule it out. Raising b to 11 in
  // the same frame settles the tie that a would otherwise win.
  c->SetEnabled(false);
  b->SetPriority(11);
  Frame();
  EXPECT_EQ(brain->activeView(), b) << "disabled views are not candidates";

  // With b gone and c still disabled, a is the only candidate left.
  engine::Destroy(&b->node());
  Frame();
  EXPECT_EQ(brain->activeView(), a);
}

TEST_F(CameraRigTest, BlendEasesFromThePreviousViewToTheNewOne) {
  std::vector<float> fovs;
  brain->fieldOfViewSink = [&](float fov) { fovs.push_back(fov); };
  View("a", 10, {0, 0, 0}, 60.0f);
  auto* b = View("b", 0, {10, 0, 0}, 40.0f);
  Frame();
  ExpectNear(cameraNode->position(), {0, 0, 0});
  EXPECT_FALSE(brain->IsBlending()) << "the first view is cut to";

  b->SetPriority(20);
  // In-out sine at progress p is (1 - cos(pi p)) / 2: 0, 0.146447, 0.5, 0.853553, 1.
  const float weights[] = {0.0f, 0.146447f, 0.5f, 0.853553f};
  // The frame that notices the switch shows progress 0, so the frames stand at 0, 0.125, 0.25 and
  // 0.375 s of a 0.5 s blend. At the second one the weight is 0.146447, which gives x = 1.46447
  // and a field of view of 60 - 2.92894 = 57.07106.
  for (float w : weights) {
    Frame();
    SCOPED_TRACE(testing::Message() << "weight " << w);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(brain->blendWeight(), w, 1e-5f);
    ExpectNear(cameraNode->position(), {10 * w, 0, 0});
    EXPECT_NEAR(brain->fieldOfView(), 60.0f - 20.0f * w, 1e-4f);
  }
  Frame();  // 0.5 s after the switch
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->blendWeight(), 1.0f);
  ExpectNear(cameraNode->position(), {10, 0, 0});
  EXPECT_EQ(fovs.back(), 40.0f);
  // One frame before the switch, four during the blend and one at its end make six.
  EXPECT_EQ(fovs.size(), 6u) << "the sink hears every frame";
}

TEST_F(CameraRigTest, BlendSettingsAreConfigurable) {
  View("a", 10, {0, 0, 0});
  auto* b = View("b", 0, {8, 0, 0});
  brain->defaultBlendSeconds = 1.0f;
  brain->blendEase = engine::EaseFunction(engine::Ease::Linear);
  Frame();
  b->SetPriority(20);
  Frame();
  Frame();
  Frame();
  // The first of the three frames only starts the blend, so two steps of 0.125 s have passed: a
  // quarter of the way to x = 8.
  ExpectNear(cameraNode->position(), {2, 0, 0});  // 0.25 s of a 1 s linear blend

  brain->defaultBlendSeconds = 0.0f;  // cuts
  // The blend toward b is still at a quarter here, so this also shows that a zero duration cuts
  // out of a running blend.
  b->SetPriority(0);
  Frame();
  ExpectNear(cameraNode->position(), {0, 0, 0});
  EXPECT_FALSE(brain->IsBlending());
}

TEST_F(CameraRigTest, BlendTracksAMovingPreviousViewAndRestartsFromTheMixMidway) {
  auto* a = View("a", 10, {0, 0, 0});
  auto* b = View("b", 0, {0, 0, 10});
  brain->blendEase = engine::EaseFunction(engine::Ease::Linear);
  Frame();
  b->SetPriority(20);
  Frame();
  a->node().SetPosition({4, 0, 0});  // the view we leave keeps moving
  Frame();
  // Progress is 0.25 between a's present place and b: x = 4 * 0.75 and z = 10 * 0.25. Had the
  // start been frozen at the switch, x would be 0.
  ExpectNear(cameraNode->position(), {3, 0, 2.5f});  // 25 % of the way from (4, 0, 0)

  // Back to a before the blend ends: from the frozen mix toward a.
  b->SetPriority(0);
  Frame();
  // The new blend starts at weight 0 from the mixed pose, so turning back causes no jump.
  ExpectNear(cameraNode->position(), {3, 0, 2.5f});
  Frame();
  // A quarter of the way from (3, 0, 2.5) to (4, 0, 0): x = 3 + 0.25 and z = 2.5 * 0.75.
  ExpectNear(cameraNode->position(), {3.25f, 0, 1.875f});
}

TEST_F(CameraRigTest, ActivationEventsCarryTheNewAndThePreviousView) {
  auto* a = View("a", 10);
  Frame();
  auto* b = View("b", 20);
  VirtualCamera* seenInHandler = nullptr;
  // The handler reads the brain while the event is being raised, which pins the order: the active
  // view is updated first, listeners are told afterwards.
  auto probe = brain->onCameraActivated.Subscribe([&](VirtualCamera*, VirtualCamera*) { seenInHandler = brain->activeView(); });
  Frame();
  EXPECT_EQ(seenInHandler, b) << "the brain already reports the new view to listeners";
  // Nothing changes in this frame, and the exact list at the end would show any repeated event.
  Frame();
  b->SetEnabled(false);
  Frame();
  auto* c = View("c", 5);
  // a is the active view when it is destroyed, so the next event must name no previous view rather
  // than hand out a pointer to a dead one: "c<-none".
  engine::Destroy(&a->node());
  Frame();
  Frame();
  EXPECT_THAT(events, ElementsAre("a<-none", "b<-a", "a<-b", "c<-none"));
  EXPECT_EQ(brain->activeView(), c);
}

TEST_F(CameraRigTest, FollowAndLookAtPlaceTheViewAndItsNode) {
  auto* target = scene.CreateNode("target");
  target->SetPosition({5, 0, 0});
  auto* focus = scene.CreateNode("focus");
  focus->SetPosition({5, 0, 10});
  // The start at (100, 100, 100) is far from the target, so the expected pose can only come from
  // the follow rule.
  auto* view = View("follow", 10, {100, 100, 100});
  view->positionRule = engine::PositionRule::FollowTarget;
  view->follow = target;
  view->followOffset = {0, 2, -4};
  view->lookAt = focus;
  Frame();
  // Target (5, 0, 0) plus offset (0, 2, -4).
  ExpectNear(cameraNode->position(), {5, 2, -4});
  // The followed pose is written back to the view's node, and this is what the view falls back on
  // once its target is gone.
  ExpectNear(view->node().position(), {5, 2, -4});
  // From (5, 2, -4) to the focus at (5, 0, 10) is (0, -2, 14).
  ExpectNear(cameraNode->forward(), glm::normalize(glm::vec3(0, -2, 14)));
  target->SetPosition({6, 0, 0});
  Frame();
  ExpectNear(cameraNode->position(), {6, 2, -4});
  // Without a live target the view stays at its own node.
  engine::Destroy(target);
  Frame();
  Frame();
  // The last followed place holds; the view does not return to (100, 100, 100).
  ExpectNear(cameraNode->position(), {6, 2, -4});
}

TEST(CameraNoiseTest, StaysWithinItsAmplitudeReachesItAndMovesSmoothly) {
  engine::Runtime runtime;
  auto* node = runtime.LoadEmptyScene("Test").CreateNode("view");
  auto* noise = node->AddComponent<CameraNoise>();
  noise->amplitudeGain = 3.0f;
  noise->seed = 7;
  const float dt = 1.0f / 60.0f;
  glm::vec3 widestPosition(0.0f), widestRotation(0.0f);
  engine::NoiseOffset previous = noise->SampleAt(0.0);
  // Almost two minutes at 60 steps a second, long enough for waves of different frequencies to
  // come close to their common peak.
  for (int i = 1; i < 60 * 120; ++i) {
    const engine::NoiseOffset offset = noise->SampleAt(i * dt);
    for (int axis = 0; axis < 3; ++axis) {
      widestPosition[axis] = std::max(widestPosition[axis], std::fabs(offset.position[axis]));
      widestRotation[axis] = std::max(widestRotation[axis], std::fabs(offset.rotationDegrees[axis]));
      // The fastest a sum of sines can move: gain × Σ 2π f A per second.
      float speed = 0.0f;
      for (const auto& wave : noise->profile.rotation[axis]) speed += 6.2831853f * wave.frequency * wave.amplitude;
      EXPECT_LE(std::fabs(offset.rotationDegrees[axis] - previous.rotationDegrees[axis]), 3.0f * speed * dt + 1e-4f);
    }
    previous = offset;
  }
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(testing::Message() << "axis " << axis);
    // The profile's bounds leave the gain out, so it is multiplied in here. The upper limit is
    // strict, while the lower one asks for just 60 %, since a finite scan need not meet the exact
    // peak.
    const float positionBound = 3.0f * noise->profile.PositionBound(axis);
    const float rotationBound = 3.0f * noise->profile.RotationBound(axis);
    EXPECT_LE(widestPosition[axis], positionBound + 1e-5f);
    EXPECT_LE(widestRotation[axis], rotationBound + 1e-4f);
    EXPECT_GE(widestPosition[axis], 0.6f * positionBound) << "the noise must actually move";
    EXPECT_GE(widestRotation[axis], 0.6f * rotationBound);
  }
  noise->amplitudeGain = 0.0f;
  EXPECT_EQ(noise->SampleAt(12.3).rotationDegrees, glm::vec3(0.0f));
}

TEST(CameraNoiseTest, SameSeedAndClockGiveTheSameShake) {
  engine::Runtime runtime;
  auto& scene = runtime.LoadEmptyScene("Test");
  auto make = [&](uint32_t seed) {
    auto* noise = scene.CreateNode("n")->AddComponent<CameraNoise>();
    noise->amplitudeGain = 1.0f;
    noise->frequencyGain = 2.0f;
    noise->seed = seed;
    return noise;
  };
  CameraNoise* first = make(1);
  CameraNoise* twin = make(1);
  CameraNoise* other = make(2);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    first->Advance(0.02f);
    twin->Advance(0.02f);
    other->Advance(0.02f);
    EXPECT_EQ(first->Current().position, twin->Current().position);
    EXPECT_EQ(first->Current().rotationDegrees, twin->Current().rotationDegrees);
    // One differing sample is enough; two seeds may agree at single moments.
    differs = differs || first->Current().rotationDegrees != other->Current().rotationDegrees;
  }
  EXPECT_TRUE(differs) << "another seed gives another shake";
  // 100 steps of 0.02 s are 2 s, doubled by the gain to 4.
  EXPECT_NEAR(first->noiseTime(), 4.0, 1e-5) << "frequency gain 2 runs the clock twice as fast";
}

TEST_F(CameraRigTest, NoiseShakesTheOutputNotTheViewAndFadesWithATween) {
  engine::TweenManager tweens(runtime);
  auto* view = View("a", 10, {1, 2, 3});
  CameraNoise& noise = view->AddNoise();
  EXPECT_EQ(&view->AddNoise(), &noise) << "one noise per view";
  noise.amplitudeGain = 5.0f;
  // The tween reads the gain through the first function and writes it through the second, going
  // from 5 to 0 in 0.5 s while the frames run.
  engine::tween::To([&] { return noise.amplitudeGain; }, [&](float v) { noise.amplitudeGain = v; }, 0.0f, 0.5f)
      .SetTarget(&noise)
      .SetEase(engine::Ease::OutSine);
  Frame();
  const float reach = glm::length(cameraNode->position() - glm::vec3(1, 2, 3));
  EXPECT_GT(reach, 0.0f);
  float bound = 0.0f;
  // The gain only falls from 5, so 5 is its largest value. The length of an offset never exceeds
  // the sum of its axis parts, so the summed bounds limit it.
  for (int axis = 0; axis < 3; ++axis) bound += 5.0f * noise.profile.PositionBound(axis);
  EXPECT_LE(reach, bound);
  EXPECT_EQ(view->node().position(), glm::vec3(1, 2, 3)) << "noise is not written to the view";
  // Five frames make 0.625 s, past the tween's end. The checks after it are exact: the tween must
  // land on 0 itself, and a zero gain must leave the pose untouched.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(noise.amplitudeGain, 0.0f);
  EXPECT_EQ(cameraNode->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(cameraNode->rotation(), view->node().rotation());
}

TEST(CameraRigDeterminismTest, ShakenRunsRepeatExactly) {
  // Each run builds its own runtime and scene, so equal results cannot come from shared state.
  auto run = [] {
    std::vector<glm::vec3> poses;
    engine::Runtime runtime;
    auto& scene = runtime.LoadEmptyScene("Run");
    auto* camera = scene.CreateNode("camera");
    camera->AddComponent<CameraBrain>();
    auto* view = scene.CreateNode("view")->AddComponent<VirtualCamera>();
    view->AddNoise().amplitudeGain = 2.0f;
    for (int i = 0; i < 30; ++i) {
      runtime.RunFrame(1.0f / 60.0f);
      poses.push_back(camera->position());
      poses.push_back(camera->forward());
    }
    return poses;
  };
  const std::vector<glm::vec3> first = run();
  const std::vector<glm::vec3> second = run();
  EXPECT_EQ(first, second);
  // Positions and forward vectors alternate, so entries 0 and 2 are the positions of the first two
  // frames.
  EXPECT_NE(first[0], first[2]) << "the shake moves the camera between frames";
}

}  // namespace
