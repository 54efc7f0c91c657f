// Single tweens: timing, eases, delays, loops, control, callbacks, targets and time modes.
#include "tween_fixture.h"

#include "platform/scene/node.h"

#include <gmock/gmock.h>
#include <glm/gtc/epsilon.hpp>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using ::testing::ElementsAre;
using tweentest::EventLog;

class TweenTest : public tweentest::TweenFixture {};

// Four frames of 0.25 s fill the one second. The log holds both notes in one list, so it proves
// the order as well as the count: complete comes before kill, and each is called once.
TEST_F(TweenTest, LinearTweenReachesEndCompletesOnceAndIsKilled) {
  float value = 0.0f;
  EventLog log;
  Tween tween = FloatTo(value, 1.0f, 1.0f).OnComplete(log.Note("complete")).OnKill(log.Note("kill"));
  Frame();
  EXPECT_FLOAT_EQ(value, 0.25f);
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0.75f);
  EXPECT_TRUE(tween.IsPlaying());
  Frame();
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_THAT(log.entries, ElementsAre("complete", "kill"));
  EXPECT_FALSE(tween.IsActive());
  // 5.0 lies outside the tween's 0 to 1 range, so a late call of the setter would show up as a
  // different number.
  value = 5.0f;
  Frames(3);
  EXPECT_FLOAT_EQ(value, 5.0f) << "a finished tween must not touch its value again";
  EXPECT_EQ(manager.activeCount(), 0u);
}

// Calls To directly because the fixture's FloatTo sets a linear ease. Halfway through, out-quad
// gives 1 - (1 - 0.5)² = 0.75, where linear would give 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float value = 0.0f;
  engine::tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
  Play(0.5f);
  EXPECT_FLOAT_EQ(value, 0.75f);
}

// The start value is read when the delay ends, not when the tween is made. From 2 to 10, half the
// duration gives 2 + 8 * 0.5 = 6; a start taken at creation would give 5.
TEST_F(TweenTest, DelayWaitsThenTakesTheStartValueWhenItBegins) {
  float value = 0.0f;
  FloatTo(value, 10.0f, 1.0f).SetDelay(0.5f);
  Frame();
  EXPECT_FLOAT_EQ(value, 0.0f);
  value = 2.0f;  // changed during the delay: the tween starts from here
  // This frame uses up the rest of the 0.5 s delay exactly, so no time is left over to move the
  // value.
  Frame();
  EXPECT_FLOAT_EQ(value, 2.0f);
  Play(0.5f);
  EXPECT_FLOAT_EQ(value, 6.0f);
}

// One row of the loop table. The time played is frame * frames, and with loops of 1 s its whole
// part is the number of loops finished and its fraction is the position inside the current one.
struct LoopCase {
  const char* name;
  // -1 means endless.
  int loops;
  LoopType type;
  float frame;    // seconds per frame
  int frames;
  float expected;  // value of a 0 -> 1 linear tween of 1 s
  bool complete;
  // Counts the last loop too, so a finished tween of three loops reports 3.
  int stepCompletes;
};

