// Line breaking, alignment and best fit, with a fixed-width fake font so the numbers are exact.
#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

using namespace engine::text;

namespace {

// Every character is half an em wide; ascender 0.8, descender -0.2, line height 1.
class MonoMetrics final : public GlyphMetrics {
 public:
  float Advance(char32_t, bool bold) const override { return bold ? 0.6f : 0.5f; }
  float ascender() const override { return 0.8f; }
  float descender() const override { return -0.2f; }
  float lineHeight() const override { return 1.0f; }
};

std::string LineText(const ParsedText& parsed, const TextLine& line) {
  return EncodeUtf8(parsed.chars.substr(line.firstChar, line.endChar - line.firstChar));
}

TEST(TextLayout, WrapsAtSpacesAndSplitsOnlyOverlongWords) {
  MonoMetrics metrics;
  struct Case {
    const char* text;
    float width;  // at size 10 a character is 5 wide
    std::vector<std::string> lines;
    bool splitWord;
  };
  const Case cases[] = {
      {"hello world", 100, {"hello world"}, false},
      {"hello world", 40, {"hello", "world"}, false},
      {"hello   world", 40, {"hello", "world"}, false},         // runs of spaces vanish at a break
      {"abcdefghij", 25, {"abcde", "fghij"}, true},            // a word wider than the line
      {"one\ntwo", 100, {"one", "two"}, false},
      {"a\n\nb", 100, {"a", "", "b"}, false},                  // empty line kept
      {"fits exactly", 60, {"fits exactly"}, false},           // 12 chars * 5 = 60
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedText parsed = ParseRichText(c.text, 10.0f);
    TextLayoutSettings settings;
    settings.fontSize = 10.0f;
    settings.extent = {c.width, 1000.0f};
    const TextLayout layout = LayoutText(parsed, metrics, settings);
    ASSERT_EQ(layout.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(LineText(parsed, layout.lines[i]), c.lines[i]);
    EXPECT_EQ(layout.splitWord, c.splitWord);
  }
}

TEST(TextLayout, AlignmentPlacesLinesInsideTheRectangle) {
  MonoMetrics metrics;
  const ParsedText parsed = ParseRichText("abcd", 10.0f);  // 20 wide, 10 tall
  struct Case {
    TextAnchor anchor;
    float penX;
    float baseline;
  };
  // Rectangle 100 x 50; baseline = top of line - ascender (8).
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0.0f, 42.0f},   {TextAnchor::UpperRight, 80.0f, 42.0f},
      {TextAnchor::MiddleCenter, 40.0f, 22.0f}, {TextAnchor::LowerCenter, 40.0f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    TextLayoutSettings settings;
    settings.fontSize = 10.0f;
    settings.extent = {100.0f, 50.0f};
    settings.alignment = c.anchor;
    const TextLayout layout = LayoutText(parsed, metrics, settings);
    ASSERT_EQ(layout.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, c.penX);
    EXPECT_FLOAT_EQ(layout.glyphs[0].pen.y, c.baseline);
    EXPECT_FLOAT_EQ(layout.glyphs[3].pen.x, c.penX + 15.0f);
  }
}

TEST(TextLayout, BestFitPicksTheLargestWholeSizeThatFits) {
  MonoMetrics metrics;
  struct Case {
    const char* text;
    glm::vec2 extent;
    bool wrap;
    float expected;
  };
  const Case cases[] = {
      // 10 chars: width 5*size <= 100 -> size 20; height 1 line * size <= 50.
      {"abcdefghij", {100, 50}, false, 20.0f},
      // Height limited: one line, size <= 30.
      {"ab", {1000, 30}, false, 30.0f},
      // Never smaller than the minimum even when nothing fits.
      {"abcdefghijabcdefghij", {10, 10}, false, 8.0f},
      // Wrapped: "aaaa bbbb" fits on two lines of 4 chars at size 25 (width 100, height 50).
      {"aaaa bbbb", {100, 50}, true, 25.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedText parsed = ParseRichText(c.text, 10.0f);
    TextLayoutSettings settings;
    settings.fontSize = 10.0f;
    settings.extent = c.extent;
    settings.wrap = c.wrap;
    settings.bestFit = true;
    settings.minSize = 8.0f;
    settings.maxSize = 60.0f;
    const TextLayout layout = LayoutText(parsed, metrics, settings);
    EXPECT_FLOAT_EQ(layout.fontSize, c.expected);
  }
}

TEST(TextLayout, SizeTagsScaleWithTheBaseAndRaiseTheLine) {
  MonoMetrics metrics;
  const ParsedText parsed = ParseRichText("a<size=20>B</size>", 10.0f);
  TextLayoutSettings settings;
  settings.fontSize = 10.0f;
  settings.extent = {200, 100};
  TextLayout layout = LayoutText(parsed, metrics, settings);
  ASSERT_EQ(layout.glyphs.size(), 2u);
  EXPECT_FLOAT_EQ(layout.glyphs[1].size, 20.0f);
  EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, 5.0f);
  EXPECT_FLOAT_EQ(layout.lines[0].height, 20.0f);  // the tallest glyph sets the line
  // Best fit scales tagged sizes too: the tag stays twice the base.
  settings.bestFit = true;
  settings.minSize = 5;
  settings.maxSize = 40;
  settings.extent = {15, 100};  // 0.5*s + 0.5*2s = 1.5s <= 15 -> s = 10
  layout = LayoutText(parsed, metrics, settings);
  EXPECT_FLOAT_EQ(layout.fontSize, 10.0f);
  EXPECT_FLOAT_EQ(layout.glyphs[1].size, 20.0f);
}

TEST(TextLayout, TruncationDropsLinesThatDoNotFit) {
  MonoMetrics metrics;
  const ParsedText parsed = ParseRichText("one two three four", 10.0f);
  TextLayoutSettings settings;
  settings.fontSize = 10.0f;
  settings.extent = {30, 25};  // 6 chars per line, 2 lines of 10
  settings.truncateVertical = true;
  const TextLayout layout = LayoutText(parsed, metrics, settings);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_FALSE(layout.fits);
  EXPECT_EQ(LineText(parsed, layout.lines[1]), "two");  // "one two" would be 35 wide
  EXPECT_FLOAT_EQ(PreferredTextWidth(parsed, metrics, 10.0f), 90.0f);
  EXPECT_FLOAT_EQ(PreferredTextHeight(parsed, metrics, 10.0f, 30.0f), 40.0f);
}

TEST(Font, DefaultFontIsFoundAndRendersCrispGlyphs) {
  auto regular = Font::Default(false);
  auto bold = Font::Default(true);
  ASSERT_TRUE(regular) << "DejaVu Sans (fonts-dejavu-core) must be installed";
  ASSERT_TRUE(bold);
  EXPECT_NE(regular->path(), bold->path());
  EXPECT_GT(regular->Advance(U'W'), regular->Advance(U'i'));
  EXPECT_GT(bold->Advance(U'a'), regular->Advance(U'a'));
  GlyphBitmap small, large, stroked;
  ASSERT_TRUE(regular->Rasterize(U'A', 16, 0, small));
  ASSERT_TRUE(regular->Rasterize(U'A', 64, 0, large));
  ASSERT_TRUE(regular->Rasterize(U'A', 64, 4, stroked));
  EXPECT_NEAR(static_cast<float>(large.height) / small.height, 4.0f, 0.6f);
  EXPECT_GE(stroked.width, large.width + 6);  // grown by the stroke on both sides

  GlyphAtlas atlas(128, 1);
  const AtlasGlyph& glyph = atlas.Get(*regular, U'A', 32);
  EXPECT_EQ(glyph.page, 0);
  const AtlasGlyph& again = atlas.Get(*regular, U'A', 32);
  EXPECT_EQ(&glyph, &again);  // cached
  // Filling the single small page resets the atlas rather than failing.
  const uint64_t generation = atlas.generation();
  for (char32_t c = U'A'; c <= U'Z'; ++c) atlas.Get(*regular, c, 40);
  EXPECT_GT(atlas.generation(), generation);
  EXPECT_GE(atlas.Get(*regular, U'Q', 40).page, 0);
}

TEST(Font, MissingFileGivesAClearError) {
  std::string error;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

}  // namespace
