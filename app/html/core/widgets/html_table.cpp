#include "html/core/widgets/html_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory_resource>
#include <vector>

#include "html/core/data/css_length.h"
#include "html/core/widgets/html_log_sink.h"
#include "ui/painting/box_decoration.h"
#include "ui/rendering/hit_test.h"
#include "ui/rendering/painting_context.h"
#include "ui/rendering/render_decorated_box.h"

namespace velmora::html {

using ui::BoxConstraints;
using ui::kInfinity;
using ui::RenderBox;
using ui::Size;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// max() that, like the numbers it stands for, stays not-a-number once one side is.
double nanMax(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  return std::max(a, b);
}

double clampTo(double v, double lo, double hi) {
  return std::min(std::max(v, lo), hi);
}

bool sameNumber(double a, double b) {
  return a == b;
}

// A cell's place in the grid, with spans below 1 and negative starts read as the nearest
// usable value so that no index runs outside the grid.
struct Cell {
  RenderBox* box;
  HtmlTableCellData* data;
  int col, colSpan, row, rowSpan;
};

struct Grid {
  explicit Grid(std::pmr::memory_resource* memory) : cells(memory) {}
  std::pmr::vector<Cell> cells;
  int columns = 0, rows = 0;
};

// The temporaries of one layout come from here: a small table's fit in the frame itself,
// a larger table's come from the heap in a few blocks.
struct Scratch {
  alignas(std::max_align_t) std::byte buffer[1024];
  std::pmr::monotonic_buffer_resource memory{buffer, sizeof buffer};
};

template <typename T>
using Temp = std::pmr::vector<T>;

struct Gaps {
  double column, row, left, top, right, bottom;
};

// The area the content is aligned in, within the padding: as wide and high as it may be, unless
// a factor or an unbounded side makes it follow the content.
Size alignedSize(const HtmlTableCellInset& in, const BoxConstraints& inner, Size child) {
  const bool shrinkW = in.widthFactor || !inner.has_bounded_width();
  const bool shrinkH = in.heightFactor || !inner.has_bounded_height();
  return inner.constrain({shrinkW ? child.width * in.widthFactor.value_or(1) : kInfinity,
                          shrinkH ? child.height * in.heightFactor.value_or(1) : kInfinity});
}

Size paddedSize(const HtmlTableCellInset& in, const BoxConstraints& c, Size aligned) {
  return c.constrain(
      {in.padding.horizontal() + aligned.width, in.padding.vertical() + aligned.height});
}

// A cell's size under `c`, its content measured by `measure` under what the inset leaves.
template <typename Measure>
Size cellSize(const Cell& cell, const BoxConstraints& c, Measure&& measure) {
  const HtmlTableCellInset* in = cell.data->inset.get();
  if (!in) return measure(*cell.box, c);
  const BoxConstraints inner = c.deflate(in->padding);
  return paddedSize(*in, c, alignedSize(*in, inner, measure(*cell.box, inner.loosen())));
}

double cellMinWidth(const Cell& cell, double height) {
  const HtmlTableCellInset* in = cell.data->inset.get();
  if (!in) return cell.box->get_min_intrinsic_width(height);
  const double inner = std::max(0.0, height - in->padding.vertical());
  return in->padding.horizontal() +
         cell.box->get_min_intrinsic_width(inner) * in->widthFactor.value_or(1);
}

double sum(const Temp<double>& v, int from, int count) {
  double s = 0;
  for (int i = from; i < from + count; ++i) s += v[static_cast<std::size_t>(i)];
  return s;
}

}  // namespace

RenderHtmlTable::RenderHtmlTable(HtmlTableConfig config)
    : config_(std::move(config)), logger_("trsk.HtmlTable", nullptr) {}

void RenderHtmlTable::setLogSink(std::shared_ptr<ui::LogSink> sink, ui::LogLevel level) {
  logger_ = ui::Logger(logger_.name(), std::move(sink), level);
}

void RenderHtmlTable::setConfig(const HtmlTableConfig& c) {
  const auto& o = config_;
  // Numbers compare by value; a change between two not-a-number values also counts.
  const bool changed = o.border != c.border || o.borderCollapse != c.borderCollapse ||
                       !sameNumber(o.borderSpacing, c.borderSpacing) ||
                       o.textDirection != c.textDirection;
  config_ = c;
  if (changed) mark_needs_layout();
}

