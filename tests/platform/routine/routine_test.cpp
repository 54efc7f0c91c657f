// Timed sequences: waits, nesting, ownership, stopping and exceptions.
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Waits in these tests are multiples of this step, so a wait of 0.3 s ends in the third frame.
constexpr float kFrame = 0.1f;

// Has no behaviour of its own; it serves as the component that owns the sequences.
struct Runner : engine::ComponentBase<Runner> {};

class RoutineTest : public ::testing::Test {
 protected:
  // The order of these members matters: the scene comes from the runtime and the owner from the
  // scene, and they are initialised from top to bottom.
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Test");
  Runner* owner = scene.CreateNode("owner")->AddComponent<Runner>();
  std::vector<std::string> trace;

  void Frames(int count) {
    for (int i = 0; i < count; ++i) runtime.RunFrame(kFrame);
  }
};

TEST_F(RoutineTest, StartRunsToFirstWaitThenWaitsGameSeconds) {
  // The trace is passed as a parameter, which the coroutine keeps in its own frame. A capture
  // would stay in the lambda object and be reached through it, so that object would have to
  // outlive the sequence.
  auto body = [](std::vector<std::string>& out) -> engine::Routine {
    out.push_back("begin");
    co_await engine::WaitForSeconds{0.3f};
    out.push_back("after 0.3");
  };
  auto handle = owner->StartCoroutine(body(trace));
  // StartCoroutine runs the body at once up to its first wait, before any frame.
  EXPECT_EQ(trace, std::vector<std::string>{"begin"});
  Frames(2);
  EXPECT_EQ(trace.size(), 1u);
  Frames(1);
  EXPECT_EQ(trace.back(), "after 0.3");
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTimeScale) {
  auto body = [](std::vector<std::string>& out) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime{0.2f};
    out.push_back("real");
  };
  auto gameBody = [](std::vector<std::string>& out) -> engine::Routine {
    co_await engine::WaitForSeconds{0.2f};
    out.push_back("game");
  };
  // With game time stopped, five frames bring 0.5 s of real time and none of game time, so only
  // the real-time wait ends.
  runtime.time().timeScale = 0;
  owner->StartCoroutine(body(trace));
  owner->StartCoroutine(gameBody(trace));
  Frames(5);
  EXPECT_EQ(trace, std::vector<std::string>{"real"});
}

TEST_F(RoutineTest, NextFrameUntilAndNestedSequencesRunInOrder) {
  bool flag = false;
  auto inner = [](std::vector<std::string>& out) -> engine::Routine {
    out.push_back("inner");
    co_await engine::NextFrame{};
    out.push_back("inner done");
  };
  // The captures live in this lambda object and not in the coroutine, so it has to exist until the
  // sequence has finished.
  auto outer = [&](std::vector<std::string>& out) -> engine::Routine {
    co_await inner(out);
    out.push_back("outer after inner");
    co_await engine::WaitUntil{[&] { return flag; }};
    out.push_back("flag");
  };
  owner->StartCoroutine(outer(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"inner"}));
  Frames(1);
  // Ending a nested sequence costs no extra frame: the outer one goes on in the frame in which the
  // inner one returns, and then stops at its own wait.
  EXPECT_EQ(trace, (std::vector<std::string>{"inner", "inner done", "outer after inner"}));
  Frames(3);
  EXPECT_EQ(trace.size(), 3u);
  flag = true;
  Frames(1);
  EXPECT_EQ(trace.back(), "flag");
}

TEST_F(RoutineTest, WaitingOnAnotherSequenceResumesWhenItEnds) {
  auto slow = [](std::vector<std::string>& out) -> engine::Routine {
    co_await engine::WaitForSeconds{0.5f};
    out.push_back("slow");
  };
  // The handle is taken by value, so the waiting sequence keeps its own copy.
  auto waiter = [](engine::RoutineHandle other, std::vector<std::string>& out) -> engine::Routine {
    co_await other;
    out.push_back("waiter");
  };
  auto handle = owner->StartCoroutine(slow(trace));
  owner->StartCoroutine(waiter(handle, trace));
  // The wait of 0.5 s takes five frames; the sixth leaves room for the waiter to resume after it.
  Frames(6);
  EXPECT_EQ(trace, (std::vector<std::string>{"slow", "waiter"}));
}

