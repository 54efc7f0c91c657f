// The procedural sprite atlas of particles: one square cell per ParticleSprite, side by side
// (soft round puff, hard disc, square confetti, shaded coin). White RGB shading with alpha, tinted
// by each particle's colour. Generated on the CPU; the GL backend uploads it.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct SpriteAtlasImage {
  int cell = 0;   // side of one cell in pixels
  int width = 0;  // cell × number of sprites
  int height = 0;
  std::vector<uint8_t> rgba;  // row 0 at the bottom
};

SpriteAtlasImage GenerateParticleSprites(int cellSize = 64);

}  // namespace engine
