// HTML fragments rendered headless: the text, spans and boxes they become.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "html/core/core_html_widget.h"
#include "html/core/widgets/css_sizing.h"
#include "html/core/widgets/html_flex.h"
#include "html/core/widgets/html_list_item.h"
#include "html/core/widgets/html_misc_widgets.h"
#include "html/core/widgets/html_ruby.h"
#include "html/core/widgets/html_table.h"
#include "rendered.h"
#include "ui/gestures/recognizer.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/rendering/render_semantics.h"
#include "ui/tests/test_ui.h"
#include "ui/widgets/scroll_view.h"

namespace velmora::html {
namespace {

using testing::Rendered;
using ui::testing::TestUi;

TEST(Render, CollapsesWhiteSpace) {
  Rendered r("<p>  Hello \n\t  big   world  </p>");
  EXPECT_EQ(r.text(), "Hello big world");
}

TEST(Render, PreKeepsWhiteSpaceAndBrBreaksLines) {
  Rendered pre("<pre>a  b\n c</pre>");
  EXPECT_EQ(pre.text(), "a  b\n c");
  Rendered br("one<br>two");
  ASSERT_EQ(br.paragraphs().size(), 1u);
  EXPECT_EQ(br.paragraphs()[0]->paragraph()->line_count(), 2);
}

TEST(Render, NowrapUsesNoBreakSpaces) {
  Rendered r("<span style=\"white-space: nowrap\">a b</span>");
  EXPECT_EQ(r.text(),
            "a\xC2\xA0"
            "b");
}

TEST(Render, SiblingWhiteSpaceModesStayApart) {
  // Siblings on the same properties share the result of an alike change: only of their mode.
  Rendered r(
      "<p><span style=\"white-space: nowrap\">a b</span><span style=\"white-space: pre\">"
      "c  d</span><span style=\"white-space: nowrap\">e f</span></p>");
  EXPECT_EQ(r.text(),
            "a\xC2\xA0"
            "bc  de\xC2\xA0"
            "f");
}

TEST(Render, InlineStylesBecomeSpanStyles) {
  Rendered r(
      "<p>plain <b>bold</b> <span style=\"color: #ff0000; font-size: 20px\">red</span> "
      "<u>under</u> <span style=\"*color: blue\">star</span></p>");
  ASSERT_EQ(r.paragraphs().size(), 1u);
  const ui::TextSpan* bold = r.span("bold");
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->style->font_weight, ui::FontWeight::bold());
  const ui::TextSpan* red = r.span("red");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->style->color, ui::Color(0xFFFF0000));
  EXPECT_EQ(red->style->font_size, 20.0);
  const ui::TextSpan* under = r.span("under");
  ASSERT_TRUE(under);
  EXPECT_EQ(under->style->decoration, ui::TextDecoration::underline());
  // The star hack names another property: the colour stays the default.
  const ui::TextSpan* star = r.span(" star");
  ASSERT_TRUE(star);
  EXPECT_NE(star->style->color, ui::Color(0xFF0000FF));
}

TEST(Render, HeadingSizesFollowTheParent) {
  Rendered r("<h1>big</h1><h4>same</h4>");
  const ui::TextSpan* h1 = r.span("big");
  const ui::TextSpan* h4 = r.span("same");
  ASSERT_TRUE(h1 && h4);
  EXPECT_EQ(h1->style->font_size, 28.0);  // 2em of the 14 px default
  EXPECT_EQ(h4->style->font_size, 14.0);
  EXPECT_EQ(h4->style->font_weight, ui::FontWeight::bold());
}

TEST(Render, BlocksStackAndAdjacentMarginsCollapse) {
  Rendered r(
      "<div style=\"margin-bottom: 10px\">a</div><div style=\"margin-top: 20px\">b</div>"
      "<p>c</p>");
  auto ps = r.paragraphs();
  ASSERT_EQ(ps.size(), 3u);
  double lineHeight = ps[0]->size().height;
  EXPECT_DOUBLE_EQ(r.topOf(ps[1]) - r.topOf(ps[0]) - lineHeight, 20.0);
  // The document's outer margins are dropped: the first block starts at the top.
  EXPECT_DOUBLE_EQ(r.topOf(ps[0]), 0.0);
  // The paragraph's 1em top margin collapses with nothing before it but b's bottom (none).
  EXPECT_DOUBLE_EQ(r.topOf(ps[2]) - r.topOf(ps[1]) - lineHeight, 14.0);
}

TEST(Render, MarginsCollapseThroughNestedBlocks) {
  // From the end of "a" to the top of "b": the largest of the margins that meet.
  struct Case {
    const char* html;
    double gap;
  } cases[] = {
      {"<div style=\"margin-bottom: 30px\"><p>a</p></div><div><p style=\"margin-top: 3px\">b</p>"
       "</div>",
       30},
      {"<p style=\"margin: 0\">a</p><div style=\"margin: 5px 0\"><p style=\"margin: 0\">b</p>"
       "</div>",
       5},
      {"<p>a</p><div style=\"margin-top: 2px\"><div style=\"margin-top: 20px\">b</div></div>", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    Rendered r(c.html);
    auto ps = r.paragraphs();
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_DOUBLE_EQ(r.topOf(ps[1]) - r.topOf(ps[0]) - ps[0]->size().height, c.gap);
  }
}

TEST(Render, LoneLineBreakBetweenBlocksLeavesAnEmHighGap) {
  Rendered r("<div>a</div><br><div>b</div>");
  auto ps = r.paragraphs();
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_DOUBLE_EQ(r.topOf(ps[1]) - r.topOf(ps[0]) - ps[0]->size().height, 14);
}

TEST(Render, DisplayNoneDropsOnlyThatElement) {
  Rendered r("<p>a</p><p style=\"display:none\">hidden</p><p>b</p>");
  EXPECT_EQ(r.text(), "a\nb");
}

TEST(Render, BlockWithoutWidthIsACssBlock) {
  Rendered r("<div style=\"display:block\">x</div><div style=\"width: 50%\">y</div>");
  auto boxes = ui::testing::find_boxes<RenderCssSizing>(r.t->ui.render_view());
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->values().preferredWidth, CssSizingValue::percentage(100));
  bool half = false;
  for (auto* b : boxes) half = half || b->values().preferredWidth == CssSizingValue::percentage(50);
  EXPECT_TRUE(half);
}

