/*
 * Draws the shop's item and tab icons in code and hands them out as cached sprites. An item's type
 * selects one of three tables, its id selects a look in that table, and the matching routine
 * layers flat shapes on a raster; an id with no look gets a question mark instead. Shapes are
 * placed on a 100-unit square with y pointing down, whatever the pixel size, and later fills cover
 * earlier ones, so the order of the calls decides what lies in front. Sprites are made on first
 * request and kept in static maps, so the references handed out stay valid as more are added.
 */
#include "ui/screens/shop_item_icons.h"

#include "config/unlockable_content.h"
#include "platform/canvas/icons/vector_raster.h"
#include "platform/canvas/texture_store.h"

#include <cmath>
#include <map>
#include <string_view>
#include <utility>

namespace Tolvek {
namespace {

using engine::ui::icons::Path;
using engine::ui::icons::Raster;

constexpr float kPi = 3.14159265358979f;
// Side of the square textures in pixels. At 128, one drawing unit is 1.28 pixels, so the head's
// radius of 30 units becomes about 38 pixels.
constexpr int kIconSize = 128;

glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f) {
  // Splits 0xRRGGBB into channels from 0 to 1. For 0x3B82C4 the bytes are 59, 130 and 196, which
  // give about 0.23, 0.51 and 0.77. Alpha is passed separately and is not part of the number.
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}
glm::vec4 Shade(uint32_t rgb, float factor) {
  glm::vec4 c = Hex(rgb);
  // Scales the three channels alike, which keeps the hue, and makes the result opaque. Nothing is
  // clamped here, so the factor should stay within 0 to 1; the callers use 0.7 to 0.8.
  return {c.r * factor, c.g * factor, c.b * factor, 1.0f};
}

// Shared by the neck, the head and the scalp under the Mohawk, so that bare skin matches
// everywhere.
constexpr uint32_t kSkinTone = 0xF2C29B;
constexpr uint32_t kOutline = 0x2B3350;

// --- skins: a worker's upper body in the outfit's colours and pattern

enum class Outfit { Plain, Straps, Stripes, VStripes, Belt, Cross, Tie, Plaid, Visor, Armor, Robot, Gem, Apron, Collar, Wetsuit };

// Only `main` has a fixed role, as the torso colour. What `second` and `accent` paint depends on
// the outfit: for Belt they are the trousers and the buckle, for Plaid the upright and the level
// bands.
struct SkinLook {
  Outfit outfit;
  uint32_t main;
  uint32_t second;
  uint32_t accent;
};

const std::map<std::string, SkinLook, std::less<>>& Skins() {
  // Built on the first call and then reused. std::less<> lets Draw search with a string_view
  // without building a string. Several ids can share an outfit and differ in colour alone, as
  // Skin_Classic, Skin_Ninja and Skin_GoldenWorker do with Belt.
  static const std::map<std::string, SkinLook, std::less<>> table = {
      {"Skin_Classic", {Outfit::Belt, 0x3B82C4, 0x2E3A59, 0xD8B64A}},
      {"Skin_Overalls", {Outfit::Straps, 0xE9E4D6, 0x3D6FA8, 0xE0B33A}},
      {"Skin_Firefighter", {Outfit::Stripes, 0xC9302C, 0xF2D43B, 0x1E1E1E}},
      {"Skin_Ninja", {Outfit::Belt, 0x24252C, 0x24252C, 0xB8262A}},
      {"Skin_Astronaut", {Outfit::Visor, 0xF1F1EC, 0x9AA3AF, 0xE8772E}},
      {"Skin_Lumberjack", {Outfit::Plaid, 0xB5372C, 0x2A1A1A, 0x3E5C86}},
      {"Skin_GoldenWorker", {Outfit::Belt, 0xE5B53A, 0xD19E2A, 0xFFF1B8}},
      {"Skin_Painter", {Outfit::Apron, 0x7FB2E5, 0xF2F0EA, 0xE85D9A}},
      {"Skin_Chef", {Outfit::Collar, 0xFBFBF8, 0x2B2B2B, 0xD9382F}},
      {"Skin_Mechanic", {Outfit::Straps, 0x56707E, 0x3F515C, 0xF29A1E}},
      {"Skin_Surfer", {Outfit::Plain, 0x2BC4D8, 0xF6D23A, 0xFF7043}},
      {"Skin_Doctor", {Outfit::Cross, 0x7FCBC2, 0x3F8F86, 0xFFFFFF}},
      {"Skin_Farmer", {Outfit::Straps, 0x7CB342, 0x2F5E9E, 0xE0B33A}},
      {"Skin_Sailor", {Outfit::Stripes, 0xF0F4FA, 0x1F2F6B, 0xE53935}},
      {"Skin_Referee", {Outfit::VStripes, 0x262626, 0xF5F5F5, 0xF5F5F5}},
      {"Skin_Diver", {Outfit::Wetsuit, 0x1C1C22, 0x2E2E36, 0xF2D43B}},
      {"Skin_Pilot", {Outfit::Tie, 0x6D4C35, 0xB9A37E, 0xE8C35A}},
      {"Skin_Knight", {Outfit::Armor, 0xA9B4BE, 0x8C98A4, 0xB8262A}},
      {"Skin_Robot", {Outfit::Robot, 0xB7C3CC, 0x5F6E79, 0x2ED3E6}},
      {"Skin_Diamond", {Outfit::Gem, 0x8FE3EE, 0x5CCFDD, 0xFFFFFF}},
  };
  return table;
}

Path Torso() {
  Path p;
  // The body spans x 16 to 84 and y 32 to 96 with rounded shoulders. The outfit patterns repeat
  // these limits as plain numbers, so a change here has to be carried over to them.
  p.MoveTo({16, 96}).LineTo({16, 52}).QuadTo({16, 34}, {34, 32}).LineTo({66, 32}).QuadTo({84, 34}, {84, 52}).LineTo({84, 96}).Close();
  return p;
}

void DrawSkin(Raster& r, const SkinLook& look) {
  r.Fill(Path().Circle({50, 50}, 48), Hex(0xFFFFFF, 0.0f));
  // Neck and head top peeking above the collar, so the icon reads as a person.
  r.Fill(Path().Circle({50, 18}, 15), Hex(kSkinTone));
  r.Fill(Torso(), Hex(look.main));
  // Each case paints over the plain torso. Visor, Robot and Wetsuit also paint over the head drawn
  // above, so the head must come before this switch.
  switch (look.outfit) {
    case Outfit::Plain:
      // A zigzag band: the first four points run left to right along its upper edge, the last four
      // return 8 units lower, so (44, 50) pairs with (44, 58).
      r.Fill(Path().Polygon({{30, 60}, {44, 50}, {58, 66}, {70, 54}, {70, 62}, {58, 74}, {44, 58}, {30, 68}}), Hex(look.second));
      r.Fill(Path().Circle({68, 80}, 6), Hex(look.accent));
      break;
    case Outfit::Straps:
      r.Fill(Path().RoundedRect({26, 58}, {74, 96}, 6), Hex(look.second));
      // The straps reach down to y 62 while the bib starts at 58. The overlap closes the joint,
      // and the buttons sit right on it.
      r.Fill(Path().RoundedRect({28, 32}, {36, 62}, 3), Hex(look.second));
      r.Fill(Path().RoundedRect({64, 32}, {72, 62}, 3), Hex(look.second));
      r.Fill(Path().Circle({32, 58}, 3.5f), Hex(look.accent));
      r.Fill(Path().Circle({68, 58}, 3.5f), Hex(look.accent));
      r.Fill(Path().RoundedRect({40, 66}, {60, 78}, 3), Shade(look.second, 0.8f));
      break;
    case Outfit::Stripes:
      // Three bands 7 units high with 9 units of main colour between them: 50 to 57, 66 to 73 and
      // 82 to 89.
      for (float y : {50.0f, 66.0f, 82.0f}) r.Fill(Path().RoundedRect({16, y}, {84, y + 7}, 0), Hex(look.second));
      break;
    case Outfit::VStripes:
      for (float x : {22.0f, 38.0f, 54.0f, 70.0f}) r.Fill(Path().RoundedRect({x, 36}, {x + 7, 96}, 0), Hex(look.second));
      r.Fill(Path().Polygon({{40, 32}, {60, 32}, {50, 44}}), Hex(look.accent));
      break;
    case Outfit::Belt:
      r.Fill(Path().RoundedRect({16, 76}, {84, 96}, 0), Hex(look.second));
      // The belt runs from 70 to 78 and so covers the top edge of the trousers at 76. The buckle,
      // from 68 to 80, then stands out 2 units above and below it.
      r.Fill(Path().RoundedRect({16, 70}, {84, 78}, 0), Shade(look.second, 0.7f));
      r.Fill(Path().RoundedRect({44, 68}, {56, 80}, 2), Hex(look.accent));
      break;
    case Outfit::Cross:
      r.Fill(Path().Polygon({{36, 32}, {50, 52}, {64, 32}}), Hex(look.accent));
      // Two bars of 16 by 6 units, one level and one upright, share the centre (68, 61) and so
      // form an even cross.
      r.Fill(Path().RoundedRect({60, 58}, {76, 64}, 1), Hex(look.second));
      r.Fill(Path().RoundedRect({65, 53}, {71, 69}, 1), Hex(look.second));
      break;
    case Outfit::Tie:
      r.Fill(Path().Polygon({{38, 32}, {50, 48}, {62, 32}}), Hex(0xFFFFFF));
      r.Fill(Path().Polygon({{47, 40}, {53, 40}, {56, 70}, {50, 78}, {44, 70}}), Hex(look.accent));
      r.Fill(Path().Circle({28, 50}, 6), Hex(look.accent));
      break;
    case Outfit::Plaid:
      // Both sets of bands are translucent, so the main colour shows through and the crossings get
      // a third, mixed tone. Opaque fills would lose that weave.
      for (float x : {26.0f, 46.0f, 66.0f}) r.Fill(Path().RoundedRect({x, 32}, {x + 8, 96}, 0), Hex(look.second, 0.65f));
      for (float y : {46.0f, 66.0f, 86.0f}) r.Fill(Path().RoundedRect({16, y}, {84, y + 6}, 0), Hex(look.accent, 0.55f));
      break;
    case Outfit::Visor:
      // Radius 17 hides the bare head of radius 15 completely, leaving a helmet with the visor
      // ellipse on top.
      r.Fill(Path().Circle({50, 18}, 17), Hex(look.main));
      r.Fill(Path().Ellipse({50, 19}, {12, 9}), Hex(look.accent));
      r.Fill(Path().RoundedRect({36, 56}, {64, 76}, 4), Hex(look.second));
      r.Fill(Path().Circle({44, 66}, 3), Hex(0xE53935));
      r.Fill(Path().Circle({56, 66}, 3), Hex(0x43A047));
      break;
    case Outfit::Armor:
      r.Fill(Path().Ellipse({24, 42}, {13, 10}), Hex(look.second));
      r.Fill(Path().Ellipse({76, 42}, {13, 10}), Hex(look.second));
      r.Fill(Path().Polygon({{36, 50}, {64, 50}, {64, 72}, {50, 86}, {36, 72}}), Hex(look.accent));
      r.Fill(Path().RoundedRect({47, 54}, {53, 78}, 1), Hex(0xFFFFFF, 0.8f));
      break;
    case Outfit::Robot:
      r.Fill(Path().RoundedRect({20, 36}, {80, 96}, 4), Hex(look.main));
      r.Fill(Path().RoundedRect({32, 48}, {68, 72}, 4), Hex(look.second));
      r.Fill(Path().RoundedRect({36, 56}, {64, 62}, 2), Hex(look.accent));
      for (glm::vec2 bolt : {glm::vec2(26, 42), glm::vec2(74, 42), glm::vec2(26, 88), glm::vec2(74, 88)})
        r.Fill(Path().Circle(bolt, 3), Hex(look.second));
      r.Fill(Path().RoundedRect({36, 4}, {64, 30}, 4), Hex(look.main));
      r.Fill(Path().RoundedRect({40, 12}, {60, 20}, 2), Hex(look.accent));
      break;
    case Outfit::Gem:
      r.Fill(Path().Polygon({{16, 52}, {50, 32}, {84, 52}, {50, 96}}), Hex(look.second));
      // The facets come from overlap: a pale kite over the whole stone, then the main colour over
      // its right half only, so the left half stays brighter.
      r.Fill(Path().Polygon({{34, 44}, {50, 36}, {66, 44}, {50, 84}}), Hex(look.accent, 0.7f));
      r.Fill(Path().Polygon({{50, 36}, {66, 44}, {50, 84}}), Hex(look.main, 0.8f));
      break;
    case Outfit::Apron:
      r.Fill(Path().RoundedRect({28, 46}, {72, 96}, 8), Hex(look.second));
      r.Fill(Path().Circle({40, 62}, 5), Hex(look.accent));
      r.Fill(Path().Circle({58, 74}, 4), Hex(0xFFEB3B));
      r.Fill(Path().Circle({46, 84}, 4), Hex(0x66BB6A));
      break;
    case Outfit::Collar:
      r.Fill(Path().Polygon({{34, 32}, {50, 46}, {66, 32}, {66, 40}, {50, 52}, {34, 40}}), Hex(look.accent));
      for (float y : {56.0f, 70.0f, 84.0f}) {
        r.Fill(Path().Circle({42, y}, 3), Hex(look.second));
        r.Fill(Path().Circle({58, y}, 3), Hex(look.second));
      }
      break;
    case Outfit::Wetsuit:
      r.Fill(Path().RoundedRect({16, 60}, {84, 96}, 0), Hex(look.second));
      r.Fill(Path().Polygon({{16, 60}, {84, 40}, {84, 50}, {16, 70}}), Hex(look.accent));
      // The larger ellipse becomes the mask's rim once the smaller one covers its middle, 4 units
      // wide at the sides and 3 at top and bottom.
      r.Fill(Path().Ellipse({50, 16}, {15, 9}), Hex(look.accent));
      r.Fill(Path().Ellipse({50, 16}, {11, 6}), Hex(0x81D4FA));
      break;
  }
  // Drawn last so that patterns reaching the body's edge, such as stripes or trousers, do not
  // cover the outline.
  r.Stroke(Torso(), 3.0f, Hex(kOutline, 0.5f));
}

// --- haircuts and accessories: a head with the hair or the item on it

enum class Hair {
  Crop, Afro, Mohawk, Spiky, TopKnot, Braids, Bob, Buzz, Curly, Ponytail, Bun, Quiff, Bowl, LongWavy, Mullet,
  Pigtails, Rainbow, Flame, Neon, GoldenCurl
};
struct HairLook {
  Hair shape;
  uint32_t color;
};

const std::map<std::string, HairLook, std::less<>>& Hairs() {
  // One colour per haircut is enough for most shapes, because DrawHair derives the darker tone
  // itself. Rainbow's bands and Flame's inner tongue bring their own colours, so those are changed
  // in the drawing code and not here.
  static const std::map<std::string, HairLook, std::less<>> table = {
      {"Hair_ShortCrop", {Hair::Crop, 0x3B2418}},     {"Hair_Afro", {Hair::Afro, 0x231814}},
      {"Hair_Mohawk", {Hair::Mohawk, 0x7C3FC4}},      {"Hair_Spiky", {Hair::Spiky, 0xE3B948}},
      {"Hair_TopKnot", {Hair::TopKnot, 0x3B2418}},    {"Hair_Braids", {Hair::Braids, 0x3B2418}},
      {"Hair_Bob", {Hair::Bob, 0x6D4C41}},            {"Hair_Buzz", {Hair::Buzz, 0x8D6E63}},
      {"Hair_Curly", {Hair::Curly, 0xD84315}},        {"Hair_Ponytail", {Hair::Ponytail, 0xA1887F}},
      {"Hair_Bun", {Hair::Bun, 0x4E342E}},            {"Hair_Quiff", {Hair::Quiff, 0x263238}},
      {"Hair_Bowl", {Hair::Bowl, 0xF9A825}},          {"Hair_LongWavy", {Hair::LongWavy, 0x7B1FA2}},
      {"Hair_Mullet", {Hair::Mullet, 0xBF360C}},      {"Hair_Pigtails", {Hair::Pigtails, 0x42A5F5}},
      {"Hair_Rainbow", {Hair::Rainbow, 0xFF5252}},    {"Hair_Flame", {Hair::Flame, 0xFF6D00}},
      {"Hair_Neon", {Hair::Neon, 0x7CFF2E}},          {"Hair_GoldenCurl", {Hair::GoldenCurl, 0xFFC93C}},
  };
  return table;
}

enum class Acc {
  HardHat, Goggles, Sunglasses, Headphones, PartyCrown, GoldenHelmet, Cap, Beanie, CowboyHat, Bandana, TopHat,
  Headband, RoundGlasses, Moustache, Earmuffs, VikingHelmet, Halo, Tiara, WizardHat, Crown
};
// Two colours suffice because darker parts, such as the peak of the Cap or the fold of the Beanie,
// are shaded from `main`.
struct AccLook {
  Acc shape;
  uint32_t main;
  uint32_t second;
};

const std::map<std::string, AccLook, std::less<>>& Accessories() {
  static const std::map<std::string, AccLook, std::less<>> table = {
      {"Acc_HardHat", {Acc::HardHat, 0xF5C518, 0xD9A90F}},         {"Acc_Goggles", {Acc::Goggles, 0x6FC7E8, 0x3B3B44}},
      {"Acc_Sunglasses", {Acc::Sunglasses, 0x121217, 0x616161}},   {"Acc_Headphones", {Acc::Headphones, 0xE0474C, 0x2A2A33}},
      {"Acc_PartyCrown", {Acc::PartyCrown, 0xF2C94C, 0x4C8FE0}},   {"Acc_GoldenHelmet", {Acc::GoldenHelmet, 0xF0C23B, 0xC8262C}},
      {"Acc_Cap", {Acc::Cap, 0x1E88E5, 0xFFFFFF}},                 {"Acc_Beanie", {Acc::Beanie, 0x43A047, 0xFFFFFF}},
      {"Acc_CowboyHat", {Acc::CowboyHat, 0x8D6E63, 0x5D4037}},     {"Acc_Bandana", {Acc::Bandana, 0xD32F2F, 0xFFFFFF}},
      {"Acc_TopHat", {Acc::TopHat, 0x212121, 0xC62828}},           {"Acc_Headband", {Acc::Headband, 0xFF4081, 0xFFFFFF}},
      {"Acc_RoundGlasses", {Acc::RoundGlasses, 0x6D4C41, 0xB3E5FC}}, {"Acc_Moustache", {Acc::Moustache, 0x3E2723, 0x3E2723}},
      {"Acc_Earmuffs", {Acc::Earmuffs, 0xF48FB1, 0xFFFFFF}},       {"Acc_VikingHelmet", {Acc::VikingHelmet, 0x9E9E9E, 0xFFF8E1}},
      {"Acc_Halo", {Acc::Halo, 0xFFEB3B, 0xFFF9C4}},               {"Acc_Tiara", {Acc::Tiara, 0xE1BEE7, 0xF06292}},
      {"Acc_WizardHat", {Acc::WizardHat, 0x3949AB, 0xFFEB3B}},     {"Acc_Crown", {Acc::Crown, 0xFFC93C, 0xE53935}},
  };
  return table;
}

void DrawHead(Raster& r) {
  // This circle is the frame for all hair and accessories: it reaches from x 20 to 80 and from y
  // 28 to 88. Moving or resizing it means adjusting their coordinates as well.
  r.Fill(Path().Circle({50, 58}, 30), Hex(kSkinTone));
  r.Fill(Path().Circle({39, 60}, 3.5f), Hex(kOutline));
  r.Fill(Path().Circle({61, 60}, 3.5f), Hex(kOutline));
  Path smile;
  // With y pointing down, an angle of half pi points to the chin. The arc therefore sags from
  // about (57, 71) through (50, 75) to (43, 71), which makes a smile.
  smile.Arc({50, 66}, 9, 0.2f * kPi, 0.8f * kPi);
  r.Stroke(smile, 3.0f, Hex(kOutline));
}

// The cap of hair over the top of the head, down to `level` on the sides.
Path HairCap(float level, float lift = 0.0f) {
  Path p;
  // `lift` raises the crown, from y 24 to 16 for a lift of 8. The last curve is the fringe, whose
  // middle lies at level / 2 + 21: a level of 46 gives 44, well above the eyes at 60.
  p.MoveTo({19, level}).QuadTo({18, 24 - lift}, {50, 24 - lift}).QuadTo({82, 24 - lift}, {81, level}).QuadTo({50, 42}, {19, level}).Close();
  return p;
}

void DrawHair(Raster& r, const HairLook& look) {
  const glm::vec4 c = Hex(look.color);
  const glm::vec4 dark = Shade(look.color, 0.75f);
  // Parts behind the head first.
  switch (look.shape) {
    case Hair::Afro: r.Fill(Path().Circle({50, 44}, 42), c); break;
    case Hair::Rainbow: {
      const uint32_t bands[] = {0xFF5252, 0xFFB74D, 0xFFF176, 0x81C784, 0x64B5F6, 0xBA68C8};
      // Six discs with radii 44, 40, 36, 32, 28 and 24 share a centre, and each leaves a ring 4
      // units wide of the one before. They must go from large to small, or the first would hide
      // the rest.
      for (int i = 0; i < 6; ++i) r.Fill(Path().Circle({50, 46}, 44.0f - 4.0f * static_cast<float>(i)), Hex(bands[i]));
      break;
    }
    case Hair::Bob: r.Fill(Path().RoundedRect({16, 26}, {84, 82}, 24), c); break;
    case Hair::LongWavy:
      r.Fill(Path().RoundedRect({14, 26}, {86, 98}, 22), c);
      r.Fill(Path().Circle({16, 86}, 8), dark);
      r.Fill(Path().Circle({84, 86}, 8), dark);
      break;
    case Hair::Braids:
      for (float x : {20.0f, 80.0f}) {
        // Circles of radius 7 stand 12 units apart, so neighbours overlap by 2 and read as one
        // knotted braid.
        for (float y : {62.0f, 74.0f, 86.0f}) r.Fill(Path().Circle({x, y}, 7), c);
      }
      break;
    case Hair::Mullet: r.Fill(Path().RoundedRect({20, 40}, {80, 92}, 12), dark); break;
    case Hair::Ponytail: r.Fill(Path().Ellipse({84, 60}, {10, 24}), c); break;
    case Hair::Bun: r.Fill(Path().Circle({50, 20}, 13), c); break;
    case Hair::Pigtails:
      r.Fill(Path().Circle({14, 56}, 13), c);
      r.Fill(Path().Circle({86, 56}, 13), c);
      break;
    case Hair::GoldenCurl:
      for (int i = 0; i < 9; ++i) {
        // Nine curls spread over an arc from 0.9 to 2.1 pi, passing over the top of the head. The
        // first lies near (16, 63) beside the left cheek, the fifth at (50, 16) and the last
        // mirrors the first on the right.
        const float a = kPi * (0.9f + 1.2f * static_cast<float>(i) / 8.0f);
        r.Fill(Path().Circle(glm::vec2(50, 52) + 36.0f * glm::vec2(std::cos(a), std::sin(a)), 11), c);
      }
      break;
    // Shapes with nothing behind the head, such as Crop or Spiky, are drawn wholly in the second
    // switch.
    default: break;
  }
  DrawHead(r);
  switch (look.shape) {
    case Hair::Crop: r.Fill(HairCap(46), c); break;
    case Hair::Afro: r.Fill(HairCap(44, 8), c); break;
    case Hair::Mohawk:
      // A cap in skin tone keeps the scalp bare on both sides of the crest, which is painted over
      // it.
      r.Fill(HairCap(44), Hex(kSkinTone));
      r.Fill(Path().Polygon({{38, 40}, {42, 4}, {50, 14}, {58, 4}, {62, 40}}), c);
      break;
    case Hair::Spiky: {
      // Builds one outline: the left temple, then a valley at y 34 and a tip at y 6 for each of
      // seven steps, then the right temple. The first step adds (20, 34) and (25, 6), the last
      // (80, 34) and (85, 6). The final point at (50, 38) shapes the hairline.
      std::vector<glm::vec2> spikes{{19, 48}};
      for (int i = 0; i <= 6; ++i) {
        const float x = 20.0f + 10.0f * static_cast<float>(i);
        spikes.push_back({x, 34});
        spikes.push_back({x + 5, 6});
      }
      spikes.push_back({81, 48});
      spikes.push_back({50, 38});
      r.Fill(Path().Polygon(spikes), c);
      break;
    }
    case Hair::TopKnot:
      r.Fill(HairCap(44), c);
      r.Fill(Path().Circle({50, 14}, 10), c);
      // The red tie covers the place where the knot, ending at y 24, meets the cap.
      r.Fill(Path().RoundedRect({44, 20}, {56, 26}, 2), Hex(0xE53935));
      break;
    case Hair::Braids: r.Fill(HairCap(52), c); break;
    case Hair::Bob: r.Fill(Path().RoundedRect({20, 26}, {80, 48}, 14), c); break;
    // Partial alpha lets the skin show through, so the hair looks cropped close.
    case Hair::Buzz: r.Fill(HairCap(40), Hex(look.color, 0.75f)); break;
    case Hair::Curly:
      // Seven overlapping curls run from x 22 to about 78. `i % 2` lowers each second one by 6
      // units, which breaks up the straight row.
      for (int i = 0; i < 7; ++i) r.Fill(Path().Circle({22.0f + 9.3f * static_cast<float>(i), 32.0f + (i % 2) * 6.0f}, 11), c);
      break;
    case Hair::Ponytail:
      r.Fill(HairCap(46), c);
      // The tail itself was painted behind the head; only its band lies in front, at the edge of
      // the cap.
      r.Fill(Path().Circle({80, 42}, 6), Hex(0xE91E63));
      break;
    case Hair::Bun: r.Fill(HairCap(46), c); break;
    case Hair::Quiff:
      r.Fill(HairCap(46), c);
      r.Fill(Path().Ellipse({42, 24}, {24, 14}), c);
      r.Fill(Path().Ellipse({38, 20}, {14, 6}), Hex(0xFFFFFF, 0.25f));
      break;
    case Hair::Bowl: r.Fill(Path().RoundedRect({16, 22}, {84, 50}, 12), c); break;
    case Hair::LongWavy: r.Fill(HairCap(50), c); break;
    case Hair::Mullet: r.Fill(HairCap(44), c); break;
    case Hair::Pigtails: r.Fill(HairCap(46), c); break;
    case Hair::Rainbow: r.Fill(HairCap(44, 6), Hex(0xFFB74D)); break;
    case Hair::Flame: {
      const glm::vec4 inner = Hex(0xFFEA00);
      r.Fill(Path().Polygon({{18, 50}, {16, 20}, {30, 32}, {34, 2}, {48, 26}, {58, 0}, {66, 28}, {80, 12}, {82, 50}, {50, 38}}), c);
      // The inner tongue has to follow the outer flame, because it lies inside it and would
      // otherwise be covered.
      r.Fill(Path().Polygon({{30, 44}, {36, 22}, {46, 36}, {56, 14}, {62, 36}, {72, 28}, {70, 44}, {50, 40}}), inner);
      break;
    }
    case Hair::Neon: {
      std::vector<glm::vec2> spikes{{20, 48}};
      // Same construction as Spiky with fewer and taller spikes: valleys 14 units apart at y 30
      // and tips at y 0, so the first tip is (29, 0) and the last (85, 0).
      for (int i = 0; i < 5; ++i) {
        const float x = 22.0f + 14.0f * static_cast<float>(i);
        spikes.push_back({x, 30});
        spikes.push_back({x + 7, 0});
      }
      spikes.push_back({80, 48});
      spikes.push_back({50, 38});
      r.Fill(Path().Polygon(spikes), c);
      // Traces the very same points as the fill, so the pale edge follows the hair exactly.
      r.Stroke(Path().Polygon(spikes), 3.0f, Hex(0xFFFFFF, 0.7f));
      break;
    }
    case Hair::GoldenCurl:
      for (int i = 0; i < 6; ++i) r.Fill(Path().Circle({24.0f + 10.4f * static_cast<float>(i), 30.0f + (i % 2) * 5.0f}, 10), c);
      r.Fill(Path().Circle({40, 24}, 3), Hex(0xFFFFFF, 0.8f));
      break;
  }
}

void DrawAccessory(Raster& r, const AccLook& look) {
  const glm::vec4 a = Hex(look.main);
  const glm::vec4 b = Hex(look.second);
  // The glow is the one accessory part painted before the head. With radius 40 against the head's
  // 30, a rim 10 units wide stays visible around the face.
  if (look.shape == Acc::Halo) r.Fill(Path().Circle({50, 58}, 40), Hex(look.second, 0.35f));
  DrawHead(r);
  switch (look.shape) {
    case Acc::HardHat:
      r.Fill(Path().RoundedRect({12, 40}, {88, 48}, 4), b);
      r.Fill(Path().MoveTo({22, 42}).QuadTo({22, 12}, {50, 12}).QuadTo({78, 12}, {78, 42}).Close(), a);
      r.Fill(Path().RoundedRect({46, 12}, {54, 42}, 3), b);
      break;
    case Acc::Goggles:
      r.Fill(Path().RoundedRect({18, 52}, {82, 60}, 3), b);
      // Dark discs of radius 11 go under lenses of radius 8, which leaves a frame 3 units wide.
      // The strap is painted before both, so it seems to run behind them.
      r.Fill(Path().Circle({38, 56}, 11), Hex(kOutline));
      r.Fill(Path().Circle({62, 56}, 11), Hex(kOutline));
      r.Fill(Path().Circle({38, 56}, 8), a);
      r.Fill(Path().Circle({62, 56}, 8), a);
      break;
    case Acc::Sunglasses:
      r.Fill(Path().RoundedRect({22, 54}, {78, 58}, 2), a);
      r.Fill(Path().RoundedRect({25, 52}, {47, 66}, 6), a);
      r.Fill(Path().RoundedRect({53, 52}, {75, 66}, 6), a);
      r.Fill(Path().RoundedRect({28, 55}, {35, 58}, 1), Hex(0xFFFFFF, 0.5f));
      break;
    case Acc::Headphones: {
      Path band;
      // From pi to 2 pi the arc passes over the top of the head and ends at (16, 58) and (84, 58).
      // The ear pads are filled afterwards so that they cover these ends. Earmuffs work the same
      // way.
      band.Arc({50, 58}, 34, kPi, 2.0f * kPi);
      r.Stroke(band, 7.0f, b);
      r.Fill(Path().RoundedRect({10, 48}, {26, 74}, 6), a);
      r.Fill(Path().RoundedRect({74, 48}, {90, 74}, 6), a);
      break;
    }
    case Acc::PartyCrown:
      r.Fill(Path().RoundedRect({32, 24}, {68, 36}, 3), a);
      for (float x : {34.0f, 42.0f, 50.0f, 58.0f, 66.0f}) {
        r.Fill(Path().Polygon({{x - 4, 26}, {x, 8}, {x + 4, 26}}), a);
        // Alternates the ball colours by position: 34, 50 and 66 leave a remainder of 2 and turn
        // red, while 42 and 58 leave 10 and take the second colour. Changing the x values would
        // break this pattern.
        r.Fill(Path().Circle({x, 6}, 3.5f), static_cast<int>(x) % 16 == 2 ? Hex(0xE0474C) : b);
      }
      break;
    case Acc::GoldenHelmet:
      r.Fill(Path().MoveTo({18, 52}).QuadTo({16, 14}, {50, 14}).QuadTo({84, 14}, {82, 52}).Close(), a);
      r.Fill(Path().Polygon({{44, 16}, {50, 0}, {56, 16}}), b);
      r.Fill(Path().RoundedRect({18, 46}, {82, 52}, 2), b);
      break;
    case Acc::Cap:
      r.Fill(Path().MoveTo({20, 44}).QuadTo({20, 16}, {50, 16}).QuadTo({80, 16}, {80, 44}).Close(), a);
      // The ellipse is centred at x 30 and reaches from 4 to 56, so the peak points to the left.
      r.Fill(Path().Ellipse({30, 44}, {26, 6}), Shade(look.main, 0.8f));
      r.Fill(Path().Circle({50, 17}, 3), b);
      break;
    case Acc::Beanie:
      r.Fill(Path().MoveTo({20, 46}).QuadTo({20, 14}, {50, 14}).QuadTo({80, 14}, {80, 46}).Close(), a);
      r.Fill(Path().RoundedRect({18, 38}, {82, 48}, 4), Shade(look.main, 0.8f));
      r.Fill(Path().Circle({50, 12}, 8), b);
      break;
    case Acc::CowboyHat:
      // Brim first, then crown, then the band across it. Painted later, the brim would cut across
      // the foot of the crown.
      r.Fill(Path().Ellipse({50, 38}, {44, 9}), b);
      r.Fill(Path().RoundedRect({28, 8}, {72, 38}, 10), a);
      r.Fill(Path().RoundedRect({28, 28}, {72, 34}, 0), b);
      break;
    case Acc::Bandana:
      r.Fill(Path().MoveTo({20, 46}).QuadTo({20, 22}, {50, 22}).QuadTo({80, 22}, {80, 46}).Close(), a);
      r.Fill(Path().Polygon({{78, 40}, {94, 34}, {92, 50}}), a);
      for (glm::vec2 dot : {glm::vec2(36, 34), glm::vec2(50, 30), glm::vec2(64, 34)}) r.Fill(Path().Circle(dot, 3), b);
      break;
    case Acc::TopHat:
      r.Fill(Path().Ellipse({50, 36}, {34, 6}), a);
      r.Fill(Path().RoundedRect({32, 0}, {68, 36}, 3), a);
      r.Fill(Path().RoundedRect({32, 26}, {68, 32}, 0), b);
      break;
    case Acc::Headband:
      r.Fill(Path().RoundedRect({20, 36}, {80, 46}, 5), a);
      r.Fill(Path().RoundedRect({20, 40}, {80, 42}, 1), b);
      break;
    case Acc::RoundGlasses:
      r.Stroke(Path().Circle({38, 58}, 10), 4.0f, a);
      r.Stroke(Path().Circle({62, 58}, 10), 4.0f, a);
      // The lenses are half transparent, because the eyes at y 60 lie right under them and should
      // remain visible.
      r.Fill(Path().Circle({38, 58}, 8), Hex(look.second, 0.5f));
      r.Fill(Path().Circle({62, 58}, 8), Hex(look.second, 0.5f));
      r.Stroke(Path().MoveTo({48, 56}).LineTo({52, 56}), 3.0f, a);
      break;
    case Acc::Moustache:
      r.Fill(Path().MoveTo({50, 68}).QuadTo({40, 62}, {28, 70}).QuadTo({36, 80}, {50, 72}).QuadTo({64, 80}, {72, 70}).QuadTo({60, 62}, {50, 68}).Close(), a);
      break;
    case Acc::Earmuffs: {
      Path band;
      band.Arc({50, 56}, 32, kPi, 2.0f * kPi);
      r.Stroke(band, 5.0f, b);
      r.Fill(Path().Circle({18, 60}, 12), a);
      r.Fill(Path().Circle({82, 60}, 12), a);
      break;
    }
    case Acc::VikingHelmet:
      // Both horns come before the dome, which starts at x 20 and covers their inner ends, so they
      // seem to grow out of its sides.
      r.Fill(Path().MoveTo({10, 30}).QuadTo({8, 6}, {22, 2}).QuadTo({18, 20}, {28, 34}).Close(), b);
      r.Fill(Path().MoveTo({90, 30}).QuadTo({92, 6}, {78, 2}).QuadTo({82, 20}, {72, 34}).Close(), b);
      r.Fill(Path().MoveTo({20, 46}).QuadTo({20, 16}, {50, 16}).QuadTo({80, 16}, {80, 46}).Close(), a);
      r.Fill(Path().RoundedRect({46, 16}, {54, 46}, 2), Shade(look.main, 0.7f));
      break;
    case Acc::Halo:
      r.Stroke(Path().Ellipse({50, 14}, {24, 7}), 6.0f, a);
      break;
    case Acc::Tiara:
      r.Fill(Path().Polygon({{26, 36}, {32, 24}, {40, 32}, {50, 14}, {60, 32}, {68, 24}, {74, 36}}), a);
      r.Fill(Path().Circle({50, 26}, 5), b);
      break;
    case Acc::WizardHat:
      r.Fill(Path().Ellipse({50, 38}, {36, 7}), a);
      r.Fill(Path().Polygon({{26, 38}, {60, 0}, {74, 38}}), a);
      r.Fill(Path().Circle({52, 22}, 4), b);
      r.Fill(Path().Circle({62, 30}, 3), b);
      break;
    case Acc::Crown:
      r.Fill(Path().Polygon({{24, 40}, {24, 14}, {37, 26}, {50, 8}, {63, 26}, {76, 14}, {76, 40}}), a);
      for (glm::vec2 gem : {glm::vec2(34, 34), glm::vec2(50, 32), glm::vec2(66, 34)}) r.Fill(Path().Circle(gem, 4), b);
      break;
  }
}

void DrawUnknown(Raster& r) {
  r.Fill(Path().Circle({50, 50}, 40), Hex(0xB0BEC5));
  Path mark;
  // The hook of the question mark starts at (38, 38), goes over the top at y 26 and ends near (58,
  // 46). The line then leads to (50, 60), above the dot at 74.
  mark.Arc({50, 38}, 12, kPi, 2.25f * kPi).LineTo({50, 60});
  r.Stroke(mark, 8.0f, Hex(0xFFFFFF));
  r.Fill(Path().Circle({50, 74}, 5), Hex(0xFFFFFF));
}

void DrawTab(Raster& r, UnlockableContentType type) {
  // Tab icons are plain white shapes on the empty raster, so details have to be cut out instead of
  // being painted in another colour. Each EraseFill must follow the fills it cuts into.
  switch (type) {
    case UnlockableContentType::CHARACTER_SKIN:
      r.Fill(Path().Polygon({{30, 12}, {42, 12}, {50, 22}, {58, 12}, {70, 12}, {94, 30}, {82, 48}, {74, 42}, {74, 90},
                             {26, 90}, {26, 42}, {18, 48}, {6, 30}}),
             Hex(0xFFFFFF));
      break;
    case UnlockableContentType::HAIRCUT:
      r.Fill(Path().Circle({50, 56}, 30), Hex(0xFFFFFF));
      // The hole sits 6 units lower than the disc, so what remains is thick at the top, 14 units,
      // and thin at the bottom, 2 units. The jagged hair is filled afterwards and is not cut.
      r.EraseFill(Path().Circle({50, 62}, 22));
      r.Fill(Path().Polygon({{22, 52}, {24, 22}, {36, 34}, {44, 10}, {54, 30}, {66, 12}, {70, 34}, {80, 26}, {80, 52}, {50, 40}}),
             Hex(0xFFFFFF));
      break;
    case UnlockableContentType::ACCESSORIES:
      r.Fill(Path().Ellipse({50, 70}, {46, 12}), Hex(0xFFFFFF));
      r.Fill(Path().RoundedRect({26, 14}, {74, 68}, 8), Hex(0xFFFFFF));
      // Cuts a gap between y 48 and 58 that separates the crown of the hat from its lower part
      // like a band.
      r.EraseFill(Path().RoundedRect({26, 48}, {74, 58}, 0));
      break;
  }
}

std::vector<uint8_t> Draw(UnlockableContentType type, std::string_view id, int size) {
  // The third argument maps the 100-unit square to the requested size: 128 gives a factor of 1.28
  // and 64 gives 0.64, so the drawing routines need no knowledge of pixels.
  Raster raster(size, size, static_cast<float>(size) / 100.0f);
  bool drawn = false;
  switch (type) {
    case UnlockableContentType::CHARACTER_SKIN:
      // The id must match a key exactly, and only the table of its own type is searched. A haircut
      // id passed with the skin type therefore ends up as the question mark.
      if (auto it = Skins().find(id); it != Skins().end()) {
        DrawSkin(raster, it->second);
        drawn = true;
      }
      break;
    case UnlockableContentType::HAIRCUT:
      if (auto it = Hairs().find(id); it != Hairs().end()) {
        DrawHair(raster, it->second);
        drawn = true;
      }
      break;
    case UnlockableContentType::ACCESSORIES:
      if (auto it = Accessories().find(id); it != Accessories().end()) {
        DrawAccessory(raster, it->second);
        drawn = true;
      }
      break;
  }
  // Also covers a type that none of the cases handles, so the caller gets a visible icon either
  // way.
  if (!drawn) DrawUnknown(raster);
  return raster.ToRgbaBottomUp();
}

std::map<std::pair<int, std::string>, engine::ui::Sprite>& Cache() {
  // Keyed by type and id together, so equal ids of two types keep separate entries. Entries are
  // never removed, and a std::map does not move its elements when it grows, which is what makes
  // returning references possible.
  static std::map<std::pair<int, std::string>, engine::ui::Sprite> cache;
  return cache;
}

}  // namespace

