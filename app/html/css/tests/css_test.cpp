/*
 * Unit tests for the declaration reader, the terms it builds, the colour parser and deep nesting.
 * Most tests go through value_of, which expects one declaration and hands back its terms. One test
 * checks parse_declarations, which reads tokens straight into declarations, against the slower
 * reading through parse_declaration_list and to_declarations. Two parameterised tables list term
 * and colour cases with their expected kinds, numbers, units, texts and ARGB values.
 */
#include <gtest/gtest.h>

#include "html/css/color.h"
#include "html/css/declaration.h"
#include "html/css/parser.h"

namespace velmora::css {
namespace {

// On zero declarations this returns an empty vector after the EXPECT fails, so callers that check
// the size stop cleanly instead of reading decls[0].
std::vector<Term> value_of(std::string_view css) {
  auto decls = parse_declarations(css);
  EXPECT_EQ(decls.size(), 1u) << css;
  return decls.empty() ? std::vector<Term>{} : decls[0].value;
}

std::vector<std::string> names(const std::vector<Declaration>& decls) {
  std::vector<std::string> out;
  // The "*" prefix lets the tests tell a star-hack name such as "*color" from plain "color".
  for (const auto& d : decls) out.push_back((d.star_hack ? "*" : "") + d.name);
  return out;
}

TEST(CssDeclarations, InvalidDeclarationsAreSkippedToTheNextSemicolon) {
  // Brackets and strings are balanced while skipping, so their ";" do not end the junk.
  auto decls = parse_declarations(
      "color: red; 12px: x; junk (a;b) 'c;d' [;]; margin: 0;"
      " : nothing; width 3px; /* c */ padding: 1px 2px");
  // Traced: "12px: x" has a number for a name, "junk ..." and "width 3px" have no colon, and ":
  // nothing" has no name, so all are dropped. The comment before padding does not stop it.
  EXPECT_EQ(names(decls), (std::vector<std::string>{"color", "margin", "padding"}));
  ASSERT_EQ(decls.back().value.size(), 2u);
  // padding's value is the two terms 1px and 2px; the second has number 2.
  EXPECT_EQ(decls.back().value[1].number, 2);
}

TEST(CssDeclarations, ReadingTheTokensDirectlyMatchesTheComponentValues) {
  // parse_declarations reads tokens straight into declarations; the component-value reading
  // of the same text is the reference.
  const std::string deep = std::string(300, '(') + "x" + std::string(300, ')');
  std::string nested = "a: ";
  for (int i = 0; i < 200; ++i) nested += "f(";
  for (const std::string& css : std::vector<std::string>{
           "color: red; margin: 1px 2px / 3em , 50% !important",
           "*zoom: 1; *: 2; * color: 3; COLOR:Blue",
           "a: rgb(1, 2 ,3) url( x ) url('y') URL(\"z\") url(a b)",
           "a: {b; c} d; e: [f; g] (h; i); j: k(l; m) n",
           "@media x { a: b; } c: d; @import e; f: g; @z",
           "a: b ! important; c: d !IMPORTANT x; e: !important; f: ! ; g: h!important",
           "a b: c; : d; 1: e; f; g: h; 'i;j' k: l; m: n",
           "a: 'b\n c; d: e; f: \"g\\\"h\"; i: \\41 j; k: /* l; */ m",
           "a: -moz-x --y -z -1 +.5e3 1e 2px3 10% u+1?? #1a #-b #1; b: \xC3\xA9",
           "--custom: { anything ; } ; x: y",
           deep + "; a: b",
           nested + "; b: c",
       }) {
    // to_declarations converts the component-value reading into the same declaration type, so the
    // two vectors compare element by element.
    EXPECT_EQ(parse_declarations(css), to_declarations(parse_declaration_list(css))) << css;
  }
}

TEST(CssDeclarations, ImportantIsStrippedAndFlagged) {
  auto decls = parse_declarations(
      "color: red !important; font-weight: bold ! IMPORTANT ;"
      " width: important");
  // "! IMPORTANT", with a space and in capitals, still counts. A value that is only the word
  // "important" stays an ordinary ident.
  ASSERT_EQ(decls.size(), 3u);
  EXPECT_TRUE(decls[0].important);
  ASSERT_EQ(decls[0].value.size(), 1u);
  EXPECT_EQ(decls[0].value[0].kind, TermKind::kHexColor);
  EXPECT_TRUE(decls[1].important);
  EXPECT_EQ(decls[1].value.size(), 1u);
  EXPECT_FALSE(decls[2].important);
  EXPECT_EQ(decls[2].value[0].text, "important");
}

TEST(CssDeclarations, StarHackAndNameCase) {
  auto decls = parse_declarations("*color: red; COLOR: blue");
  // The name is lowercased ("COLOR" gives "color"), while the star is kept as a flag and not as
  // part of the name.
  EXPECT_EQ(names(decls), (std::vector<std::string>{"*color", "color"}));
}

TEST(CssDeclarations, StyleSheetFormCollectsEveryRule) {
  // A style attribute is read as "*{" + value + "}"; a stray "}" starts another rule.
  auto decls = parse_style_sheet_declarations("*{color: red; margin: 0}x{width: 1px}");
  // Declarations from both rules are collected, in source order.
  EXPECT_EQ(names(decls), (std::vector<std::string>{"color", "margin", "width"}));
}

TEST(CssDeclarations, NamedColoursBecomeHexTermsInAnyCase) {
  for (const char* css : {"color: red", "color: RED", "color: Red"}) {
    auto v = value_of(css);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].kind, TermKind::kHexColor) << css;
    // The hex text is lower case and has no "#".
    EXPECT_EQ(v[0].text, "ff0000") << css;
  }
  // transparent and currentColor are left as idents for parse_color, which resolves them (see the
  // colour table and CurrentColorIsNotAFixedColour).
  EXPECT_EQ(value_of("color: transparent")[0].kind, TermKind::kIdent);
  EXPECT_EQ(value_of("color: currentColor")[0].kind, TermKind::kIdent);
  EXPECT_EQ(value_of("color: reddish")[0].kind, TermKind::kIdent);
}

