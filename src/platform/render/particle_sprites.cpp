/*
 * Draws each particle sprite by formula, pixel by pixel, into one RGBA strip.
 * GenerateParticleSprites maps every pixel centre to -1..1 within its cell, Shade turns that point
 * into grey and alpha, and the result is stored as bytes. Hard outlines are softened by Smooth
 * over one pixel either side, whatever the cell size.
 */
#include "platform/render/particle_sprites.h"

#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Smoothstep: 0 up to edge0, 0.5 midway, 1 from edge1 on, flat at both ends. The edges must
// differ, as their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

struct Texel {
  float shade;  // 0..1 grey
  float alpha;
};

// p in -1..1 over the cell; `aa` is one pixel in those units.
Texel Shade(ParticleSprite sprite, float px, float py, float aa) {
  const float r = std::sqrt(px * px + py * py);
  switch (sprite) {
    case ParticleSprite::SoftCircle: {
      // Alpha becomes (1 - r²)²: 1 at the centre, 0.5625 at r = 0.5 and 0 from r = 1, so the puff
      // has no visible rim.
      const float t = std::clamp(1.0f - r * r, 0.0f, 1.0f);
      return {1.0f, t * t};
    }
    case ParticleSprite::Disc:
      return {1.0f, 1.0f - Smooth(0.92f - aa, 0.92f + aa, r)};
    case ParticleSprite::Square: {
      // Rounded square, a touch lighter toward the top for a paper sheen.
      const float qx = std::max(std::abs(px) - 0.72f, 0.0f), qy = std::max(std::abs(py) - 0.72f, 0.0f);
      // Signed distance to the rounded outline, negative inside: the straight sides lie at 0.72 +
      // 0.14 = 0.86 and the corners have radius 0.14.
      const float d = std::sqrt(qx * qx + qy * qy) - 0.14f;
      return {0.85f + 0.15f * (py * 0.5f + 0.5f), 1.0f - Smooth(-aa, aa, d)};
    }
    case ParticleSprite::Coin: {
      // Bright rim, a recessed ring, a face lit from the top-left.
      const float alpha = 1.0f - Smooth(0.94f - aa, 0.94f + aa, r);
      float shade = 0.82f + 0.18f * (-px * 0.5f + py * 0.5f);
      if (r > 0.78f) shade = 1.0f;
      else if (r > 0.64f) shade = 0.68f;
      // Glint centred up and left at (-0.35, 0.35); the sum with the shade is capped at 1.
      const float highlight = std::exp(-((px + 0.35f) * (px + 0.35f) + (py - 0.35f) * (py - 0.35f)) * 18.0f);
      return {std::min(1.0f, shade + highlight * 0.35f), alpha};
    }
    case ParticleSprite::Count:
      break;
  }
  return {0.0f, 0.0f};
}

}  // namespace

SpriteAtlasImage GenerateParticleSprites(int cellSize) {
  SpriteAtlasImage image;
  const int count = static_cast<int>(ParticleSprite::Count);
  image.cell = cellSize;
  image.width = cellSize * count;
  image.height = cellSize;
  image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
  const float aa = 2.0f / static_cast<float>(cellSize);
  for (int s = 0; s < count; ++s) {
    for (int y = 0; y < cellSize; ++y) {
      for (int x = 0; x < cellSize; ++x) {
        // The half pixel samples centres: in a 64-pixel cell, x = 0 gives 0.5 / 64 * 2 - 1 =
        // -0.984.
        const float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(cellSize) * 2.0f - 1.0f;
        const float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(cellSize) * 2.0f - 1.0f;
        const Texel t = Shade(static_cast<ParticleSprite>(s), px, py, aa);
        uint8_t* out = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                    static_cast<size_t>(s * cellSize + x)) * 4];
        const auto grey = static_cast<uint8_t>(std::clamp(t.shade, 0.0f, 1.0f) * 255.0f + 0.5f);
        out[0] = out[1] = out[2] = grey;
        out[3] = static_cast<uint8_t>(std::clamp(t.alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
  }
  return image;
}

}  // namespace engine