TEST_F(RoutineTest, DisableAndDestroyStopOwnedSequences) {
  auto ticker = [](int& ticks) -> engine::Routine {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  };
  int ticks = 0;
  owner->StartCoroutine(ticker(ticks));
  Frames(2);
  // One tick comes from the start itself and one from each of the two frames.
  EXPECT_EQ(ticks, 3);
  owner->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(ticks, 3) << "disabling stops the owner's sequences";

  // Enabling the owner again does not revive the stopped sequence. Each later start therefore adds
  // just its immediate tick: 4 after the deactivation and 5 after the destruction.
  owner->SetEnabled(true);
  owner->StartCoroutine(ticker(ticks));
  owner->node().SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 4) << "deactivating the node stops them too";

  owner->node().SetActive(true);
  owner->StartCoroutine(ticker(ticks));
  engine::Destroy(owner->nodePtr());
  Frames(2);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(runtime.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, InactiveOwnerCannotStartSequences) {
  owner->SetEnabled(false);
  auto body = []() -> engine::Routine { co_return; };
  EXPECT_FALSE(owner->StartCoroutine(body()));
}

TEST_F(RoutineTest, StopByHandleAndFromInsideItself) {
  // Declared before the body that captures it and filled only when StartCoroutine returns. The
  // body may use it after its first wait, but not before, when it is still empty.
  engine::RoutineHandle self;
  int steps = 0;
  auto body = [&]() -> engine::Routine {
    ++steps;
    co_await engine::NextFrame{};
    ++steps;
    // Stopping itself does not cut the sequence off on the spot; it runs on to its next wait and
    // is not resumed from there.
    self.Stop();
    co_await engine::NextFrame{};
    ++steps;  // never reached
  };
  self = owner->StartCoroutine(body());
  Frames(3);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(self.IsRunning());

  auto other = owner->StartCoroutine(body());
  other.Stop();
  other.Stop();  // twice is harmless
  Frames(2);
  // The second start ran to its first wait before being stopped, which adds one step to the two
  // from before.
  EXPECT_EQ(steps, 3);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatSequence) {
  auto failing = []() -> engine::Routine {
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
  };
  int ticks = 0;
  auto ticker = [&]() -> engine::Routine {
    for (int i = 0; i < 5; ++i) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  };
  auto bad = owner->StartCoroutine(failing());
  owner->StartCoroutine(ticker());
  Frames(5);
  EXPECT_FALSE(bad.IsRunning());
  // The ticker counts once at its start and once in each of four frames; the fifth frame only ends
  // its loop. The exception in the first frame takes none of these away.
  EXPECT_EQ(ticks, 5);
}

}  // namespace

namespace {

// Starts one sequence from inside a frame; the flag keeps later updates from starting more.
struct StartsInUpdate : engine::ComponentBase<StartsInUpdate> {
  std::vector<std::string>* trace = nullptr;
  bool started = false;
  void Update() override {
    if (started) return;
    started = true;
    StartCoroutine(Body(trace));
  }
  // Static, with the trace passed in, so the body does not depend on the component object.
  static engine::Routine Body(std::vector<std::string>* out) {
    out->push_back("first");
    co_await engine::NextFrame{};
    out->push_back("second");
  }
};

TEST(RoutineFrameTest, SequenceStartedInUpdateResumesNextFrameNotLaterTheSameFrame) {
  engine::Runtime runtime;
  auto& scene = runtime.LoadEmptyScene("Test");
  std::vector<std::string> trace;
  // The trace is set after the component is added, which is early enough because it is first read
  // in Update.
  scene.CreateNode("a")->AddComponent<StartsInUpdate>()->trace = &trace;
  runtime.RunFrame(0.1f);
  // A sequence started during Update must not count the rest of that frame as its next one;
  // otherwise "second" would already be here.
  EXPECT_EQ(trace, std::vector<std::string>{"first"});
  runtime.RunFrame(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