bool HasShopItemDrawing(UnlockableContentType type, const std::string& id) {
  // Uses the same tables as Draw, so true means a picture of its own and false means the question
  // mark. A new content type needs a case in both places.
  switch (type) {
    case UnlockableContentType::CHARACTER_SKIN: return Skins().contains(id);
    case UnlockableContentType::HAIRCUT: return Hairs().contains(id);
    case UnlockableContentType::ACCESSORIES: return Accessories().contains(id);
  }
  return false;
}

std::vector<uint8_t> RasterizeShopItemIcon(UnlockableContentType type, const std::string& id, int size) {
  // Rasterizes anew on each call and leaves the sprite cache alone. Any size can be asked for,
  // unlike the sprites, which are fixed at kIconSize.
  return Draw(type, id, size);
}

const engine::ui::Sprite& ShopItemIconSprite(const UnlockableContent& content) {
  const auto key = std::make_pair(static_cast<int>(content.unlockableContentType), content.contentToLoad);
  auto& cache = Cache();
  // A hit returns before any drawing, so each type and id is rasterized and turned into a texture
  // only once. Fallback icons are cached in the same way; a look added to the tables is therefore
  // seen only by items not yet requested.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  engine::ui::Sprite sprite;
  // The pixels must be drawn at the same size that is declared to the texture store, which is why
  // kIconSize appears in all three places.
  sprite.texture = engine::ui::TextureStore::Shared().Create("item_" + content.contentToLoad, kIconSize, kIconSize,
                                                             Draw(content.unlockableContentType, content.contentToLoad, kIconSize));
  sprite.size = glm::vec2(static_cast<float>(kIconSize));
  return cache.emplace(key, sprite).first->second;
}

