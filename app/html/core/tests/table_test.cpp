#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "html/core/widgets/html_log_sink.h"
#include "html/core/widgets/html_table.h"
#include "html/core/widgets/padded_align.h"
#include "html/core/widgets/valign_baseline.h"
#include "layout_boxes.h"
#include "ui/rendering/painting_context.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {
namespace {

using testing::LogCapture;
using testing::ThrowingBox;
using testing::WrapBox;
using ui::BoxConstraints;
using ui::kInfinity;
using ui::Size;
using ui::testing::FixedBox;

struct CellPlace {
  int row = 0, col = 0, rowSpan = 1, colSpan = 1;
  std::optional<CssSizingValue> width;
  bool caption = false;
};

// Adds `box` as a cell of `table`; returns the box.
template <typename B>
B* addCell(RenderHtmlTable& table, std::unique_ptr<B> box, CellPlace place = {}) {
  B* raw = box.get();
  table.add(std::move(box));
  auto& d = dynamic_cast<HtmlTableCellData&>(*raw->parent_data());
  d.rowStart = place.row;
  d.columnStart = place.col;
  d.rowSpan = place.rowSpan;
  d.columnSpan = place.colSpan;
  d.setWidth(place.width);
  d.isCaption = place.caption;
  return raw;
}

ui::Border solid(double w) {
  return ui::Border::all(ui::Color(0xff000000), w);
}

TEST(HtmlTableTest, CellKeepsTheWidthItIsGivenUpToItsLayoutData) {
  const std::optional<CssSizingValue> widths[] = {std::nullopt, CssSizingValue::autoValue(),
                                                  CssSizingValue::percentage(50),
                                                  CssSizingValue::value(12.5)};
  RenderHtmlTable table;
  auto* box = addCell(table, std::make_unique<FixedBox>(Size{10, 10}));
  auto apply = [&](const std::optional<CssSizingValue>& width) {
    HtmlTableCell::Args a;
    a.width = width;
    HtmlTableCell(std::move(a)).apply_parent_data(*box);
    return box->parent_data_as<HtmlTableCellData>().width();
  };
  for (const auto& width : widths) {
    // Each over every other, so that nothing of the width before is left behind.
    for (const auto& before : widths) {
      apply(before);
      const std::optional<CssSizingValue> read = apply(width);
      ASSERT_EQ(read.has_value(), width.has_value());
      if (width) {
        EXPECT_EQ(read->kind(), width->kind());
        EXPECT_EQ(read->number(), width->number());
      }
    }
  }
}

TEST(HtmlTableTest, EmptyTableTakesTheSmallestSize) {
  RenderHtmlTable table;
  table.layout({20, 300, 5, 100}, true);
  EXPECT_EQ(table.size(), (Size{20, 5}));
}

TEST(HtmlTableTest, ColumnsShareTheAvailableWidthByWhatTheyLack) {
  RenderHtmlTable table;
  auto* a = addCell(table, std::make_unique<WrapBox>(100, 20), {.col = 0});
  auto* b = addCell(table, std::make_unique<WrapBox>(300, 20), {.col = 1});
  table.layout({0, 200, 0, kInfinity}, true);
  // Both minimum widths (20) first, then the rest (160) by what each lacks (80 and 280).
  EXPECT_DOUBLE_EQ(a->size().width, 20 + 160.0 * 80 / 360);
  EXPECT_DOUBLE_EQ(b->size().width, 20 + 160.0 * 280 / 360);
  EXPECT_DOUBLE_EQ(b->offset().dx, a->size().width);
  EXPECT_DOUBLE_EQ(table.size().width, 200);
  EXPECT_EQ(table.size().height, 30);  // the wider text wraps onto three lines
  EXPECT_EQ(table.get_dry_layout({0, 200, 0, kInfinity}), table.size());

  // Without a limit every column takes its natural width.
  RenderHtmlTable free;
  auto* c = addCell(free, std::make_unique<WrapBox>(100, 20), {.col = 0});
  auto* d = addCell(free, std::make_unique<WrapBox>(300, 20), {.col = 1});
  free.layout({0, kInfinity, 0, kInfinity}, true);
  EXPECT_EQ(c->size().width, 100);
  EXPECT_EQ(d->size().width, 300);
}

TEST(HtmlTableTest, MinimumWidthKeepsEveryColumnAtItsCellsMinimum) {
  RenderHtmlTable table({.border = solid(1), .borderSpacing = 2});
  addCell(table, std::make_unique<WrapBox>(100, 30), {.col = 0});
  addCell(table, std::make_unique<WrapBox>(100, 10), {.col = 1});
  // Spans two columns and a gap: needs 22 + 2 + 22, more than the second column's 10.
  addCell(table, std::make_unique<WrapBox>(100, 46), {.row = 1, .col = 1, .colSpan = 2});
  const double least = table.get_min_intrinsic_width(kInfinity);
  EXPECT_EQ(least, 1 + 30 + 22 + 22 + 4 * 2 + 1);
  // Given just that width, no cell is squeezed below its minimum.
  table.layout({0, least, 0, kInfinity}, true);
  EXPECT_EQ(table.size().width, least);
  for (const auto& cell : table.children()) {
    EXPECT_GE(cell->size().width, cell->get_min_intrinsic_width(kInfinity));
  }
}

TEST(HtmlTableTest, PreferredWidths) {
  RenderHtmlTable table;
  auto* a = addCell(table, std::make_unique<FixedBox>(Size{10, 10}),
                    {.width = CssSizingValue::percentage(50)});
  auto* b = addCell(table, std::make_unique<FixedBox>(Size{10, 10}),
                    {.col = 1, .width = CssSizingValue::value(100)});
  table.layout({0, 400, 0, kInfinity}, true);
  EXPECT_EQ(a->size().width, 200);
  EXPECT_EQ(b->size().width, 100);
  // Every column has a preferred width that fits: nothing is measured before the real layout.
  EXPECT_EQ(a->layouts, 1);
  EXPECT_EQ(b->layouts, 1);
}

TEST(HtmlTableTest, GapsAndBorders) {
  struct Case {
    const char* name;
    HtmlTableConfig config;
    double expectX0, expectX1, expectY, expectWidth;
  } cases[] = {
      // Collapsed borders: adjacent cells overlap by the table border's width.
      {"collapse", {.border = solid(1), .borderCollapse = true, .borderSpacing = 5}, 0, 49, 0, 99},
      {"spacing", {.border = solid(1), .borderSpacing = 2}, 3, 55, 3, 108},
      {"spacing without border", {.borderSpacing = 2}, 2, 54, 2, 106},
      {"right to left",
       {.borderSpacing = 2, .textDirection = ui::TextDirection::kRtl},
       54,
       2,
       2,
       106},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderHtmlTable table(c.config);
    auto* a = addCell(table, std::make_unique<FixedBox>(Size{50, 10}), {.col = 0});
    auto* b = addCell(table, std::make_unique<FixedBox>(Size{50, 10}), {.col = 1});
    table.layout({0, 500, 0, kInfinity}, true);
    EXPECT_EQ(a->offset().dx, c.expectX0);
    EXPECT_EQ(b->offset().dx, c.expectX1);
    EXPECT_EQ(a->offset().dy, c.expectY);
    EXPECT_EQ(table.size().width, c.expectWidth);
  }
}

// A cell whose table pads and aligns its content lays out, measures, places and bounds it
// exactly as a padded-align box around the content would.
TEST(HtmlTableTest, InsetCellsLayOutAsAPaddedAlignAroundTheirContent) {
  using ui::Alignment;
  struct Case {
    const char* name;
    HtmlTableCellInset inset;
    BoxConstraints incoming;
  } cases[] = {
      {"a cell's middle, wrapping",
       {{5, 3, 5, 3}, Alignment::center_left(), 1.0, {}},
       {0, 120, 0, kInfinity}},
      {"bottom right under a tall minimum",
       {{1, 2, 3, 4}, Alignment::bottom_right(), {}, {}},
       {0, 500, 90, 90}},
      {"factors on both axes", {{2, 0, 2, 0}, Alignment::center(), 1.5, 2.0}, {0, 400, 0, 400}},
      {"padding wider than the space",
       {{30, 1, 30, 1}, Alignment::center(), 1.0, {}},
       {0, 40, 0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto inset = std::make_shared<const HtmlTableCellInset>(c.inset);
    // The same two cells, padded by boxes of their own and by the table.
    RenderHtmlTable boxed({.border = solid(1), .borderSpacing = 2});
    RenderHtmlTable inTable({.border = solid(1), .borderSpacing = 2});
    std::vector<RenderPaddedAlign*> padded;
    std::vector<ui::RenderBox*> contents;
    for (int col = 0; col < 2; ++col) {
      auto box = std::make_unique<RenderPaddedAlign>(c.inset.padding, c.inset.alignment,
                                                     c.inset.widthFactor, c.inset.heightFactor);
      box->set_child(std::make_unique<WrapBox>(90 - 40 * col, 15));
      padded.push_back(addCell(boxed, std::move(box), {.col = col}));
      auto* content = addCell(inTable, std::make_unique<WrapBox>(90 - 40 * col, 15), {.col = col});
      dynamic_cast<HtmlTableCellData&>(*content->parent_data()).inset = inset;
      contents.push_back(content);
    }
    EXPECT_EQ(inTable.get_dry_layout(c.incoming), boxed.get_dry_layout(c.incoming));
    EXPECT_EQ(inTable.get_min_intrinsic_width(kInfinity), boxed.get_min_intrinsic_width(kInfinity));
    inTable.layout(c.incoming, true);
    boxed.layout(c.incoming, true);
    EXPECT_EQ(inTable.size(), boxed.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(contents[i]->size(), padded[i]->child()->size());
      EXPECT_EQ(contents[i]->offset(), padded[i]->offset() + padded[i]->child()->offset());
      EXPECT_EQ(RenderHtmlTable::cellRect(*contents[i]),
                ui::Rect::from_offset_size(padded[i]->offset(), padded[i]->size()));
    }
    EXPECT_EQ(inTable.get_distance_to_baseline(ui::TextBaseline::kAlphabetic),
              boxed.get_distance_to_baseline(ui::TextBaseline::kAlphabetic));
  }
}

TEST(HtmlTableTest, RowSpansCaptionsAndExtraHeight) {
  RenderHtmlTable table({.border = solid(1), .borderSpacing = 2});
  auto* caption = addCell(table, std::make_unique<FixedBox>(Size{30, 8}),
                          {.row = 0, .colSpan = 2, .caption = true});
  auto* tall = addCell(table, std::make_unique<FixedBox>(Size{20, 10}), {.row = 1, .rowSpan = 2});
  auto* top = addCell(table, std::make_unique<FixedBox>(Size{20, 20}), {.row = 1, .col = 1});
  auto* bottom = addCell(table, std::make_unique<FixedBox>(Size{20, 30}), {.row = 2, .col = 1});
  table.layout({0, 500, 0, kInfinity}, true);
  EXPECT_EQ(tall->size().height, 52);  // 20 + 30 + one row gap
  EXPECT_EQ(caption->offset().dy, 2);  // above the border
  EXPECT_EQ(top->offset().dy, 1 + 8 + 2 * 2);
  EXPECT_EQ(bottom->offset().dy, 1 + 8 + 20 + 3 * 2);
  EXPECT_EQ(table.size().height, 1 + 8 + 20 + 30 + 4 * 2 + 1);
  // The border starts below the caption.
  EXPECT_EQ(table.borderRect(), ui::Rect::from_ltwh(0, 10, table.size().width, 58));

  // A taller incoming minimum is shared over the rows: each row grows by its share and the
  // rows below move down by the shares above them; a spanning cell gets the shares it spans.
  RenderHtmlTable stretched;
  auto* a = addCell(stretched, std::make_unique<FixedBox>(Size{20, 10}), {.row = 0});
  auto* b = addCell(stretched, std::make_unique<FixedBox>(Size{20, 10}), {.row = 1});
  auto* both = addCell(stretched, std::make_unique<FixedBox>(Size{20, 10}),
                       {.row = 0, .col = 1, .rowSpan = 2});
  stretched.layout({0, 500, 40, 40}, true);
  EXPECT_EQ(a->size().height, 20);
  EXPECT_EQ(b->offset().dy, 20);
  EXPECT_EQ(b->size().height, 20);
  EXPECT_EQ(both->size().height, 40);
  EXPECT_EQ(b->offset().dy + b->size().height, stretched.size().height);
}

// A leaf whose natural size can change, counting its real layouts.
class ResizableBox : public ui::RenderBox {
 public:
  explicit ResizableBox(Size s) : natural_(s) {}
  void resize(Size s) {
    natural_ = s;
    mark_needs_layout();
  }
  int layouts = 0;

 protected:
  void perform_layout() override {
    ++layouts;
    set_size(constraints().constrain(natural_));
  }
  Size compute_dry_layout(const BoxConstraints& c) override { return c.constrain(natural_); }

 private:
  Size natural_;
};

TEST(HtmlTableTest, NestedTablesLayTheirCellsOutOncePerConstraints) {
  // Each level holds the next table beside a cell one pixel taller than the level below, so
  // every nested table is measured, laid out at its natural height and then stretched. Each
  // level tries its cell under a few constraints; without remembering the trials the innermost
  // cell would be laid out some 2^30 times.
  constexpr int kDepth = 30;
  RenderHtmlTable outer;
  RenderHtmlTable* table = &outer;
  for (int level = 0; level < kDepth; ++level) {
    auto next = std::make_unique<RenderHtmlTable>();
    RenderHtmlTable* inner = next.get();
    addCell(*table, std::move(next), {.col = 0});
    addCell(*table, std::make_unique<FixedBox>(Size{5, 10.0 + kDepth - level}), {.col = 1});
    table = inner;
  }
  auto* leaf = addCell(*table, std::make_unique<ResizableBox>(Size{40, 5}));
  outer.layout({0, 1000, 0, kInfinity}, true);
  // Every level is stretched to the outermost row, the tallest.
  EXPECT_EQ(leaf->size(), (Size{40, 10.0 + kDepth}));
  EXPECT_EQ(outer.size(), (Size{40 + 5.0 * kDepth, 10.0 + kDepth}));
  EXPECT_LE(leaf->layouts, 2 * kDepth);

  // The remembered trials go with the change of a cell: the whole chain measures again.
  leaf->resize({60, 5});
  EXPECT_TRUE(outer.needs_layout());
  leaf->layouts = 0;
  outer.layout({0, 1000, 0, kInfinity}, true);
  EXPECT_EQ(leaf->size(), (Size{60, 10.0 + kDepth}));
  EXPECT_EQ(outer.size().width, 60 + 5.0 * kDepth);
  EXPECT_LE(leaf->layouts, 2 * kDepth);
}

TEST(HtmlTableTest, BaselineIsTheHighestOfTheFirstRow) {
  RenderHtmlTable table;
  addCell(table, std::make_unique<FixedBox>(Size{20, 20}, 15.0), {.col = 0});
  addCell(table, std::make_unique<FixedBox>(Size{20, 20}, 9.0), {.col = 1});
  addCell(table, std::make_unique<FixedBox>(Size{20, 20}, 1.0), {.row = 1});
  table.layout({0, 500, 0, kInfinity}, true);
  EXPECT_EQ(table.get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic), 9);
}

TEST(HtmlTableTest, UnmeasurableMinimumWidthIsLoggedAndLayoutGoesOn) {
  LogCapture logs;
  RenderHtmlTable table;
  table.setLogSink(logs.sink, ui::LogLevel::kAll);
  addCell(table, std::make_unique<ThrowingBox>(Size{150, 10}, true));
  addCell(table, std::make_unique<WrapBox>(150, 10), {.col = 1});
  table.layout({0, 100, 0, kInfinity}, true);
  EXPECT_EQ(table.size().width, 100);
  const std::string name = table.loggerName();
  EXPECT_EQ(name, "trsk.HtmlTable");
  bool warned = false, measured = false;
  for (const auto& l : logs.lines) {
    warned |= l.rfind(name + ": Could not measure child#0 min intrinsic width", 0) == 0;
    measured |= l == name + ": Got child#1 size without contraints: Size(150, 10)";
  }
  EXPECT_TRUE(warned);
  EXPECT_TRUE(measured) << ::testing::PrintToString(logs.lines);
}

TEST(HtmlTableTest, OddSpansStayInsideTheGrid) {
  RenderHtmlTable table;
  auto* a = addCell(table, std::make_unique<FixedBox>(Size{20, 10}),
                    {.row = -3, .col = -1, .rowSpan = 0, .colSpan = -2});
  table.layout({0, 500, 0, kInfinity}, true);
  EXPECT_EQ(a->size(), (Size{20, 10}));
}

TEST(HtmlTableTest, PaintsTheTableBorderThenEachCellWithItsBorder) {
  ui::testing::TestUi t({400, 300});
  const ui::Color red(0xffff0000), blue(0xff0000ff);
  t.pump(ui::make<ui::Align>(
      {ui::Alignment::top_left(),
       {},
       {},
       std::make_shared<HtmlTable>(HtmlTable::Args{
           {.border = ui::Border::all(red, 2)},
           {std::make_shared<HtmlTableCell>(HtmlTableCell::Args{.border = ui::Border::all(blue, 1),
                                                                .child = testing::fixed({50, 20})}),
            std::make_shared<HtmlTableCell>(
                HtmlTableCell::Args{.columnStart = 1, .child = testing::fixed({30, 20})})}})}));
  std::vector<ui::headless::Command> strokes;
  for (const auto& c : t.platform.commands()) {
    if (c.stroke) strokes.push_back(c);
  }
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].color, red.argb);
  EXPECT_EQ(strokes[0].value, 2);
  EXPECT_NEAR(strokes[0].rect.center().dx, 42, 1e-5);  // the table is 2 + 50 + 30 + 2 wide
  EXPECT_EQ(strokes[1].color, blue.argb);
  EXPECT_NEAR(strokes[1].rect.center().dx, 27, 1e-5);  // the first cell, from x 2 to 52
  EXPECT_NEAR(strokes[1].rect.center().dy, 12, 1e-5);
}