TEST_F(TweenTest, LoopsEndWhereTheyShould) {
  // Odd yoyo loops run forward and even ones back. 41 frames make 10.25 s: ten loops are done and
  // the eleventh is a quarter of the way up, 0.25. 45 frames make 11.25 s: the twelfth is a
  // quarter of the way down, 0.75. The single frame of 2.5 s crosses two loop ends, and must
  // report both steps and still land at 0.5 in the third.
  const LoopCase cases[] = {
      {"restart, inside the second loop", 2, LoopType::Restart, 0.25f, 5, 0.25f, false, 1},
      {"restart, after two loops", 2, LoopType::Restart, 0.25f, 8, 1.0f, true, 2},
      {"yoyo, going back", 2, LoopType::Yoyo, 0.25f, 5, 0.75f, false, 1},
      {"yoyo, two loops end at the start", 2, LoopType::Yoyo, 0.25f, 8, 0.0f, true, 2},
      {"yoyo, three loops end at the end", 3, LoopType::Yoyo, 0.25f, 12, 1.0f, true, 3},
      {"yoyo, frames past the end change nothing", 3, LoopType::Yoyo, 0.25f, 20, 1.0f, true, 3},
      {"yoyo, one long frame across two loops", 3, LoopType::Yoyo, 2.5f, 1, 0.5f, false, 2},
      {"endless yoyo, eleventh loop", -1, LoopType::Yoyo, 0.25f, 41, 0.25f, false, 10},
      {"endless yoyo, twelfth loop", -1, LoopType::Yoyo, 0.25f, 45, 0.75f, false, 11},
      {"endless restart", -1, LoopType::Restart, 0.25f, 41, 0.25f, false, 10},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 0.0f;
    int steps = 0;
    bool completed = false;
    Tween tween = FloatTo(value, 1.0f, 1.0f)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { completed = true; });
    Frames(c.frames, c.frame);
    EXPECT_NEAR(value, c.expected, 1e-5f);
    EXPECT_EQ(completed, c.complete);
    EXPECT_EQ(steps, c.stepCompletes);
    // Unfinished and endless tweens would go on into the next case while holding references to
    // this iteration's value, steps and completed.
    tween.Kill();
  }
}

