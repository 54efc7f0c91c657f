// The game's procedural icons, drawn by code in a 100-unit design box with one line weight, and
// rasterised (anti-aliased) to textures on first use.
//
// Styles: White draws every icon in white with its details cut out, to be tinted by the image
// colour (icons on buttons); Color draws the full-colour version (coin gold, bomb dark with a
// lit fuse, ...).
#pragma once

#include "platform/canvas/image.h"
#include "platform/canvas/texture_store.h"

#include <cstdint>
#include <vector>

namespace engine::ui::icons {

enum class IconKind {
  Coin, Bomb, Gear, Home, Lock, Play, Shop, NoAds, Vibration, Sound, Music, Notification,
  Count
};
enum class IconStyle { White, Color };

const char* IconName(IconKind kind);

// RGBA pixels (rows bottom to top) of the icon at `size` x `size` pixels.
std::vector<uint8_t> RasterizeIcon(IconKind kind, int size, IconStyle style);
// The icon as a texture of the shared store (made once per kind, size and style).
TextureId IconTexture(IconKind kind, int size = 128, IconStyle style = IconStyle::White);
// A sprite over the whole icon texture, ready for Image::SetSprite.
Sprite IconSprite(IconKind kind, int size = 128, IconStyle style = IconStyle::White);

}  // namespace engine::ui::icons
