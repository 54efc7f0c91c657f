// A dictionary that the save file can hold: the pairs live in a hash dictionary that keeps
// insertion order (its enumeration order), and two persistent lists, `keys` and `values`, carry
// them through serialization: OnBeforeSerialize fills the lists from the dictionary,
// OnAfterDeserialize rebuilds the dictionary from the lists and throws DeserializationError when
// they disagree (different lengths, or a key twice). A failed dictionary makes the whole save file
// unreadable. Each saved record is an alias with its class name, which the error message names.
// Main thread only.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tolvek {

// Thrown when a saved record cannot be rebuilt from what was read.
class DeserializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A class name given as a template argument ("CurrenciesSaves").
template <std::size_t N>
struct RecordName {
  constexpr RecordName(const char (&text)[N]) { std::copy_n(text, N, value); }
  char value[N];
};

// The name of a key or value type in messages, as the original platform spells it.
template <class T>
struct TypeName {
  static constexpr const char* value = "Object";
};
template <> struct TypeName<std::string> { static constexpr const char* value = "String"; };
template <> struct TypeName<std::int32_t> { static constexpr const char* value = "Int32"; };
template <> struct TypeName<std::uint32_t> { static constexpr const char* value = "UInt32"; };
template <> struct TypeName<std::int64_t> { static constexpr const char* value = "Int64"; };
template <> struct TypeName<std::uint64_t> { static constexpr const char* value = "UInt64"; };
template <> struct TypeName<float> { static constexpr const char* value = "Single"; };
template <> struct TypeName<bool> { static constexpr const char* value = "Boolean"; };

template <class K, class V, RecordName Name = "SerializableDictionary">
class SerializableDictionary {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;
  using iterator = typename std::vector<value_type>::iterator;

  static constexpr const char* className() { return Name.value; }

  // Persistent lists; only meaningful right after OnBeforeSerialize or before OnAfterDeserialize.
  std::vector<K> keys;
  std::vector<V> values;

  // --- dictionary operations (enumeration follows insertion order)
  std::size_t Count() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  bool ContainsKey(const K& key) const { return m_index.count(key) != 0; }
  // Adds a new pair; throws std::invalid_argument when the key is already there.
  void Add(const K& key, V value) {
    if (!TryAdd(key, std::move(value))) {
      throw std::invalid_argument(fmt::format("{}: an item with the same key has already been added", className()));
    }
  }
  bool TryAdd(const K& key, V value) {
    if (ContainsKey(key)) return false;
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, std::move(value));
    return true;
  }
  // The value under `key`, added with V{} when missing.
  V& operator[](const K& key) {
    auto it = m_index.find(key);
    if (it != m_index.end()) return m_entries[it->second].second;
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, V{});
    return m_entries.back().second;
  }
  // nullptr when missing.
  const V* Find(const K& key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
  }
  V* Find(const K& key) {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
  }
  bool TryGetValue(const K& key, V& out) const {
    const V* found = Find(key);
    if (found) out = *found;
    return found != nullptr;
  }
  // Throws std::out_of_range when missing.
  const V& At(const K& key) const {
    const V* found = Find(key);
    if (!found) throw std::out_of_range(fmt::format("{}: key not found", className()));
    return *found;
  }
  bool Remove(const K& key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    Reindex();
    return true;
  }
  void Clear() {
    m_entries.clear();
    m_index.clear();
  }

  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  iterator begin() { return m_entries.begin(); }
  iterator end() { return m_entries.end(); }

  // --- persistence
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    keys.reserve(m_entries.size());
    values.reserve(m_entries.size());
    for (const auto& [key, value] : m_entries) {
      keys.push_back(key);
      values.push_back(value);
    }
  }

  void OnAfterDeserialize() {
    Clear();
    if (keys.size() != values.size()) {
      throw DeserializationError(fmt::format(
          "{}: {} keys and {} values after deserialization. Something may not be serializable. ({}, {})", className(),
          keys.size(), values.size(), TypeName<K>::value, TypeName<V>::value));
    }
    m_entries.reserve(keys.size());
    m_index.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!TryAdd(keys[i], values[i])) {
        throw DeserializationError(fmt::format("{}: the key {} appears twice after deserialization ({}, {})",
                                               className(), fmt::format("{}", keys[i]), TypeName<K>::value,
                                               TypeName<V>::value));
      }
    }
  }

  // Same pairs in the same order.
  bool operator==(const SerializableDictionary& other) const { return m_entries == other.m_entries; }

 private:
  void Reindex() {
    m_index.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(m_entries[i].first, i);
  }

  std::vector<value_type> m_entries;
  std::unordered_map<K, std::size_t> m_index;
};

}  // namespace Tolvek
