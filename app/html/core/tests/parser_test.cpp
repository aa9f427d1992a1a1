/*
 * Tests the CSS value parsers for lengths, four-sided length boxes, borders and radii, colours,
 * keywords and declaration accessors, plus numeric HTML attribute parsing. Style text goes through
 * css::parse_declarations. valueOf wraps a lone value in an "x:" declaration and takes its single
 * term, so term-level parsers can be fed plain value text. Most tests are tables of input text and
 * expected results.
 */
#include <gtest/gtest.h>

#include "html/core/internal/parser/attribute_numbers.h"
#include "html/core/internal/parser/border.h"
#include "html/core/internal/parser/color.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/core/internal/parser/keywords.h"
#include "html/core/internal/parser/length.h"

namespace velmora::html {
namespace {

using U = CssLengthUnit;
using ui::TextDirection;

std::vector<css::Declaration> decls(std::string_view style) {
  return css::parse_declarations(style);
}

// The single value term of "x: <value>".
css::Term valueOf(std::string_view v) {
  // The property name is arbitrary. These checks flag any value that parses to more than one
  // declaration or term, and at() throws rather than reading past an empty result.
  auto d = decls("x: " + std::string(v));
  EXPECT_EQ(d.size(), 1u) << v;
  EXPECT_EQ(d.at(0).value.size(), 1u) << v;
  return d.at(0).value.at(0);
}

// A unitless 0 is a length but 5 is not. cm, rem and ex are rejected, and auto parses as a length
// of unit kAuto.
TEST(CssParserTest, Lengths) {
  struct Case {
    const char* text;
    std::optional<CssLength> expect;
  } cases[] = {
      {"2em", CssLength(2, U::kEm)},
      {"10px", CssLength(10)},
      {"12pt", CssLength(12, U::kPt)},
      {"0", kCssLengthZero},
      {"5", std::nullopt},
      {"50%", CssLength(50, U::kPercentage)},
      {"auto", CssLength(1, U::kAuto)},
      {"2cm", std::nullopt},
      {"1rem", std::nullopt},
      {"3ex", std::nullopt},
      {"bold", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tryParseCssLength(valueOf(c.text)), c.expect) << c.text;
  }
  // With the default style, pt converts by 4/3: 12pt gives 16 and 3pt gives 4. The third argument
  // scales px (10 × 1.5 = 15) but not em, which uses the given 14 as its base: 2 × 14 = 28.
  ui::TextStyle style;
  EXPECT_EQ(tryParseCssLength(valueOf("12pt"))->getValue(style), 16);
  EXPECT_EQ(tryParseCssLength(valueOf("3pt"))->getValue(style), 4);
  EXPECT_EQ(tryParseCssLength(valueOf("10px"))->getValue(style, {}, 1.5), 15);
  EXPECT_EQ(tryParseCssLength(valueOf("2em"))->getValue(style, 14, 1.5), 28);
}

TEST(CssParserTest, LengthBoxes) {
  const auto ltr = TextDirection::kLtr, rtl = TextDirection::kRtl;
  struct Case {
    const char* style;
    const char* prefix;
    TextDirection dir;
    // Expected top, right, bottom, left in px; -1: no side.
    double t, r, b, l;
  } cases[] = {
      {"margin: 1px 2px", "margin", ltr, 1, 2, 1, 2},
      {"margin: 1px 2px 3px 4px", "margin", ltr, 1, 2, 3, 4},
      {"margin: 1px 2px 3px 4px", "margin", rtl, 1, 4, 3, 2},
      {"margin: 1px 2px 3px", "margin", ltr, 1, 2, 3, 2},
      {"padding-inline-start: 4px", "padding", rtl, -1, 4, -1, -1},
      {"padding-inline-start: 4px", "padding", ltr, -1, -1, -1, 4},
      {"margin: 7px; margin-left: 1px; margin-block-end: 2px", "margin", rtl, 7, 7, 2, 1},
      {"margin: 1px bold", "margin", ltr, 1, -1, 1, -1},
      {"padding: 5px; margin-top: 3px", "padding", ltr, 5, 5, 5, 5},
      {"*margin-top: 3px; margin-top: 4px", "margin", ltr, 4, -1, -1, -1},
      {"margin-top: 3px; margin-top: 2em", "margin", ltr, 2, -1, -1, -1},
  };
  ui::TextStyle style;
  // A font size of 1 makes em values read directly as pixels, so "2em" in the last case gives 2.
  style.font_size = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    auto box = tryParseCssLengthBox(decls(c.style), c.prefix);
    ASSERT_TRUE(box);
    auto px = [&](const std::optional<CssLength>& l) {
      // -1 means the side is absent and -2 means it is set but has no pixel value.
      return l ? l->getValue(style).value_or(-2) : -1.0;
    };
    EXPECT_EQ(px(box->top), c.t);
    EXPECT_EQ(px(box->getRight(c.dir)), c.r);
    EXPECT_EQ(px(box->bottom), c.b);
    EXPECT_EQ(px(box->getLeft(c.dir)), c.l);
  }
  // Shorthands CSS does not know drop every earlier side; a bad side value changes nothing.
  EXPECT_FALSE(
      tryParseCssLengthBox(decls("margin-top: 1px; margin: 1px 2px 3px 4px 5px"), "margin"));
  // 1cm is rejected, and a two-value margin-left is rejected too, which leaves no side and so no
  // box.
  EXPECT_FALSE(tryParseCssLengthBox(decls("margin-top: 1cm; margin-left: 1px 2px"), "margin"));
  // Declarations without the prefix give no box at all.
  EXPECT_FALSE(tryParseCssLengthBox(decls("color: red"), "margin"));
}

TEST(CssParserTest, Borders) {
  ui::TextStyle style;
  style.color = ui::Color(0xff102030);
  struct Case {
    const char* style;
    bool noOp;
    // Expected widths of the drawn top, right, bottom, left sides; 0: no line.
    double t, r, b, l;
  } cases[] = {
      {"border: 2px red", true, 0, 0, 0, 0},
      {"border: 2px solid red", false, 2, 2, 2, 2},
      {"border: 2px solid red; border-left: none", false, 2, 2, 2, 0},
      {"border: solid; border: 3px", false, 3, 3, 3, 3},
      {"border-top: 1px dotted; border-block-end: 4px dashed", false, 1, 0, 4, 0},
      {"border-top: 1px solid; border: 2px solid", false, 2, 2, 2, 2},
      {"border-left: 1px solid; border-inline-start: 5px solid", false, 0, 0, 0, 1},
      {"border: 0 solid", true, 0, 0, 0, 0},
      {"border-spacing: 2px; border-collapse: collapse", true, 0, 0, 0, 0},
      {"*border: 1px solid", true, 0, 0, 0, 0},
  };
  // From the cases: a border without a line style is a no-op, and a later width-only shorthand
  // keeps an earlier style. border-block-end maps to the bottom side. A zero width, border-spacing
  // and border-collapse, and a name starting with "*" all draw nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    CssBorder border = tryParseBorder(decls(c.style));
    EXPECT_EQ(border.isNoOp(), c.noOp);
    // A no-op border resolves to nothing.
    auto resolved = border.getBorder(style, TextDirection::kLtr);
    if (c.noOp) {
      EXPECT_FALSE(resolved);
      continue;
    }
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->top.painted_width(), c.t);
    EXPECT_EQ(resolved->right.painted_width(), c.r);
    EXPECT_EQ(resolved->bottom.painted_width(), c.b);
    EXPECT_EQ(resolved->left.painted_width(), c.l);
  }
  // An explicit colour wins. Without one, the side takes the style's colour, 0xff102030.
  auto red = tryParseBorder(decls("border: 1px solid red")).getBorder(style, TextDirection::kLtr);
  EXPECT_EQ(red->top.color, ui::Color(0xffff0000));
  auto current = tryParseBorder(decls("border: 1px solid")).getBorder(style, TextDirection::kLtr);
  EXPECT_EQ(current->top.color, ui::Color(0xff102030));

  // A later "border: inherit" sets `inherit` on its own, but does not set `all`.
  EXPECT_TRUE(tryParseBorder(decls("border: 1px solid; border: inherit")).inherit);
  EXPECT_FALSE(tryParseBorder(decls("border: inherit")).all);
}

