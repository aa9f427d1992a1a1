#include <gtest/gtest.h>
#include <tuple>

#include "test_ui.h"
#include "ui/painting/paragraph.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

struct Fixture {
  headless::HeadlessPlatform hp;
  Platform platform{hp.table()};
  Paragraph make(const std::string& text, ParagraphStyle style = {}, double size = 10) {
    style.default_style.font_size = size;
    return Paragraph::build(platform, TextSpan(text), style);
  }
};

TEST(HeadlessTextTest, WrappingTable) {
  struct Case {
    const char* text;
    double width;
    int lines;
    double height;
    double longest;
  };
  // 10 px text: Latin 5 px per character, CJK 10 px, lines 10 px high.
  const Case cases[] = {
      {"aaa bbb ccc", 40, 2, 20, 35},    // "aaa bbb" | "ccc"
      {"aaa bbb ccc", 1000, 1, 10, 55},  // one line
      {"aaa bbb ccc", 10, 3, 30, 15},    // a word per line; each overflows alone... broken below
      {"中文字", 25, 2, 20, 20},         // CJK breaks between characters
      {"one\ntwo", 1000, 2, 20, 15},     // hard break
      {"", 100, 1, 10, 0},               // an empty paragraph still has a line
      {"abcdefghij", 20, 3, 30, 20},     // a long word is broken between characters
  };
  Fixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
    Paragraph p = f.make(c.text);
    p.layout(c.width);
    if (std::string(c.text) == "aaa bbb ccc" && c.width == 10) {
      // Words wider than the line break between characters: 2 characters per line.
      EXPECT_EQ(p.line_count(), 6);
      continue;
    }
    EXPECT_EQ(p.line_count(), c.lines);
    EXPECT_DOUBLE_EQ(p.height(), c.height);
    EXPECT_DOUBLE_EQ(p.longest_line(), c.longest);
  }
}

TEST(HeadlessTextTest, IntrinsicWidthsAndBaselines) {
  Fixture f;
  Paragraph p = f.make("ab cdef\nxyz中", {}, 20);
  p.layout(kInfinity);
  EXPECT_EQ(p.min_intrinsic_width(), 40);  // "cdef"
  EXPECT_EQ(p.max_intrinsic_width(), 70);  // "ab cdef"; "xyz中" is 50
  EXPECT_EQ(p.alphabetic_baseline(), 16);  // 0.8 * 20
  EXPECT_EQ(p.ideographic_baseline(), 20);
}

TEST(HeadlessTextTest, MaxLinesWithEllipsis) {
  Fixture f;
  ParagraphStyle s;
  s.max_lines = 1;
  s.ellipsis = "\xE2\x80\xA6";
  Paragraph exact = f.make("aaa bbb ccc", s);
  exact.layout(40);
  EXPECT_TRUE(exact.did_exceed_max_lines());
  EXPECT_EQ(exact.line_count(), 1);
  EXPECT_EQ(exact.longest_line(), 40);  // "aaa bbb" + the ellipsis fits exactly

  Paragraph cut = f.make("aaa bbb ccc", s);
  cut.layout(38);
  EXPECT_EQ(cut.longest_line(), 35);  // "aaa bb…"

  Paragraph fits = f.make("aaa", s);
  fits.layout(40);
  EXPECT_FALSE(fits.did_exceed_max_lines());
}

TEST(HeadlessTextTest, BoxesPositionsAndLineMetrics) {
  Fixture f;
  Paragraph p = f.make("aaa bbb ccc");
  p.layout(40);
  auto lines = p.line_metrics();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].start_index, 0);
  EXPECT_EQ(lines[1].start_index, 8);
  EXPECT_EQ(lines[1].end_index, 11);
  EXPECT_EQ(lines[1].baseline, 18);
  auto boxes = p.boxes_for_range(2, 9);  // "a bbb " and "c"
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rect, (Rect{10, 0, 40, 10}));
  EXPECT_EQ(boxes[1].rect, (Rect{0, 10, 5, 20}));
  EXPECT_EQ(p.position_for_offset({12, 15}).offset, 10);  // nearer the third 'c' than the second
  EXPECT_EQ(p.position_for_offset({100, 5}).offset, 8);   // past the end of line 1
  EXPECT_EQ(p.word_boundary(5), (std::pair<int, int>{4, 7}));
}

