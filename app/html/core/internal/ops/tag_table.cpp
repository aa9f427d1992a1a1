// The table op: sorts a table's children into captions, row groups, rows and cells by their
// display value, places every cell in the grid and builds one HtmlTable.
#include <cmath>
#include <map>
#include <typeinfo>

#include "html/core/core_widget_factory.h"
#include "html/core/data/css_length.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/ops/style_ops.h"
#include "html/core/internal/ops/tag_ops.h"
#include "html/core/internal/parser/attribute_numbers.h"
#include "html/core/internal/parser/attribute_values.h"
#include "html/core/internal/parser/border.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/core/internal/parser/length.h"
#include "html/core/widgets/html_table.h"
#include "html/core/widgets/padded_align.h"
#include "html/core/widgets/valign_baseline.h"

namespace velmora::html::tag_ops {

namespace {

BuildOpPtr makeOp(BuildOp op) {
  return std::make_shared<const BuildOp>(std::move(op));
}

constexpr int kMaxColspan = 1000;
constexpr int kMaxRowspan = 65534;

struct DataCell {
  PlaceholderPtr placeholder;
  int colspan = 1, rowspan = 1;
  CoreBuildTree* tree = nullptr;
  std::optional<CssLength> width;
};

// A row's cells. The row's tree and its cells' trees hold the row among their values, so the
// row and cell ops are the same for every table.
struct Row : std::enable_shared_from_this<Row> {
  std::vector<DataCell> cells;
};

// A row group's rows; its tree holds it among its values, as a row's tree holds its row.
struct RowGroup {
  std::vector<std::shared_ptr<Row>> rows;
};

// What one view of the table is made from: a caption or a placed cell.
struct PlacedCell {
  PlaceholderPtr child;
  CoreBuildTree* tree = nullptr;  // none: a caption
  std::shared_ptr<const CssBorder> border;
  std::optional<CssLength> width;
  int columnSpan = 1, rowSpan = 1, columnStart = 0, rowStart = 0;
};

// The columns taken in one row of the grid, as disjoint, non-adjacent [start, end) ranges, so
// that a wide span costs one entry rather than one per column. The range from column 0 is kept
// apart: cells placed left to right only grow it, so most rows need no map node at all.
class SlotRow {
 public:
  // The smallest free column at or after `from`.
  int freeFrom(int from) const {
    if (from < prefix_) from = prefix_;
    auto it = taken_.upper_bound(from);
    if (it != taken_.begin() && std::prev(it)->second > from) from = std::prev(it)->second;
    return from;
  }
  void take(int start, int end) {
    if (start <= prefix_) {
      prefix_ = std::max(prefix_, end);
      auto it = taken_.begin();
      while (it != taken_.end() && it->first <= prefix_) {
        prefix_ = std::max(prefix_, it->second);
        it = taken_.erase(it);
      }
      return;
    }
    auto it = taken_.upper_bound(start);
    if (it != taken_.begin() && std::prev(it)->second >= start) {
      // Grows the range it touches in place: a row span down a column of cells extends the
      // same range row after row, with no node made or freed.
      auto grown = std::prev(it);
      grown->second = std::max(grown->second, end);
      while (it != taken_.end() && it->first <= grown->second) {
        grown->second = std::max(grown->second, it->second);
        it = taken_.erase(it);
      }
      return;
    }
    while (it != taken_.end() && it->first <= end) {
      end = std::max(end, it->second);
      it = taken_.erase(it);
    }
    taken_.emplace_hint(it, start, end);
  }

