/*
 * Tests Roman numeral conversion, list-item and ruby layout, painted list markers and details
 * toggling. The layout tests build RenderListItem and RenderRuby directly, give them FixedBox
 * children of known size and baseline, and check sizes, child offsets, dry layout and baselines.
 * The marker and details tests pump widget trees into a TestUi, then count render boxes in the
 * tree and compare the paint commands the headless platform records. Most tests are tables of
 * cases, and SCOPED_TRACE names the failing one.
 */
#include <gtest/gtest.h>

#include "html/core/utils/roman_numerals.h"
#include "html/core/widgets/html_details.h"
#include "html/core/widgets/html_list_item.h"
#include "html/core/widgets/html_list_marker.h"
#include "html/core/widgets/html_ruby.h"
#include "layout_boxes.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {
namespace {

using ui::BoxConstraints;
using ui::kInfinity;
using ui::Offset;
using ui::Size;
using ui::testing::FixedBox;

// Only 1 to 3999 have numerals; 0, negative numbers and 4000 give no value. For example, 1994 is M
// + CM + XC + IV.
TEST(RomanNumeralsTest, Table) {
  struct Case {
    std::int64_t n;
    std::optional<std::string> expect;
  } cases[] = {{1, "I"},           {4, "IV"},           {9, "IX"},           {14, "XIV"},
               {40, "XL"},         {1994, "MCMXCIV"},   {3999, "MMMCMXCIX"}, {0, std::nullopt},
               {-5, std::nullopt}, {4000, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(intToRomanNumerals(c.n), c.expect) << c.n;
}

// Content is added first and the 10 by 10 marker second. Going by the expected offsets, the marker
// sits 5 pixels outside the content's start edge: x = -(10 + 5) = -15 in LTR and 100 + 5 = 105 in
// RTL. Its y lines its baseline up with the content's: 16 - 8 = 8. With no marker baseline its
// bottom is used instead (16 - 10 = 6). With no content baseline y is 0.
TEST(ListItemTest, MarkerSitsOutsideTheStartOnTheFirstBaseline) {
  struct Case {
    const char* name;
    ui::TextDirection dir;
    Size content;
    std::optional<double> contentBaseline, markerBaseline;
    Size expectSize;
    Offset expectMarker;
  } cases[] = {
      {"left to right", ui::TextDirection::kLtr, {100, 20}, 16, 8, {100, 20}, {-15, 8}},
      {"right to left", ui::TextDirection::kRtl, {100, 20}, 16, 8, {100, 20}, {105, 8}},
      {"marker without baseline", ui::TextDirection::kLtr, {100, 20}, 16, {}, {100, 20}, {-15, 6}},
      {"content without baseline", ui::TextDirection::kLtr, {100, 20}, {}, 8, {100, 20}, {-15, 0}},
      {"empty content takes the marker's height",
       ui::TextDirection::kLtr,
       {100, 0},
       {},
       8,
       {100, 10},
       {-15, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderListItem item(c.dir);
    auto* content = item.add(std::make_unique<FixedBox>(c.content, c.contentBaseline));
    auto* marker = item.add(std::make_unique<FixedBox>(Size{10, 10}, c.markerBaseline));
    // With width up to 300 and unbounded height, the item takes its content's size unless the
    // content is shorter than the marker.
    item.layout({0, 300, 0, kInfinity}, true);
    EXPECT_EQ(item.size(), c.expectSize);
    EXPECT_EQ(content->offset(), Offset{});
    EXPECT_EQ(marker->offset(), c.expectMarker);
    // Dry layout must agree with real layout, and the item's baseline is the content's, or none
    // when the content has none.
    EXPECT_EQ(item.get_dry_layout({0, 300, 0, kInfinity}), c.expectSize);
    EXPECT_EQ(item.get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic),
              c.contentBaseline);
  }
  // With no children the item takes its minimum constraints, 5 by 6.
  RenderListItem empty(ui::TextDirection::kLtr);
  empty.layout({5, 300, 6, kInfinity}, true);
  EXPECT_EQ(empty.size(), (Size{5, 6}));
}

// An item that paints its marker itself lays it out and paints it as the marker's own box would
// (a keyed marker keeps its box).
TEST(ListItemTest, PaintedMarkerLaysOutAndPaintsAsAMarkerBox) {
  struct Case {
    HtmlListMarkerType type;
    ui::TextDirection dir;
    std::optional<double> contentBaseline;
  } cases[] = {
      {HtmlListMarkerType::kDisc, ui::TextDirection::kLtr, 24},
      {HtmlListMarkerType::kCircle, ui::TextDirection::kRtl, 8},
      {HtmlListMarkerType::kSquare, ui::TextDirection::kLtr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    struct Seen {
      std::size_t markerBoxes = 0;
      Size item;
      std::optional<double> baseline;
      std::vector<std::string> commands;
    };
    // Builds the same item twice. An unkeyed marker is painted by the item and gets no
    // RenderListMarker, while a keyed one keeps its own box. Everything else about the two trees
    // is identical, so the comparisons below test only that difference.
    auto show = [&](bool keyed) {
      ui::testing::TestUi t({300, 200});
      ui::TextStyle style;
      style.font_size = 20;
      style.color = ui::Color(0xffff0000);
      auto marker = ui::make<HtmlListMarker>(
          {.markerType = c.type, .textStyle = style, .key = keyed ? ui::Key::value(1) : ui::Key()});
      t.pump(ui::make<ui::Padding>(
          {ui::EdgeInsets::all(40),
           ui::make<ui::Align>(
               {ui::Alignment::top_left(),
                {},
                {},
                ui::make<HtmlListItem>(
                    {testing::fixed({100, 30}, c.contentBaseline), marker, c.dir})})}));
      Seen seen;
      seen.markerBoxes = ui::testing::find_boxes<RenderListMarker>(t.ui.render_view()).size();
      auto items = ui::testing::find_boxes<RenderListItem>(t.ui.render_view());
      // An empty Seen makes the comparisons fail instead of indexing an empty vector.
      if (items.size() != 1) return seen;
      seen.item = items[0]->size();
      seen.baseline = items[0]->get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic);
      for (const auto& command : t.platform.commands()) {
        seen.commands.push_back(command.to_string());
      }
      return seen;
    };
    const Seen painted = show(false), boxed = show(true);
    EXPECT_EQ(painted.markerBoxes, 0u);
    EXPECT_EQ(boxed.markerBoxes, 1u);
    EXPECT_EQ(painted.item, boxed.item);
    EXPECT_EQ(painted.baseline, boxed.baseline);
    // Without this check, two empty command lists would pass the equality below.
    EXPECT_FALSE(boxed.commands.empty());
    EXPECT_EQ(painted.commands, boxed.commands);
  }
}

// The commands a marker of `type` paints with a 20-pixel font in `color` (none: no colour).
std::vector<ui::headless::Command> paintMarker(HtmlListMarkerType type,
                                               std::optional<ui::Color> color, Size* size) {
  // The shape is read from the recorded circle, rect and path commands. The marker's size is
  // returned through `size`. boxes.at(0) throws if no marker box was built.
  ui::testing::TestUi t({200, 200});
  ui::TextStyle style;
  style.font_size = 20;
  style.color = color;
  t.pump(ui::make<ui::Align>(
      {ui::Alignment::top_left(), {}, {}, ui::make<HtmlListMarker>({type, style})}));
  auto boxes = ui::testing::find_boxes<RenderListMarker>(t.ui.render_view());
  *size = boxes.at(0)->size();
  std::vector<ui::headless::Command> out;
  for (const auto& c : t.platform.commands()) {
    if (c.op == "circle" || c.op == "rect" || c.op == "path") out.push_back(c);
  }
  return out;
}

TEST(ListMarkerTest, PaintedShapesScaleWithTheFont) {
  const ui::Color red(0xffff0000);
  // "1." in the headless metrics at 20 px: 20 by 20, ascent 16, descent 4, so the centre is
  // 0.7 of the ascent above the baseline: 20 - 4 - 16 + 11.2 = 11.2 down.
  struct Case {
    HtmlListMarkerType type;
    const char* op;
    double width, height;
    bool stroke;
  } cases[] = {
      {HtmlListMarkerType::kDisc, "circle", 8, 8, false},
      {HtmlListMarkerType::kCircle, "circle", 7.2, 7.2, true},
      {HtmlListMarkerType::kSquare, "rect", 6.4, 6.4, false},
      {HtmlListMarkerType::kDisclosureClosed, "path", 8, 8, false},
      {HtmlListMarkerType::kDisclosureOpen, "path", 8, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    Size size;
    auto cmds = paintMarker(c.type, red, &size);
    EXPECT_EQ(size, (Size{20, 20}));
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].op, c.op);
    EXPECT_EQ(cmds[0].color, red.argb);
    EXPECT_EQ(cmds[0].stroke, c.stroke);
    EXPECT_EQ(cmds[0].value, c.stroke ? 1.0 : 0.0);  // the stroke width
    // The platform draws in single precision.
    EXPECT_NEAR(cmds[0].rect.width(), c.width, 1e-5);
    EXPECT_NEAR(cmds[0].rect.height(), c.height, 1e-5);
    EXPECT_NEAR(cmds[0].rect.center().dx, 10, 1e-5);
    EXPECT_NEAR(cmds[0].rect.center().dy, 11.2, 1e-5);
  }
  Size size;
  // With no colour, no shape is painted, yet the marker still takes its 20 by 20 size.
  EXPECT_TRUE(paintMarker(HtmlListMarkerType::kDisc, std::nullopt, &size).empty());
  EXPECT_EQ(size, (Size{20, 20}));
}

// The annotation sits on top and the base below it, each centred in the wider width. For the first
// case, width is 100, the base x is (100 - 40) / 2 = 30, its y is the annotation's height 10, and
// the total height is 10 + 20 = 30. The baseline is 10 + the base's 15 = 25.
TEST(RubyTest, AnnotationCentredAboveTheBase) {
  struct Case {
    Size base, annotation;
    Size expectSize;
    Offset expectBase, expectAnnotation;
  } cases[] = {
      {{40, 20}, {100, 10}, {100, 30}, {30, 10}, {0, 0}},
      {{100, 20}, {40, 10}, {100, 30}, {0, 10}, {30, 0}},
  };
  for (const auto& c : cases) {
    RenderRuby ruby;
    auto* base = ruby.add(std::make_unique<FixedBox>(c.base, 15.0));
    auto* annotation = ruby.add(std::make_unique<FixedBox>(c.annotation));
    ruby.layout({0, 300, 0, kInfinity}, true);
    EXPECT_EQ(ruby.size(), c.expectSize);
    EXPECT_EQ(base->offset(), c.expectBase);
    EXPECT_EQ(annotation->offset(), c.expectAnnotation);
    EXPECT_EQ(ruby.get_dry_layout({0, 300, 0, kInfinity}), c.expectSize);
    EXPECT_EQ(ruby.get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic), 25);
    EXPECT_EQ(ruby.get_max_intrinsic_width(kInfinity), 100);
    // Narrower than the wider child the ruby can never be.
    EXPECT_EQ(ruby.get_min_intrinsic_width(kInfinity), 100);
    EXPECT_EQ(ruby.get_min_intrinsic_height(kInfinity), 30);
  }
  // The annotation only gets the height the base leaves.
  RenderRuby tight;
  tight.add(std::make_unique<FixedBox>(Size{40, 20}));
  auto* rt = tight.add(std::make_unique<FixedBox>(Size{40, 20}));
  // A maximum height of 25 minus the base's 20 leaves the annotation 5.
  tight.layout({0, 300, 0, 25}, true);
  EXPECT_EQ(rt->size().height, 5);
  // With no children the ruby is zero-sized and has no baseline.
  RenderRuby none;
  none.layout({0, 300, 0, 25}, true);
  EXPECT_EQ(none.size(), Size{});
  EXPECT_EQ(none.get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic), std::nullopt);
}

// The summary is 100 by 20 at the top left, so a click at (10, 10) lands on it. The contents are
// 100 by 50, and `open` is the initial state the markup gives.
ui::WidgetPtr details(bool open) {
  return ui::make<ui::Align>(
      {ui::Alignment::top_left(),
       {},
       {},
       ui::make<HtmlDetails>(
           {ui::column({.children = {ui::make<HtmlSummary>({testing::fixed({100, 20})}),
                                     ui::make<HtmlDetailsContents>({testing::fixed({100, 50})}),
                                     ui::make<HtmlDetailsMarker>({})}}),
            open})});
}

TEST(DetailsTest, SummaryTogglesAndTheUserChoiceSticks) {
  ui::testing::TestUi t({300, 300});
  // Counts the visible FixedBoxes: 2 while open (summary and contents), and 1 once closed, since
  // the summary always shows.
  auto shown = [&] { return ui::testing::find_boxes<FixedBox>(t.ui.render_view()).size(); };
  auto marker = [&]() -> std::size_t {
    return ui::testing::find_boxes<RenderListMarker>(t.ui.render_view()).size();
  };
  t.pump(details(true));
  EXPECT_EQ(shown(), 2u);
  EXPECT_EQ(marker(), 1u);
  // The click alone does not rebuild; frame() applies the toggle before counting.
  t.click({10, 10});
  t.frame();
  EXPECT_EQ(shown(), 1u);
  // Rebuilt in place with the markup still saying open: the user's choice stays.
  t.pump(details(true));
  EXPECT_EQ(shown(), 1u);
  t.click({10, 10});
  t.frame();
  EXPECT_EQ(shown(), 2u);

  // Outside a details the contents show and the marker is empty.
  ui::testing::TestUi bare({300, 300});
  bare.pump(ui::column({.children = {ui::make<HtmlDetailsContents>({testing::fixed({10, 10})}),
                                     ui::make<HtmlDetailsMarker>({})}}));
  EXPECT_EQ(ui::testing::find_boxes<FixedBox>(bare.ui.render_view()).size(), 1u);
  EXPECT_TRUE(ui::testing::find_boxes<RenderListMarker>(bare.ui.render_view()).empty());
}

}  // namespace
}  // namespace velmora::html
