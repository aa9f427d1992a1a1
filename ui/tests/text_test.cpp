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
      {"ab  \ncd", 10, 2, 20, 10},       // spaces before a break do not count, however far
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

// Lines of a listing end in spaces: at the width of its widest line the text keeps its lines.
TEST(TextWidgetTest, LinesEndingInSpacesKeepTheirBreaksAtTheFittedWidth) {
  testing::TestUi t({300, 200});
  t.pump(make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                      make<Text>({"int value \nx \n", TextStyle{.font_size = 10}})}));
  EXPECT_EQ(t.platform.painted_text(), "int value\nx\n");
  auto paras = testing::find_boxes<RenderParagraph>(t.ui.render_view());
  ASSERT_EQ(paras.size(), 1u);
  EXPECT_EQ(paras[0]->size(), (Size{45, 30}));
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

// Painting keeps apart the text of pushes that got text, even of one style: a run ends where
// such a push closes, and not at a push that got none.
TEST(HeadlessTextTest, StyleRunsBreakWhereAPushWithTextCloses) {
  const TextStyle s{.font_size = 10};
  struct Case {
    const char* name;
    InlineSpanPtr span;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"a closed push", text_span("a", s, {text_span("b", s), text_span("c")}), {"a", "b", "c"}},
      {"an empty push", text_span("a", s, {text_span("", s), text_span("c")}), {"ac"}},
      {"pushes one after another",
       text_span("a", s, {text_span("b", s), text_span("c", s)}),
       {"a", "b", "c"}},
      {"an empty push in one with text",
       text_span("a", s, {text_span("b", s, {text_span("", s), text_span("c")}), text_span("d")}),
       {"a", "bc", "d"}},
      {"text after a nested push",
       text_span("a", s, {text_span("b", s, {text_span("x", s), text_span("y")}), text_span("z")}),
       {"a", "b", "x", "y", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestUi t({300, 100});
    t.pump(
        make<Align>({Alignment::top_left(), std::nullopt, std::nullopt, make<RichText>({c.span})}));
    std::vector<std::string> runs;
    for (const auto& r : t.platform.commands_of("text_run")) runs.push_back(r.text);
    EXPECT_EQ(runs, c.runs);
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

namespace velmora::ui {
namespace {

// What a laid-out paragraph shows: its metrics, its lines and where each character is.
struct Shown {
  double width, height, longest, baseline;
  int lines;
  bool exceeded;
  std::vector<LineMetrics> line_metrics;
  std::vector<std::vector<TextBox>> boxes;
  explicit Shown(const Paragraph& p, int length) {
    width = p.width();
    height = p.height();
    longest = p.longest_line();
    baseline = p.alphabetic_baseline();
    lines = p.line_count();
    exceeded = p.did_exceed_max_lines();
    line_metrics = p.line_metrics();
    for (int i = 0; i < length; ++i) boxes.push_back(p.boxes_for_range(i, i + 1));
  }
  void expect_eq(const Shown& o) const {
    EXPECT_EQ(width, o.width);
    EXPECT_EQ(height, o.height);
    EXPECT_EQ(longest, o.longest);
    EXPECT_EQ(baseline, o.baseline);
    EXPECT_EQ(lines, o.lines);
    EXPECT_EQ(exceeded, o.exceeded);
    ASSERT_EQ(line_metrics.size(), o.line_metrics.size());
    for (std::size_t i = 0; i < line_metrics.size(); ++i) {
      const LineMetrics &a = line_metrics[i], &b = o.line_metrics[i];
      EXPECT_EQ(std::tie(a.start_index, a.end_index, a.hard_break, a.ascent, a.descent, a.width,
                         a.left, a.baseline),
                std::tie(b.start_index, b.end_index, b.hard_break, b.ascent, b.descent, b.width,
                         b.left, b.baseline))
          << "line " << i;
    }
    ASSERT_EQ(boxes.size(), o.boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      ASSERT_EQ(boxes[i].size(), o.boxes[i].size()) << "character " << i;
      for (std::size_t k = 0; k < boxes[i].size(); ++k)
        EXPECT_EQ(boxes[i][k].rect, o.boxes[i][k].rect) << "character " << i;
    }
  }
};

// A paragraph laid out again keeps what still holds at the new width (its lines, when they fit
// the same way) and redoes the rest: each layout of a series must show what a paragraph laid out
// once at that width shows.
TEST(HeadlessTextTest, LayingOutAgainMatchesAFreshLayout) {
  struct Case {
    const char* text;
    TextAlign align;
    int max_lines;
    double letter_spacing;
    std::vector<double> widths;
  };
  // 10 px text: 5 px per Latin character.
  const Case cases[] = {
      // "aaa bbb" is 35 wide, "aaa bbb ccc" 55: the same lines from 55 up, another break below.
      {"aaa bbb ccc", TextAlign::kStart, 0, 0, {kInfinity, 55, 100, 54.9, 40, 35, 34, 1000}},
      // Centred and right-aligned lines move with the width even when they stay the same.
      {"aaa bbb ccc", TextAlign::kCenter, 0, 0, {200, 60, 55, 300, 20}},
      {"ab\ncd ef", TextAlign::kRight, 0, 0, {kInfinity, 50, 25, 24, 50}},
      // A word wider than the line is broken between characters.
      {"abcdefghij kl", TextAlign::kStart, 0, 0, {kInfinity, 20, 30, 65, 20}},
      // Cut text and its ellipsis depend on the width in their own ways.
      {"aaa bbb ccc ddd", TextAlign::kStart, 1, 0, {kInfinity, 40, 38, 1000, 40}},
      // Fractional advances: the widths sum as a fresh layout sums them.
      {"3 subitems here", TextAlign::kEnd, 0, 0.4, {kInfinity, 71, 72, 40, 80}},
      {"中文 字", TextAlign::kStart, 0, 0, {kInfinity, 25, 30, 15}},
  };
  Fixture f;
  for (const auto& c : cases) {
    ParagraphStyle s;
    s.text_align = c.align;
    s.max_lines = c.max_lines;
    if (c.max_lines) s.ellipsis = "\xE2\x80\xA6";
    s.default_style.letter_spacing = c.letter_spacing;
    Paragraph again = f.make(c.text, s);
    const int length = int(std::string(c.text).size());
    for (double w : c.widths) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(w));
      again.layout(w);
      Paragraph fresh = f.make(c.text, s);
      fresh.layout(w);
      Shown(again, length).expect_eq(Shown(fresh, length));
    }
  }
}

// The builder is told how much text to expect, which may be wrong (or not known): text beyond
// it, given in pieces, reads, breaks and paints as text that fitted.
TEST(HeadlessTextTest, TextBeyondTheSizeHintIsKeptWhole) {
  const std::string pieces[] = {"h\xC3\xA9llo w", "\xC3\xB6rld\nsecond line of text, ", "and more"};
  std::string whole;
  for (const auto& piece : pieces) whole += piece;
  headless::HeadlessPlatform hp;
  const vui_text_api& api = *hp.table()->text;
  auto painted = [&](std::size_t hint) {
    vui_paragraph_style ps{};
    ps.struct_size = sizeof ps;
    ps.default_style.struct_size = sizeof ps.default_style;
    ps.default_style.mask = VUI_STYLE_COLOR | VUI_STYLE_FONT_SIZE | VUI_STYLE_FONT_WEIGHT;
    ps.default_style.color = 0xff000000u;
    ps.default_style.font_size = 10;
    ps.default_style.font_weight = 400;
    ps.text_size = hint;
    vui_paragraph_builder* b = api.builder_new(hp.table()->ctx, &ps);
    for (const auto& piece : pieces) api.builder_add_text(b, piece.data(), piece.size());
    vui_paragraph* p = api.builder_build(b);
    api.paragraph_layout(p, 60);
    vui_paragraph_metrics m{};
    m.struct_size = sizeof m;
    api.paragraph_metrics(p, &m);
    hp.table()->canvas->draw_paragraph(hp.begin_recording(), p, 0, 0);
    api.paragraph_free(p);
    return std::make_tuple(hp.painted_text(), m.line_count, m.longest_line, m.height);
  };
  const auto exact = painted(whole.size());
  EXPECT_EQ(std::get<0>(exact), "h\xC3\xA9llo w\xC3\xB6rld\nsecond line\nof text, and\nmore");
  for (std::size_t hint : {std::size_t(0), std::size_t(1), whole.size() - 1, 4 * whole.size()}) {
    SCOPED_TRACE("hint " + std::to_string(hint));
    EXPECT_EQ(painted(hint), exact);
  }
}

// A table cell's text is measured unbounded, then laid out in its column, and later in others;
// what earlier layouts gave tells what some later ones give, and each must be what text laid out
// once under those constraints gives.
TEST(TextWidgetTest, MeasuredThenPlacedTextMatchesTextLaidOutOnce) {
  struct Case {
    const char* text;
    double font_size, letter_spacing;
    bool soft_wrap;
    TextOverflow overflow;
    int max_lines;
    std::vector<BoxConstraints> columns;
  };
  auto up_to = [](double w) { return BoxConstraints{0, w, 0, kInfinity}; };
  const BoxConstraints tight30{30, 30, 0, kInfinity}, tight80{80, 80, 0, kInfinity};
  const Case cases[] = {
      {"aaa bbb ccc",
       10,
       0,
       true,
       TextOverflow::kClip,
       0,
       {up_to(200), up_to(56), up_to(55), up_to(40), tight30, tight80, up_to(200)}},
      // 6.4 px characters: at its fitted width of 64 the text is a hair too wide and breaks.
      {"3 subitems",
       12,
       0.4,
       true,
       TextOverflow::kClip,
       0,
       {up_to(64), up_to(64.5), up_to(200), up_to(64), up_to(64.5), up_to(70), up_to(64)}},
      {"3 subitems",
       12,
       0.4,
       true,
       TextOverflow::kEllipsis,
       1,
       {up_to(200), up_to(64.5), up_to(64), up_to(65), tight30, up_to(64.5)}},
      {"ab cdefghij", 10, 0.4, false, TextOverflow::kClip, 0, {up_to(200), up_to(20), tight80}},
      {"one\ntwo three",
       10,
       0,
       true,
       TextOverflow::kEllipsis,
       2,
       {up_to(200), up_to(40), up_to(20), up_to(200)}},
  };
  testing::TestUi t;
  Platform platform{t.platform.table()};
  for (const auto& c : cases) {
    auto span =
        text_span(c.text, TextStyle{.font_size = c.font_size, .letter_spacing = c.letter_spacing});
    auto make = [&] {
      auto p = std::make_unique<RenderParagraph>(platform, span);
      p->set_soft_wrap(c.soft_wrap);
      p->set_overflow(c.overflow);
      p->set_max_lines(c.max_lines);
      return p;
    };
    auto placed = make();
    placed->get_measured_layout(BoxConstraints{});
    for (const BoxConstraints& column : c.columns) {
      SCOPED_TRACE(std::string(c.text) + " in " + column.to_string());
      placed->layout(column, true);
      auto once = make();
      once->layout(column, true);
      EXPECT_EQ(placed->size(), once->size());
      EXPECT_EQ(placed->get_distance_to_baseline(TextBaseline::kAlphabetic),
                once->get_distance_to_baseline(TextBaseline::kAlphabetic));
      const int length = int(std::string(c.text).size());
      Shown(*placed->paragraph(), length).expect_eq(Shown(*once->paragraph(), length));
    }
  }
}

// Text is built once for the sizes of its inline boxes: the same text laid out at another width,
// where its inline box takes another size, is built anew and the text after the box moves.
// Inline boxes come and go with the text's widget spans; each stays where its placeholder went.
TEST(TextWidgetTest, InlineBoxesFollowTheWidgetSpans) {
  testing::TestUi t({300, 200});
  auto box = [](double w) { return std::make_shared<WidgetSpan>(make<SizedBox>({w, 10.0})); };
  struct Step {
    std::vector<InlineSpanPtr> spans;
    std::vector<Offset> offsets;
  };
  const Step steps[] = {
      {{box(20), text_span("cd"), box(30)}, {{10, 0}, {40, 0}}},
      {{text_span("cd"), box(30)}, {{20, 0}}},
      {{text_span("cd")}, {}},
      {{box(20), text_span("cd"), box(30)}, {{10, 0}, {40, 0}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.offsets.size());
    auto span = text_span("ab", TextStyle{.font_size = 10}, step.spans);
    t.pump(
        make<Align>({Alignment::top_left(), std::nullopt, std::nullopt, make<RichText>({span})}));
    auto paras = testing::find_boxes<RenderParagraph>(t.ui.render_view());
    ASSERT_EQ(paras.size(), 1u);
    std::vector<Offset> offsets;
    for (const auto& c : paras[0]->children()) offsets.push_back(c->offset());
    EXPECT_EQ(offsets, step.offsets);
  }
}

TEST(TextWidgetTest, AnInlineBoxThatChangesSizeMovesTheTextAfterIt) {
  testing::TestUi t({300, 200});
  // The box is a quarter of the width the text is laid out in.
  auto span = text_span("ab", TextStyle{.font_size = 10},
                        {std::make_shared<WidgetSpan>(make<FractionallySizedBox>(
                             {0.25, std::nullopt, Alignment::center(), make<SizedBox>({{}, 10})})),
                         text_span("cd")});
  for (double width : {200.0, 200.0, 120.0, 40.0}) {
    SCOPED_TRACE(width);
    t.pump(make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                        make<SizedBox>({width, std::nullopt, make<RichText>({span})})}));
    auto runs = t.platform.commands_of("text_run");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, "cd");
    EXPECT_EQ(runs[1].rect.left, 10 + width / 4);
  }
}

// Intrinsic widths come from the laid-out text while it stands and was built for the inline boxes'
// measured sizes, and from new text after a change.
TEST(TextWidgetTest, IntrinsicWidthsFollowNewText) {
  testing::TestUi t;
  Platform platform{t.platform.table()};
  const TextStyle style{.font_size = 10};
  RenderParagraph p(platform, text_span("aaa bbbbb", style));
  EXPECT_EQ(p.get_min_intrinsic_width(kInfinity), 25);
  p.layout({0, 30, 0, kInfinity}, true);
  EXPECT_EQ(p.get_min_intrinsic_width(kInfinity), 25);
  EXPECT_EQ(p.get_max_intrinsic_width(kInfinity), 45);
  p.set_text(text_span("cccccccc dd", style));
  EXPECT_EQ(p.get_min_intrinsic_width(kInfinity), 40);
  EXPECT_EQ(p.get_max_intrinsic_width(kInfinity), 55);
  p.layout({0, 30, 0, kInfinity}, true);
  EXPECT_EQ(p.get_max_intrinsic_width(kInfinity), 55);
}

TEST(TextWidgetTest, IntrinsicWidthsMeasureInlineBoxesUnbounded) {
  testing::TestUi t({300, 200});
  // The box fills the width it is given, and is 20 wide when measured without a bound.
  auto span = text_span(
      "ab", TextStyle{.font_size = 10},
      {std::make_shared<WidgetSpan>(make<Align>(
           {Alignment::top_left(), std::nullopt, std::nullopt, make<SizedBox>({20, 10})})),
       text_span("cd")});
  t.pump(make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                      make<SizedBox>({100, std::nullopt, make<RichText>({span})})}));
  auto paras = testing::find_boxes<RenderParagraph>(t.ui.render_view());
  ASSERT_EQ(paras.size(), 1u);
  EXPECT_EQ(paras[0]->child_at(0).size().width, 100);
  EXPECT_EQ(paras[0]->get_max_intrinsic_width(kInfinity), 40);
}

}  // namespace
}  // namespace velmora::ui