TEST(CssParserTest, Radii) {
  ui::TextStyle style;
  auto radii = [&](const char* s) { return tryParseBorder(decls(s)).getBorderRadius(style); };
  // A slash splits horizontal from vertical radii, and both apply to every corner.
  auto slash = radii("border-radius: 10px / 5px");
  ASSERT_TRUE(slash);
  EXPECT_EQ(slash->top_left, (ui::Radius{10, 5}));
  EXPECT_EQ(slash->bottom_left, (ui::Radius{10, 5}));

  // With three values, bottom-left copies top-right.
  auto three = radii("border-radius: 1px 2px 3px");
  ASSERT_TRUE(three);
  EXPECT_EQ(three->top_left, ui::Radius::circular(1));
  EXPECT_EQ(three->top_right, ui::Radius::circular(2));
  EXPECT_EQ(three->bottom_right, ui::Radius::circular(3));
  EXPECT_EQ(three->bottom_left, ui::Radius::circular(2));

  auto two = radii("border-radius: 4px 0");
  EXPECT_EQ(two->top_left, ui::Radius::circular(4));
  EXPECT_EQ(two->top_right, ui::Radius{});

  auto corner = radii("border-top-right-radius: 6px 2em");
  EXPECT_EQ(corner->top_right, (ui::Radius{6, 0}));  // em without a font size counts 0

  // A bare 0 (or nothing usable) leaves the corner square; a written 0px rounds by 0.
  EXPECT_TRUE(tryParseBorder(decls("border-radius: 0")).isNoOp());
  EXPECT_TRUE(tryParseBorder(decls("border-radius: bold")).isNoOp());
  EXPECT_FALSE(tryParseBorder(decls("border-radius: 0px")).isNoOp());
  EXPECT_TRUE(radii("border-radius: 0px"));
  // The five-value shorthand is rejected, so top-right keeps the 3px from the first declaration.
  EXPECT_TRUE(tryParseBorder(decls("border-radius: 3px; border-top-left-radius: 1px 2px 3px; "
                                   "border-radius: 1px 2px 3px 4px 5px"))
                  .radiusTopRight);
  // A slash with nothing on one side leaves every corner square.
  EXPECT_TRUE(tryParseBorder(decls("border-radius: / 5px")).isNoOp());
  EXPECT_TRUE(tryParseBorder(decls("border-radius: 5px /")).isNoOp());
  // A three-value corner longhand clears that corner, even though the earlier shorthand had set
  // it.
  EXPECT_FALSE(tryParseBorder(decls("border-radius: 3px; border-top-left-radius: 1px 2px 3px"))
                   .radiusTopLeft);
}