TEST(Render, PaddingKeepsTheMarginsOfWhatItHolds) {
  // From the end of "x" (its 14 px bottom margin follows) to the top of "q".
  struct Case {
    const char* padded;
    double gap;
  } cases[] = {
      {"<div style=\"padding: 3px\">q</div>", 14 + 3},
      {"<div style=\"padding: 3px\"><p>q</p></div>", 14 + 3 + 14},
      {"<div style=\"padding: 3px\"><p>q</p><p>r</p></div>", 14 + 3 + 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.padded);
    Rendered r(std::string("<p>x</p>") + c.padded);
    auto ps = r.paragraphs();
    ASSERT_GE(ps.size(), 2u);
    EXPECT_DOUBLE_EQ(r.topOf(ps[1]) - r.topOf(ps[0]) - ps[0]->size().height, c.gap);
  }
}

TEST(Render, ListItemsKeepTheirOwnWidthAtTheStartEdge) {
  // One item alone and items stacked in a column lay out alike.
  for (const char* dir : {"ltr", "rtl"}) {
    for (const char* items : {"<li>a</li>", "<li>a</li><li>bbbb</li>"}) {
      const std::string html = std::string("<ul dir=\"") + dir + "\">" + items + "</ul>";
      SCOPED_TRACE(html);
      Rendered r(html);
      for (auto* p : r.paragraphs()) {
        const double left = p->local_to_global({}).dx;
        EXPECT_LT(p->size().width, 360);
        if (std::string(dir) == "ltr") {
          EXPECT_EQ(left, 40);
        } else {
          EXPECT_EQ(left + p->size().width, 360);
        }
      }
    }
  }
}

TEST(Render, TableRowWithoutCellsShowsItsContent) {
  Rendered r(
      "<div style=\"display: table\"><div style=\"display: table-row\">only</div></div>"
      "<div style=\"display: table\"><div style=\"display: table-row\">dropped"
      "<div style=\"display: table-cell\">cell</div></div></div>");
  EXPECT_EQ(r.text(), "only\ncell");
}

TEST(Render, OrderedListsNumberFromStartAndReversed) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<ol start=\"5\"><li>a</li><li>b</li><li>c</li></ol>", "a\n5.\nb\n6.\nc\n7."},
      {"<ol reversed><li>a</li><li>b</li><li>c</li></ol>", "a\n3.\nb\n2.\nc\n1."},
      {"<ol type=\"I\"><li>a</li><li type=\"a\">b</li></ol>", "a\nI.\nb\nb."},
      {"<ul style=\"list-style-type: none\"><li>a</li></ul>", "a"},
      // Each list counts its own items, a nested one and a later one included.
      {"<ol><li>a<ol start=\"7\"><li>b</li><li>c</li></ol></li><li>d</li></ol><ol><li>e</li></ol>",
       "a\nb\n7.\nc\n8.\n1.\nd\n2.\ne\n1."},
  };
  for (const auto& c : cases) {
    Rendered r(c.html);
    EXPECT_EQ(r.text(), c.text) << c.html;
  }
}

TEST(Render, NestedUnorderedListsChangeMarkers) {
  Rendered r("<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li></ul>");
  // Each item paints its own marker.
  auto items = ui::testing::find_boxes<RenderListItem>(r.t->ui.render_view());
  ASSERT_EQ(items.size(), 3u);
  for (auto* item : items) EXPECT_NE(item->paintedMarker(), nullptr);
  // A filled disc, a stroked circle and a filled square.
  auto circles = r.t->platform.commands_of("circle");
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NE(circles[0].stroke, circles[1].stroke);
  EXPECT_EQ(r.t->platform.commands_of("rect").size(), 1u);
}

TEST(Render, TableOfCells) {
  Rendered r(
      "<table border=\"1\"><caption>cap</caption><tr><td rowspan=\"2\">a</td><td>b</td></tr>"
      "<tr><td>c</td></tr></table>");
  auto tables = ui::testing::find_boxes<RenderHtmlTable>(r.t->ui.render_view());
  ASSERT_EQ(tables.size(), 1u);
  auto cells = r.tableCells();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_TRUE(cells[0]->isCaption);
  EXPECT_EQ(cells[0]->columnSpan, 2);
  EXPECT_EQ(cells[1]->rowSpan, 2);
  // c is pushed past the row span of a.
  EXPECT_EQ(cells[3]->rowStart, 2);
  EXPECT_EQ(cells[3]->columnStart, 1);
  EXPECT_NE(cells[1]->border, nullptr);
  EXPECT_EQ(r.text(), "cap\na\nb\nc");
}

TEST(Render, CellsShareOnlyEqualBorders) {
  // The cells of a table share a border while it stays the same from one cell to the next.
  Rendered r(
      "<table border=\"1\"><tr><td>a</td><td style=\"border: 3px solid\">b</td><td>c</td>"
      "<td>d</td></tr></table>");
  auto tables = ui::testing::find_boxes<RenderHtmlTable>(r.t->ui.render_view());
  ASSERT_EQ(tables.size(), 1u);
  auto cells = r.tableCells();
  ASSERT_EQ(cells.size(), 4u);
  std::vector<double> widths;
  for (const auto* c : cells) {
    ASSERT_NE(c->border, nullptr);
    widths.push_back(c->border->top.width);
  }
  EXPECT_EQ(widths, (std::vector<double>{1, 3, 1, 1}));
  EXPECT_EQ(cells[2]->border, cells[3]->border);
}

