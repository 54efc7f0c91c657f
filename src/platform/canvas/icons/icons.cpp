/*
 * Draws small pictures from circles, polygons and strokes and turns them into textures and
 * sprites. IconSprite asks IconTexture, which on a cache miss calls RasterizeIcon; that sets up a
 * Raster and a Painter and runs one Draw function. The Draw functions work in a 100 by 100 space
 * with y pointing down and know nothing of the pixel size. Calls paint in order, later over
 * earlier, and a cut-out removes whatever already lies under it, so the order of calls inside a
 * Draw function matters.
 */
#include "platform/canvas/icons/icons.h"

#include "platform/canvas/icons/vector_raster.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace engine::ui::icons {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLine = 9.0f;  // the one line weight of every icon, in design units

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF8000 gives about (1, 0.5, 0).
glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Draws with colours in the Color style and white plus cut-outs in the White style.
struct Painter {
  Raster& raster;
  bool mono;

  // White replaces the whole colour, alpha included, so a translucent fill turns opaque in the
  // White style.
  void Fill(const Path& path, glm::vec4 color) { raster.Fill(path, mono ? glm::vec4(1.0f) : color); }
  void Stroke(const Path& path, float width, glm::vec4 color) {
    raster.Stroke(path, width, mono ? glm::vec4(1.0f) : color);
  }
  // A detail: coloured in the Color style, cut out in the White style.
  void DetailFill(const Path& path, glm::vec4 color) {
    // Erasing goes by coverage and ignores the colour's alpha, so the bomb's 0.45 highlight
    // becomes a full hole in the White style.
    if (mono) {
      raster.EraseFill(path);
    } else {
      raster.Fill(path, color);
    }
  }
  void DetailStroke(const Path& path, float width, glm::vec4 color) {
    if (mono) {
      raster.EraseStroke(path, width);
    } else {
      raster.Stroke(path, width, color);
    }
  }
  // Only in the Color style (highlights, shading).
  void ColorOnlyFill(const Path& path, glm::vec4 color) {
    if (!mono) raster.Fill(path, color);
  }
};

