// A one-shot callback for requests that answer later (ads, purchases, restore).
// Stored once, called at most once and then cleared; a new request replaces a pending one.
#pragma once

#include <functional>
#include <utility>

namespace engine {

template <class... Args>
class OneShot {
 public:
  using Handler = std::function<void(Args...)>;

  // Replaces any pending callback (the replaced one is never called).
  void Set(Handler handler) { m_handler = std::move(handler); }
  bool IsPending() const { return static_cast<bool>(m_handler); }
  void Clear() { m_handler = nullptr; }

  // Calls and clears the pending callback; false when nothing was pending.
  // The callback is cleared before it runs, so it may store a new request.
  bool Invoke(Args... args) {
    if (!m_handler) return false;
    Handler handler = std::exchange(m_handler, nullptr);
    handler(args...);
    return true;
  }

 private:
  Handler m_handler;
};

}  // namespace engine