TEST(Render, CellsFillTheGapsThatRowSpansLeave) {
  // Row 2 has columns 0 and 2 taken from above: e and f go into 1 and 3, g after them.
  Rendered r(
      "<table><tr><td rowspan=\"2\">a</td><td>b</td><td rowspan=\"3\">c</td><td>d</td></tr>"
      "<tr><td>e</td><td>f</td></tr><tr><td>g</td><td>h</td></tr></table>");
  auto tables = ui::testing::find_boxes<RenderHtmlTable>(r.t->ui.render_view());
  ASSERT_EQ(tables.size(), 1u);
  std::vector<std::pair<int, int>> places;
  tables[0]->visit_children([&](ui::RenderBox& b) {
    const auto& d = b.parent_data_as<HtmlTableCellData>();
    places.emplace_back(d.rowStart, d.columnStart);
  });
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3},
                                                     {1, 1}, {1, 3}, {2, 0}, {2, 1}};
  EXPECT_EQ(places, expected);
}

TEST(Render, LinkTapCallsTheCallback) {
  Rendered r("<p>go <a href=\"https://example.org/x\">there</a> now</p>");
  const ui::TextSpan* link = r.span("there");
  ASSERT_TRUE(link);
  ASSERT_TRUE(link->on_tap);
  EXPECT_EQ(link->style->decoration, ui::TextDecoration::underline());
  // "go " is 3 characters of 7 px in the headless metrics: the link starts at 21 px.
  auto* p = r.paragraphs()[0];
  ui::Offset at = p->local_to_global({30, 5});
  r.t->click(at);
  ASSERT_EQ(r.taps.size(), 1u);
  EXPECT_EQ(r.taps[0], "https://example.org/x");
  r.t->click(p->local_to_global({3, 5}));
  EXPECT_EQ(r.taps.size(), 1u);
}

// A press on a link taps it when released within the touch slop of where it went down.
TEST(Render, LinkTapNeedsTheReleaseNearThePress) {
  struct Case {
    double up_x;
    std::size_t taps;
  };
  // The link spans 21 to 56 px; the press is at 24 px.
  for (const Case& c :
       {Case{24, 1}, Case{24 + ui::kTouchSlop, 1}, Case{24 + ui::kTouchSlop + 1, 0}}) {
    SCOPED_TRACE(c.up_x);
    Rendered r("<p>go <a href=\"https://example.org/x\">there</a> now</p>");
    auto* p = r.paragraphs()[0];
    r.t->pointer(ui::PointerPhase::kDown, p->local_to_global({24, 5}), 1);
    r.t->pointer(ui::PointerPhase::kUp, p->local_to_global({c.up_x, 5}), 0);
    EXPECT_EQ(r.taps.size(), c.taps);
  }
}

TEST(Render, HoveringALinkAsksForTheClickCursor) {
  Rendered r(
      "<p>go <a href=\"https://example.org/x\">th<b>er</b>e</a> now</p>"
      "<a href=\"https://example.org/y\"><div>block</div></a><ol><li>item</li></ol>");
  auto* p = r.paragraphs()[0];
  auto hover = [&](ui::RenderBox* box, double x) {
    r.t->pointer(ui::PointerPhase::kHover, box->local_to_global({x, 5}));
    return r.t->platform.cursor;
  };
  // "go " is 21 px wide; "er" is bold inside the link and still asks for the hand.
  EXPECT_EQ(hover(p, 3), VUI_CURSOR_BASIC);
  EXPECT_EQ(hover(p, 24), VUI_CURSOR_CLICK);
  EXPECT_EQ(hover(p, 38), VUI_CURSOR_CLICK);
  EXPECT_EQ(hover(p, 66), VUI_CURSOR_BASIC);
  // A link around a block shows the hand over all of it.
  ui::RenderParagraph* block = nullptr;
  ui::RenderParagraph* marker = nullptr;
  for (auto* q : r.paragraphs()) {
    std::string s;
    q->text().collect_plain_text(s);
    if (s == "block") block = q;
    if (s == "1.") marker = q;
  }
  ASSERT_TRUE(block && marker);
  EXPECT_EQ(hover(block, 3), VUI_CURSOR_CLICK);
  // A list marker's text defers.
  EXPECT_EQ(hover(marker, 3), VUI_CURSOR_BASIC);
}

TEST(Render, ImagesWithoutUsableSourceShowTheirAltText) {
  Rendered r(
      "<img src=\"rel/x.png\" alt=\"pic\"><img src=\"https://x/y.png\" title=\"t\">"
      "<img src=\"rel/z.png\">");
  EXPECT_EQ(r.text(), "pict");
}

TEST(Render, ImagesAreLabelledByAltOrTitleAndShowTheirErrorText) {
  const std::string png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAYAAAA=";
  const std::string bad = "data:image/png;base64,eHh4";
  Rendered r("<img src=\"" + png + "\" alt=\"A\"><img src=\"" + png + "\" title=\"T\"><img src=\"" +
             png + "\"><p><img src=\"" + bad + "\" alt=\"a\" title=\"t\"><img src=\"" + bad +
             "\" title=\"t2\"><img src=\"" + bad + "\"></p>");
  std::vector<std::string> labels;
  for (const auto& e : ui::semantics_of(r.t->ui.render_view())) labels.push_back(e.data.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"A", "T"}));
  EXPECT_EQ(r.t->platform.commands_of("image").size(), 3u);
  EXPECT_NE(r.text().find("a\nt2\n\xE2\x9D\x8C"), std::string::npos) << r.text();
  bool warned = false;
  for (const auto& l : r.t->platform.logs) {
    warned = warned || l.message.rfind("Could not render data=" + bad, 0) == 0;
  }
  EXPECT_TRUE(warned);

  // A long source is logged by its start only.
  Rendered big("<img src=\"data:image/png;base64," + std::string(100000, 'A') + "\">");
  std::size_t longest = 0;
  for (const auto& l : big.t->platform.logs) longest = std::max(longest, l.message.size());
  EXPECT_GT(longest, 256u);
  EXPECT_LT(longest, 400u);
}

