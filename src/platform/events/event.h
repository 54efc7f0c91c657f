// Class-wide multicast events with RAII subscriptions.
//
// `Event<Args...>` is declared as a static member of the class that raises it
// (`static inline engine::Event<bool> onLevelEnd;`). Listeners keep the returned
// `Subscription`; destroying it (with its owner) ends the subscription.
// Safe during a raise: a listener added while raising is first called by the next raise; a listener
// removed while raising is not called again, even later in the same raise.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Ends one subscription when destroyed or reset. Move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto cancel = std::exchange(m_cancel, nullptr)) cancel();
  }
  bool IsActive() const { return static_cast<bool>(m_cancel); }

 private:
  std::function<void()> m_cancel;
};

// A bag of subscriptions that ends them all together (typically a component member). Copying a
// component copies its settings, not its subscriptions: a copied bag starts empty.
class SubscriptionBag {
 public:
  SubscriptionBag() = default;
  SubscriptionBag(const SubscriptionBag&) {}
  SubscriptionBag& operator=(const SubscriptionBag&) { return *this; }
  SubscriptionBag(SubscriptionBag&&) = default;
  SubscriptionBag& operator=(SubscriptionBag&&) = default;

  void Add(Subscription subscription) { m_items.push_back(std::move(subscription)); }
  SubscriptionBag& operator+=(Subscription subscription) {
    Add(std::move(subscription));
    return *this;
  }
  void Clear() { m_items.clear(); }
  size_t size() const { return m_items.size(); }

 private:
  std::vector<Subscription> m_items;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a listener; it stays until the returned subscription is destroyed.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
    m_state->slots.push_back(slot);
    std::weak_ptr<State> state = m_state;
    std::weak_ptr<Slot> weakSlot = slot;
    return Subscription([state, weakSlot] {
      auto live = state.lock();
      auto target = weakSlot.lock();
      if (!live || !target) return;
      target->alive = false;
      live->Remove(target.get());
    });
  }

  // Calls every listener present when the raise starts and still subscribed when reached.
  void Raise(Args... args) const {
    // The snapshot keeps every slot alive for the whole raise, whatever the listeners do.
    const auto snapshot = m_state->slots;
    for (const auto& slot : snapshot) {
      if (slot->alive) slot->handler(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

  size_t listenerCount() const { return m_state->slots.size(); }

 private:
  struct Slot {
    Handler handler;
    bool alive;
  };
  struct State {
    std::vector<std::shared_ptr<Slot>> slots;
    void Remove(const Slot* slot) {
      for (auto it = slots.begin(); it != slots.end(); ++it) {
        if (it->get() == slot) {
          slots.erase(it);
          return;
        }
      }
    }
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace engine
