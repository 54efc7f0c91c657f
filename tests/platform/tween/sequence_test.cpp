// Sequences: placement of tweens and callbacks on the timeline, nesting, loops and control.
#include "tween_fixture.h"

#include "platform/scene/node.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using ::testing::ElementsAre;
using tweentest::EventLog;

// Builds sequences out of float tweens, node tweens, intervals and callbacks, then advances the
// fixture's clock and checks values and logged events at chosen times. Items are placed while the
// sequence is being built; after its first step it is closed to new ones. Most checks rely on the
// default frame of 0.25 s, which lands exactly on the chosen start and end times. Later tests
// cover loops, early completion, killing and restarting.
class SequenceTest : public tweentest::TweenFixture {
 protected:
  // Callback that records its label with the sequence time it ran at.
  std::function<void()> Stamp(EventLog& log, const std::string& label) {
    // The time is read when the callback runs, not when it is made. The label is copied but the
    // log is held by reference, so the log must outlive the sequence.
    return [this, &log, label] { log.entries.push_back(fmt::format("{}@{}", label, runtime.time().time)); };
  }
};

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
  float a = 0, b = 0, c = 0, d = 0;
  bool cStarted = false;
  Sequence sequence = engine::tween::NewSequence()
                          .Append(FloatTo(a, 10, 1.0f))                               // 0 .. 1
                          .Join(FloatTo(b, 10, 0.5f))                                 // 0 .. 0.5
                          .Append(FloatTo(c, 10, 0.5f).OnStart([&] { cStarted = true; }))  // 1 .. 1.5
                          .Insert(0.25f, FloatTo(d, 10, 0.5f));                       // 0.25 .. 0.75
  // Append starts at the current end, Join at the start of the last appended tween, and Insert at
  // an absolute time. The length is the latest end, 1.0 + 0.5; the inserted tween ends at 0.75 and
  // does not extend it.
  EXPECT_FLOAT_EQ(sequence.Duration(), 1.5f);

  struct Moment {
    float a, b, c, d;
    bool cStarted;
  };
  const Moment expected[] = {
      {2.5f, 5.0f, 0.0f, 0.0f, false},   // 0.25
      {5.0f, 10.0f, 0.0f, 5.0f, false},  // 0.5
      {7.5f, 10.0f, 0.0f, 10.0f, false}, // 0.75
      {10.0f, 10.0f, 0.0f, 10.0f, true}, // 1.0: c starts exactly now
      {10.0f, 10.0f, 5.0f, 10.0f, true}, // 1.25
      {10.0f, 10.0f, 10.0f, 10.0f, true},
  };
  // Row i holds the state after i + 1 frames. In the first row a has done a quarter of its second,
  // 2.5, and b half of its 0.5 s, 5.
  for (size_t i = 0; i < std::size(expected); ++i) {
    Frame();
    SCOPED_TRACE(testing::Message() << "at " << 0.25f * (i + 1) << " s");
    EXPECT_FLOAT_EQ(a, expected[i].a);
    EXPECT_FLOAT_EQ(b, expected[i].b);
    EXPECT_FLOAT_EQ(c, expected[i].c);
    EXPECT_FLOAT_EQ(d, expected[i].d);
    EXPECT_EQ(cStarted, expected[i].cStarted);
  }
  // A finished sequence is released by default, so its handle goes inactive; SetAutoKill(false) in
  // the last test turns this off.
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, CallbacksRunInTimeOrderWhenTheTimelineReachesThem) {
  float value = 0;
  EventLog log;
  engine::tween::NewSequence()
      .InsertCallback(0.0f, Stamp(log, "start"))
      .Append(FloatTo(value, 1, 0.5f))
      .AppendCallback(Stamp(log, "half"))
      .AppendInterval(0.5f)
      .AppendCallback(Stamp(log, "end"))
      .InsertCallback(0.75f, Stamp(log, "three quarters"))
      .OnComplete(Stamp(log, "complete"));
  // The callback at time 0 waits for the first frame and so logs 0.25. The one at 0.75 was added
  // last yet runs before "end": position on the timeline decides, not the order of the calls.
  Play(2.0f);
  EXPECT_THAT(log.entries,
              ElementsAre("start@0.25", "half@0.5", "three quarters@0.75", "end@1", "complete@1"));
}

