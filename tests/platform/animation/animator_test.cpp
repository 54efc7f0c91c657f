// Animation controllers as the game uses them: the title banner's "Reset" / "Show" / "Hide"
// triggers, the height line's "Show" flag, and footstep events of a looping walk.
#include "platform/animation/animator.h"
#include "platform/animation/node_bindings.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Steps Animator components by chosen amounts of time and checks which state they reach, what the
// current clip writes and which callbacks or events fire. Most tests build a controller from short
// linear clips, hand it to MakeAnimator, which routes the "scale" track into a fixture field and
// logs state changes, then set parameters and step. Parameters set between steps take effect on
// the next step, so a Step has to follow before a state is checked. The numbers are picked so that
// the written value tells how far into a clip the animator is.
std::shared_ptr<AnimationClip> ScaleClip(const std::string& name, float from, float to, float seconds) {
  auto clip = std::make_shared<AnimationClip>(name);
  clip->AddFloat("scale", AnimationCurve::Linear(0, from, seconds, to));
  return clip;
}

// The banner of the end screens: hidden, showing (0.5 s), shown, hiding (0.5 s).
std::shared_ptr<AnimatorController> BannerController() {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Reset", AnimatorParameterType::Trigger)
      .AddParameter("Show", AnimatorParameterType::Trigger)
      .AddParameter("Hide", AnimatorParameterType::Trigger);
  // With a length of 0 both keys fall on time 0, so the start and end values are equal and the
  // clip simply holds one pose.
  controller->AddState("Hidden", ScaleClip("Hidden", 0, 0, 0));
  controller->AddState("Showing", ScaleClip("Showing", 0, 1, 0.5f));
  controller->AddState("Shown", ScaleClip("Shown", 1, 1, 0));
  controller->AddState("Hiding", ScaleClip("Hiding", 1, 0, 0.5f));
  // Reset works from whichever state is current, so the banner can be put back halfway through
  // showing or hiding.
  controller->AddAnyStateTransition("Hidden", {{ConditionMode::If, "Reset"}});
  controller->AddTransition("Hidden", "Showing", {{ConditionMode::If, "Show"}});
  // No condition, only an exit time of 1.0: the state is left once its clip has played through,
  // without a trigger.
  controller->AddTransition("Showing", "Shown", {}, true, 1.0f);
  controller->AddTransition("Shown", "Hiding", {{ConditionMode::If, "Hide"}});
  controller->AddTransition("Hiding", "Hidden", {}, true, 1.0f);
  return controller;
}

class AnimatorTest : public ::testing::Test {
 protected:
  Runtime runtime;
  Scene& scene = runtime.LoadEmptyScene("AnimationTest");
  Node* node = scene.CreateNode("Banner");
  std::vector<std::string> log;
  // Starts at a value that no clip here writes, so a pose that was never applied is not mistaken
  // for a scale of 0.
  float scale = -1.0f;

  Animator* MakeAnimator(std::shared_ptr<AnimatorController> controller) {
    auto* animator = node->AddComponent<Animator>(std::move(controller));
    // The binding and the callbacks are in place before the first Step, which is why the log can
    // begin with entering the start state.
    animator->BindFloat("scale", [this](float value) { scale = value; });
    animator->onStateEnter = [this](const std::string& state) { log.push_back("enter " + state); };
    animator->onStateExit = [this](const std::string& state) { log.push_back("exit " + state); };
    return animator;
  }
};