TEST(Render, AFileImageShowsTheFractionReadUntilItIsIn) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("velmora-html-img-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A PNG signature and header of 40 by 20 pixels.
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x28\0\0\0\x14\x08\x06\0\0\0", 29);
  bytes.resize((5 << 20) / 2);  // read in three chunks of at most 1 MiB
  std::ofstream(dir / "big.png", std::ios::binary) << bytes;
  TestUi t;
  t.pump(ui::make<HtmlWidget>({.html = "<img src=\"file://" + (dir / "big.png").string() + "\">",
                               .cardsFolder = dir.string()}));
  // The first chunk is in by the first painted frame; each frame reads one more.
  std::vector<double> shown;
  for (int i = 0; i < 2; ++i) {
    auto progress = ui::testing::find_boxes<RenderHtmlProgress>(t.ui.render_view());
    ASSERT_EQ(progress.size(), 1u) << i;
    ASSERT_TRUE(progress[0]->value) << i;
    shown.push_back(*progress[0]->value);
    t.frame();
  }
  EXPECT_EQ(shown, (std::vector<double>{0.4, 0.8}));
  EXPECT_TRUE(ui::testing::find_boxes<RenderHtmlProgress>(t.ui.render_view()).empty());
  EXPECT_EQ(t.platform.commands_of("image").size(), 1u);
  fs::remove_all(dir);
}

TEST(Render, EmptyOrCommentOnlyTextBuildsNothing) {
  for (const char* html : {"", "<!-- only -->", "   "}) {
    Rendered r(html);
    EXPECT_EQ(r.text(), "") << html;
  }
}

TEST(Render, LongTextParsesOnTheWorkerFirst) {
  TestUi t;
  t.ui.run_app(ui::make<HtmlWidget>({.html = std::string(HtmlWidget::kSyncLimit + 1, 'x')}));
  // A frame without moving the clock: the worker has not run yet.
  t.ui.draw_frame(t.platform.now_us(), t.platform.begin_recording());
  EXPECT_EQ(ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view()).size(), 0u);
  EXPECT_EQ(t.platform.commands_of("circle").size(), 1u);  // the waiting indicator
  EXPECT_EQ(t.platform.run_pending_work(), 1);
  t.frame();
  EXPECT_EQ(ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view()).size(), 1u);

  TestUi s;
  s.ui.run_app(ui::make<HtmlWidget>({.html = std::string(HtmlWidget::kSyncLimit, 'x')}));
  s.ui.draw_frame(s.platform.now_us(), s.platform.begin_recording());
  EXPECT_EQ(ui::testing::find_boxes<ui::RenderParagraph>(s.ui.render_view()).size(), 1u);
}

TEST(Render, SameTextKeepsTheBuiltBody) {
  TestUi t;
  auto show = [&](const std::string& html) {
    t.pump(ui::make<HtmlWidget>({.html = html}));
    return ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view());
  };
  auto first = show("<p>same</p>");
  auto again = show("<p>same</p>");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(first[0], again[0]);
  show("<p>other</p>");
  EXPECT_EQ(t.platform.painted_text(), "other");
}

TEST(Render, EachBuildIsOneTimelineSectionWhileTheTimelineRecords) {
  for (bool async : {false, true}) {
    TestUi t;
    std::vector<std::string> sections;
    t.ui.timeline().set_sink([&](const ui::Timeline::Section& s) { sections.push_back(s.name); });
    std::string html = "<p>x</p>";
    if (async) html += std::string(HtmlWidget::kSyncLimit, ' ');
    t.pump(ui::make<HtmlWidget>({.html = html}));
    while (t.platform.run_pending_work() > 0) t.frame();
    t.pump(ui::make<HtmlWidget>({.html = html}));  // cached: no second build
    EXPECT_EQ(t.platform.painted_text(), "x");
    EXPECT_EQ(sections, std::vector<std::string>{async ? "Build HtmlWidget (async)"
                                                       : "Build HtmlWidget (sync)"});
    t.ui.timeline().set_sink(nullptr);
    t.pump(ui::make<HtmlWidget>({.html = "<p>y</p>"}));
    EXPECT_EQ(sections.size(), 1u);
  }
}

TEST(Render, TagOpsAddTheirText) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<q><b>bold</b> rest</q>",
       "\xE2\x80\x9C"
       "bold rest\xE2\x80\x9D"},
      {"<ruby>base<rp>(</rp><rt>note</rt><rp>)</rp></ruby>", "base\nnote"},
      {"<details open><p>inside</p></details>", "Details\ninside"},
      {"<details><summary>more</summary><p>inside</p></details>", "more"},
      {"<p>a<script>hidden()</script>b</p>", "ab"},
  };
  for (const auto& c : cases) {
    Rendered r(c.html);
    EXPECT_EQ(r.text(), c.text) << c.html;
  }
  Rendered q("<q><b>bold</b> rest</q>");
  const ui::TextSpan* open = q.span(
      "\xE2\x80\x9C"
      "bold");
  ASSERT_TRUE(open);
  EXPECT_EQ(open->style->font_weight, ui::FontWeight::bold());
}

TEST(Render, FontSizeAttributeAndKeywords) {
  Rendered r("<font size=\"7\">huge</font><font size=\"8\">same</font><small>less</small>");
  ASSERT_TRUE(r.span("huge") && r.span("same") && r.span("less"));
  EXPECT_EQ(r.span("huge")->style->font_size, 28.0);
  EXPECT_EQ(r.span("same")->style->font_size, 14.0);
  EXPECT_NEAR(*r.span("less")->style->font_size, 14 * 0.8333333333333334, 1e-9);
}

