// Change stamps of the interface: setters of interface components bump them, canvases compare
// them with what they last built, so nothing is laid out or batched again while nothing changed.
// Also `Transient<T>`: a member that copies as empty (cached pointers of cloned components).
#pragma once

#include <cstdint>

namespace engine::ui {

struct UiStamps {
  static inline uint64_t layout = 1;    // sizes, anchors, layout settings, texts, structure
  static inline uint64_t visual = 1;    // colours, pictures, shapes, group alphas
};

inline void MarkLayoutDirty() {
  ++UiStamps::layout;
  ++UiStamps::visual;
}
inline void MarkVisualDirty() { ++UiStamps::visual; }

template <class T>
struct Transient {
  T value{};
  Transient() = default;
  Transient(const Transient&) {}
  Transient& operator=(const Transient&) { return *this; }
};

}  // namespace engine::ui