// Cells whose first baselines lie at different depths line up in the first frame, per row,
// and stay where they are however often the table is laid out and painted again.
TEST(HtmlTableTest, BaselineCellsLineUpDuringLayout) {
  ui::testing::TestUi t({400, 300});
  // The cells' contents; a new key makes a new content box under the same cell.
  struct Content {
    Size size;
    double baseline;
    std::int64_t key = 0;
  };
  auto show = [&](std::vector<Content> contents) {
    std::vector<ui::WidgetPtr> cells;
    for (std::size_t i = 0; i < contents.size(); ++i) {
      const int row = int(i) / 2, col = int(i) % 2;
      const Content& c = contents[i];
      cells.push_back(std::make_shared<HtmlTableCell>(HtmlTableCell::Args{
          .columnStart = col,
          .rowStart = row,
          .child = ui::make<ValignBaseline>(
              {row, std::make_shared<testing::BoxWidget>(
                        [c] { return std::make_unique<FixedBox>(c.size, c.baseline); },
                        ui::Key::value(c.key))})}));
    }
    t.pump(ui::make<ui::Align>({ui::Alignment::top_left(),
                                {},
                                {},
                                ui::make<ValignBaselineContainer>({std::make_shared<HtmlTable>(
                                    HtmlTable::Args{{}, std::move(cells)})})}));
  };
  show({{{20, 10}, 8}, {{20, 20}, 16}, {{20, 10}, 2}, {{20, 10}, 9}});
  auto& root = t.ui.render_view();
  auto cells = ui::testing::find_boxes<RenderValignBaseline>(root);
  ASSERT_EQ(cells.size(), 4u);
  auto table = ui::testing::find_boxes<RenderHtmlTable>(root);
  ASSERT_EQ(table.size(), 1u);
  // Where each cell's content and its baseline are on the screen.
  auto geometry = [&] {
    std::vector<double> g;
    for (auto* c : cells) {
      const double top = c->child()->local_to_global({0, 0}).dy;
      g.push_back(top);
      g.push_back(top +
                  *c->child()->get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic));
    }
    g.push_back(table[0]->size().height);
    return g;
  };
  // Row 0: the first cell moves 8 down to the baseline at 16; row 1 starts below the 20 of
  // row 0 and its first cell moves 7 down to the baseline at 29.
  const std::vector<double> settled = {8, 16, 0, 16, 27, 29, 20, 29, 37};
  EXPECT_EQ(geometry(), settled);
  EXPECT_EQ(cells[0]->paddingTop(), 8);
  EXPECT_EQ(cells[1]->paddingTop(), 0);
  for (int i = 0; i < 3; ++i) {
    table[0]->mark_needs_layout();
    cells[i]->mark_needs_layout();
    t.frame();
    EXPECT_EQ(geometry(), settled) << "after layout " << i;
  }

  // The deep baseline goes: the same cells give their padding back.
  show({{{20, 10}, 8}, {{20, 10}, 8, 1}, {{20, 10}, 2}, {{20, 10}, 9}});
  ASSERT_EQ(ui::testing::find_boxes<RenderValignBaseline>(root), cells);
  EXPECT_EQ(geometry(), (std::vector<double>{0, 8, 0, 8, 17, 19, 10, 19, 27}));
  EXPECT_EQ(cells[0]->paddingTop(), 0);
}

