// A list that announces every change through one class-wide event shared by all observed lists of
// every element type (`ObservedListEvents::OnObservedListUpdated`; the player data listens to it
// to know that something must be saved). The list wraps either a list it owns or, when built from
// an existing list, that very list (not a copy): the wrapped list must outlive the observed list.
// Changing operations change the list and then raise the event (also when nothing changed, as a
// Remove of a missing element); reads raise nothing. Main thread only.
#pragma once

#include "platform/events/event.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Tolvek {

struct ObservedListEvents {
  static inline engine::Event<> OnObservedListUpdated;
};

template <class T>
class ObservedList {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  ObservedList() : m_owned(std::make_unique<std::vector<T>>()), m_list(m_owned.get()) {}
  // Wraps `list` itself; changes through this observed list change `list`.
  explicit ObservedList(std::vector<T>& list) : m_list(&list) {}
  ObservedList(const ObservedList&) = delete;
  ObservedList& operator=(const ObservedList&) = delete;

  // Wraps a new copy of `other`, owned by this observed list. Raises nothing.
  void CopyFromList(const std::vector<T>& other) {
    m_owned = std::make_unique<std::vector<T>>(other);
    m_list = m_owned.get();
  }

  // --- changes (each raises OnObservedListUpdated)
  void Add(T item) {
    m_list->push_back(std::move(item));
    Raise();
  }
  void Clear() {
    m_list->clear();
    Raise();
  }
  // True when an element was removed; the event is raised either way.
  bool Remove(const T& item) {
    auto it = std::find(m_list->begin(), m_list->end(), item);
    const bool found = it != m_list->end();
    if (found) m_list->erase(it);
    Raise();
    return found;
  }
  void Insert(std::size_t index, T item) {
    CheckInsertIndex(index);
    m_list->insert(m_list->begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    Raise();
  }
  void RemoveAt(std::size_t index) {
    CheckIndex(index);
    m_list->erase(m_list->begin() + static_cast<std::ptrdiff_t>(index));
    Raise();
  }
  void AddRange(const std::vector<T>& items) {
    m_list->insert(m_list->end(), items.begin(), items.end());
    Raise();
  }
  // Returns how many elements were removed.
  std::size_t RemoveAll(const std::function<bool(const T&)>& predicate) {
    const std::size_t removed = std::erase_if(*m_list, predicate);
    Raise();
    return removed;
  }
  void InsertRange(std::size_t index, const std::vector<T>& items) {
    CheckInsertIndex(index);
    m_list->insert(m_list->begin() + static_cast<std::ptrdiff_t>(index), items.begin(), items.end());
    Raise();
  }
  void RemoveRange(std::size_t index, std::size_t count) {
    if (index > m_list->size() || count > m_list->size() - index) {
      throw std::out_of_range("ObservedList::RemoveRange: range outside the list");
    }
    auto first = m_list->begin() + static_cast<std::ptrdiff_t>(index);
    m_list->erase(first, first + static_cast<std::ptrdiff_t>(count));
    Raise();
  }
  // Indexer write.
  void Set(std::size_t index, T item) {
    CheckIndex(index);
    (*m_list)[index] = std::move(item);
    Raise();
  }

  // --- reads (no event)
  bool Contains(const T& item) const { return std::find(m_list->begin(), m_list->end(), item) != m_list->end(); }
  void CopyTo(std::vector<T>& array, std::size_t arrayIndex) const {
    if (arrayIndex > array.size() || array.size() - arrayIndex < m_list->size()) {
      throw std::out_of_range("ObservedList::CopyTo: destination too small");
    }
    std::copy(m_list->begin(), m_list->end(), array.begin() + static_cast<std::ptrdiff_t>(arrayIndex));
  }
  std::size_t Count() const { return m_list->size(); }
  bool IsReadOnly() const { return false; }
  // -1 when absent.
  std::ptrdiff_t IndexOf(const T& item) const {
    auto it = std::find(m_list->begin(), m_list->end(), item);
    return it == m_list->end() ? -1 : it - m_list->begin();
  }
  const T& operator[](std::size_t index) const {
    CheckIndex(index);
    return (*m_list)[index];
  }
  const_iterator begin() const { return m_list->cbegin(); }
  const_iterator end() const { return m_list->cend(); }
  // The wrapped list, read-only.
  const std::vector<T>& list() const { return *m_list; }

 private:
  static void Raise() { ObservedListEvents::OnObservedListUpdated.Raise(); }
  void CheckIndex(std::size_t index) const {
    if (index >= m_list->size()) throw std::out_of_range("ObservedList: index outside the list");
  }
  void CheckInsertIndex(std::size_t index) const {
    if (index > m_list->size()) throw std::out_of_range("ObservedList: insert position outside the list");
  }

  std::unique_ptr<std::vector<T>> m_owned;
  std::vector<T>* m_list;
};

}  // namespace Tolvek