struct TermCase {
  const char* css;
  TermKind kind;
  double number;
  const char* unit;
  const char* text;
};

class TermTable : public ::testing::TestWithParam<TermCase> {};

TEST_P(TermTable, ParsesTheValue) {
  const TermCase& c = GetParam();
  auto v = value_of(std::string("x: ") + c.css);
  ASSERT_EQ(v.size(), 1u) << c.css;
  EXPECT_EQ(v[0].kind, c.kind) << c.css;
  EXPECT_DOUBLE_EQ(v[0].number, c.number) << c.css;
  EXPECT_EQ(v[0].unit, c.unit) << c.css;
  // A null text means the case does not check the term's text.
  if (c.text != nullptr) {
    EXPECT_EQ(v[0].text, c.text) << c.css;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, TermTable,
    ::testing::Values(TermCase{"12px", TermKind::kDimension, 12, "px", "12"},
                      TermCase{"1.5em", TermKind::kDimension, 1.5, "em", "1.5"},
                      TermCase{"50%", TermKind::kPercentage, 50, "", "50"},
                      TermCase{"0", TermKind::kNumber, 0, "", "0"},
                      TermCase{"2cm", TermKind::kDimension, 2, "cm", nullptr},
                      TermCase{"12PT", TermKind::kDimension, 12, "pt", nullptr},
                      TermCase{".5turn", TermKind::kDimension, 0.5, "turn", ".5"},
                      TermCase{"-3e1", TermKind::kNumber, -30, "", nullptr},
                      TermCase{"#abc", TermKind::kHexColor, 0, "", "abc"},
                      TermCase{"'a\\'b'", TermKind::kString, 0, "", "a'b"},
                      TermCase{"\"\\41 x\\\"\"", TermKind::kString, 0, "", "Ax\""},
                      TermCase{"url(x)", TermKind::kUrl, 0, "", "x"},
                      TermCase{"url( 'a b.png' )", TermKind::kUrl, 0, "", "a b.png"},
                      TermCase{"inherit", TermKind::kIdent, 0, "", "inherit"}));

TEST(CssTerms, FunctionsNestTermsWithCommaAndSlashOperators) {
  // Whitespace produces no argument, and the "/" becomes an operator term. That gives 1, 2, 3,
  // "/", 50% — five arguments.
  auto v = value_of("x: rgb(1 2 3 / 50%)");
  ASSERT_EQ(v.size(), 1u);
  ASSERT_EQ(v[0].kind, TermKind::kFunction);
  EXPECT_EQ(v[0].text, "rgb");
  ASSERT_EQ(v[0].args.size(), 5u);
  EXPECT_EQ(v[0].args[3].kind, TermKind::kOperator);
  EXPECT_EQ(v[0].args[3].text, "/");
  EXPECT_EQ(v[0].args[4].kind, TermKind::kPercentage);

  // Commas are kept as operator terms: f(2, red) has the three arguments 2, ",", and red, and red
  // inside a function is still made a hex colour.
  auto nested = value_of("x: calc(1px, f(2, red))");
  ASSERT_EQ(nested[0].args.size(), 3u);
  EXPECT_EQ(nested[0].args[1].text, ",");
  ASSERT_EQ(nested[0].args[2].args.size(), 3u);
  EXPECT_EQ(nested[0].args[2].args[2].kind, TermKind::kHexColor);
}

struct ColorCase {
  const char* css;
  std::optional<std::uint32_t> argb;  // nothing: no colour
};

class ColorTable : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTable, ParsesTheColour) {
  auto v = value_of(std::string("color: ") + GetParam().css);
  ASSERT_EQ(v.size(), 1u);
  auto c = parse_color(v[0]);
  ASSERT_EQ(c.has_value(), GetParam().argb.has_value()) << GetParam().css;
  if (c) {
    EXPECT_EQ(c->argb, *GetParam().argb) << GetParam().css;
  }
}