namespace {

Gaps gapsOf(const HtmlTableConfig& config) {
  const auto& B = config.border;
  Gaps g{};
  g.left = B ? B->left.painted_width() : 0;
  g.top = B ? B->top.painted_width() : 0;
  g.right = B ? B->right.painted_width() : 0;
  g.bottom = B ? B->bottom.painted_width() : 0;
  const bool collapse = B && config.borderCollapse;
  g.column = collapse ? -g.left : config.borderSpacing;
  g.row = collapse ? -g.top : config.borderSpacing;
  return g;
}

Grid gridOf(const RenderHtmlTable& table, std::pmr::memory_resource* memory) {
  Grid grid(memory);
  grid.cells.reserve(std::size_t(table.child_count()));
  for (const auto& cp : table.children()) {
    auto& d = RenderHtmlTable::data(*cp);
    Cell cell{cp.get(),
              &d,
              std::max(0, d.columnStart),
              std::max(1, d.columnSpan),
              std::max(0, d.rowStart),
              std::max(1, d.rowSpan)};
    grid.columns = std::max(grid.columns, cell.col + cell.colSpan);
    grid.rows = std::max(grid.rows, cell.row + cell.rowSpan);
    grid.cells.push_back(cell);
  }
  return grid;
}

}  // namespace