TEST(CssParserTest, Colors) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> argb;  // none: no colour
  } cases[] = {
      {"#abc", 0xffaabbcc},
      {"#abcd", 0xddaabbcc},
      {"#aabbccdd", 0xddaabbcc},
      {"#abcde", std::nullopt},
      {"rgb(255, 0, 0)", 0xffff0000},
      {"rgba(0, 0, 0, 50%)", 0x80000000},
      {"rgb(100%, 0, 0)", 0xffff0000},
      {"rgb(255, 0)", std::nullopt},
      {"rgb(1.2, 300, -4)", 0xff02ff00},
      {"hsl(0.5turn, 100%, 50%)", 0xff00ffff},
      {"hsl(120, 50, 50%)", std::nullopt},
      {"RED", 0xffff0000},
      {"Red", 0xffff0000},
      {"transparent", 0x00000000},
      {"foo(1, 2, 3)", std::nullopt},
      {"10px", std::nullopt},
  };
  // Four- and eight-digit hex put alpha last. rgba's 50% alpha becomes 0x80. Out-of-range channels
  // clamp: 300 becomes 255 and -4 becomes 0. 0.5turn is 180 degrees, which gives cyan. Unitless
  // saturation is rejected, and keywords ignore case.
  for (const auto& c : cases) {
    auto color = tryParseColor(valueOf(c.text));
    ASSERT_EQ(color.has_value(), c.argb.has_value()) << c.text;
    if (c.argb) {
      EXPECT_EQ(color->color().argb, *c.argb) << c.text;
    }
  }
  // Hue wraps around, so -120 is the same as 240.
  EXPECT_EQ(tryParseColor(valueOf("hsl(-120, 40%, 30%)")),
            tryParseColor(valueOf("hsl(240, 40%, 30%)")));
  EXPECT_TRUE(tryParseColor(valueOf("currentcolor"))->isCurrentColor());
}