// The short hex forms double each digit, and a fourth digit is alpha in the top byte: "#abcd"
// gives 0xDDAABBCC. rgb channels are clamped to bytes, so 300 becomes FF and -4 becomes 00. A hue
// of -120 wraps to the same colour as 240. A saturation without "%" is rejected.
INSTANTIATE_TEST_SUITE_P(
    Values, ColorTable,
    ::testing::Values(
        ColorCase{"#abc", 0xFFAABBCC}, ColorCase{"#abcd", 0xDDAABBCC},
        ColorCase{"#aabbccdd", 0xDDAABBCC}, ColorCase{"#abcde", std::nullopt},
        ColorCase{"#xyz", std::nullopt}, ColorCase{"RED", 0xFFFF0000},
        ColorCase{"rgb(255, 0, 0)", 0xFFFF0000}, ColorCase{"rgba(0, 0, 0, 50%)", 0x80000000},
        ColorCase{"rgb(1 2 3 / 50%)", 0x80010203}, ColorCase{"rgb(100%, 0, 0)", 0xFFFF0000},
        ColorCase{"rgb(0.2, 300, -4)", 0xFF01FF00}, ColorCase{"rgb(1, 2)", std::nullopt},
        ColorCase{"rgb(1, 2, x)", std::nullopt}, ColorCase{"hsl(-120, 100%, 50%)", 0xFF0000FF},
        ColorCase{"hsl(240, 100%, 50%)", 0xFF0000FF},
        ColorCase{"hsl(0.5turn, 100%, 50%)", 0xFF00FFFF},
        ColorCase{"hsl(0, 100, 50%)", std::nullopt}, ColorCase{"transparent", 0x00000000},
        ColorCase{"cmyk(1, 2, 3)", std::nullopt}));

TEST(CssColor, CurrentColorIsNotAFixedColour) {
  auto c = parse_color(value_of("color: currentcolor")[0]);
  ASSERT_TRUE(c.has_value());
  // currentcolor parses as a colour marked current_color, so it is resolved later and is not a
  // fixed ARGB value.
  EXPECT_TRUE(c->current_color);
}

TEST(CssParser, DeepNestingDoesNotExhaustTheStack) {
  std::string css = "x: ";
  // 100000 levels of nested function, bracket and brace go far past the nesting limit. The reader
  // must still get through them, end "x" at the ";", and go on to read "y".
  for (int i = 0; i < 100000; ++i) css += "f([{";
  for (int i = 0; i < 100000; ++i) css += "}])";
  auto decls = parse_declarations(css + "; y: 1px");
  ASSERT_EQ(decls.size(), 2u);
  EXPECT_EQ(decls[1].name, "y");
}

}  // namespace
}  // namespace velmora::css