RenderHtmlTable::Result RenderHtmlTable::compute(const BoxConstraints& c, bool placeChildren) {
  if (child_count() == 0) return {ui::Rect{}, c.smallest()};
  auto measure = [placeChildren](RenderBox& child, const BoxConstraints& inner) {
    return placeChildren ? child.get_measured_layout(inner) : child.get_dry_layout(inner);
  };
  auto layoutChild = [&measure](const Cell& cell, const BoxConstraints& inner) {
    return cellSize(cell, inner, measure);
  };

  // ---- step 1: the grid and the available width ----
  const Gaps g = gapsOf(config_);
  Scratch scratch;
  std::pmr::memory_resource* memory = &scratch.memory;
  const Grid grid = gridOf(*this, memory);
  const double maxWidth = c.max_width;
  std::optional<double> available;
  if (std::isfinite(maxWidth) && maxWidth > 0) {
    available = maxWidth - (g.left + (grid.columns + 1) * g.column + g.right);
  }
  auto colGaps = [&](const Cell& cell) { return (cell.colSpan - 1) * g.column; };
  auto rowGaps = [&](const Cell& cell) { return (cell.rowSpan - 1) * g.row; };

  // The spread rule: a width shared over the cell's columns, or, for a width still to be
  // found (not a number), a mark on the columns that have none yet.
  auto spread = [&](const Cell& cell, double w, Temp<double>& values) {
    for (int i = cell.col; i < cell.col + cell.colSpan; ++i) {
      double& v = values[static_cast<std::size_t>(i)];
      if (!std::isnan(w)) {
        v = nanMax(v, (w - colGaps(cell)) / cell.colSpan);
      } else if (v <= 0.01) {
        v = kNaN;
      }
    }
  };

  // ---- step 2: preferred widths ----
  const double widthLimit = std::isnan(maxWidth) ? kInfinity : maxWidth;
  Temp<std::optional<double>> preferred(grid.cells.size(), memory);
  Temp<double> columns(static_cast<std::size_t>(grid.columns), 0.0, memory);
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    const std::optional<CssSizingValue> w = grid.cells[i].data->width();
    if (!w || w->isAuto()) continue;
    const double raw = w->isPercentage() ? w->number() * maxWidth / 100 : w->number();
    const double v = clampTo(raw, 0, widthLimit);
    if (!std::isfinite(v)) continue;
    preferred[i] = v;
    spread(grid.cells[i], v, columns);
  }

  // ---- step 3: column widths ----
  Temp<double> M(columns.size(), memory), m(columns.size(), 0.0, memory);
  for (std::size_t i = 0; i < columns.size(); ++i) M[i] = columns[i] > 0.01 ? columns[i] : 0.0;
  // Until a redistribution, the current widths are the maximum widths themselves.
  bool redistributed = false;
  Temp<double> W(memory), room(memory);
  auto current = [&]() -> const Temp<double>& { return redistributed ? W : M; };

  // Into W, reused by every pass: a pass allocates nothing.
  auto redistribute = [&](double A) {
    const double n = static_cast<double>(M.size());
    const double avg = A / n;
    Temp<double>& b = W;
    b.assign(M.size(), 0.0);
    redistributed = true;
    double baseSum = 0;
    for (std::size_t i = 0; i < M.size(); ++i) {
      const double hi = std::isnan(M[i]) ? avg : M[i];
      const double lo = std::isnan(m[i]) ? avg : m[i];
      b[i] = std::min(lo, hi);
      baseSum += b[i];
    }
    const double rest = std::max(0.0, A - baseSum);
    if (rest <= 0.01) return;
    room.assign(M.size(), 0.0);
    double totalRoom = 0;
    for (std::size_t i = 0; i < M.size(); ++i) {
      const double hi = std::isnan(M[i]) ? avg : M[i];
      room[i] = std::max(0.0, hi - b[i]);
      totalRoom += room[i];
    }
    if (totalRoom <= 0.01) return;
    for (std::size_t i = 0; i < M.size(); ++i) {
      const double hi = std::isnan(M[i]) ? avg : M[i];
      if (room[i] > 0.01) b[i] = std::min(hi, b[i] + room[i] / totalRoom * rest);
    }
  };

  const bool allPreferred = std::none_of(M.begin(), M.end(), [](double v) { return v <= 0.01; });
  double sumM = 0;
  for (double v : M) sumM += v;
  if (!(allPreferred && (!available || sumM <= *available))) {
    Temp<bool> measured(grid.cells.size(), false, memory);
    Temp<std::optional<double>> minWidth(grid.cells.size(), memory);
    // Natural sizes are measured in the first pass. Minimum widths are then measured, in one
    // pass, for every cell that needs one under the widths of that pass (rather than one cell
    // per pass, which made a long table quadratic), and the widths are shared out again.
    bool measuredSomething = true;
    bool naturalPass = true;
    while (measuredSomething) {
      measuredSomething = false;
      const auto& w = current();
      double wAll = 0;
      for (double v : w) wAll += v;
      const bool overfull = available && (wAll > *available || std::isnan(wAll));
      for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const Cell& cell = grid.cells[i];
        if (!preferred[i] && !measured[i]) {
          measured[i] = true;
          const Size s = layoutChild(cell, BoxConstraints{});
          spread(cell, s.width, M);
          if (logger_.is_loggable(ui::LogLevel::kFine)) {
            logger_.fine("Got child#" + std::to_string(i) +
                         " size without contraints: " + s.to_string());
          }
          measuredSomething = true;
          continue;
        }
        if ((naturalPass && measuredSomething) || minWidth[i]) continue;
        const double wCell = sum(w, cell.col, cell.colSpan);
        const double mCell = sum(M, cell.col, cell.colSpan);
        bool needed = wCell < mCell;
        if (!needed && overfull) needed = mCell < sum(m, cell.col, cell.colSpan);
        if (!needed) continue;
        double value;
        try {
          value = cellMinWidth(cell, kInfinity);
          if (logger_.is_loggable(ui::LogLevel::kFiner)) {
            logger_.finer("Got child#" + std::to_string(i) +
                          " min width: " + cssNumberToString(value));
          }
        } catch (const std::exception& e) {
          logger_.warning("Could not measure child#" + std::to_string(i) +
                          " min intrinsic width: " + e.what());
          value = kNaN;
        }
        minWidth[i] = value;
        spread(cell, value, m);
        measuredSomething = true;
      }
      naturalPass = false;
      if (available) redistribute(*available);
    }
  }
  const Temp<double>& widths = current();

  // Running sums, so that placing n cells stays linear in n.
  auto prefixOf = [memory](const Temp<double>& v) {
    Temp<double> p(v.size() + 1, 0.0, memory);
    for (std::size_t i = 0; i < v.size(); ++i) p[i + 1] = p[i] + v[i];
    return p;
  };
  const Temp<double> widthSums = prefixOf(widths);
  auto span = [](const Temp<double>& sums, int from, int count) {
    return sums[std::size_t(from + count)] - sums[std::size_t(from)];
  };

  // ---- step 4: cell sizes and row heights ----
  Temp<double> rowHeights(static_cast<std::size_t>(grid.rows), 0.0, memory);
  Temp<Size> sizes(grid.cells.size(), memory);
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    const Cell& cell = grid.cells[i];
    const double width = span(widthSums, cell.col, cell.colSpan) + colGaps(cell);
    sizes[i] = layoutChild(cell, BoxConstraints{width, width, 0, kInfinity});
    if (logger_.is_loggable(ui::LogLevel::kFine)) {
      logger_.fine("Got child#" + std::to_string(i) +
                   " size with width=" + cssNumberToString(width) + ": " + sizes[i].to_string());
    }
    const double perRow = (sizes[i].height - rowGaps(cell)) / cell.rowSpan;
    for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
      double& h = rowHeights[static_cast<std::size_t>(r)];
      h = std::max(h, perRow);
    }
  }

  // ---- step 5: offsets ----
  const Temp<double> rowSums = prefixOf(rowHeights);
  const double H = g.top + span(rowSums, 0, grid.rows) + (grid.rows + 1) * g.row + g.bottom;
  const double T =
      g.left + span(widthSums, 0, grid.columns) + (grid.columns + 1) * g.column + g.right;
  double extra = (c.constrain_height(H) - H) / grid.rows;
  if (!(extra > 0)) extra = 0;
  double captionBottom = 0;
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    const Cell& cell = grid.cells[i];
    // The extra height goes to every row, so a cell grows by its rows' share and every row
    // moves down by the shares of the rows above it.
    const double height =
        span(rowSums, cell.row, cell.rowSpan) + rowGaps(cell) + extra * cell.rowSpan;
    const double width = span(widthSums, cell.col, cell.colSpan) + colGaps(cell);
    const bool stretched = height != sizes[i].height;
    const BoxConstraints final = stretched ? BoxConstraints::tight({width, height})
                                           : BoxConstraints{width, width, 0, kInfinity};
    // Where the content sits in its cell.
    ui::Offset shift;
    if (placeChildren) {
      // The trials above only measured; the cell is placed as laid out under its final
      // constraints (no work when the last trial had them).
      if (const HtmlTableCellInset* in = cell.data->inset.get()) {
        const BoxConstraints inner = final.deflate(in->padding);
        cell.box->layout(inner.loosen(), true);
        const Size content = cell.box->size();
        const Size aligned = alignedSize(*in, inner, content);
        sizes[i] = paddedSize(*in, final, aligned);
        shift = in->padding.top_left() + in->alignment.along_offset(aligned, content);
      } else {
        cell.box->layout(final, true);
        sizes[i] = cell.box->size();
      }
    } else if (stretched) {
      sizes[i] = layoutChild(cell, final);
    }
    if (stretched && logger_.is_loggable(ui::LogLevel::kFine)) {
      logger_.fine("Laid out child#" + std::to_string(i) + " at " + cssNumberToString(width) + "x" +
                   cssNumberToString(height));
    }
    const double top = (cell.data->isCaption ? 0 : g.top) + span(rowSums, 0, cell.row) +
                       (cell.row + 1) * g.row + cell.row * extra;
    if (placeChildren) {
      const double x0 = g.left + span(widthSums, 0, cell.col) + (cell.col + 1) * g.column;
      const double x =
          config_.textDirection == ui::TextDirection::kRtl ? T - sizes[i].width - x0 : x0;
      cell.data->rect = ui::Rect::from_ltwh(x, top, sizes[i].width, sizes[i].height);
      cell.data->offset = ui::Offset{x, top} + shift;
    }
    if (cell.data->isCaption) captionBottom = std::max(captionBottom, top + sizes[i].height);
  }
  return {ui::Rect::from_ltwh(0, captionBottom, T, H - captionBottom), Size{T, H}};
}