TEST(HeadlessTextTest, Utf16OffsetsCountSurrogatePairs) {
  Fixture f;
  Paragraph p = f.make(
      "a\xF0\x9F\x98\x80"
      "b");  // a, U+1F600, b
  p.layout(kInfinity);
  auto boxes = p.boxes_for_range(3, 4);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rect.left, 15);  // after 'a' (5) and the wide emoji (10)

  // Offsets on a later line count the pair on an earlier one.
  Paragraph wrapped = f.make(
      "a\xF0\x9F\x98\x80"
      "b cc dd");
  wrapped.layout(30);
  auto lines = wrapped.line_metrics();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].end_index, 5);
  EXPECT_EQ(lines[1].start_index, 5);
  EXPECT_EQ(lines[1].end_index, 10);
  EXPECT_EQ(wrapped.position_for_offset({12, 15}).offset, 7);
  EXPECT_EQ(wrapped.word_boundary(3), (std::pair<int, int>{3, 4}));
  EXPECT_EQ(wrapped.word_boundary(8), (std::pair<int, int>{8, 10}));
  auto second = wrapped.boxes_for_range(8, 10);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].rect, (Rect{15, 10, 25, 20}));
}

TEST(TextWidgetTest, ParagraphFollowsConstraintsAndPaintsItsText) {
  testing::TestUi t({300, 200});
  TextStyle style;
  style.font_size = 10;
  style.color = Color(0xff336699);
  t.pump(make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                      make<SizedBox>({40, std::nullopt,
                                      make<Text>({"aaa bbb ccc 中文字", style, std::nullopt,
                                                  std::nullopt, TextOverflow::kEllipsis, 2})})}));
  auto paras = testing::find_boxes<RenderParagraph>(t.ui.render_view());
  ASSERT_EQ(paras.size(), 1u);
  EXPECT_EQ(paras[0]->size(), (Size{40, 20}));
  EXPECT_TRUE(paras[0]->did_exceed_max_lines());
  EXPECT_EQ(t.platform.painted_text(), "aaa bbb\nccc 中\xE2\x80\xA6");
  auto runs = t.platform.commands_of("text_run");
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0].color, 0xff336699u);
  EXPECT_EQ(runs[0].text, "aaa bbb");
}

// A paragraph laid out again under other constraints (a table cell measured, then placed) keeps
// its built text and wraps it anew.
TEST(TextWidgetTest, NewConstraintsRewrapTheSameParagraph) {
  testing::TestUi t({300, 200});
  TextStyle style;
  style.font_size = 10;
  auto page = [&](double width) {
    return make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                        make<SizedBox>({width, std::nullopt, make<Text>({"aaa bbb ccc", style})})});
  };
  const RenderParagraph* first = nullptr;
  for (auto [width, shown, size] : {std::tuple{200.0, "aaa bbb ccc", Size{200, 10}},
                                    std::tuple{40.0, "aaa bbb\nccc", Size{40, 20}},
                                    std::tuple{20.0, "aaa\nbbb\nccc", Size{20, 30}},
                                    std::tuple{100.0, "aaa bbb ccc", Size{100, 10}}}) {
    t.pump(page(width));
    auto paras = testing::find_boxes<RenderParagraph>(t.ui.render_view());
    ASSERT_EQ(paras.size(), 1u);
    if (!first) first = paras[0];
    EXPECT_EQ(paras[0], first);
    EXPECT_EQ(paras[0]->size(), size) << width;
    EXPECT_EQ(t.platform.painted_text(), shown) << width;
  }
}