TEST(CssParserTest, KeywordsAndAccessors) {
  // Max lines round up (2.1 gives 3). "none" is -1, and values too large or non-numeric give
  // nothing.
  EXPECT_EQ(tryParseMaxLines(valueOf("2.1")), 3);
  EXPECT_EQ(tryParseMaxLines(valueOf("none")), -1);
  EXPECT_EQ(tryParseMaxLines(valueOf("1e30")), std::nullopt);
  EXPECT_EQ(tryParseMaxLines(valueOf("auto")), std::nullopt);
  EXPECT_EQ(tryParseTextOverflow(valueOf("ellipsis")), ui::TextOverflow::kEllipsis);
  // A quoted keyword is accepted like a bare one.
  EXPECT_EQ(tryParseTextOverflow(valueOf("'clip'")), ui::TextOverflow::kClip);
  EXPECT_EQ(tryParseTextOverflow(valueOf("fade")), std::nullopt);
  EXPECT_EQ(tryParseTextDecorationStyle(valueOf("dashed")), ui::TextDecorationStyle::kDashed);
  EXPECT_EQ(tryParseTextDecorationStyle(valueOf("wavy")), std::nullopt);

  // The escaped quote inside the family string is unescaped. A two-term display value has no
  // single term. Names starting with "*" keep the star, and hasName must match exactly.
  auto d = decls("font-family: \"A \\\" B\"; display: block flex; *zoom: 1");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(term(d[0]), "A \" B");
  EXPECT_EQ(term(d[1]), std::nullopt);
  EXPECT_EQ(value(d[1]), nullptr);
  EXPECT_EQ(declarationName(d[2]), "*zoom");
  EXPECT_TRUE(hasName(d[2], "*zoom"));
  EXPECT_FALSE(hasName(d[2], "zoom"));
  EXPECT_TRUE(hasName(d[1], "display"));
  EXPECT_FALSE(hasName(d[1], "*display"));
  // A number term has no string value.
  EXPECT_EQ(valueAsString(valueOf("12")), "");
  // rgb(1, 2 / 3) gives three parameters, so the slash does not add a fourth.
  EXPECT_EQ(params(valueOf("rgb(1, 2 / 3)")).size(), 3u);
}

TEST(CssParserTest, AttributeNumbers) {
  std::vector<Attribute> attrs = {
      {"colspan", " 3 "}, {"rowspan", "2x"}, {"width", "-1.5"}, {"big", "99999999999999999999"},
      {"hex", "0x1F"},    {"inf", "1e400"},  {"empty", ""}};
  // Integers tolerate surrounding spaces and accept a 0x hex prefix. Trailing text, overflow, an
  // empty value or a missing attribute give nothing.
  EXPECT_EQ(tryParseIntFromMap(attrs, "colspan"), 3);
  EXPECT_EQ(tryParseIntFromMap(attrs, "rowspan"), std::nullopt);
  EXPECT_EQ(tryParseIntFromMap(attrs, "big"), std::nullopt);
  EXPECT_EQ(tryParseIntFromMap(attrs, "hex"), 31);
  EXPECT_EQ(tryParseIntFromMap(attrs, "missing"), std::nullopt);
  EXPECT_EQ(tryParseIntFromMap(attrs, "empty"), std::nullopt);
  // Doubles accept negatives and plain integers, while 1e400 overflows and gives nothing.
  EXPECT_EQ(tryParseDoubleFromMap(attrs, "width"), -1.5);
  EXPECT_EQ(tryParseDoubleFromMap(attrs, "colspan"), 3);
  EXPECT_EQ(tryParseDoubleFromMap(attrs, "inf"), std::nullopt);
  EXPECT_EQ(tryParseDoubleFromMap(attrs, "rowspan"), std::nullopt);
}

}  // namespace
}  // namespace velmora::html