const engine::ui::Sprite& ShopTabIconSprite(UnlockableContentType type) {
  // Tabs have a cache of their own with the type alone as key, since a tab belongs to no item. The
  // returned reference stays valid for the same reason as with the items.
  static std::map<int, engine::ui::Sprite> tabs;
  if (auto it = tabs.find(static_cast<int>(type)); it != tabs.end()) return it->second;
  Raster raster(kIconSize, kIconSize, static_cast<float>(kIconSize) / 100.0f);
  DrawTab(raster, type);
  engine::ui::Sprite sprite;
  sprite.texture = engine::ui::TextureStore::Shared().Create("shop_tab_" + std::to_string(static_cast<int>(type)), kIconSize,
                                                             kIconSize, raster.ToRgbaBottomUp());
  sprite.size = glm::vec2(static_cast<float>(kIconSize));
  return tabs.emplace(static_cast<int>(type), sprite).first->second;
}

void PrepareShopItemIcons(const std::vector<const UnlockableContent*>& items) {
  for (const UnlockableContent* item : items) {
    // Called for its side effect: the returned sprite is ignored, but it is now cached and later
    // requests need no drawing. Null entries are skipped, and repeated items cost just a lookup.
    if (item) ShopItemIconSprite(*item);
  }
}

}  // namespace Tolvek