// Letter spacing of 0.4 px sums to a width that floating point can put a hair past its own
// intrinsic width; text that fitted the offered width must still show whole at its fitted width.
TEST(TextWidgetTest, TextThatFitsIsNotCutAtItsFittedWidth) {
  for (const char* s : {"3 subitems", "ab cdefghij", "5 chars"}) {
    testing::TestUi t({300, 200});
    TextStyle style;
    style.font_size = 12;
    style.letter_spacing = 0.4;
    // Loose constraints: the paragraph is laid out again at its own (fitted) width.
    t.pump(make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                        make<Text>({s, style, std::nullopt, false, TextOverflow::kEllipsis, 1})}));
    EXPECT_EQ(t.platform.painted_text(), s);
    auto paras = testing::find_boxes<RenderParagraph>(t.ui.render_view());
    ASSERT_EQ(paras.size(), 1u);
    EXPECT_LE(paras[0]->size().width, 300);
  }
}

TEST(TextWidgetTest, InlineWidgetsArePlacedWhereTheTextPutTheirPlaceholders) {
  testing::TestUi t({300, 200});
  auto box = make<SizedBox>({20, 30});
  auto span = text_span(
      "ab", TextStyle{.font_size = 10},
      {std::make_shared<WidgetSpan>(box, PlaceholderAlignment::kBottom), text_span("cd")});
  t.pump(make<Align>({Alignment::top_left(), std::nullopt, std::nullopt, make<RichText>({span})}));
  auto paras = testing::find_boxes<RenderParagraph>(t.ui.render_view());
  ASSERT_EQ(paras.size(), 1u);
  RenderParagraph* p = paras[0];
  ASSERT_EQ(p->child_count(), 1u);
  EXPECT_EQ(p->child_at(0).offset(), (Offset{10, 0}));
  EXPECT_EQ(p->size(), (Size{40, 30}));  // bottom-aligned: the box sits on the 2 px descent
  EXPECT_EQ(p->get_distance_to_baseline(TextBaseline::kAlphabetic, true), 28);
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

TEST(HeadlessTextTest, AlignmentTable) {
  struct Case {
    TextAlign align;
    TextDirection dir;
    double left;
  };
  // "ab" (10 px) on a 50 px line.
  const Case cases[] = {
      {TextAlign::kLeft, TextDirection::kRtl, 0},    {TextAlign::kRight, TextDirection::kLtr, 40},
      {TextAlign::kCenter, TextDirection::kLtr, 20}, {TextAlign::kStart, TextDirection::kLtr, 0},
      {TextAlign::kStart, TextDirection::kRtl, 40},  {TextAlign::kEnd, TextDirection::kLtr, 40},
      {TextAlign::kEnd, TextDirection::kRtl, 0}};
  Fixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.align) * 10 + int(c.dir));
    ParagraphStyle s;
    s.text_align = c.align;
    s.text_direction = c.dir;
    Paragraph p = f.make("ab", s);
    p.layout(50);
    ASSERT_EQ(p.line_metrics().size(), 1u);
    EXPECT_EQ(p.line_metrics()[0].left, c.left);
  }
}

TEST(HeadlessTextTest, LineHeightAndSpacingFollowTheStyle) {
  Fixture f;
  TextStyle base;
  base.font_size = 10;
  base.height = 2.0;
  base.letter_spacing = 1;
  ParagraphStyle s;
  s.default_style = base;
  Paragraph p = Paragraph::build(f.platform, TextSpan("ab"), s);
  p.layout(kInfinity);
  EXPECT_EQ(p.height(), 20);               // twice the font size
  EXPECT_EQ(p.alphabetic_baseline(), 13);  // 8 + half of the 10 px extra
  EXPECT_EQ(p.max_intrinsic_width(), 12);  // (5 + 1) * 2
}

}  // namespace
}  // namespace velmora::ui