// Walks around the centre in steps of Pi / points, with the outer radius on even steps and the
// inner one on odd steps: 5 points give 10 corners, 36 degrees apart. As y points down, the
// default start of -Pi / 2 puts the first tip straight up.
std::vector<glm::vec2> Star(glm::vec2 center, float outer, float inner, int points, float rotation = -kPi * 0.5f) {
  std::vector<glm::vec2> out;
  for (int i = 0; i < points * 2; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    const float a = rotation + kPi * static_cast<float>(i) / static_cast<float>(points);
    out.push_back(center + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

void DrawCoin(Painter& p) {
  p.Fill(Path().Circle({50, 50}, 45), Hex(0xE8930C));
  // The face is smaller than the rim and sits 3 units higher. Both begin at y = 5, but the rim
  // ends at 95 and the face at 89, which leaves a 6-unit edge at the bottom.
  p.Fill(Path().Circle({50, 47}, 42), Hex(0xFFC83D));
  p.DetailStroke(Path().Circle({50, 47}, 31), 5.0f, Hex(0xF0A417));
  p.DetailFill(Path().Polygon(Star({50, 48}, 20, 9, 5)), Hex(0xE8930C));
  p.ColorOnlyFill(Path().Ellipse({36, 26}, {9, 5}), Hex(0xFFFFFF, 0.55f));
}

void DrawBomb(Painter& p) {
  // Fuse cap and fuse first so the body covers their roots.
  Path fuse;
  fuse.MoveTo({64, 28}).CubicTo({70, 14}, {80, 14}, {84, 20});
  p.Stroke(fuse, 6.0f, Hex(0x8D6E4A));
  Path cap;
  cap.Polygon({{52, 30}, {64, 18}, {76, 30}, {64, 42}});
  p.Fill(cap, Hex(0x4A5568));
  p.Fill(Path().Circle({44, 60}, 34), Hex(0x2D3748));
  p.DetailFill(Path().Ellipse({32, 47}, {8, 6}), Hex(0xFFFFFF, 0.45f));
  p.Fill(Path().Polygon(Star({86, 16}, 13, 5, 8, 0.0f)), Hex(0xFFB020));
  p.ColorOnlyFill(Path().Polygon(Star({86, 16}, 6, 3, 8, 0.3f)), Hex(0xFFF3B0));
}

void DrawGear(Painter& p) {
  std::vector<glm::vec2> outline;
  const int teeth = 8;
  for (int i = 0; i < teeth; ++i) {
    const float base = 2.0f * kPi * static_cast<float>(i) / teeth;
    const float halfTooth = 0.16f;
    // Half the angle left between two teeth: Pi / 8 - 0.16 is about 0.233. The four corners of a
    // tooth then lie about 0.241 and 0.128 either side of its middle. The inner pair is within
    // halfTooth and gets radius 46, the outer pair gets 35, and the straight line to the next
    // tooth forms the valley.
    const float halfGap = kPi / teeth - halfTooth;
    for (float a : {base - halfTooth - halfGap * 0.35f, base - halfTooth * 0.8f, base + halfTooth * 0.8f,
                    base + halfTooth + halfGap * 0.35f}) {
      const bool tip = std::abs(a - base) < halfTooth;
      const float r = tip ? 46.0f : 35.0f;
      outline.push_back(glm::vec2(50, 50) + r * glm::vec2(std::cos(a), std::sin(a)));
    }
  }
  p.Fill(Path().Polygon(outline), Hex(0x8E9AAF));
  p.DetailFill(Path().Circle({50, 50}, 14), Hex(0x4A5568));
}

void DrawHome(Painter& p) {
  Path roof;
  roof.MoveTo({12, 50}).LineTo({50, 15}).LineTo({88, 50});
  Path body;
  body.RoundedRect({22, 44}, {78, 88}, 6);
  p.Fill(body, Hex(0xF6AD55));
  p.Stroke(roof, kLine + 2.0f, Hex(0xE53E3E));
  p.DetailFill(Path().RoundedRect({42, 60}, {58, 88}, 4), Hex(0x9C4221));
}

void DrawLock(Painter& p) {
  Path shackle;
  // With y down, turning from Pi to 2 Pi passes over the top (y = 16) and joins the legs at x = 32
  // and x = 68. The legs end at y = 48, hidden by the body that is filled next from y = 44.
  shackle.MoveTo({32, 48}).LineTo({32, 34}).Arc({50, 34}, 18, kPi, 2.0f * kPi).LineTo({68, 48});
  p.Stroke(shackle, kLine + 1.0f, Hex(0xA0AEC0));
  p.Fill(Path().RoundedRect({18, 44}, {82, 92}, 10), Hex(0xF6C344));
  Path keyhole;
  keyhole.Circle({50, 62}, 7);
  keyhole.Polygon({{46, 64}, {54, 64}, {56, 80}, {44, 80}});
  p.DetailFill(Path().Circle({50, 62}, 7), Hex(0x744210));
  p.DetailFill(Path().Polygon({{46, 64}, {54, 64}, {56, 80}, {44, 80}}), Hex(0x744210));
}

void DrawPlay(Painter& p) {
  // A triangle with rounded corners: the stroked outline of a smaller triangle, filled.
  Path triangle;
  triangle.Polygon({{34, 24}, {78, 50}, {34, 76}});
  p.Fill(triangle, Hex(0x48BB78));
  // Half of the 18-unit stroke falls outside the triangle, so the tip at x = 78 reaches 87 and the
  // corners get a radius of 9.
  p.Stroke(triangle, 18.0f, Hex(0x48BB78));
}

void DrawShop(Painter& p) {
  Path handle;
  handle.MoveTo({36, 40}).LineTo({36, 30}).Arc({50, 30}, 14, kPi, 2.0f * kPi).LineTo({64, 40});
  p.Stroke(handle, kLine - 1.0f, Hex(0xB83280));
  Path bag;
  bag.Polygon({{18, 36}, {82, 36}, {88, 90}, {12, 90}});
  p.Fill(bag, Hex(0xED64A6));
  p.Stroke(bag, 6.0f, Hex(0xED64A6));
  p.DetailFill(Path().Circle({36, 50}, 4.5f), Hex(0xB83280));
  p.DetailFill(Path().Circle({64, 50}, 4.5f), Hex(0xB83280));
}

void DrawNoAds(Painter& p) {
  p.Stroke(Path().Circle({50, 50}, 40), kLine, Hex(0xE53E3E));
  // "AD" in strokes.
  Path letterA;
  letterA.MoveTo({24, 64}).LineTo({34, 36}).LineTo({44, 64});
  Path barA;
  barA.MoveTo({28, 55}).LineTo({40, 55});
  Path letterD;
  // The falling angle takes the arc from the bottom (62, 64) out through (76, 50) to the top (62,
  // 36).
  letterD.MoveTo({54, 36}).LineTo({54, 64}).LineTo({62, 64}).Arc({62, 50}, 14, 0.5f * kPi, -0.5f * kPi).LineTo({54, 36});
  const glm::vec4 ink = Hex(0x2D3748);
  p.Stroke(letterA, 6.0f, ink);
  p.Stroke(barA, 6.0f, ink);
  p.Stroke(letterD, 6.0f, ink);
  Path slash;
  slash.MoveTo({22, 78}).LineTo({78, 22});
  // Clears a 17-unit band through letters and ring before the 9-unit slash goes on top, which
  // leaves a gap of 4 units on both sides. It has to come after the letters and before the slash.
  p.DetailStroke(slash, kLine + 8.0f, Hex(0xFFFFFF));
  p.Stroke(slash, kLine, Hex(0xE53E3E));
}

void DrawVibration(Painter& p) {
  p.Fill(Path().RoundedRect({33, 14}, {67, 86}, 8), Hex(0x4299E1));
  p.DetailFill(Path().RoundedRect({39, 22}, {61, 72}, 3), Hex(0xBEE3F8));
  p.DetailFill(Path().Circle({50, 79}, 3.5f), Hex(0xBEE3F8));
  for (float side : {-1.0f, 1.0f}) {
    Path wave;
    // The zigzags start at x = 23 and x = 77; multiplying by side mirrors them, so their outer
    // corners reach 17 and 83.
    const float x = 50.0f + side * 27.0f;
    wave.MoveTo({x, 30}).LineTo({x + side * 6.0f, 40}).LineTo({x, 50}).LineTo({x + side * 6.0f, 60}).LineTo({x, 70});
    p.Stroke(wave, 6.0f, Hex(0x4299E1));
  }
}

void DrawSound(Painter& p) {
  Path speaker;
  speaker.Polygon({{14, 38}, {30, 38}, {50, 20}, {50, 80}, {30, 62}, {14, 62}});
  p.Fill(speaker, Hex(0x805AD5));
  p.Stroke(speaker, 6.0f, Hex(0x805AD5));
  Path inner;
  // Both arcs are centred on the speaker's right edge and open to the right, about 50 and 54
  // degrees up and down.
  inner.Arc({50, 50}, 16, -0.28f * kPi, 0.28f * kPi);
  Path outer;
  outer.Arc({50, 50}, 32, -0.3f * kPi, 0.3f * kPi);
  p.Stroke(inner, kLine - 1.0f, Hex(0x805AD5));
  p.Stroke(outer, kLine - 1.0f, Hex(0x805AD5));
}

void DrawMusic(Painter& p) {
  const glm::vec4 ink = Hex(0xD53F8C);
  Path beam;
  beam.Polygon({{38, 18}, {84, 10}, {84, 24}, {38, 32}});
  p.Fill(beam, ink);
  Path stems;
  stems.MoveTo({41, 24}).LineTo({41, 72});
  Path stem2;
  stem2.MoveTo({81, 16}).LineTo({81, 64});
  p.Stroke(stems, 7.0f, ink);
  p.Stroke(stem2, 7.0f, ink);
  p.Fill(Path().Ellipse({31, 74}, {13, 10}), ink);
  // The second note is the first one moved by (40, -8), as are its stem and highlight, to go with
  // the rising beam.
  p.Fill(Path().Ellipse({71, 66}, {13, 10}), ink);
  p.ColorOnlyFill(Path().Ellipse({27, 71}, {4, 3}), Hex(0xFFFFFF, 0.5f));
  p.ColorOnlyFill(Path().Ellipse({67, 63}, {4, 3}), Hex(0xFFFFFF, 0.5f));
}

void DrawNotification(Painter& p) {
  const glm::vec4 ink = Hex(0xECC94B);
  Path bell;
  bell.MoveTo({50, 14})
      .CubicTo({28, 14}, {24, 34}, {24, 50})
      .LineTo({24, 64})
      .LineTo({14, 76})
      .LineTo({86, 76})
      .LineTo({76, 64})
      .LineTo({76, 50})
      .CubicTo({76, 34}, {72, 14}, {50, 14})
      .Close();
  p.Fill(bell, ink);
  p.Stroke(bell, 4.0f, ink);
  p.Fill(Path().Circle({50, 84}, 9), ink);
  p.Fill(Path().Circle({50, 12}, 6), ink);
  p.ColorOnlyFill(Path().Ellipse({38, 36}, {4, 9}), Hex(0xFFFFFF, 0.45f));
  // Painted last to lie over the bell. As a plain Fill it is not cut out in the White style but
  // merges with the bell.
  p.Fill(Path().Circle({78, 22}, 12), Hex(0xE53E3E));
}

}  // namespace

const char* IconName(IconKind kind) {
  // The order must follow IconKind, since the enum value is the index. Count and values out of
  // range give "unknown".
  static const char* kNames[] = {"coin", "bomb", "gear",  "home",  "lock",  "play",
                                 "shop", "noads", "vibration", "sound", "music", "notification"};
  const int index = static_cast<int>(kind);
  return index >= 0 && index < static_cast<int>(IconKind::Count) ? kNames[index] : "unknown";
}

std::vector<uint8_t> RasterizeIcon(IconKind kind, int size, IconStyle style) {
  size = std::max(4, size);
  // Maps the 100-unit design box to the requested size: at 128 pixels a unit is 1.28 pixels and
  // the 9-unit line is 11.52 wide.
  Raster raster(size, size, static_cast<float>(size) / 100.0f);
  Painter painter{raster, style == IconStyle::White};
  switch (kind) {
    case IconKind::Coin: DrawCoin(painter); break;
    case IconKind::Bomb: DrawBomb(painter); break;
    case IconKind::Gear: DrawGear(painter); break;
    case IconKind::Home: DrawHome(painter); break;
    case IconKind::Lock: DrawLock(painter); break;
    case IconKind::Play: DrawPlay(painter); break;
    case IconKind::Shop: DrawShop(painter); break;
    case IconKind::NoAds: DrawNoAds(painter); break;
    case IconKind::Vibration: DrawVibration(painter); break;
    case IconKind::Sound: DrawSound(painter); break;
    case IconKind::Music: DrawMusic(painter); break;
    case IconKind::Notification: DrawNotification(painter); break;
    // Draws nothing, so the result is a fully transparent image.
    case IconKind::Count: break;
  }
  return raster.ToRgbaBottomUp();
}

TextureId IconTexture(IconKind kind, int size, IconStyle style) {
  static std::map<std::tuple<int, int, int>, TextureId> cache;
  // Size and style are part of the key because each combination has its own pixels; a hit returns
  // before anything is rasterised.
  const auto key = std::make_tuple(static_cast<int>(kind), size, static_cast<int>(style));
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const std::string name = std::string("icon_") + IconName(kind) + (style == IconStyle::White ? "_white_" : "_color_") +
                           std::to_string(size);
  const TextureId id = TextureStore::Shared().Create(name, size, size, RasterizeIcon(kind, size, style));
  cache.emplace(key, id);
  return id;
}

Sprite IconSprite(IconKind kind, int size, IconStyle style) {
  Sprite sprite;
  sprite.texture = IconTexture(kind, size, style);
  // The size in pixels is what Image divides by pixelsPerUnit for its preferred and native size.
  sprite.size = glm::vec2(static_cast<float>(size));
  return sprite;
}

}  // namespace engine::ui::icons