TEST(Render, AnchorLinkScrollsTheEnclosingView) {
  TestUi t({400, 300});
  ui::ScrollController controller;
  std::string html = "<p><a href=\"#far\">jump</a></p>";
  for (int i = 0; i < 40; ++i) html += "<p>filler</p>";
  html += "<p id=\"far\">target</p>";
  t.pump(ui::single_child_scroll_view(
      {.controller = &controller, .child = ui::make<HtmlWidget>({.html = html})}));
  auto ps = ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view());
  ASSERT_FALSE(ps.empty());
  t.click(ps[0]->local_to_global({5, 5}));
  for (int i = 0; i < 20; ++i) t.frame();
  EXPECT_GT(controller.offset(), 0.0);
}

// A link to a block's id brings that block to the top of the view, whatever view the block is.
TEST(Render, AnchorLinkBringsTheTargetBlockToTheTop) {
  for (const std::string target : {"<h2 id=\"far\">target</h2>", "<p id=\"far\">target</p>",
                                   "<div id=\"far\" style=\"width: 50%\">target</div>",
                                   "<table id=\"far\"><tr><td>target</table>"}) {
    SCOPED_TRACE(target);
    TestUi t({400, 300});
    ui::ScrollController controller;
    std::string filler;
    for (int i = 0; i < 40; ++i) filler += "<p>filler</p>";
    t.pump(ui::single_child_scroll_view(
        {.controller = &controller,
         .child = ui::make<HtmlWidget>(
             {.html = "<p><a href=\"#far\">jump</a></p>" + filler + target + filler})}));
    auto shown = [&](const std::string& text) -> ui::RenderParagraph* {
      for (auto* p : ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view())) {
        std::string plain;
        p->text().collect_plain_text(plain);
        if (plain == text) return p;
      }
      return nullptr;
    };
    ui::RenderParagraph* link = shown("jump");
    ASSERT_TRUE(link);
    const double before = shown("target")->local_to_global({}).dy;
    t.click(link->local_to_global({5, 5}));
    for (int i = 0; i < 30; ++i) t.frame();
    EXPECT_GT(controller.offset(), before - 40);
    EXPECT_LE(shown("target")->local_to_global({}).dy, 40);
    EXPECT_GE(shown("target")->local_to_global({}).dy, 0);
  }
}

TEST(Render, DetailsOpenAndCloseOnTheSummary) {
  Rendered r("<details><summary>more</summary><p>inside</p></details>");
  EXPECT_EQ(r.text(), "more");
  auto ps = r.paragraphs();
  ASSERT_EQ(ps.size(), 1u);
  r.t->click(ps[0]->local_to_global({20, 5}));
  r.t->frame();
  EXPECT_EQ(r.text(), "more\ninside");
}

TEST(Render, FlexAndInlineBoxStyles) {
  Rendered flex("<div style=\"display: flex\"><div>a</div><div>b</div></div>");
  EXPECT_EQ(ui::testing::find_boxes<RenderHtmlFlex>(flex.t->ui.render_view()).size(), 1u);
  // 5 px of inline padding on each side: b starts 5 + 7 + 5 px after a.
  Rendered pad("a<span style=\"padding: 0 5px\">b</span>c");
  ASSERT_EQ(pad.paragraphs().size(), 1u);
  EXPECT_DOUBLE_EQ(pad.paragraphs()[0]->paragraph()->max_intrinsic_width(), 7 * 3 + 10);
  Rendered bg("<span style=\"background-color: #00ff00\">g</span>");
  ASSERT_TRUE(bg.span("g"));
  EXPECT_EQ(bg.span("g")->style->background_color, ui::Color(0xFF00FF00));
}

// Each table is built once and measures its cells under its own constraints, so the cells'
// remembered trials survive the trial widths of the tables around it: nested tables cost a
// number of table measurements linear in the depth, not one rebuild per trial of every level.
TEST(Render, NestedTablesAreMeasuredInLinearTime) {
  constexpr int kDepth = 8;
  std::string html;
  for (int i = 0; i < kDepth; ++i) html += "<table><tr><td>some words<td>";
  Rendered r(html + "leaf", [](HtmlWidget::Args& a) { a.logLevel = ui::LogLevel::kFine; });
  EXPECT_EQ(ui::testing::find_boxes<RenderHtmlTable>(r.t->ui.render_view()).size(),
            std::size_t(kDepth));
  int measured = 0;
  for (const auto& l : r.t->platform.logs) {
    measured += l.logger == "trsk.HtmlTable" && l.message.rfind("Got child#", 0) == 0;
  }
  EXPECT_GT(measured, 0);
  EXPECT_LE(measured, 16 * kDepth);
  EXPECT_NE(r.text().find("leaf"), std::string::npos);
}

// A table is no wider than the view while its cells can shrink; one whose words cannot keeps
// them whole and scrolls sideways within the view's width.
TEST(Render, TablesFitTheViewOrScrollSideways) {
  const std::string word(100, 'x');  // 700 px in the 400 px view
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  Rendered r("<table><tr><td>" + words + "</table><table><tr><td>a<td>" + word + "</table>");
  auto tables = ui::testing::find_boxes<RenderHtmlTable>(r.t->ui.render_view());
  auto views = ui::testing::find_boxes<ui::RenderScrollViewport>(r.t->ui.render_view());
  ASSERT_EQ(tables.size(), 2u);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_LE(tables[0]->size().width, 400);
  EXPECT_GT(tables[0]->size().width, 390);
  EXPECT_GT(tables[0]->size().height, 20);  // the words wrap
  EXPECT_GE(tables[1]->size().width, 700 + 7);
  EXPECT_EQ(views[1]->size().width, 400);
  EXPECT_NE(r.text().find(word), std::string::npos);
}