 private:
  int prefix_ = 0;  // [0, prefix_) is taken
  // Ranges that start after prefix_ + 1.
  std::map<int, int> taken_;
};

// Row spans mark one range per row they cross; past this many marks in one table, further
// spans cover their own row only, so that a crafted table cannot make placing its cells
// quadratic.
constexpr std::int64_t kRowMarkBudget = 1 << 22;

// The table's own border, collapse and spacing, parsed once per declaration list.
struct TableLook {
  CssBorder border;
  bool collapse = false;
  std::optional<CssLength> spacing;
};

struct TableData {
  std::vector<std::shared_ptr<RowGroup>> bodies;
  std::vector<PlaceholderPtr> captions;
  std::shared_ptr<RowGroup> header, footer;
  std::vector<PlacedCell> cells;
  // One per row of the grid, rows 0 to rows - 1.
  std::vector<SlotRow> slots;
  // Cell borders by the cell's declaration list, for this table's declarations: the cells
  // of a table mostly share a few lists.
  std::vector<std::pair<const void*, std::shared_ptr<const CssBorder>>> borders;
  // The border of the cell placed last: the cells of a table mostly have the same one, and
  // each shares it rather than carrying a copy (all sides and corners) in its builder.
  std::shared_ptr<const CssBorder> lastBorder;
  // The cellpadding op of this table's cells: one for all of them.
  BuildOpPtr cellPaddingChild;
  // Whether the border attribute gives the cells a border, read at the first cell.
  std::optional<bool> bordersCells;
  // The resolved border of the cell built last, which the next cell's view shares when equal.
  std::shared_ptr<const ui::Border> lastCellBorder;
  // The same for the inset that the cell built last takes from its content.
  std::shared_ptr<const HtmlTableCellInset> lastCellInset;
  std::shared_ptr<const TableLook> look;
  std::int64_t rowMarks = 0;
  int columns = 0;
  int rows = 0;
};

// A view into the element's cached style declarations or into a literal: both outlive the call.
std::optional<std::string_view> displayOf(const CoreBuildTree& tree) {
  const auto& decls = tree.factory().styleAttributeDeclarations(tree.element());
  for (auto it = decls.rbegin(); it != decls.rend(); ++it) {
    if (!hasName(*it, "display")) continue;
    const css::Term* t = value(*it);
    if (t && isLiteral(*t)) return std::string_view(t->text);
  }
  // Every table tag is in the parser's table of known names.
  switch (tree.element().name_id()) {
    case KnownName::kTr:
      return "table-row";
    case KnownName::kThead:
      return "table-header-group";
    case KnownName::kTbody:
      return "table-row-group";
    case KnownName::kTfoot:
      return "table-footer-group";
    case KnownName::kTh:
    case KnownName::kTd:
      return "table-cell";
    case KnownName::kCaption:
      return "table-caption";
    default:
      return std::nullopt;
  }
}

std::string numberText(double v) {
  return cssNumberToString(v);
}

double attributeNumber(const Element& e, const char* name, double fallback) {
  return tryParseDoubleFromMap(e.attributes(), name).value_or(fallback);
}

bool isDirectChild(const CoreBuildTree& parent, const CoreBuildTree& child) {
  return child.element().parent() == static_cast<const Node*>(&parent.element());
}

// Whether `cell` is a td or th of `table` itself: in one of its rows, or in a row of one of its
// row groups. The cells of a table nested inside take that table's attributes, not these.
bool isOwnCell(const CoreBuildTree& table, const CoreBuildTree& cell) {
  const Element& e = cell.element();
  if (!e.is_html(KnownName::kTd) && !e.is_html(KnownName::kTh)) return false;
  const Node* row = e.parent();
  const Node* up = row ? row->parent() : nullptr;
  const Node* t = &table.element();
  return up == t || (up && up->parent() == t);
}

// By exact types (a cell, or the caption made from one; nothing derives from the baseline
// box): every table build asks this of each of its cells, and casts walk the hierarchies.
bool isBaselineCell(const ui::Widget& w) {
  const std::type_info& type = typeid(w);
  if (type != typeid(HtmlTableCell) && type != typeid(HtmlTableCaption)) return false;
  const ui::WidgetPtr& child = static_cast<const HtmlTableCell&>(w).child;
  return child && typeid(*child) == typeid(ValignBaseline);
}

std::shared_ptr<TableData> dataOf(CoreBuildTree& table) {
  if (auto* d = table.getNonInherited<std::shared_ptr<TableData>>()) return *d;
  auto data = std::make_shared<TableData>();
  return table.setNonInherited(data);
}

const BuildOpPtr& cellOp() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "td";
    op.priority = priority::kDefault;
    op.alwaysRenderBlock = true;
    op.onRenderedBlock = [](CoreBuildTree& cellTree, const PlaceholderPtr& p) {
      Row* r = cellTree.getNonInherited<Row>();
      if (!r) return;
      DataCell cell;
      cell.placeholder = p;
      // Clamped as browsers do, so that a crafted span cannot make the slot loops run for ever.
      const auto& attributes = cellTree.element().attributes();
      cell.colspan =
          clampToInt(tryParseIntFromMap(attributes, "colspan").value_or(1), 1, kMaxColspan);
      cell.rowspan =
          clampToInt(tryParseIntFromMap(attributes, "rowspan").value_or(1), -1, kMaxRowspan);
      cell.tree = &cellTree;
      if (const css::Declaration* w = cellTree.getStyle("width")) {
        if (const css::Term* v = value(*w)) cell.width = tryParseCssLength(*v);
      }
      if (r->cells.empty()) r->cells.reserve(4);
      r->cells.push_back(std::move(cell));
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

void registerCell(CoreBuildTree& cell, std::shared_ptr<Row> row) {
  const std::string* attribute = cell.element().attribute("valign");
  if (auto valign = attribute ? attributeKeyword(*attribute) : std::nullopt) {
    BuildOp op;
    op.debugLabel = "td";
    op.priority = priority::kTdValign;
    op.fixedDefaultStyles = {{"vertical-align", *valign}};
    cell.registerOp(makeOp(std::move(op)));
  }
  cell.setNonInheritedShared(std::move(row));
  cell.registerOp(cellOp());
  style_ops::skipBorder(cell);
  style_ops::skipSizing(cell);
}

const BuildOpPtr& rowOp() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "tr";
    op.priority = priority::kTableRow;
    op.alwaysRenderBlock = true;
    op.onVisitChild = [](CoreBuildTree& rowTree, CoreBuildTree& child) {
      Row* r = rowTree.getNonInherited<Row>();
      if (!r || !isDirectChild(rowTree, child) ||
          displayOf(child) != std::optional<std::string_view>("table-cell")) {
        return;
      }
      // The row's own declarations come first, ahead of the cell's default and inline styles.
      if (!rowTree.styles().empty()) {
        auto& styles = child.mutableStyles();
        styles.insert(styles.begin(), rowTree.styles().begin(), rowTree.styles().end());
      }
      registerCell(child, r->shared_from_this());
    };
    // A row with cells puts the table op in charge, and it builds from the cells alone: the
    // row's own view would never be used, so none is made (nor one for its group).
    op.onRenderedChildren = [](CoreBuildTree& rowTree,
                               const std::vector<PlaceholderPtr>&) -> PlaceholderPtr {
      Row* r = rowTree.getNonInherited<Row>();
      if (!r || r->cells.empty()) return nullptr;
      return WidgetPlaceholder::defaultPlaceholder();
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

// A new row at the end of `group`, its op registered on the row's tree.
void addRow(RowGroup& group, CoreBuildTree& rowTree) {
  auto row = std::make_shared<Row>();
  if (group.rows.empty()) group.rows.reserve(4);
  group.rows.push_back(row);
  rowTree.setNonInheritedShared(std::move(row));
  rowTree.registerOp(rowOp());
}

BuildOpPtr makeGroupOp(const char* label) {
  BuildOp op;
  op.debugLabel = label;
  op.priority = priority::kTableGroup;
  op.onVisitChild = [](CoreBuildTree& groupTree, CoreBuildTree& child) {
    RowGroup* g = groupTree.getNonInherited<RowGroup>();
    if (!g || !isDirectChild(groupTree, child) ||
        displayOf(child) != std::optional<std::string_view>("table-row")) {
      return;
    }
    addRow(*g, child);
  };
  return makeOp(std::move(op));
}

// The group's op, registered on the group's tree, which holds the group.
void registerGroup(CoreBuildTree& groupTree, std::shared_ptr<RowGroup> group,
                   std::string_view display) {
  static const BuildOpPtr kHeader = makeGroupOp("table-header-group");
  static const BuildOpPtr kFooter = makeGroupOp("table-footer-group");
  static const BuildOpPtr kBody = makeGroupOp("table-row-group");
  groupTree.setNonInheritedShared(std::move(group));
  groupTree.registerOp(display == "table-header-group"   ? kHeader
                       : display == "table-footer-group" ? kFooter
                                                         : kBody);
}

std::shared_ptr<const TableLook> tableLookOf(CoreBuildTree& table) {
  auto parse = [&] {
    auto look = std::make_shared<TableLook>();
    look->border = tryParseBorder(table.styles());
    if (const css::Declaration* d = table.getStyle("border-collapse")) {
      look->collapse = term(*d) == std::optional<std::string>("collapse");
    }
    if (const css::Declaration* d = table.getStyle("border-spacing")) {
      if (const css::Term* v = value(*d)) look->spacing = tryParseCssLength(*v);
    }
    return look;
  };
  auto list = table.sharedStyles();
  if (!list) return parse();
  std::shared_ptr<void>& slot = table.factory().parsedFromStyles(list, typeid(TableLook));
  if (!slot) slot = parse();
  return std::static_pointer_cast<const TableLook>(slot);
}

// The border of a cell of `table`: "inherit" takes the table's border, then the cell's own
// sides. Cells and tables mostly share their declaration lists, so the result is kept with the
// cell's list, per table list, for the whole document.
struct CellBorders {
  std::vector<std::pair<std::shared_ptr<const std::vector<css::Declaration>>,
                        std::shared_ptr<const CssBorder>>>
      byTable;
};
constexpr std::size_t kMaxCellBordersPerList = 8;

CssBorder parseCellBorder(const CoreBuildTree& table, const CoreBuildTree& cellTree,
                          bool* inherits = nullptr) {
  CssBorder border = tryParseBorder(cellTree.styles());
  if (inherits) *inherits = border.inherit;
  if (!border.inherit) return border;
  CssBorder merged = tryParseBorder(table.styles());
  CssBorder own = tryParseBorder([&] {
    std::vector<css::Declaration> rest;
    for (const auto& d : cellTree.styles()) {
      if (!(declarationName(d) == "border" && term(d) == std::optional<std::string>("inherit"))) {
        rest.push_back(d);
      }
    }
    return rest;
  }());
  auto over = [](auto& base, const auto& o) {
    if (o) base = o;
  };
  over(merged.all, own.all);
  over(merged.top, own.top);
  over(merged.bottom, own.bottom);
  over(merged.left, own.left);
  over(merged.right, own.right);
  over(merged.inlineStart, own.inlineStart);
  over(merged.inlineEnd, own.inlineEnd);
  over(merged.radiusTopLeft, own.radiusTopLeft);
  over(merged.radiusTopRight, own.radiusTopRight);
  over(merged.radiusBottomLeft, own.radiusBottomLeft);
  over(merged.radiusBottomRight, own.radiusBottomRight);
  return merged;
}

std::shared_ptr<const CssBorder> cellBorderOf(CoreBuildTree& table, CoreBuildTree& cellTree,
                                              TableData& data) {
  auto uncached = [&] {
    CssBorder border = parseCellBorder(table, cellTree);
    if (!data.lastBorder || !(*data.lastBorder == border)) {
      data.lastBorder = std::make_shared<const CssBorder>(std::move(border));
    }
    return data.lastBorder;
  };
  auto cellList = cellTree.sharedStyles();
  if (!cellList) return uncached();
  std::shared_ptr<void>& slot = table.factory().parsedFromStyles(cellList, typeid(CellBorders));
  if (!slot) slot = std::make_shared<CellBorders>();
  auto& cache = *std::static_pointer_cast<CellBorders>(slot);
  // Without "inherit" the table's list plays no part: such entries stand under no list.
  auto tableList = table.sharedStyles();
  for (const auto& [list, border] : cache.byTable) {
    if (!list || list == tableList) return border;
  }
  bool inherits = false;
  CssBorder border = parseCellBorder(table, cellTree, &inherits);
  if ((inherits && !tableList) || cache.byTable.size() >= kMaxCellBordersPerList) {
    if (!data.lastBorder || !(*data.lastBorder == border)) {
      data.lastBorder = std::make_shared<const CssBorder>(std::move(border));
    }
    return data.lastBorder;
  }
  auto shared = std::make_shared<const CssBorder>(std::move(border));
  cache.byTable.emplace_back(inherits ? tableList : nullptr, shared);
  return shared;
}

void prepareGroup(CoreBuildTree& table, TableData& data, const RowGroup& group) {
  int g = int(group.rows.size());
  int r0 = data.rows;
  for (int i = 0; i < g; ++i) {
    int rowIndex = r0 + i;
    if (data.slots.size() <= std::size_t(rowIndex)) data.slots.resize(std::size_t(rowIndex) + 1);
    // Cells of a row are placed left to right, so every column before the cursor is taken.
    int cursor = 0;
    for (const DataCell& cell : group.rows[std::size_t(i)]->cells) {
      const int start = data.slots[std::size_t(rowIndex)].freeFrom(cursor);
      int n = std::max(cell.colspan, 1);
      int m = cell.rowspan;
      if (m == 0) {
        m = g;
      } else if (m < 0) {
        m = 1;
      }
      m = std::min(m, g);
      if (m > 1 && data.rowMarks + m > kRowMarkBudget) m = 1;
      data.rowMarks += m;
      if (data.slots.size() < std::size_t(rowIndex + m))
        data.slots.resize(std::size_t(rowIndex + m));
      for (int rr = rowIndex; rr < rowIndex + m; ++rr) {
        data.slots[std::size_t(rr)].take(start, start + n);
      }
      cursor = start + n;
      data.rows = int(data.slots.size());
      data.columns = std::max(data.columns, start + 1);

      PlacedCell placed;
      placed.child = cell.placeholder;
      placed.tree = cell.tree;
      placed.border = cellBorderOf(table, *cell.tree, data);
      placed.width = cell.width;
      placed.columnSpan = n;
      placed.rowSpan = m;
      placed.columnStart = start;
      placed.rowStart = rowIndex;
      data.cells.push_back(std::move(placed));
    }
  }
}

ui::WidgetPtr buildCaption(const TableData& data, const PlacedCell& caption) {
  HtmlTableCell::Args a;
  a.columnSpan = data.columns;
  a.rowStart = caption.rowStart;
  a.child = caption.child;
  return std::make_shared<const HtmlTableCaption>(std::move(a));
}

// The border the last cell of one build resolved, and what from: a table's cells mostly share
// their border and their properties, and resolving the sides again gives the same.
struct LastCellBorder {
  const CssBorder* border = nullptr;
  PropertiesPtr props;  // held: the address is what tells them apart
  std::optional<ui::Border> value;
};

ui::WidgetPtr buildCell(ui::BuildContext& c, TableData& data, const PlacedCell& cell,
                        LastCellBorder& last) {
  if (!cell.tree) return buildCaption(data, cell);
  CoreBuildTree* cellTree = cell.tree;
  PropertiesPtr p = cellTree->inheritanceResolvers()->resolve(c);
  if (last.border != cell.border.get() || last.props != p) {
    auto* dirp = p->get<ui::TextDirection>();
    ui::TextDirection dir = dirp ? *dirp : ui::TextDirection::kLtr;
    last.value = cell.border->getBorder(p->style(), dir);
    last.border = cell.border.get();
    last.props = p;
  }
  const std::optional<ui::Border>& b = last.value;
  // Built here rather than as a view of its own: the cell's chain resolves the same
  // properties in the table's context, and a cell keeps one element fewer.
  ui::WidgetPtr content = cell.child->buildNow(c);
  if (b) content = cellTree->factory().buildPadding(std::move(content), b->dimensions());
  if (const css::Declaration* va = cellTree->getStyle("vertical-align")) {
    if (term(*va) == std::optional<std::string>("baseline")) {
      content = ui::make<ValignBaseline>({cell.rowStart, content});
    }
  }
  HtmlTableCell::Args a;
  // A padded and aligned content is padded and aligned by the table: the content alone is the
  // cell's child.
  if (const ui::Widget* w = content.get(); w && typeid(*w) == typeid(PaddedAlign) &&
                                           w->key == ui::Key() &&
                                           static_cast<const PaddedAlign&>(*w).child) {
    const auto& padded = static_cast<const PaddedAlign&>(*w);
    HtmlTableCellInset inset{padded.padding, padded.alignment, padded.widthFactor,
                             padded.heightFactor};
    if (!data.lastCellInset || !(*data.lastCellInset == inset)) {
      data.lastCellInset = std::make_shared<const HtmlTableCellInset>(inset);
    }
    a.inset = data.lastCellInset;
    ui::WidgetPtr child = padded.child;
    content = std::move(child);
  }
  if (b) {
    if (!data.lastCellBorder || !(*data.lastCellBorder == *b)) {
      data.lastCellBorder = std::make_shared<const ui::Border>(*b);
    }
    a.sharedBorder = data.lastCellBorder;
  }
  a.columnSpan = std::min(cell.columnSpan, data.columns - cell.columnStart);
  a.columnStart = cell.columnStart;
  a.rowSpan = cell.rowSpan;
  a.rowStart = cell.rowStart;
  if (const auto& width = cell.width) {
    if (auto v = width->getValue(p->style())) {
      a.width = CssSizingValue::value(*v);
    } else if (width->unit == CssLengthUnit::kPercentage) {
      a.width = CssSizingValue::percentage(width->number);
    } else if (width->unit == CssLengthUnit::kAuto) {
      a.width = CssSizingValue::autoValue();
    }
  }
  a.child = content;
  return ui::make<HtmlTableCell>(std::move(a));
}

}  // namespace

BuildOpPtr& tableBorderOp(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kTableBorder);
  if (slot) return slot;
  static const BuildOpPtr kChild = [] {
    BuildOp op;
    op.debugLabel = "table--border--child";
    op.priority = priority::kTableBorderChild;
    op.fixedDefaultStyles = {{"border", "inherit"}};
    return makeOp(std::move(op));
  }();
  BuildOp op;
  op.debugLabel = "table--border";
  op.priority = priority::kTableBorder;
  op.defaultStyles = [](const Element& e) -> StyleMap {
    double b = attributeNumber(e, "border", 0);
    double s = attributeNumber(e, "cellspacing", 2);
    StyleMap out;
    out.reserve(3);
    if (b > 0) out.emplace_back("border", numberText(b) + "px solid");
    out.emplace_back("border-collapse", "separate");
    out.emplace_back("border-spacing", numberText(s) + "px");
    return out;
  };
  op.onVisitChild = [](CoreBuildTree& table, CoreBuildTree& child) {
    if (!isOwnCell(table, child)) return;
    auto data = dataOf(table);
    if (!data->bordersCells) data->bordersCells = attributeNumber(table.element(), "border", 0) > 0;
    if (*data->bordersCells) child.registerOp(kChild);
  };
  slot = makeOp(std::move(op));
  return slot;
}

BuildOpPtr& tableCellPaddingOp(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kTableCellPadding);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "table--cellpadding";
  op.priority = priority::kTableCellPadding;
  op.onVisitChild = [](CoreBuildTree& table, CoreBuildTree& child) {
    if (!isOwnCell(table, child)) return;
    auto data = dataOf(table);
    if (!data->cellPaddingChild) {
      double padding = attributeNumber(table.element(), "cellpadding", 1);
      auto make = [padding] {
        BuildOp childOp;
        childOp.debugLabel = "table--cellpadding--child";
        childOp.priority = priority::kTableCellPaddingChild;
        childOp.fixedDefaultStyles = {{"padding", numberText(padding) + "px"}};
        return makeOp(std::move(childOp));
      };
      // The common paddings (whole pixels up to 64) have one op each for all tables; others
      // one per table, so that a document's odd values don't pile up in the factory.
      if (padding >= 0 && padding <= WidgetFactory::kMaxSharedCellPadding &&
          padding == std::floor(padding)) {
        BuildOpPtr& shared = table.factory().cellPaddingSlot(int(padding));
        if (!shared) shared = make();
        data->cellPaddingChild = shared;
      } else {
        data->cellPaddingChild = make();
      }
    }
    child.registerOp(data->cellPaddingChild);
  };
  slot = makeOp(std::move(op));
  return slot;
}

BuildOpPtr& tableOp(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kTable);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "table";
  op.priority = priority::kTableOp;
  op.alwaysRenderBlock = true;
  op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
    style_ops::skipSizing(tree);
    style_ops::skipBorder(tree);
    dataOf(tree);
    return &tree;
  };
  op.onVisitChild = [](CoreBuildTree& table, CoreBuildTree& child) {
    if (!isDirectChild(table, child)) return;
    auto data = dataOf(table);
    auto display = displayOf(child);
    if (!display) return;
    if (*display == "table-caption") {
      std::weak_ptr<TableData> weak = data;
      BuildOp caption;
      caption.debugLabel = "caption";
      caption.alwaysRenderBlock = true;
      caption.onRenderedBlock = [weak](CoreBuildTree&, const PlaceholderPtr& p) {
        if (auto d = weak.lock()) d->captions.push_back(p);
      };
      child.registerOp(makeOp(std::move(caption)));
    } else if (*display == "table-header-group") {
      if (!data->header) data->header = std::make_shared<RowGroup>();
      registerGroup(child, data->header, *display);
    } else if (*display == "table-footer-group") {
      if (!data->footer) data->footer = std::make_shared<RowGroup>();
      registerGroup(child, data->footer, *display);
    } else if (*display == "table-row-group") {
      data->bodies.push_back(std::make_shared<RowGroup>());
      registerGroup(child, data->bodies.back(), *display);
    } else if (*display == "table-row") {
      data->bodies.push_back(std::make_shared<RowGroup>());
      addRow(*data->bodies.back(), child);
    } else if (*display == "table-cell") {
      if (data->bodies.empty()) data->bodies.push_back(std::make_shared<RowGroup>());
      auto& body = *data->bodies.back();
      if (body.rows.empty()) body.rows.push_back(std::make_shared<Row>());
      registerCell(child, body.rows.back());
    }
  };
  op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
    auto data = dataOf(tree);
    data->cells.clear();
    data->slots.clear();
    {
      std::size_t rows = data->captions.size(), cells = data->captions.size();
      auto count = [&](const std::shared_ptr<RowGroup>& group) {
        if (!group) return;
        rows += group->rows.size();
        for (const auto& row : group->rows) cells += row->cells.size();
      };
      count(data->header);
      for (const auto& body : data->bodies) count(body);
      count(data->footer);
      data->cells.reserve(cells);
      data->slots.reserve(rows);
    }
    data->rowMarks = 0;
    data->rows = data->columns = 0;
    for (const PlaceholderPtr& caption : data->captions) {
      int row = data->rows;
      data->slots.resize(std::size_t(row) + 1);
      data->slots[std::size_t(row)].take(0, 1);
      data->columns = std::max(data->columns, 1);
      data->rows = int(data->slots.size());
      PlacedCell placed;
      placed.child = caption;
      placed.rowStart = row;
      data->cells.push_back(std::move(placed));
    }
    if (data->header) prepareGroup(tree, *data, *data->header);
    for (const auto& body : data->bodies) prepareGroup(tree, *data, *body);
    if (data->footer) prepareGroup(tree, *data, *data->footer);
    if (data->cells.empty()) return p;

    data->look = tableLookOf(tree);
    CoreBuildTree* t = &tree;
    // Built once per build, not per trial width: the table takes its width from its own
    // constraints, so the measurements its cells remember survive the trials of the tables
    // around it. A table whose cells cannot shrink to the width scrolls sideways.
    return WidgetPlaceholder::make(
        nullptr, "table", [t, data](ui::BuildContext& c, ui::WidgetPtr) -> ui::WidgetPtr {
          PropertiesPtr p = t->inheritanceResolvers()->resolve(c);
          auto* dirp = p->get<ui::TextDirection>();
          const TableLook& look = *data->look;
          HtmlTableConfig config;
          config.textDirection = dirp ? *dirp : ui::TextDirection::kLtr;
          config.border = look.border.getBorder(p->style(), config.textDirection);
          config.borderCollapse = look.collapse;
          config.borderSpacing = look.spacing ? look.spacing->getValue(p->style()).value_or(0) : 0;
          std::vector<ui::WidgetPtr> children;
          children.reserve(data->cells.size());
          bool baselineCells = false;
          LastCellBorder last;
          for (const PlacedCell& cell : data->cells) {
            if (auto w = buildCell(c, *data, cell, last)) {
              baselineCells = baselineCells || isBaselineCell(*w);
              children.push_back(std::move(w));
            }
          }
          ui::WidgetPtr table = ui::make<HtmlTable>({config, std::move(children)});
          // Only baseline-aligned cells need the box that settles their paddings.
          if (baselineCells) table = ui::make<ValignBaselineContainer>({table});
          return t->factory().buildHorizontalScrollView(c, std::move(table), true);
        });
  };
  slot = makeOp(std::move(op));
  return slot;
}

}  // namespace velmora::html::tag_ops