void RenderHtmlTable::perform_layout() {
  const BoxConstraints& c = constraints();
  Result r = compute(c, true);
  borderRect_ = r.rect;
  set_size(c.constrain(r.size));
}

Size RenderHtmlTable::compute_dry_layout(const BoxConstraints& c) {
  return compute(c, false).size;
}

double RenderHtmlTable::compute_min_intrinsic_width(double) {
  if (child_count() == 0) return 0;
  const Gaps g = gapsOf(config_);
  Scratch scratch;
  const Grid grid = gridOf(*this, &scratch.memory);
  // Shared out as the layout shares minimum widths, so that a table given this width keeps
  // every column at its minimum or wider.
  Temp<double> m(static_cast<std::size_t>(grid.columns), 0.0, &scratch.memory);
  for (const Cell& cell : grid.cells) {
    double value = 0;
    try {
      value = cellMinWidth(cell, kInfinity);
    } catch (const std::exception&) {
      // Logged by the layout, which measures the same cell.
    }
    if (!std::isfinite(value)) continue;
    const double share = (value - (cell.colSpan - 1) * g.column) / cell.colSpan;
    for (int i = cell.col; i < cell.col + cell.colSpan; ++i) {
      double& v = m[static_cast<std::size_t>(i)];
      v = std::max(v, share);
    }
  }
  return g.left + sum(m, 0, grid.columns) + (grid.columns + 1) * g.column + g.right;
}