// An endless tween has no last loop to jump to, so Complete finishes the current one. At 1.25 s
// that is the second yoyo loop, which ends at the start value 0; in the first loop the result
// would have been 1.
TEST_F(TweenTest, CompletingAnEndlessTweenEndsTheLoopItIsIn) {
  float value = 0.0f;
  EventLog log;
  Tween tween = FloatTo(value, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete(log.Note("complete"));
  Play(1.25f);  // second loop, on the way back
  tween.Complete();
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_THAT(log.entries, ElementsAre("complete"));
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, RelativeAndFrom) {
  float relative = 2.0f;
  // The end value counts from the start: 2 + 3 = 5, with 3.5 at half time.
  FloatTo(relative, 3.0f, 1.0f).SetRelative();
  float from = 2.0f;
  // From swaps the ends: the tween runs from the given 10 back to the 2 the variable held, passing
  // 6 at half time.
  FloatTo(from, 10.0f, 1.0f).From();
  EXPECT_FLOAT_EQ(from, 10.0f) << "From jumps to the given value at once";
  Play(0.5f);
  EXPECT_FLOAT_EQ(relative, 3.5f);
  EXPECT_FLOAT_EQ(from, 6.0f);
  Play(0.5f);
  EXPECT_FLOAT_EQ(relative, 5.0f);
  EXPECT_FLOAT_EQ(from, 2.0f);
}

// Both cases stop at half time. A plain kill keeps 0.5 and notes the kill alone; a completing kill
// writes 1.0 and notes complete before kill.
TEST_F(TweenTest, KillLeavesTheValueAndKillWithCompleteJumpsToTheEnd) {
  struct Case {
    bool complete;
    float expected;
    std::vector<std::string> events;
  };
  const Case cases[] = {{false, 0.5f, {"kill"}}, {true, 1.0f, {"complete", "kill"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete ? "Kill(true)" : "Kill()");
    float value = 0.0f;
    EventLog log;
    Tween tween = FloatTo(value, 1.0f, 1.0f).OnComplete(log.Note("complete")).OnKill(log.Note("kill"));
    Play(0.5f);
    tween.Kill(c.complete);
    tween.Kill(c.complete);  // a second kill is harmless
    EXPECT_FLOAT_EQ(value, c.expected);
    // Comparing the whole list also shows that the second Kill added no further notes.
    EXPECT_EQ(log.entries, c.events);
    Frame();
    EXPECT_FLOAT_EQ(value, c.expected);
  }
}

// The first half second is 0.25 s of delay and 0.25 s of movement, hence 0.25. Pausing holds that
// position, and playing on continues from it without a second delay.
TEST_F(TweenTest, PausePlayRestartAndRewind) {
  float value = 0.0f;
  Tween tween = FloatTo(value, 1.0f, 1.0f).SetDelay(0.25f);
  Play(0.5f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  tween.Pause();
  Play(0.5f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  tween.Play();
  Frame();
  EXPECT_FLOAT_EQ(value, 0.5f);
  tween.Restart();  // back to the start value, and the delay plays again
  EXPECT_FLOAT_EQ(value, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(value, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(value, 0.25f);
  // Unlike Restart, Rewind leaves the tween stopped at its start value.
  tween.Rewind();
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_FALSE(tween.IsPlaying());
  // This Play is the fixture's, which steps frames. It does not resume the tween as tween.Play()
  // would, so the value has to stay at 0.
  Play(1.0f);
  EXPECT_FLOAT_EQ(value, 0.0f);
}

// Without auto-kill the finished tween stays active, complete and not playing, which is what lets
// the same handle start it again.
TEST_F(TweenTest, TweenWithAutoKillOffCanBeRestartedAfterFinishing) {
  float value = 0.0f;
  int completes = 0;
  Tween tween = FloatTo(value, 1.0f, 0.5f).SetAutoKill(false).OnComplete([&] { ++completes; });
  Play(1.0f);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsPlaying());
  tween.Restart();
  Frame();
  EXPECT_FLOAT_EQ(value, 0.5f);
  Frame();
  // One completion for each run. The two frames played after the first end add none.
  EXPECT_EQ(completes, 2);
}

// A component whose field is tweened: the setter must never run once it is destroyed.
struct Gauge : engine::ComponentBase<Gauge> {
  float fill = 0.0f;
};

// The first tween is built from lambdas, so SetTarget is what ties it to the component; LocalMove
// is given the node itself. Destroying the node has to drop both.
TEST_F(TweenTest, DestroyingTheTargetDropsItsTweensWithoutCallbacks) {
  auto* node = scene.CreateNode("gauge");
  auto* gauge = node->AddComponent<Gauge>();
  int sets = 0;
  EventLog log;
  Tween fill = engine::tween::To([gauge] { return gauge->fill; },
                                 [gauge, &sets](float v) {
                                   gauge->fill = v;
                                   ++sets;
                                 },
                                 1.0f, 1.0f)
                   .SetTarget(gauge)
                   .OnUpdate(log.Note("update"))
                   .OnComplete(log.Note("complete"))
                   .OnKill(log.Note("kill"));
  Tween move = engine::tween::LocalMove(node, {1, 0, 0}, 1.0f).OnKill(log.Note("move kill"));
  Frame();
  // Proves the setter ran before the destruction. Otherwise the unchanged count further down would
  // prove nothing.
  ASSERT_EQ(sets, 1);
  // Removes the update note of the first frame, so that an empty log at the end means the
  // destruction called nothing, not even OnKill.
  log.entries.clear();
  engine::Destroy(node);
  // The setter holds a raw pointer to the gauge, so a call in these frames would write to a
  // destroyed object.
  Frames(2);
  EXPECT_EQ(sets, 1);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_FALSE(fill.IsActive());
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(manager.activeCount(), 0u);
}

TEST_F(TweenTest, KillTweensOfReachesOnlyThatTargetAndCanComplete) {
  auto* a = scene.CreateNode("a");
  auto* b = scene.CreateNode("b");
  EventLog log;
  engine::tween::Scale(a, 2.0f, 1.0f).OnComplete(log.Note("a scale"));
  engine::tween::LocalMove(a, {0, 3, 0}, 1.0f);
  engine::tween::LocalMove(b, {0, 3, 0}, 1.0f).SetEase(Ease::Linear);
  Frame();
  EXPECT_TRUE(manager.IsTweening(a));
  // The return value counts the tweens killed: scale and move. Completing them puts both
  // properties on their end values, and the one OnComplete among them is called.
  EXPECT_EQ(manager.KillTweensOf(a, true), 2);
  EXPECT_THAT(log.entries, ElementsAre("a scale"));
  EXPECT_EQ(a->localScale(), glm::vec3(2.0f));
  EXPECT_EQ(a->localPosition(), glm::vec3(0, 3, 0));
  EXPECT_FALSE(manager.IsTweening(a));
  // The second frame for b, whose tween was not touched: half of the way to 3 is 1.5.
  Frame();
  EXPECT_FLOAT_EQ(b->localPosition().y, 1.5f);
  EXPECT_EQ(engine::tween::KillTweensOf(b), 1);
  EXPECT_FLOAT_EQ(b->localPosition().y, 1.5f) << "without complete the value stays";
}

// Both tweens get the same frames. With a time scale of 0 the one on game time stands still while
// the other reaches 0.5, and once the scale is back at 1 each gains 0.25 from where it was.
TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeIsStopped) {
  float game = 0.0f;
  float real = 0.0f;
  FloatTo(game, 1.0f, 1.0f);
  FloatTo(real, 1.0f, 1.0f).SetIgnoreTimeScale();
  runtime.time().timeScale = 0.0f;
  Play(0.5f);
  EXPECT_FLOAT_EQ(game, 0.0f);
  EXPECT_FLOAT_EQ(real, 0.5f);
  runtime.time().timeScale = 1.0f;
  Frame();
  EXPECT_FLOAT_EQ(game, 0.25f);
  EXPECT_FLOAT_EQ(real, 0.75f);
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensDuringAStep) {
  float a = 0.0f, b = 0.0f, c = 0.0f, created = 0.0f;
  EventLog log;
  // Declared before ta because the callback of ta captures it by reference; it receives its tween
  // further down, before the first frame runs.
  Tween tb;
  Tween ta = FloatTo(a, 1.0f, 1.0f).OnUpdate([&] {
    if (a >= 0.5f) tb.Kill();  // b comes later in this very step
  });
  tb = FloatTo(b, 1.0f, 1.0f).OnKill(log.Note("b kill"));
  Tween self;
  // The handle is assigned after its declaration so that the callback can refer to its own tween
  // and kill it from inside its update.
  self = FloatTo(c, 1.0f, 1.0f).OnUpdate([&] { self.Kill(); });
  FloatTo(c, 1.0f, 0.25f).OnComplete([&] {
    FloatTo(created, 1.0f, 0.5f).OnComplete(log.Note("created complete"));
  });
  // Tweens step in the order they were created. In this frame a and b reach 0.25, self kills
  // itself, and the quarter-second tween completes and creates the one on created.
  Frame();
  EXPECT_FLOAT_EQ(created, 0.0f) << "a tween created in a callback first steps next frame";
  EXPECT_FALSE(self.IsActive());
  // Here a reaches 0.5 and kills b before its turn, while created has had 0.25 s of its 0.5 s.
  Frame();
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.25f) << "killed before its turn in the step";
  EXPECT_FLOAT_EQ(created, 0.5f);
  Frame();
  EXPECT_THAT(log.entries, ElementsAre("b kill", "created complete"));
}

TEST_F(TweenTest, KillTweensOfFromACallbackLeavesTheRestOfTheStepIntact) {
  auto* node = scene.CreateNode("n");
  float before = 0.0f, after = 0.0f;
  FloatTo(before, 1.0f, 1.0f);
  // Completes in the first frame, between the step of the tween before it and those of the two
  // after it, so the kill changes the set of tweens while the manager is stepping through it.
  FloatTo(before, 1.0f, 0.25f).OnComplete([&] { manager.KillTweensOf(node, true); });
  engine::tween::LocalMoveX(node, 8.0f, 1.0f);  // later in the same step
  FloatTo(after, 1.0f, 1.0f);                   // must still step this frame
  Frame();
  EXPECT_FLOAT_EQ(node->localPosition().x, 8.0f);
  EXPECT_FLOAT_EQ(after, 0.25f);
  Frame();
  EXPECT_FLOAT_EQ(after, 0.5f);
  // The quarter-second tween left 1 here in the first frame. It is finished now, so the one-second
  // tween alone writes the value: 0.5.
  EXPECT_FLOAT_EQ(before, 0.5f);
}

// Auto-kill must take account of a restart made inside OnComplete, or the first completion would
// end the tween. The runs end after frames 2, 4 and 6 of the 8 played; the third does not restart,
// and the tween is then killed as usual.
TEST_F(TweenTest, TweenRestartedFromItsOwnCompleteKeepsRunning) {
  float value = 0.0f;
  int completes = 0;
  Tween tween;
  tween = FloatTo(value, 1.0f, 0.5f).OnComplete([&] {
    if (++completes < 3) tween.Restart();
  });
  Play(2.0f);
  EXPECT_EQ(completes, 3);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, VectorRotationAndColourValues) {
  auto* node = scene.CreateNode("n");
  engine::tween::LocalMove(node, {2, 4, 6}, 1.0f).SetEase(Ease::Linear);
  engine::tween::LocalRotate(node, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 1.0f)
      .SetEase(Ease::Linear);
  glm::vec4 colour(1, 0, 0, 1);
  engine::tween::To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(0, 0, 1, 0), 1.0f)
      .SetEase(Ease::Linear);
  auto* gear = scene.CreateNode("gear");
  // The amount is given as Euler degrees, not as an end rotation. -270 degrees ends where +90
  // does, so blending towards an end quaternion could take the short way and stand at 45 degrees
  // at half time instead of 135.
  engine::tween::LocalRotateBy(gear, {0, 0, -270}, 1.0f).SetEase(Ease::Linear);
  Play(0.5f);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(node->localPosition(), glm::vec3(1, 2, 3), 1e-5f)));
  EXPECT_NEAR(glm::degrees(glm::angle(node->localRotation())), 45.0f, 1e-3f);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(colour, glm::vec4(0.5f, 0, 0.5f, 0.5f), 1e-6f)));
  // Past a half turn the rotation keeps its direction: 135 degrees so far, 270 at the end.
  EXPECT_NEAR(glm::degrees(glm::angle(gear->localRotation())), 135.0f, 1e-3f);
  Play(0.5f);
  // The angle read above has no sign; turning the x axis shows which way the gear went.
  const glm::vec3 right = gear->localRotation() * glm::vec3(1, 0, 0);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(right, glm::vec3(0, 1, 0), 1e-5f)))
      << "-270 degrees about z takes +x to +y";
}