TEST_F(AnimatorTest, BannerTriggersRunTheShowAndHideStates) {
  Animator* banner = MakeAnimator(BannerController());
  banner->Step(0.1f);
  EXPECT_EQ(banner->currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(scale, 0.0f);

  banner->SetTrigger("Show");
  // The trigger is used and the time spent in the same step: 0.25 s of the 0.5 s clip gives a
  // scale of 0.5.
  banner->Step(0.25f);
  EXPECT_EQ(banner->currentStateName(), "Showing");
  EXPECT_NEAR(scale, 0.5f, 1e-4f);
  EXPECT_FALSE(banner->GetBool("Show"));  // consumed by the transition
  banner->Step(0.35f);                   // past the end: on to Shown, the pose held
  EXPECT_EQ(banner->currentStateName(), "Shown");
  EXPECT_FLOAT_EQ(scale, 1.0f);

  banner->SetTrigger("Hide");
  // 0.1 s of the 0.5 s clip is a fifth of the way from 1 down to 0, hence 0.8.
  banner->Step(0.1f);
  EXPECT_EQ(banner->currentStateName(), "Hiding");
  EXPECT_NEAR(scale, 0.8f, 1e-4f);
  banner->SetTrigger("Reset");  // from any state
  // A step of zero length still takes transitions and applies the new pose.
  banner->Step(0.0f);
  EXPECT_EQ(banner->currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(scale, 0.0f);
  // Each switch logs the exit before the enter, and the Reset that cuts Hiding short logs an exit
  // like a normal end does.
  const std::vector<std::string> expected = {"enter Hidden", "exit Hidden", "enter Showing", "exit Showing",
                                             "enter Shown",  "exit Shown",  "enter Hiding",  "exit Hiding",
                                             "enter Hidden"};
  EXPECT_EQ(log, expected);
}

TEST_F(AnimatorTest, TriggerWaitsUntilAStateCanUseIt) {
  Animator* banner = MakeAnimator(BannerController());
  banner->Step(0.0f);
  banner->SetTrigger("Hide");  // nothing in Hidden listens to Hide
  banner->Step(0.2f);
  EXPECT_EQ(banner->currentStateName(), "Hidden");
  EXPECT_TRUE(banner->GetBool("Hide"));  // still set
  banner->SetTrigger("Show");
  // 0.6 s outlasts the 0.5 s of Showing, and Shown has no length, so a single step passes through
  // both.
  banner->Step(0.6f);  // Showing -> Shown -> Hiding at once, with the stored Hide
  EXPECT_EQ(banner->currentStateName(), "Hiding");
}

TEST_F(AnimatorTest, InstantBannerReachesItsEndPoseWithinAThirdOfASecond) {
  Animator* banner = MakeAnimator(BannerController());
  // One frame at normal speed lets the animator settle in Hidden, the state that listens to Show,
  // before it is sped up.
  runtime.RunFrame(1.0f / 60.0f);
  // At 100 times the speed the 0.5 s clip needs 0.005 s, less than one frame of about 0.0167 s.
  banner->speed = 100.0f;  // what the banner does for an instant show
  banner->SetTrigger("Show");
  float elapsed = 0.0f;
  // The time limit makes an animator that never gets to Shown fail the checks below instead of
  // looping forever.
  while (elapsed < 0.3f && banner->currentStateName() != "Shown") {
    runtime.RunFrame(1.0f / 60.0f);
    elapsed += 1.0f / 60.0f;
  }
  EXPECT_EQ(banner->currentStateName(), "Shown");
  EXPECT_LE(elapsed, 0.3f);
  EXPECT_FLOAT_EQ(scale, 1.0f);
}

TEST_F(AnimatorTest, HeightLineFollowsItsShowFlag) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Show", AnimatorParameterType::Bool);
  controller->AddState("Hidden", ScaleClip("Hidden", 0, 0, 0));
  controller->AddState("Visible", ScaleClip("Visible", 0, 1, 0.2f));
  // Neither transition has an exit time, so the line reacts to the flag at once, even partway
  // through a clip.
  controller->AddTransition("Hidden", "Visible", {{ConditionMode::If, "Show"}});
  controller->AddTransition("Visible", "Hidden", {{ConditionMode::IfNot, "Show"}});
  Animator* line = MakeAnimator(controller);
  line->SetBool("Show", true);
  line->Step(0.1f);
  EXPECT_EQ(line->currentStateName(), "Visible");
  EXPECT_NEAR(scale, 0.5f, 1e-4f);
  // Far past the end of the 0.2 s clip, the state stays put because its only way out needs the
  // flag cleared.
  line->Step(1.0f);
  EXPECT_EQ(line->currentStateName(), "Visible");  // a bool is not consumed
  line->SetBool("Show", false);
  line->Step(0.01f);
  EXPECT_EQ(line->currentStateName(), "Hidden");
}

// Counts footsteps like the bonus characters' event callback does.
class FootstepCounter : public ComponentBase<FootstepCounter>, public AnimationEventReceiver {
 public:
  std::vector<std::string> calls;
  void OnAnimationEvent(const AnimationEvent& event) override {
    // Name and parameter are joined into one string, so an event without a parameter reads as
    // "PlayFootStepEffects()".
    calls.push_back(event.functionName + "(" + event.stringParameter + ")");
  }
};

TEST_F(AnimatorTest, LoopingWalkSendsEveryFootstepOnce) {
  auto walk = std::make_shared<AnimationClip>("Walk");
  walk->loop = true;
  // The clip carries events but no curves that could give it a length, so the length is set by
  // hand.
  walk->SetLength(1.0f);
  walk->AddEvent(0.25f, "PlayFootStepEffects");
  walk->AddEvent(0.75f, "OnEvent", "Step");
  // Added last but due first: events are sent by their time, not in the order they were added.
  walk->AddEvent(0.0f, "OnEvent", "Start");
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("MovementSpeed", AnimatorParameterType::Float, 1.0f);
  controller->AddState("Walk", walk);
  // The counter sits on the animator's own node, and nothing else in the test connects the two.
  auto* counter = node->AddComponent<FootstepCounter>();
  Animator* animator = MakeAnimator(controller);
  // 2.5 s in uneven steps: events at 0, .25, .75, 1, 1.25, 1.75, 2, 2.25.
  const float steps[] = {0.1f, 0.3f, 0.05f, 0.9f, 0.15f, 1.0f};
  // The running time is 0.1, 0.4, 0.45, 1.35, 1.5, 2.5. The fourth step crosses 0.75, the loop
  // point and 1.25, so one step must send the events on both sides of the wrap in order.
  for (float step : steps) animator->Step(step);
  const std::vector<std::string> expected = {
      "OnEvent(Start)", "PlayFootStepEffects()", "OnEvent(Step)", "OnEvent(Start)",
      "PlayFootStepEffects()", "OnEvent(Step)", "OnEvent(Start)", "PlayFootStepEffects()"};
  EXPECT_EQ(counter->calls, expected);
  // State time keeps counting across loops instead of wrapping, and with a clip of 1 s the
  // normalized time is the same number.
  EXPECT_NEAR(animator->stateTime(), 2.5f, 1e-4f);
  EXPECT_NEAR(animator->normalizedTime(), 2.5f, 1e-4f);

  // One long step crossing several loops sends each crossing.
  counter->calls.clear();
  animator->Step(2.0f);  // 2.5 .. 4.5: .75, 1(.0), .25 twice each over two loops
  EXPECT_EQ(counter->calls.size(), 6u);
}

TEST_F(AnimatorTest, ExitTimeOnALoopWaitsForTheNextCrossingAndSpeedParameterScales) {
  auto idle = std::make_shared<AnimationClip>("Idle");
  idle->loop = true;
  idle->AddFloat("scale", AnimationCurve::Linear(0, 0, 1, 1));
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Leave", AnimatorParameterType::Bool);
  // The default of 2 is used as it is; the test never sets this parameter.
  controller->AddParameter("Pace", AnimatorParameterType::Float, 2.0f);
  AnimatorState state;
  state.name = "Idle";
  state.clip = idle;
  state.speedParameter = "Pace";
  controller->AddState(state);
  // The value 9 lies outside the 0 to 1 range of Idle, so the pose shows which state wrote it.
  controller->AddState("Gone", ScaleClip("Gone", 9, 9, 0));
  controller->AddTransition("Idle", "Gone", {{ConditionMode::If, "Leave"}}, true, 0.5f);
  Animator* animator = MakeAnimator(controller);
  animator->Step(0.35f);  // at pace 2: 0.7 into the loop
  EXPECT_NEAR(scale, 0.7f, 1e-4f);
  // The loop is already at 0.7, past the exit point of 0.5, so the next chance to leave is at 1.5.
  animator->SetBool("Leave", true);
  animator->Step(0.2f);  // reaches 1.1: past the end but not yet the next 0.5 (1.5)
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_NEAR(scale, 0.1f, 1e-4f);
  animator->Step(0.25f);  // 1.6 > 1.5
  EXPECT_EQ(animator->currentStateName(), "Gone");
  EXPECT_FLOAT_EQ(scale, 9.0f);
}

TEST_F(AnimatorTest, CycleOffsetStartsEachCharacterAtItsOwnPhase) {
  auto idle = std::make_shared<AnimationClip>("Idle");
  idle->loop = true;
  idle->AddFloat("scale", AnimationCurve::Linear(0, 0, 2, 1));
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Idle", AnimatorParameterType::Float);
  AnimatorState state;
  state.name = "Idle";
  state.clip = idle;
  state.cycleOffsetParameter = "Idle";
  controller->AddState(state);
  Animator* animator = MakeAnimator(controller);
  // The offset is a share of the cycle, not seconds: 0.25 of the 2 s clip is 0.5 s in, where the
  // scale is 0.25. Read as seconds it would give 0.125. It is set before the first step, so it is
  // there when the state starts.
  animator->SetFloat("Idle", 0.25f);
  animator->Step(0.0f);
  EXPECT_NEAR(scale, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, MisuseIsReportedAndHarmless) {
  Animator* animator = MakeAnimator(BannerController());
  animator->SetTrigger("Nope");
  EXPECT_FALSE(animator->GetBool("Nope"));
  EXPECT_FALSE(animator->HasParameter("Nope"));
  // An unknown state name is ignored, and the animator still begins in Hidden, the first state
  // added.
  animator->Play("Missing");
  animator->Step(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  // The second argument is a share of the clip: half of 0.5 s gives a scale of 0.5, while 0.5 s
  // would already be the end, at 0. The pose is applied without a Step.
  animator->Play("Hiding", 0.5f);
  EXPECT_NEAR(scale, 0.5f, 1e-4f);

  auto broken = std::make_shared<AnimatorController>();
  // Two faults in one controller: a state without a clip and, below, a transition to a state that
  // does not exist.
  broken->AddState("A", nullptr);
  broken->AddTransition("A", "Nowhere", {}, true, 1.0f);
  broken->AddTransition("A", "A", {}, true, 0.0f);  // exit-time loop on an empty state
  Node* other = scene.CreateNode("Other");
  auto* looping = other->AddComponent<Animator>(broken);
  looping->Step(1.0f);  // must end even though every step could switch again
  EXPECT_EQ(looping->currentStateName(), "A");

  // An Animator with no controller does nothing.
  auto* empty = scene.CreateNode("Empty")->AddComponent<Animator>();
  empty->Step(1.0f);
  EXPECT_EQ(empty->currentStateName(), "");
}

TEST_F(AnimatorTest, NodeBindingsDriveTransformsAndStopWhenTheTargetGoes) {
  auto pop = std::make_shared<AnimationClip>("Pop");
  // One curve each for x, y and z; halfway through they give 1.5, 2 and 1.
  pop->AddTrack("scale", {AnimationCurve::Linear(0, 1, 1, 2), AnimationCurve::Linear(0, 1, 1, 3),
                          AnimationCurve::Linear(0, 1, 1, 1)});
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Pop", pop);
  Node* target = scene.CreateNode("Target");
  // The animator lives on a different node from the one it drives, so it outlives the target.
  auto* animator = node->AddComponent<Animator>(controller);
  animator->BindVec3("scale", bind::LocalScale(*target));
  animator->Step(0.5f);
  EXPECT_EQ(target->localScale(), glm::vec3(1.5f, 2.0f, 1.0f));
  // Destroyed nodes are cleaned up by FlushDestroyed, so the steps below cover both the time
  // between the two calls and the time after. They check no value: they only have to run without
  // touching the lost node.
  Destroy(target);
  animator->Step(0.25f);  // the binding sees the target is gone
  runtime.FlushDestroyed();
  animator->Step(0.1f);
}

}  // namespace
