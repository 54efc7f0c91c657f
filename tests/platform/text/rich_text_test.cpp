// Rich-text markup: well-formed tags style the text, everything else stays visible text.
#include "platform/text/font.h"
#include "platform/text/rich_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine::text;

namespace {

std::string Visible(const ParsedText& parsed) { return EncodeUtf8(parsed.chars); }

TEST(RichText, TagsAreRemovedAndBrokenMarkupStaysAsText) {
  struct Case {
    const char* input;
    const char* visible;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"<size=20>big</size> small", "big small"},
      {"<color=#FF0000>red</color>", "red"},
      {"<color=#FF000080>half</color>", "half"},
      {"<b>bold</b>", "bold"},
      {"<foo>x</foo>", "<foo>x</foo>"},                   // unknown tags are text
      {"<size=abc>x", "<size=abc>x"},                     // bad value
      {"<size=-3>x", "<size=-3>x"},                       // negative size
      {"<color=#GG0000>x", "<color=#GG0000>x"},           // bad hex
      {"<color=#12345>x", "<color=#12345>x"},             // wrong hex length
      {"a </size> b", "a </size> b"},                     // closing with nothing open
      {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},             // lone brackets
      {"<size=20", "<size=20"},                           // never closed
      {"<<b>x</b>", "<x"},                                // a '<' right before a tag
      {"<>", "<>"},
      {"<size=20>open", "open"},                          // an unclosed tag styles to the end
      {"<SIZE=20>caps</SIZE>", "caps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Visible(ParseRichText(c.input, 10.0f)), c.visible);
  }
}

TEST(RichText, StylesFollowTagsAndNestIndependently) {
  // Closing tags in a different order than opening: each kind has its own stack.
  const ParsedText parsed = ParseRichText("a<size=20><color=#00FF00>b<size=50%>c</color>d</size>e</size>f", 10.0f);
  ASSERT_EQ(Visible(parsed), "abcdef");
  const auto& s = parsed.styles;
  EXPECT_FLOAT_EQ(s[0].sizeScale, 1.0f);
  EXPECT_FALSE(s[0].hasColor);
  EXPECT_FLOAT_EQ(s[1].sizeScale, 2.0f);  // 20 on a base of 10
  EXPECT_TRUE(s[1].hasColor);
  EXPECT_EQ(s[1].color, glm::vec4(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(s[2].sizeScale, 0.5f);  // percent of the base size
  EXPECT_TRUE(s[2].hasColor);
  EXPECT_FLOAT_EQ(s[3].sizeScale, 0.5f);  // color closed, size still 50 %
  EXPECT_FALSE(s[3].hasColor);
  EXPECT_FLOAT_EQ(s[4].sizeScale, 2.0f);
  EXPECT_FLOAT_EQ(s[5].sizeScale, 1.0f);
}

TEST(RichText, ColorFormsAndBold) {
  glm::vec4 color;
  ASSERT_TRUE(ParseColor("#FF000080", color));
  EXPECT_NEAR(color.a, 128.0f / 255.0f, 1e-6f);
  ASSERT_TRUE(ParseColor("#0F0", color));
  EXPECT_EQ(color, glm::vec4(0, 1, 0, 1));
  ASSERT_TRUE(ParseColor("white", color));
  EXPECT_FALSE(ParseColor("#", color));
  EXPECT_FALSE(ParseColor("nocolour", color));

  const ParsedText parsed = ParseRichText("x<b>y<b>z</b>w</b>v", 10.0f);
  ASSERT_EQ(Visible(parsed), "xyzwv");
  EXPECT_FALSE(parsed.styles[0].bold);
  EXPECT_TRUE(parsed.styles[1].bold);
  EXPECT_TRUE(parsed.styles[3].bold);  // still inside the outer <b>
  EXPECT_FALSE(parsed.styles[4].bold);
}

TEST(RichText, PlainModeKeepsTagsAndUtf8SurvivesMarkup) {
  EXPECT_EQ(Visible(ParseRichText("<b>x</b>", 10.0f, false, false)), "<b>x</b>");
  const ParsedText parsed = ParseRichText("<color=red>héllo ✓</color>", 10.0f);
  EXPECT_EQ(Visible(parsed), "héllo ✓");
  EXPECT_EQ(parsed.chars.size(), 7u);
  // Invalid bytes become replacement characters instead of being lost or crashing.
  EXPECT_EQ(DecodeUtf8(std::string("a\xFF" "b\xE2\x82")), std::u32string(U"a\uFFFDb\uFFFD\uFFFD"));
}

}  // namespace