// Content whose state, when told, builds a new box under the same cell (a new key: a new
// element), while the table around it stays as it is.
class Replaceable : public ui::StatefulWidget {
 public:
  explicit Replaceable(std::function<void()>* replace) : replace(replace) {}
  std::unique_ptr<ui::StateBase> create_state() const override;
  std::function<void()>* replace;
};

class ReplaceableState : public ui::State<Replaceable> {
 public:
  void init_state() override {
    *widget().replace = [this] { set_state([this] { ++key_; }); };
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return std::make_shared<testing::BoxWidget>(
        [] {
          return std::make_unique<FixedBox>(Size{10, 10});
        },
        ui::Key::value(key_));
  }

 private:
  std::int64_t key_ = 0;
};

std::unique_ptr<ui::StateBase> Replaceable::create_state() const {
  return std::make_unique<ReplaceableState>();
}

// What a table's child box was told by its cell, and where it was placed.
struct Seen {
  int columnStart, rowSpan;
  bool bordered;
  double x;
  bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "column " << s.columnStart << ", row span " << s.rowSpan
      << (s.bordered ? ", bordered" : "") << ", at x " << s.x;
}

// A cell has no element of its own: the table's element describes each content's box from its
// cell, when the table is built, when its cells change, and when a content builds a new box.
TEST(HtmlTableTest, CellsDescribeTheBoxesOfTheirContents) {
  ui::testing::TestUi t({400, 300});
  std::function<void()> replace;
  const auto border = ui::Border::all(ui::Color(0xff0000ff), 1);
  auto show = [&](bool swapped) {
    std::vector<ui::WidgetPtr> cells = {
        std::make_shared<HtmlTableCell>(
            HtmlTableCell::Args{.columnStart = swapped ? 1 : 0,
                                .rowSpan = swapped ? 1 : 2,
                                .child = std::make_shared<Replaceable>(&replace)}),
        std::make_shared<HtmlTableCell>(HtmlTableCell::Args{
            .border = swapped ? std::nullopt : std::optional<ui::Border>(border),
            .columnStart = swapped ? 0 : 1,
            .child = testing::fixed({30, 20})})};
    t.pump(ui::make<ui::Align>({ui::Alignment::top_left(),
                                {},
                                {},
                                std::make_shared<HtmlTable>(HtmlTable::Args{{}, cells})}));
  };
  auto& root = t.ui.render_view();
  auto seen = [&] {
    std::vector<Seen> out;
    auto tables = ui::testing::find_boxes<RenderHtmlTable>(root);
    if (tables.size() != 1) return out;
    for (const auto& box : tables[0]->children()) {
      const auto& d = box->parent_data_as<HtmlTableCellData>();
      out.push_back({d.columnStart, d.rowSpan, d.border != nullptr, box->offset().dx});
    }
    return out;
  };
  auto firstBox = [&] {
    return ui::testing::find_boxes<RenderHtmlTable>(root)[0]->children()[0].get();
  };

  show(false);
  const std::vector<Seen> built = {{0, 2, false, 0}, {1, 1, true, 10}};
  EXPECT_EQ(seen(), built);

  const ui::RenderBox* before = firstBox();
  replace();
  t.frame();
  EXPECT_NE(firstBox(), before);
  EXPECT_EQ(seen(), built);

  show(true);
  EXPECT_EQ(seen(), (std::vector<Seen>{{1, 1, false, 30}, {0, 1, false, 0}}));
}

// A map that no container clears keeps each cell once, however often it paints.
TEST(HtmlTableTest, UnclearedBaselineRowsDoNotGrow) {
  ui::headless::HeadlessPlatform platform;
  auto rows = std::make_shared<ValignBaselineRows>();
  RenderValignBaseline cell(3, rows);
  cell.set_child(std::make_unique<FixedBox>(Size{20, 10}, 8.0));
  for (int i = 0; i < 3; ++i) {
    cell.layout({0, 100, 0, 100.0 - i}, true);
    ui::Canvas canvas(platform.begin_recording(), *platform.table()->canvas);
    ui::PaintingContext context(canvas);
    cell.paint(context, {0, 0});
  }
  ASSERT_EQ(rows->rows[3].size(), 1u);
  EXPECT_EQ(cell.unpaddedBaseline(), 8);
  EXPECT_EQ(cell.paddingTop(), 0);
  // A table sizes its columns from these: the content's, not nothing.
  EXPECT_EQ(cell.get_min_intrinsic_width(kInfinity), 20);
  EXPECT_EQ(cell.get_max_intrinsic_height(100), 10);
}

}  // namespace
}  // namespace velmora::html