TEST_F(SequenceTest, EachStepStartsFromWhereThePreviousOneEnded) {
  auto* button = scene.CreateNode("button");
  engine::tween::NewSequence()
      .Append(engine::tween::Scale(button, 1.1f, 0.5f).SetEase(Ease::Linear))
      .Append(engine::tween::Scale(button, 1.0f, 0.5f).SetEase(Ease::Linear));
  Play(0.5f);
  EXPECT_FLOAT_EQ(button->localScale().x, 1.1f);
  Frame();
  // Halfway from 1.1 to 1.0. This holds only if the second tween reads its start when its turn
  // comes; a start read while building would miss the first step's result.
  EXPECT_FLOAT_EQ(button->localScale().x, 1.05f);
  Frame();
  EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);
}

TEST_F(SequenceTest, NestedSequencesAndDelaysShiftPlacement) {
  float first = 0, inner = 0, delayed = 0;
  Sequence innerSequence = engine::tween::NewSequence().AppendInterval(0.25f).Append(FloatTo(inner, 1, 0.25f));
  Sequence outer = engine::tween::NewSequence()
                       .Append(FloatTo(first, 1, 0.5f))                        // 0 .. 0.5
                       .Append(innerSequence)                                  // 0.5 .. 1.0
                       .Append(FloatTo(delayed, 1, 0.25f).SetDelay(0.25f));    // 1.25 .. 1.5
  // The inner sequence lasts 0.25 + 0.25 and fills 0.5 to 1.0. The delay counts towards the
  // length: 1.0 + 0.25 + 0.25 = 1.5.
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  // At 0.75 the inner interval has just run out, so the inner tween is about to start and still
  // reads 0.
  Play(0.75f);
  EXPECT_FLOAT_EQ(first, 1.0f);
  EXPECT_FLOAT_EQ(inner, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(inner, 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(delayed, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(delayed, 1.0f);
}

TEST_F(SequenceTest, RestartLoopsRewindTheStepsAndReplayTheirCallbacks) {
  float a = 0, b = 0;
  EventLog log;
  engine::tween::NewSequence()
      .Append(FloatTo(a, 1, 0.5f))
      .AppendCallback(log.Note("between"))
      .Append(FloatTo(b, 1, 0.5f))
      .SetLoops(2, LoopType::Restart)
      .OnStepComplete(log.Note("loop"))
      .OnComplete(log.Note("complete"));
  Play(0.75f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  Play(0.5f);  // 1.25 s: a quarter into the second loop
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.0f) << "the second step was rewound with the loop";
  // Runs past the end at 2.0 s. The log shows that the last loop also reports its step, and does
  // so before the completion callback.
  Play(1.0f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_THAT(log.entries, ElementsAre("between", "loop", "between", "loop", "complete"));
}

TEST_F(SequenceTest, YoyoSequencePlaysBackwards) {
  float a = 0, b = 0;
  engine::tween::NewSequence()
      .Append(FloatTo(a, 1, 0.5f))
      .Append(FloatTo(b, 1, 0.5f))
      .SetLoops(2, LoopType::Yoyo);
  // The two loops are one pass forward and one back. At 1.25 s the timeline has returned to 0.75,
  // where a is done and b is half way; at 1.75 s it is at 0.25.
  Play(1.25f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  Play(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  Play(0.25f);
  EXPECT_FLOAT_EQ(a, 0.0f);
}

TEST_F(SequenceTest, CompleteRunsInnerCallbacksOnlyWhenAsked) {
  for (bool withCallbacks : {false, true}) {
    SCOPED_TRACE(withCallbacks ? "with callbacks" : "without callbacks");
    float a = 0, b = 0;
    EventLog log;
    Sequence sequence = engine::tween::NewSequence()
                            .Append(FloatTo(a, 1, 0.5f))
                            .AppendCallback(log.Note("between"))
                            .Append(FloatTo(b, 1, 0.5f))
                            .OnComplete(log.Note("complete"));
    Frame();
    // The jump from 0.25 to the end skips over the callback at 0.5. The flag decides just about
    // such inner callbacks; the sequence's own OnComplete runs in both cases.
    sequence.Complete(withCallbacks);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    if (withCallbacks) {
      EXPECT_THAT(log.entries, ElementsAre("between", "complete"));
    } else {
      EXPECT_THAT(log.entries, ElementsAre("complete"));
    }
    EXPECT_FALSE(sequence.IsActive());
  }
}

TEST_F(SequenceTest, StoppingAnEndlessBounceLoopLeavesTheGraphicAtRest) {
  auto* graphic = scene.CreateNode("graphic");
  Sequence loop = engine::tween::NewSequence()
                      .Append(engine::tween::PunchScale(graphic, glm::vec3(0.1f), 0.4f, 10, 0.6f))
                      .AppendInterval(2.0f)
                      .SetLoops(-1);
  // The second argument is the frame length: two steps of 0.05 s stop inside the 0.4 s punch,
  // where a default frame would overshoot the wanted time.
  Play(0.1f, 0.05f);
  // Without this check the test could pass trivially, with the scale at 1 before Complete is
  // called.
  ASSERT_NE(graphic->localScale().x, 1.0f) << "mid-punch";
  // An endless loop has no final end to jump to, yet Complete must finish the punch and release
  // the sequence.
  loop.Complete();
  EXPECT_FLOAT_EQ(graphic->localScale().x, 1.0f);
  EXPECT_FALSE(loop.IsActive());
}

TEST_F(SequenceTest, KillTweensOfStopsTheTargetsStepAndTheSequenceGoesOn) {
  auto* a = scene.CreateNode("a");
  float other = 0;
  engine::tween::NewSequence()
      .Append(engine::tween::LocalMoveX(a, 4, 1.0f).SetEase(Ease::Linear))
      .Join(FloatTo(other, 1, 1.0f));
  Frame();
  // The count includes tweens nested in a sequence. The killed step stays where it was, at 4 *
  // 0.25 = 1, and is not put back or finished.
  EXPECT_EQ(manager.KillTweensOf(a), 1);
  Frame();
  EXPECT_FLOAT_EQ(a->localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(other, 0.5f);
}

TEST_F(SequenceTest, NestedTweensAreControlledThroughTheirSequence) {
  float a = 0;
  Tween step = FloatTo(a, 1, 1.0f);
  Sequence sequence = engine::tween::NewSequence().Append(step);
  // The sequence owns the step's timing once it is appended, so a still reaches 0.25 in the next
  // frame.
  step.Kill();  // ignored with a warning
  Frame();
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_TRUE(step.IsNested());
  // Once it has started, the sequence refuses new items.
  float late = 0;
  sequence.Append(FloatTo(late, 1, 1.0f));
  // An accepted append would have made this 2.
  EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
}

TEST_F(SequenceTest, SequenceKeptAfterFinishingCanBeRestarted) {
  float a = 0;
  EventLog log;
  Sequence sequence = engine::tween::NewSequence()
                          .AppendCallback(log.Note("start"))
                          .Append(FloatTo(a, 1, 0.5f))
                          .SetAutoKill(false);
  Play(0.5f);
  EXPECT_TRUE(sequence.IsComplete());
  // Restart needs the kept sequence and rewinds at once: a is 0 before another frame runs. The
  // callback at time 0 is armed again, hence the second "start".
  sequence.Restart();
  EXPECT_FLOAT_EQ(a, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_THAT(log.entries, ElementsAre("start", "start"));
}

}  // namespace
