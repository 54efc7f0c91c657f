// Physics layers: 32 layers (a node's `layer()`), 32-bit masks of them, and the matrix that says
// which layers collide with which.
#pragma once

#include <cstdint>

namespace engine {

using LayerMask = uint32_t;

constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr int kIgnoreRaycastLayer = 2;
// What queries hit when they name no mask: every layer but "Ignore Raycast".
constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);
constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

// Symmetric: layers a and b collide exactly when both rows say so. All pairs collide at first.
class CollisionMatrix {
 public:
  bool Collides(int a, int b) const { return (Row(a) & LayerBit(b)) != 0; }
  void SetCollides(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
      m_rows[a] |= LayerBit(b);
      m_rows[b] |= LayerBit(a);
    } else {
      m_rows[a] &= ~LayerBit(b);
      m_rows[b] &= ~LayerBit(a);
    }
  }
  // The layers that layer `a` collides with.
  LayerMask Row(int a) const { return a >= 0 && a < 32 ? m_rows[a] : 0u; }

 private:
  LayerMask m_rows[32] = {kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
                          kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
                          kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
                          kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers};
};

}  // namespace engine
