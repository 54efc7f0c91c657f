// Class-wide events, one-shot callbacks and named hook tables.
#include "platform/events/event.h"
#include "platform/events/one_shot.h"
#include "platform/scene/hook_table.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The subscription dies at the inner closing brace, so the second raise reaches nobody: sum stays
// 2 instead of growing to 7. The zero count shows that the entry has left the event.
TEST(EventTest, SubscriptionEndsWithItsOwner) {
  engine::Event<int> event;
  int sum = 0;
  {
    auto subscription = event.Subscribe([&](int value) { sum += value; });
    event.Raise(2);
  }
  event.Raise(5);
  EXPECT_EQ(sum, 2);
  EXPECT_EQ(event.listenerCount(), 0u);
}

// Listeners run in the order they subscribed, and a removal counts at once, even for the raise in
// progress.
TEST(EventTest, UnsubscribingDuringRaiseSkipsTheRemovedListener) {
  engine::Event<> event;
  std::vector<std::string> calls;
  // Declared ahead of its subscription because the first listener captures it by reference; it is
  // empty until the second Subscribe below.
  std::optional<engine::Subscription> second;
  auto first = event.Subscribe([&] {
    calls.push_back("first");
    second.reset();  // removes a listener that has not been reached yet
  });
  second = event.Subscribe([&] { calls.push_back("second"); });
  event.Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(EventTest, ListenerRemovingItselfAndAddingAnotherDuringRaise) {
  engine::Event<> event;
  std::vector<std::string> calls;
  std::vector<engine::Subscription> added;
  std::optional<engine::Subscription> self;
  self = event.Subscribe([&] {
    calls.push_back("self");
    // Ends the subscription of the callback that is still running. The next line still uses the
    // captured references, so the callable has to survive until it returns.
    self.reset();
    added.push_back(event.Subscribe([&] { calls.push_back("added"); }));
  });
  event.Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"self"}) << "a listener added during a raise waits for the next";
  event.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

// The event is destroyed first here, so Reset has to cope with an event that no longer exists.
TEST(EventTest, SubscriptionOutlivingItsEventIsHarmless) {
  engine::Subscription subscription;
  {
    engine::Event<> event;
    subscription = event.Subscribe([] {});
  }
  subscription.Reset();
  EXPECT_FALSE(subscription.IsActive());
}

// The second Set drops the old callback without calling it, and Invoke returns whether there was
// one to call.
TEST(OneShotTest, CalledAtMostOnceAndReplacedByANewRequest) {
  engine::OneShot<bool> callback;
  std::vector<std::string> calls;
  callback.Set([&](bool ok) { calls.push_back(ok ? "old ok" : "old fail"); });
  callback.Set([&](bool ok) { calls.push_back(ok ? "new ok" : "new fail"); });
  EXPECT_TRUE(callback.Invoke(true));
  EXPECT_FALSE(callback.Invoke(false));
  EXPECT_EQ(calls, std::vector<std::string>{"new ok"});
}

TEST(OneShotTest, CallbackMayStoreTheNextRequest) {
  engine::OneShot<> callback;
  int calls = 0;
  callback.Set([&] {
    ++calls;
    // Stored from inside the running callback. If Invoke emptied the slot after the call instead
    // of before it, this request would be lost. The total is 1 + 10 = 11.
    callback.Set([&] { calls += 10; });
  });
  callback.Invoke();
  EXPECT_TRUE(callback.IsPending());
  callback.Invoke();
  EXPECT_EQ(calls, 11);
}

struct Panel {
  std::vector<std::string> calls;
  void Refresh() { calls.push_back("Refresh"); }
  engine::Routine Show(bool instant) {
    calls.push_back(instant ? "Show instant" : "Show");
    co_return;
  }
  static const engine::HookTable<Panel>& Hooks() {
    static const auto table = engine::HookTable<Panel>().Add("Refresh", &Panel::Refresh).AddInstant("Show", &Panel::Show);
    return table;
  }
};

TEST(HookTableTest, CallsByExactNameAndSkipsUnknownNames) {
  Panel panel;
  Panel::Hooks().Invoke(panel, {"Refresh", "refresh", "Missing", "Refresh"});
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Refresh", "Refresh"}));

  panel.calls.clear();
  // Refresh is a plain method and runs at once; Show only hands back its suspended coroutine, and
  // Nope is skipped.
  auto waits = Panel::Hooks().InvokeInstant(panel, {"Show", "Refresh", "Nope"}, true);
  EXPECT_EQ(waits.size(), 1u) << "only the instant form returns a sequence to wait for";
  EXPECT_EQ(panel.calls, std::vector<std::string>{"Refresh"}) << "the sequence body has not started yet";
}

}  // namespace