// A table or preformatted text wider than the view moves sideways under the wheel's sideways
// delta and a finger's drag, no further than its end; a narrow one stays, and the page still
// takes the vertical wheel over either.
TEST(Render, WideTablesAndPreformattedTextScrollSideways) {
  const std::string word(100, 'x');  // 700 px in the 400 px view
  std::string longer;                // makes the page taller than the view
  for (int i = 0; i < 150; ++i) longer += "<p>line</p>";
  ui::ScrollController page;
  Rendered r("<table><tr><td>a<td>" + word + "</table><pre>" + word +
                 "</pre><table><tr><td>narrow</table>" + longer,
             {}, [&](ui::WidgetPtr w) {
               return ui::single_child_scroll_view({.controller = &page, .child = std::move(w)});
             });
  // The first paragraph showing `text` after `after` (in paint order).
  auto boxOf = [&](const std::string& text, ui::RenderParagraph* after) -> ui::RenderParagraph* {
    bool past = !after;
    for (auto* p : r.paragraphs()) {
      std::string shown;
      p->text().collect_plain_text(shown);
      if (past && shown == text) return p;
      past = past || p == after;
    }
    return nullptr;
  };
  ui::RenderParagraph* cell = boxOf(word, nullptr);
  ui::RenderParagraph* pre = boxOf(word, cell);
  ui::RenderParagraph* narrow = boxOf("narrow", nullptr);
  ASSERT_TRUE(cell && pre && narrow);
  auto at = [](ui::RenderBox* b) { return b->local_to_global({}); };
  // A point in the middle of the view, on the line of `b`.
  auto over = [&](ui::RenderBox* b) { return ui::Offset{200, at(b).dy + 5}; };
  auto wheel = [&](ui::RenderBox* b, ui::Offset delta) {
    r.t->pointer(ui::PointerPhase::kScroll, over(b), 0, 1, ui::PointerDevice::kMouse, delta);
    r.t->frame();
  };

  const ui::Offset cellStart = at(cell), preStart = at(pre), narrowStart = at(narrow);
  wheel(cell, {150, 0});
  EXPECT_DOUBLE_EQ(at(cell).dx, cellStart.dx - 150);
  EXPECT_DOUBLE_EQ(at(pre).dx, preStart.dx);
  wheel(pre, {100, 0});
  EXPECT_DOUBLE_EQ(at(pre).dx, preStart.dx - 100);
  wheel(narrow, {100, 0});
  EXPECT_DOUBLE_EQ(at(narrow).dx, narrowStart.dx);

  // Past its end the table stops with its right edge on the view's.
  wheel(cell, {10000, 0});
  auto tables = ui::testing::find_boxes<RenderHtmlTable>(r.t->ui.render_view());
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_NEAR(at(tables[0]).dx + tables[0]->size().width, 400, 1e-6);

  // A finger drags it back; a mouse drag does not move it.
  const double before = at(cell).dx;
  const ui::Offset from = over(cell);
  r.t->pointer(ui::PointerPhase::kDown, from, 1, 2, ui::PointerDevice::kMouse);
  r.t->pointer(ui::PointerPhase::kMove, from + ui::Offset{120, 0}, 1, 2, ui::PointerDevice::kMouse);
  r.t->pointer(ui::PointerPhase::kUp, from + ui::Offset{120, 0}, 0, 2, ui::PointerDevice::kMouse);
  r.t->frame();
  EXPECT_DOUBLE_EQ(at(cell).dx, before);
  r.t->pointer(ui::PointerPhase::kDown, from, 1, 3, ui::PointerDevice::kTouch);
  r.t->pointer(ui::PointerPhase::kMove, from + ui::Offset{60, 0}, 1, 3, ui::PointerDevice::kTouch);
  r.t->pointer(ui::PointerPhase::kMove, from + ui::Offset{120, 0}, 1, 3, ui::PointerDevice::kTouch);
  r.t->pointer(ui::PointerPhase::kUp, from + ui::Offset{120, 0}, 0, 3, ui::PointerDevice::kTouch);
  r.t->frame();
  EXPECT_GT(at(cell).dx, before + 60);
  EXPECT_LE(at(cell).dx, before + 120);

  // The vertical wheel over a table scrolls the page.
  wheel(cell, {0, 40});
  EXPECT_DOUBLE_EQ(page.offset(), 40);
}

// Where a table's cell "x" sits: the inset of its text in the cell and the cell's border width.
struct CellLook {
  double inset = -1, border = -1;
  bool operator==(const CellLook&) const = default;
};
void PrintTo(const CellLook& l, std::ostream* os) {
  *os << "inset " << l.inset << ", border " << l.border;
}

// The nearest table cell around the paragraph whose text is `text`, with that paragraph.
struct FoundCell {
  ui::RenderBox* box = nullptr;  // the content's
  const HtmlTableCellData* data = nullptr;
  ui::RenderParagraph* text = nullptr;
  ui::Rect rect;  // the cell's, on the screen
  double x() const { return rect.left; }
  double y() const { return rect.top; }
  double width() const { return rect.width(); }
  // The text's inset from the cell's left and top, and its gap to the cell's bottom.
  double left() const { return text->local_to_global({}).dx - x(); }
  double top() const { return text->local_to_global({}).dy - y(); }
  double bottom() const { return rect.height() - top() - text->size().height; }
};

FoundCell cellOf(Rendered& r, const std::string& text) {
  FoundCell found;
  // Tables come outermost first: the last cell holding the text is the nearest around it.
  for (auto* table : ui::testing::find_boxes<RenderHtmlTable>(r.t->ui.render_view())) {
    for (const auto& cell : table->children()) {
      for (auto* p : ui::testing::find_boxes<ui::RenderParagraph>(*cell)) {
        std::string shown;
        p->text().collect_plain_text(shown);
        if (shown != text) continue;
        const ui::Rect rect = RenderHtmlTable::cellRect(*cell);
        found = {cell.get(), &cell->parent_data_as<HtmlTableCellData>(), p,
                 rect.shift(table->local_to_global(rect.top_left()) - rect.top_left())};
      }
    }
  }
  return found;
}

