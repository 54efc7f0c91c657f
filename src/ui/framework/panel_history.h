// The history of panel kinds behind the current panel: a small list-backed stack. Push puts a
// kind on top, Pop takes the top one (nothing from an empty stack), RemoveFirst drops the oldest
// occurrence of a kind; index 0 is the oldest entry.
#pragma once

#include "ui/framework/ui_kind.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Tolvek {

class PanelHistory {
 public:
  void Push(UIKind kind) { m_items.push_back(kind); }
  std::optional<UIKind> Pop() {
    if (m_items.empty()) return std::nullopt;
    const UIKind top = m_items.back();
    m_items.pop_back();
    return top;
  }
  std::optional<UIKind> Peek() const {
    if (m_items.empty()) return std::nullopt;
    return m_items.back();
  }
  // True when the kind was there.
  bool RemoveFirst(UIKind kind) {
    auto it = std::find(m_items.begin(), m_items.end(), kind);
    if (it == m_items.end()) return false;
    m_items.erase(it);
    return true;
  }
  void Clear() { m_items.clear(); }
  int Count() const { return static_cast<int>(m_items.size()); }
  bool empty() const { return m_items.empty(); }
  UIKind operator[](int index) const { return m_items.at(static_cast<size_t>(index)); }

 private:
  std::vector<UIKind> m_items;
};

}  // namespace Tolvek