std::optional<double> RenderHtmlTable::compute_distance_to_actual_baseline(ui::TextBaseline b) {
  std::optional<double> result;
  for (const auto& cp : children()) {
    if (data(*cp).rowStart != 0) continue;
    if (auto d = cp->get_distance_to_actual_baseline(b)) {
      const double v = *d + cp->offset().dy;
      result = result ? std::min(*result, v) : v;
    }
  }
  return result;
}

void RenderHtmlTable::paint(ui::PaintingContext& context, ui::Offset offset) {
  if (config_.border && !borderRect_.size().is_empty()) {
    ui::BoxDecoration d;
    d.border = config_.border;
    ui::paint_box_decoration(context.canvas(), borderRect_.shift(offset), d, nullptr);
  }
  for (const auto& cp : children()) {
    context.paint_child(*cp, offset + cp->offset());
    if (const auto& border = data(*cp).border) {
      ui::BoxDecoration d;
      d.border = *border;
      ui::paint_box_decoration(context.canvas(), cellRect(*cp).shift(offset), d, nullptr);
    }
  }
}

ui::Rect RenderHtmlTable::cellRect(const RenderBox& child) {
  const auto& d = data(child);
  return d.inset ? d.rect : ui::Rect::from_offset_size(d.offset, child.size());
}

bool RenderHtmlTable::hit_test_children(ui::HitTestResult& result, ui::Offset position) {
  const auto cells = children();
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    RenderBox* c = it->get();
    // A content reaches no further than its cell, as it did in a box of the cell's own.
    if (data(*c).inset && !data(*c).rect.contains(position)) continue;
    if (result.add_with_paint_offset(
            c->offset(), position,
            [c](ui::HitTestResult& r, ui::Offset p) { return c->hit_test(r, p); })) {
      return true;
    }
  }
  return false;
}

namespace {

// What a table's element holds for one of its widgets: a cell's content, or the widget itself.
const ui::WidgetPtr& contentOf(const ui::WidgetPtr& w) {
  const HtmlTableCell* cell = HtmlTableCell::of(*w);
  return cell ? cell->child : w;
}

// Holds the cells' contents as its children and describes each content's box from its cell:
// what a parent data element per cell did, without the element.
class HtmlTableElement : public ui::RenderObjectElement {
 public:
  using RenderObjectElement::RenderObjectElement;

  void mount(Element* parent, const void* slot) override {
    RenderObjectElement::mount(parent, slot);
    const auto& widgets = widgetsOf();
    children_.reserve(widgets.size());
    render_object().reserve_children(widgets.size());
    const void* previous = nullptr;
    Phase phase(*this, Phase::kMounting);
    for (const auto& w : widgets) {
      if (!w) throw ui::UiError("a child widget is null");
      const ui::WidgetPtr& content = contentOf(w);
      if (!content) continue;
      mounting_ = HtmlTableCell::of(*w);
      children_.insert(children_.size(), inflate(content, previous));
      previous = children_.back().get();
    }
  }

  void update(ui::WidgetPtr new_widget) override {
    RenderObjectElement::update(std::move(new_widget));
    const auto& widgets = widgetsOf();
    std::vector<ui::WidgetPtr> contents;
    contents.reserve(widgets.size());
    for (const auto& w : widgets) {
      if (!w) throw ui::UiError("a child widget is null");
      if (const ui::WidgetPtr& content = contentOf(w)) contents.push_back(content);
    }
    {
      Phase phase(*this, Phase::kUpdating);
      update_children(children_, contents);
    }
    // Contents kept, moved or new: each cell describes its content's box again (unchanged
    // data changes nothing).
    std::size_t i = 0;
    for (const auto& w : widgets) {
      if (!contentOf(w)) continue;
      Element& child = *children_[i++];
      if (const HtmlTableCell* cell = HtmlTableCell::of(*w)) {
        if (RenderBox* box = child.find_render_object()) cell->apply_parent_data(*box);
      }
    }
  }

  void unmount() override {
    for (auto& c : children_) c->unmount();
    children_.clear();
    RenderObjectElement::unmount();
  }

  void visit_children(const std::function<void(Element&)>& fn) const override {
    for (const auto& c : children_) fn(*c);
  }