CellLook lookOfCell(Rendered& r, const std::string& text) {
  FoundCell c = cellOf(r, text);
  if (!c.box) return {};
  return {c.left(), c.data->border ? c.data->border->left.painted_width() : 0};
}

// The nearest table's cellpadding and border decide its cells; an outer table's never reach
// the cells of a table inside one of its own.
TEST(Render, NestedTablesCellsTakeTheNearestTablesPaddingAndBorder) {
  const char* inner[] = {
      "<table><tr><td>x</table>",
      "<table cellpadding=4><tr><td>x</table>",
      "<table border=2><tr><td>x</table>",
      "<table border=0 cellpadding=0><tr><td>x</table>",
      "<table style=\"border: 2px solid\"><tr><td>x</table>",
  };
  const char* outer[] = {"<table cellpadding=9 border=3><tr><td>o<td>",
                         "<table cellpadding=9 border=3><tr><td>o<td><div>"};
  Rendered alone("<table cellpadding=9 border=3><tr><td>o</table>");
  const CellLook outerLook = lookOfCell(alone, "o");
  EXPECT_EQ(outerLook, (CellLook{9 + 3, 3}));
  for (const char* in : inner) {
    Rendered single(in);
    const CellLook own = lookOfCell(single, "x");
    ASSERT_GE(own.inset, 0) << in;
    for (const char* out : outer) {
      Rendered nested(std::string(out) + in + "</table>");
      EXPECT_EQ(lookOfCell(nested, "x"), own) << out << in;
      EXPECT_EQ(lookOfCell(nested, "o"), outerLook) << out << in;
    }
  }
}

// What the table op makes of a table's markup: where rows and cells go and what the legacy
// attributes and row styles become.
TEST(Render, TableMarkupBecomesCells) {
  struct Case {
    const char* name;
    std::string html;
    std::function<void(Rendered&)> check;
  };
  auto gap = [](Rendered& r) {
    FoundCell a = cellOf(r, "a"), b = cellOf(r, "b");
    return b.x() - (a.x() + a.width());
  };
  const std::string tall = "<td>1<br>2<br>3<br>4";
  const Case cases[] = {
      {"header rows first and footer rows last",
       "<table><tfoot><tr><td>f</tfoot><tbody><tr><td>b</tbody><thead><tr><td>h</thead></table>",
       [](Rendered& r) {
         FoundCell h = cellOf(r, "h"), b = cellOf(r, "b"), f = cellOf(r, "f");
         ASSERT_TRUE(h.box && b.box && f.box);
         EXPECT_EQ(h.data->rowStart, 0);
         EXPECT_EQ(b.data->rowStart, 1);
         EXPECT_EQ(f.data->rowStart, 2);
         EXPECT_LT(h.y(), b.y());
         EXPECT_LT(b.y(), f.y());
       }},
      {"two pixels between cells without cellspacing", "<table><tr><td>a<td>b</table>",
       [&](Rendered& r) { EXPECT_EQ(gap(r), 2); }},
      {"cellspacing 0", "<table cellspacing=0><tr><td>a<td>b</table>",
       [&](Rendered& r) { EXPECT_EQ(gap(r), 0); }},
      {"cellspacing 7", "<table cellspacing=\"7\"><tr><td>a<td>b</table>",
       [&](Rendered& r) { EXPECT_EQ(gap(r), 7); }},
      {"one pixel of padding without cellpadding", "<table><tr><td>a</table>",
       [](Rendered& r) { EXPECT_EQ(cellOf(r, "a").left(), 1); }},
      {"cellpadding 5", "<table cellpadding=5><tr><td>a</table>",
       [](Rendered& r) {
         EXPECT_EQ(cellOf(r, "a").left(), 5);
         EXPECT_EQ(cellOf(r, "a").top(), 5);
       }},
      {"valign bottom", "<table><tr>" + tall + "<td valign=bottom>a</table>",
       [](Rendered& r) {
         EXPECT_EQ(cellOf(r, "a").bottom(), 1);
         EXPECT_GT(cellOf(r, "a").top(), 1);
       }},
      {"valign top", "<table><tr>" + tall + "<td valign=TOP>a</table>",
       [](Rendered& r) { EXPECT_EQ(cellOf(r, "a").top(), 1); }},
      {"cells are middle aligned by default", "<table><tr>" + tall + "<td>a</table>",
       [](Rendered& r) {
         FoundCell a = cellOf(r, "a");
         EXPECT_GT(a.top(), 1);
         EXPECT_DOUBLE_EQ(a.top(), a.bottom());
       }},
      {"a row's declarations go to each of its cells",
       "<table><tr style=\"background-color: #00ff00\"><td>a<td>bb</table>",
       [](Rendered& r) {
         std::vector<double> green;
         for (const auto& c : r.t->platform.commands()) {
           if (c.color == 0xFF00FF00u) green.push_back(c.rect.width());
         }
         ASSERT_EQ(green.size(), 2u);
         EXPECT_LT(green[0], green[1]);  // each cell's own box, not one over the row
       }},
      {"display values make a table of other elements",
       "<div style=\"display: table\"><div style=\"display: table-row\">"
       "<div style=\"display: table-cell\">a</div><div style=\"display: table-cell\">b</div>"
       "</div><div style=\"display: table-row\"><div style=\"display: table-cell\">c</div>"
       "</div></div>",
       [](Rendered& r) {
         FoundCell a = cellOf(r, "a"), b = cellOf(r, "b"), c = cellOf(r, "c");
         ASSERT_TRUE(a.box && b.box && c.box);
         EXPECT_EQ(std::pair(a.data->rowStart, a.data->columnStart), std::pair(0, 0));
         EXPECT_EQ(std::pair(b.data->rowStart, b.data->columnStart), std::pair(0, 1));
         EXPECT_EQ(std::pair(c.data->rowStart, c.data->columnStart), std::pair(1, 0));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A text after the table keeps the view's height from stretching the table's rows.
    Rendered r(c.html + "<p>after</p>");
    ASSERT_TRUE(cellOf(r, "a").box || cellOf(r, "h").box) << c.html;
    c.check(r);
  }
}

TEST(Render, MissingAnchorLogsAndDoesNothing) {
  Rendered r("<a href=\"#nowhere\">x</a>");
  r.t->click(r.paragraphs()[0]->local_to_global({3, 5}));
  bool logged = false;
  for (const auto& l : r.t->platform.logs) {
    logged = logged || l.message == "Could not ensure #nowhere visible: no anchor";
  }
  EXPECT_TRUE(logged);
  EXPECT_EQ(r.taps, std::vector<std::string>{"#nowhere"});
}

TEST(Render, HorizontalRuleIsAOnePixelLineAcrossTheWidth) {
  Rendered r("<hr>");
  std::vector<ui::headless::Command> lines;
  for (const auto& c : r.t->platform.commands()) {
    if (c.rect.height() > 0 && c.rect.height() <= 1.0 && c.rect.width() == 400) lines.push_back(c);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, 0xFF000000u);
}

TEST(Render, InvalidBase64ImageFallsBackToItsAltText) {
  Rendered r("<p>x<img src=\"data:image/png;base64,@@@\" alt=\"broken\"></p>");
  EXPECT_EQ(r.text(), "xbroken");
}

TEST(Render, RubyStandsOnTheLineWithItsAnnotationAbove) {
  Rendered r("<p>x <ruby id=\"r\">base<rt>note</rt></ruby> y</p>");
  auto rubies = ui::testing::find_boxes<RenderRuby>(r.t->ui.render_view());
  ASSERT_EQ(rubies.size(), 1u);
  RenderRuby& ruby = *rubies[0];
  ASSERT_EQ(ruby.child_count(), 2u);
  // The annotation sits above the base; the ruby's baseline is the base's.
  EXPECT_LT(ruby.child_at(1).offset().dy, ruby.child_at(0).offset().dy);
  EXPECT_EQ(ruby.get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic),
            ruby.child_at(0).offset().dy +
                *ruby.child_at(0).get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic));
  const std::string once = r.text();
  // Building the view again adds nothing to the base or the annotation.
  r.t->ui.run_app(ui::make<HtmlWidget>({.html = "<p>other</p>"}));
  r.t->frame();
  r.t->pump(ui::make<HtmlWidget>({.html = "<p>x <ruby id=\"r\">base<rt>note</rt></ruby> y</p>"}));
  EXPECT_EQ(r.text(), once);
  for (int i = 0; i < 3; ++i) {
    r.t->ui.handle_metrics_changed();
    r.t->frame();
  }
  EXPECT_EQ(r.text(), once);
}