// A default-constructed handle refers to no tween. Setters can still be chained on it, control
// calls do nothing, and queries answer false or 0.
TEST_F(TweenTest, EmptyHandleAcceptsEverything) {
  Tween tween;
  tween.SetEase(Ease::OutBack).SetLoops(3).SetDelay(1).OnComplete([] {});
  tween.Play();
  tween.Complete();
  tween.Restart();
  tween.Kill(true);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_EQ(tween.Duration(), 0.0f);
}

TEST_F(TweenTest, DelayedCallRunsAfterItsDelay) {
  EventLog log;
  engine::tween::DelayedCall(0.5f, log.Note("called"));
  Frame();
  EXPECT_TRUE(log.entries.empty());
  Frame();
  EXPECT_THAT(log.entries, ElementsAre("called"));
}

// Uses a plain TEST because the fixture would create a manager. The frame is five times as long as
// the tween, so a tween that ran at all would have moved the value.
TEST(TweenWithoutManagerTest, TweensCreatedWithoutAManagerNeverRun) {
  engine::Runtime runtime;
  runtime.LoadEmptyScene("Test");
  float value = 0.0f;
  Tween tween = engine::tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.1f);
  runtime.RunFrame(0.5f);
  EXPECT_FLOAT_EQ(value, 0.0f);
  tween.Kill();
  EXPECT_FALSE(tween.IsActive());
}

}  // namespace
