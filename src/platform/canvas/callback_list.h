// A per-object list of callbacks (a button's onClick, a slider's onValueChanged). Listeners are
// removed by the id AddListener returns. Invoking is safe while listeners add or remove
// listeners. Copies start empty: a cloned button does not call the original's listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class CallbackList {
 public:
  using Handler = std::function<void(Args...)>;
  CallbackList() = default;
  CallbackList(const CallbackList&) {}
  CallbackList& operator=(const CallbackList&) { return *this; }

  int AddListener(Handler handler) {
    m_slots.push_back(std::make_shared<Slot>(Slot{++m_nextId, std::move(handler)}));
    return m_nextId;
  }
  void RemoveListener(int id) {
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->handler = nullptr;
        m_slots.erase(it);
        return;
      }
    }
  }
  void RemoveAllListeners() {
    for (auto& slot : m_slots) slot->handler = nullptr;
    m_slots.clear();
  }
  size_t count() const { return m_slots.size(); }
  void Invoke(Args... args) const {
    const auto snapshot = m_slots;
    for (const auto& slot : snapshot) {
      if (slot->handler) slot->handler(args...);
    }
  }

 private:
  struct Slot {
    int id;
    Handler handler;
  };
  std::vector<std::shared_ptr<Slot>> m_slots;
  int m_nextId = 0;
};

}  // namespace engine::ui