TEST(Render, BaselineCellsOfATableShareTheirBaselineFromTheFirstFrame) {
  Rendered r(
      "<table><tr><td style=\"vertical-align: baseline\">small</td>"
      "<td style=\"vertical-align: baseline; font-size: 40px\">big</td></tr></table>");
  auto baselines = [&] {
    std::vector<double> out;
    for (auto* p : r.paragraphs())
      out.push_back(r.topOf(p) +
                    *p->get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic));
    return out;
  };
  const std::vector<double> first = baselines();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], first[1]);
  for (int i = 0; i < 3; ++i) {
    r.paragraphs()[0]->mark_needs_layout();
    r.t->frame();
    EXPECT_EQ(baselines(), first);
  }
}

TEST(Render, MalformedMarkupNeverCrashes) {
  const char* inputs[] = {
      "<p><b>unclosed <i>tags",
      "</div></span>stray<td>cell</td></tr>",
      "<table><td>a<table><tr><td>b",
      "<ul><li><ol><li><ul>",
      "<div style=\"margin: auto auto auto; border: 99999px solid; width: -5%\">x</div>",
      "<span style=\"color: rgb(; font-size: 1e400px; line-height: -1\">y</span>",
      "<img src=\"data:image/png;base64,@@@\" alt=\"bad\">",
      "<ruby><rt>r</rt></ruby><details><summary></summary></details><q></q>",
      "<a href=\"#missing\">x</a><a name=\"n\" id=\"i\">y</a>",
  };
  for (const char* html : inputs) {
    Rendered r(html);
    SUCCEED() << html;
  }
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "<span><div>";
  Rendered r(deep + "x");
  EXPECT_EQ(r.text(), "x");
}

TEST(Render, MutatedFragmentsNeverCrash) {
  const std::string seed =
      "<div style=\"margin:1em;padding:2px 3px;border:1px solid red;background:#eee\">"
      "<p>a <b>b</b> <i>c</i><br><a href=\"#t\">d</a></p><ol><li>e<li>f</ol>"
      "<table border=1 cellpadding=2><tr><th>g<td colspan=2>h</table>"
      "<pre>  i </pre><ruby>j<rt>k</rt></ruby><h2 id=t>l</h2><sup>m</sup><q>n</q></div>";
  const std::string alphabet = "<>/=\" ;:#&abdiprtlu-12";
  std::mt19937 rng(20261215);
  for (int round = 0; round < 150; ++round) {
    std::string s = seed;
    int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits && !s.empty(); ++e) {
      std::size_t at = rng() % s.size();
      switch (rng() % 3) {
        case 0:
          s.erase(at, 1 + rng() % 4);
          break;
        case 1:
          s.insert(at, 1, alphabet[rng() % alphabet.size()]);
          break;
        default:
          s.insert(at, s.substr(rng() % s.size(), rng() % 12));
          break;
      }
    }
    Rendered r(s);
    SUCCEED();
  }
}

}  // namespace
}  // namespace velmora::html
