// Internal to the mesh unit: merges vertices that sit at exactly the same position, so that the
// topology of a mesh with split normals or uvs can be walked.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::mesh::detail {

// Open-addressing table from exact positions to the first vertex seen there.
class PositionWelder {
 public:
  explicit PositionWelder(size_t expected) { Reset(expected); }
  // Empties the table, keeping its memory.
  void Reset(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity <<= 1;
    m_slots.assign(capacity, kEmpty);
    m_mask = capacity - 1;
    m_positions.clear();
  }

  // Returns the welded id of `p` (ids count up from 0 in first-seen order).
  uint32_t Insert(const glm::vec3& p) {
    const glm::vec3 key = Canonical(p);
    size_t slot = Hash(key) & m_mask;
    while (m_slots[slot] != kEmpty) {
      const uint32_t id = m_slots[slot];
      if (m_positions[id] == key) return id;
      slot = (slot + 1) & m_mask;
    }
    if (m_positions.size() * 2 >= m_slots.size()) {
      Grow();
      return Insert(p);
    }
    const auto id = static_cast<uint32_t>(m_positions.size());
    m_positions.push_back(key);
    m_slots[slot] = id;
    return id;
  }

  const std::vector<glm::vec3>& positions() const { return m_positions; }
  size_t size() const { return m_positions.size(); }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

  // -0 and +0 are the same place.
  static glm::vec3 Canonical(const glm::vec3& p) { return {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f}; }
  static uint64_t Hash(const glm::vec3& p) {
    uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t b : bits) {
      h ^= b;
      h *= 0xFF51AFD7ED558CCDull;
      h ^= h >> 33;
    }
    return h;
  }
  void Grow() {
    std::vector<uint32_t> old(m_slots.size() * 2, kEmpty);
    m_slots.swap(old);
    m_mask = m_slots.size() - 1;
    for (uint32_t id = 0; id < m_positions.size(); ++id) {
      size_t slot = Hash(m_positions[id]) & m_mask;
      while (m_slots[slot] != kEmpty) slot = (slot + 1) & m_mask;
      m_slots[slot] = id;
    }
  }

  std::vector<uint32_t> m_slots;
  size_t m_mask = 0;
  std::vector<glm::vec3> m_positions;
};

}  // namespace engine::mesh::detail

namespace engine::mesh::detail {

// Small open-addressing map from 64-bit keys to 32-bit values (keys never equal ~0).
class FlatMap64 {
 public:
  explicit FlatMap64(size_t expected = 16) { Reset(expected); }
  void Reset(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity <<= 1;
    m_keys.assign(capacity, kEmpty);
    m_values.resize(capacity);
    m_size = 0;
  }
  // The stored value, or `missing` when the key is not there.
  uint32_t Find(uint64_t key, uint32_t missing) const {
    const size_t mask = m_keys.size() - 1;
    for (size_t slot = Mix(key) & mask; m_keys[slot] != kEmpty; slot = (slot + 1) & mask) {
      if (m_keys[slot] == key) return m_values[slot];
    }
    return missing;
  }
  // Stores `value` under `key`, replacing what was there.
  void Set(uint64_t key, uint32_t value) {
    bool inserted = false;
    FindOrInsert(key, value, inserted);
    if (inserted) return;
    const size_t mask = m_keys.size() - 1;
    size_t slot = Mix(key) & mask;
    while (m_keys[slot] != key) slot = (slot + 1) & mask;
    m_values[slot] = value;
  }
  // The stored value, or `value` after storing it when the key is new.
  uint32_t FindOrInsert(uint64_t key, uint32_t value, bool& inserted) {
    if ((m_size + 1) * 2 > m_keys.size()) Grow();
    size_t mask = m_keys.size() - 1;
    size_t slot = Mix(key) & mask;
    while (m_keys[slot] != kEmpty) {
      if (m_keys[slot] == key) {
        inserted = false;
        return m_values[slot];
      }
      slot = (slot + 1) & mask;
    }
    m_keys[slot] = key;
    m_values[slot] = value;
    ++m_size;
    inserted = true;
    return value;
  }

 private:
  static constexpr uint64_t kEmpty = ~0ull;
  static uint64_t Mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    return k;
  }
  void Grow() {
    std::vector<uint64_t> keys(m_keys.size() * 2, kEmpty);
    std::vector<uint32_t> values(keys.size());
    const size_t mask = keys.size() - 1;
    for (size_t i = 0; i < m_keys.size(); ++i) {
      if (m_keys[i] == kEmpty) continue;
      size_t slot = Mix(m_keys[i]) & mask;
      while (keys[slot] != kEmpty) slot = (slot + 1) & mask;
      keys[slot] = m_keys[i];
      values[slot] = m_values[i];
    }
    m_keys.swap(keys);
    m_values.swap(values);
  }
  std::vector<uint64_t> m_keys;
  std::vector<uint32_t> m_values;
  size_t m_size = 0;
};

}  // namespace engine::mesh::detail