 protected:
  void describe_child_render_object(const Element& child, RenderBox& box) override {
    if (phase_ == Phase::kMounting) {
      if (mounting_) mounting_->apply_parent_data(box);
      return;
    }
    // An update describes every box once its children are settled.
    if (phase_ == Phase::kUpdating) return;
    // A content's element below built a new box: its cell describes that one.
    std::size_t i = 0;
    for (const auto& w : widgetsOf()) {
      if (!contentOf(w)) continue;
      if (i >= children_.size()) return;
      if (children_[i++].get() != &child) continue;
      if (const HtmlTableCell* cell = HtmlTableCell::of(*w)) cell->apply_parent_data(box);
      return;
    }
  }

 private:
  // Sets the element's phase while it lives; the element is settled again after, also when a
  // build below throws.
  class Phase {
   public:
    enum Kind : std::uint8_t { kSettled, kMounting, kUpdating };
    Phase(HtmlTableElement& e, Kind kind) : e_(e) { e_.phase_ = kind; }
    ~Phase() {
      e_.phase_ = kSettled;
      e_.mounting_ = nullptr;
    }
    Phase(const Phase&) = delete;
    Phase& operator=(const Phase&) = delete;

   private:
    HtmlTableElement& e_;
  };

  const std::vector<ui::WidgetPtr>& widgetsOf() const {
    return static_cast<const HtmlTable&>(widget()).children;
  }

  ChildList children_;
  // While mounting: the cell whose content is being inflated (null for another widget).
  const HtmlTableCell* mounting_ = nullptr;
  Phase::Kind phase_ = Phase::kSettled;
};

}  // namespace

std::unique_ptr<ui::Element> HtmlTable::create_element(ui::WidgetPtr self) const {
  return std::make_unique<HtmlTableElement>(std::move(self));
}

std::unique_ptr<RenderBox> HtmlTable::create_render_object(ui::BuildContext& context) const {
  auto r = std::make_unique<RenderHtmlTable>(config);
  if (const auto* scope = context.get_inherited<HtmlLogSink>()) {
    r->setLogSink(scope->sink, scope->level);
  }
  return r;
}

void HtmlTable::update_render_object(ui::BuildContext&, RenderBox& r) const {
  static_cast<RenderHtmlTable&>(r).setConfig(config);
}

const char HtmlTableCell::kFamily = 0;

bool HtmlTableCell::apply_parent_data(RenderBox& child) const {
  auto* d = dynamic_cast<HtmlTableCellData*>(child.parent_data());
  if (!d) return false;
  const bool sameBorder = d->border == border || (d->border && border && *d->border == *border);
  const bool same = sameBorder && d->columnSpan == columnSpan && d->columnStart == columnStart &&
                    d->isCaption == isCaption && d->rowSpan == rowSpan && d->rowStart == rowStart &&
                    d->width() == width() &&
                    (d->inset == inset || (d->inset && inset && *d->inset == *inset));
  if (same) return false;
  d->border = border;
  d->inset = inset;
  d->columnSpan = columnSpan;
  d->columnStart = columnStart;
  d->isCaption = isCaption;
  d->rowSpan = rowSpan;
  d->rowStart = rowStart;
  d->setWidth(width());
  if (child.parent()) child.parent()->mark_needs_layout();
  return true;
}

namespace {

std::optional<CssSizingValue> sizingOf(bool has, CssSizingValue::Kind kind, double number) {
  if (!has) return std::nullopt;
  switch (kind) {
    case CssSizingValue::Kind::kAuto:
      return CssSizingValue::autoValue();
    case CssSizingValue::Kind::kPercentage:
      return CssSizingValue::percentage(number);
    case CssSizingValue::Kind::kValue:
      return CssSizingValue::value(number);
  }
  return std::nullopt;
}

}  // namespace

std::optional<CssSizingValue> HtmlTableCell::width() const {
  return sizingOf(hasWidth_, widthKind_, widthNumber_);
}

std::optional<CssSizingValue> HtmlTableCellData::width() const {
  return sizingOf(hasWidth_, widthKind_, widthNumber_);
}

void HtmlTableCellData::setWidth(const std::optional<CssSizingValue>& width) {
  hasWidth_ = width.has_value();
  widthKind_ = width ? width->kind() : CssSizingValue::Kind::kAuto;
  widthNumber_ = width ? width->number() : 0;
}

}  // namespace velmora::html
