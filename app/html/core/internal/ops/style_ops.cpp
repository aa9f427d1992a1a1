/*
 * Defines the build ops for sizing, display, flex, padding, margin, border, background and
 * vertical-align. Some ops are process-wide statics; the others are made once per factory and kept
 * in its slots. Values parsed from a tree's declarations are cached on the tree, and parsedOnce
 * and sizingInput also share them through the factory among trees with the same shared declaration
 * list. At render time an op wraps the placeholder with a builder that resolves inherited
 * properties in the build context. Several onParsed hooks build an inline tree early and hand back
 * a sub tree of the parent that holds the result as one inline widget bit.
 */
#include "html/core/internal/ops/style_ops.h"

#include <cstdint>
#include <limits>
#include <typeinfo>

#include "html/core/core_widget_factory.h"
#include "html/core/data/css_length_box.h"
#include "html/core/data/inherited_properties/text_style_background.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/parser/border.h"
#include "html/core/internal/parser/color.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/core/internal/parser/length.h"
#include "html/core/widgets/column_placeholder.h"
#include "html/core/widgets/css_sizing.h"
#include "html/core/widgets/horizontal_margin.h"
#include "html/core/widgets/loose_min_width.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html::style_ops {

namespace {

// Per-tree marks; they live in the tree, so they vanish with it. (Being a block, and skipping
// sizing or borders, are marks of the tree itself: see CoreBuildTree::Mark.)
struct VerticalAlignSkip {};
// A type of its own, so the border has a separate key both in the tree's non-inherited store and
// in the factory's typeid-keyed cache.
struct ParsedBorder {
  CssBorder border;
};
// Empty when the declarations give no box for the prefix.
struct ParsedBox {
  std::optional<CssLengthBox> box;
};
// Padding and margin need distinct types, so one tree keeps both boxes under separate cache keys.
struct PaddingBox : ParsedBox {};
struct MarginBox : ParsedBox {};

BuildOpPtr makeOp(BuildOp op) {
  return std::make_shared<const BuildOp>(std::move(op));
}

// Left to right when no direction is inherited.
ui::TextDirection directionOf(const InheritedProperties& p) {
  auto* d = p.get<ui::TextDirection>();
  return d ? *d : ui::TextDirection::kLtr;
}

// A value parsed from the tree's declarations alone: parsed once per shared declaration list
// (thousands of elements have the same few lists) and kept with the tree.
template <typename T, typename Parse>
const T& parsedOnce(CoreBuildTree& tree, Parse parse) {
  // The tree's own cache comes first, so each tree parses a value at most once.
  if (auto* v = tree.getNonInherited<T>()) return *v;
  auto list = tree.sharedStyles();
  // Without a shared list, the value is parsed for this tree alone and kept only on it.
  if (!list) return tree.setNonInherited(parse());
  // The factory slot is keyed by list and type and is filled in place when empty. The second tree
  // with the same list therefore reuses the first one's parse.
  std::shared_ptr<void>& shared = tree.factory().parsedFromStyles(list, typeid(T));
  if (!shared) shared = std::make_shared<T>(parse());
  return tree.setNonInheritedShared(std::static_pointer_cast<T>(shared));
}

const CssBorder& borderOf(CoreBuildTree& tree) {
  return parsedOnce<ParsedBorder>(tree, [&] { return ParsedBorder{tryParseBorder(tree.styles())}; })
      .border;
}

// The prefix is only read while parsing. Once the box is cached on the tree, any prefix returns
// it, which is why the spacer builders pass "".
template <typename Box>
const std::optional<CssLengthBox>& boxOf(CoreBuildTree& tree, const char* prefix) {
  return parsedOnce<Box>(tree,
                         [&] {
                           Box value;
                           value.box = tryParseCssLengthBox(tree.styles(), prefix);
                           return value;
                         })
      .box;
}

// An absent length, or one that cannot be resolved against the style, counts as 0.
double resolved(const std::optional<CssLength>& l, const InheritedProperties& p) {
  if (!l) return 0;
  return l->getValue(p.style()).value_or(0);
}

// Resolves the properties when the widget is built, so lengths and direction follow the context
// they are built in.
ui::WidgetPtr borderBuilder(ui::BuildContext& context, CoreBuildTree* tree, ui::WidgetPtr child) {
  PropertiesPtr p = tree->inheritanceResolvers()->resolve(context);
  const CssBorder& border = borderOf(*tree);
  return tree->factory().buildDecoration(
      std::move(child), border.getBorder(p->style(), directionOf(*p)),
      border.getBorderRadius(p->style()), std::nullopt, std::nullopt);
}

// Inline spacers before and after an element's text (padding and margin of inline elements).
template <typename Box>
void inlineSpacers(CoreBuildTree& tree, const char* prefix) {
  const auto& box = boxOf<Box>(tree, prefix);
  // An element with no box on this prefix gets no spacers.
  if (!box) return;
  CoreBuildTree* t = &tree;
  // Each builder captures only the tree pointer and the side. The width is resolved at build time
  // from the direction then in force.
  auto spacer = [t](bool left) {
    return [t, left](ui::BuildContext& context, ui::WidgetPtr) -> ui::WidgetPtr {
      PropertiesPtr p = t->inheritanceResolvers()->resolve(context);
      const auto& b = *boxOf<Box>(*t, "");
      auto side = left ? b.getLeft(directionOf(*p)) : b.getRight(directionOf(*p));
      double w = resolved(side, *p);
      // The negated test also catches NaN. A zero, negative or unresolvable width gives widget0
      // rather than a zero-size box.
      if (!(w > 0)) return widget0();
      return ui::make<ui::SizedBox>({w, std::nullopt});
    };
  };
  // A spacer is added only on a side the box may have; the before spacer goes ahead of the content
  // and the after spacer after it.
  if (box->mayHaveLeft()) {
    tree.prepend(WidgetBit::inline_(
        tree,
        WidgetPlaceholder::make(
            nullptr, PlaceholderLabel::of(tree.element(), "--paddingInlineBefore"), spacer(true)),
        ui::PlaceholderAlignment::kBottom));
  }
  if (box->mayHaveRight()) {
    tree.append(WidgetBit::inline_(
        tree,
        WidgetPlaceholder::make(
            nullptr, PlaceholderLabel::of(tree.element(), "--paddingInlineAfter"), spacer(false)),
        ui::PlaceholderAlignment::kBottom));
  }
}

// ---- sizing ------------------------------------------------------------------------------------

struct StyleSizingInput {
  // The parsed lengths of the six sizing properties; preferredAxis records which of width and
  // height was read last.
  std::optional<CssLength> maxHeight, maxWidth, minHeight, minWidth, preferredHeight,
      preferredWidth;
  std::optional<ui::Axis> preferredAxis;
  // Only the six lengths are checked; preferredAxis alone does not count as sizing.
  bool absent() const {
    return !maxHeight && !maxWidth && !minHeight && !minWidth && !preferredHeight &&
           !preferredWidth;
  }
  // Width 100% with nothing else. This is what every block gets by default, and sizingBuilder
  // turns it into a plain CssBlock.
  bool onlyFullWidth() const {
    return preferredWidth == CssLength(100, CssLengthUnit::kPercentage) && !maxHeight &&
           !maxWidth && !minHeight && !minWidth && !preferredHeight;
  }
};

// The sizing of a block differs from that of the same declarations inline (a block's width
// is 100% unless set): each has its own shared entry.
struct BlockSizingInput {};

// Declarations are read in order, so a later one of the same name overrides an earlier one. Values
// that are not lengths are skipped.
StyleSizingInput parseSizingInput(const CoreBuildTree& tree, bool block) {
  StyleSizingInput in;
  for (const auto& d : tree.styles()) {
    const css::Term* v = value(d);
    if (!v) continue;
    auto length = tryParseCssLength(*v);
    if (!length) continue;
    std::string name = declarationName(d);
    if (name == "height") {
      in.preferredHeight = length;
      in.preferredAxis = ui::Axis::kVertical;
    } else if (name == "width") {
      in.preferredWidth = length;
      in.preferredAxis = ui::Axis::kHorizontal;
    } else if (name == "min-width") {
      in.minWidth = length;
    } else if (name == "max-width") {
      in.maxWidth = length;
    } else if (name == "min-height") {
      in.minHeight = length;
    } else if (name == "max-height") {
      in.maxHeight = length;
    }
  }
  // A block without a width gets 100%. The axis becomes horizontal only when no height is set. For
  // example, a block with only height: 50px keeps the vertical axis and gets width 100%.
  if (!in.preferredWidth && block) {
    in.preferredWidth = CssLength(100, CssLengthUnit::kPercentage);
    if (!in.preferredHeight) in.preferredAxis = ui::Axis::kHorizontal;
  }
  return in;
}

// Parsed once per shared declaration list (or once for all trees without declarations) and
// block-ness, and kept with the tree.
const StyleSizingInput& sizingInput(CoreBuildTree& tree) {
  if (auto* s = tree.getNonInherited<StyleSizingInput>()) return *s;
  // The block mark is read once and the result cached, so kBlock must be set before the first call
  // for this tree; registerBlockOp does that.
  const bool block = tree.hasMark(CoreBuildTree::Mark::kBlock);
  auto list = tree.sharedStyles();
  // Own declarations with no shared list are parsed per tree. A tree with no declarations falls
  // through with a null list, so all such trees share one entry per block-ness.
  if (!list && !tree.styles().empty()) return tree.setNonInherited(parseSizingInput(tree, block));
  // The entry is keyed by BlockSizingInput or StyleSizingInput, but the stored object is always a
  // StyleSizingInput.
  std::shared_ptr<void>& shared = tree.factory().parsedFromStyles(
      list, block ? typeid(BlockSizingInput) : typeid(StyleSizingInput));
  if (!shared) shared = std::make_shared<StyleSizingInput>(parseSizingInput(tree, block));
  return tree.setNonInheritedShared(std::static_pointer_cast<StyleSizingInput>(shared));
}

// A length that resolves to a number becomes a value. Otherwise auto and percentages are passed on
// for layout to settle, and any other unit gives none.
std::optional<CssSizingValue> sizingValue(const std::optional<CssLength>& l,
                                          const InheritedProperties& p) {
  if (!l) return std::nullopt;
  if (auto v = l->getValue(p.style())) return CssSizingValue::value(*v);
  if (l->unit == CssLengthUnit::kAuto) return CssSizingValue::autoValue();
  if (l->unit == CssLengthUnit::kPercentage) return CssSizingValue::percentage(l->number);
  return std::nullopt;
}

ui::WidgetPtr sizingBuilder(ui::BuildContext& context, CoreBuildTree* tree, ui::WidgetPtr child) {
  const StyleSizingInput& in = sizingInput(*tree);
  if (in.onlyFullWidth()) {
    // Its exact type: nothing derives from a block, and a cast would walk the hierarchy.
    if (child && typeid(*child) == typeid(CssBlock)) return child;
    return ui::make<CssBlock>({std::move(child)});
  }
  // Properties are resolved only when real sizing is needed; the full-width case above does not
  // need them.
  PropertiesPtr p = tree->inheritanceResolvers()->resolve(context);
  CssSizingValues v;
  v.maxHeight = sizingValue(in.maxHeight, *p);
  v.maxWidth = sizingValue(in.maxWidth, *p);
  v.minHeight = sizingValue(in.minHeight, *p);
  v.minWidth = sizingValue(in.minWidth, *p);
  v.preferredHeight = sizingValue(in.preferredHeight, *p);
  v.preferredWidth = sizingValue(in.preferredWidth, *p);
  v.preferredAxis = in.preferredAxis;
  return ui::make<CssSizing>({v, std::move(child)});
}

// A single op shared by every factory, since it holds no per-factory state.
const BuildOpPtr& sizingOp() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "sizing";
    op.priority = priority::kSizing;
    op.alwaysRenderBlock = false;
    // Leaves the placeholder as it is when sizing is skipped, when there is nothing to size, or
    // when no sizing property is set.
    op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
      if (tree.hasMark(CoreBuildTree::Mark::kSkipSizing) || p->isEmpty() ||
          sizingInput(tree).absent()) {
        return p;
      }
      CoreBuildTree* t = &tree;
      return p->wrapWith(
          [t](ui::BuildContext& c, ui::WidgetPtr w) { return sizingBuilder(c, t, w); });
    };
    // Inline sizing applies only when the tree's one child is a widget bit, such as an inline
    // element around a single widget. That bit's placeholder is then wrapped in place.
    op.onRenderInline = [](CoreBuildTree& tree) {
      const auto& kids = tree.children();
      // Any other shape of children, including a sub tree or whitespace, gets no inline sizing.
      if (kids.size() != 1 || kids[0]->isTree() || kids[0]->isWhitespace()) return;
      auto* bit = dynamic_cast<WidgetBit*>(kids[0]);
      if (!bit || tree.hasMark(CoreBuildTree::Mark::kSkipSizing) || sizingInput(tree).absent() ||
          bit->child->isEmpty()) {
        return;
      }
      CoreBuildTree* t = &tree;
      bit->child = bit->child->wrapWith(
          [t](ui::BuildContext& c, ui::WidgetPtr w) { return sizingBuilder(c, t, w); });
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

// Gives a block child a LooseMinWidth wrapper when its parent block sets min-width or width. The
// op is registered by maybeRegisterChildOp.
const BuildOpPtr& childZeroOp() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "sizing (min-width=0)";
    op.priority = priority::kSizingMinWidthZero;
    op.alwaysRenderBlock = false;
    op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
      // A child that is already full width is left as it is.
      if (sizingInput(tree).preferredWidth == CssLength(100, CssLengthUnit::kPercentage)) {
        return p;
      }
      const Node* parentNode = tree.element().parent();
      if (!parentNode || !parentNode->is_element()) return p;
      // The parent's tree is found through elementTree, which only registerBlockOp fills. So only
      // block parents are ever seen here.
      CoreBuildTree* const* parentTree = tree.factory().elementTree.find(parentNode->as_element());
      if (!parentTree) return p;
      const auto& parentInput = sizingInput(**parentTree);
      // The wrapper is added only when the parent sets min-width or width.
      if (parentInput.absent() || (!parentInput.minWidth && !parentInput.preferredWidth)) return p;
      CoreBuildTree* t = &tree;
      return p->wrapWith([t](ui::BuildContext& c, ui::WidgetPtr w) -> ui::WidgetPtr {
        PropertiesPtr props = t->inheritanceResolvers()->resolve(c);
        bool rtl = directionOf(*props) == ui::TextDirection::kRtl;
        return ui::make<LooseMinWidth>({rtl, w});
      });
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

}  // namespace

void registerSizingOp(CoreBuildTree& tree) {
  tree.registerOp(sizingOp());
}

void registerBlockOp(CoreBuildTree& tree) {
  // Records the tree for its element, so the element's children can find it in
  // maybeRegisterChildOp and childZeroOp.
  tree.factory().elementTree[&tree.element()] = &tree;
  // The mark is set before any sizing op runs, because sizingInput caches its result by block-ness
  // on first use.
  tree.setMark(CoreBuildTree::Mark::kBlock);
  tree.registerOp(displayBlockOp());
  tree.registerOp(sizingOp());
}

void maybeRegisterChildOp(CoreBuildTree& tree) {
  const Node* parentNode = tree.element().parent();
  if (!parentNode || !parentNode->is_element()) return;
  // Only children of an element recorded by registerBlockOp get the min-width op.
  if (tree.factory().elementTree.contains(parentNode->as_element())) {
    tree.registerOp(childZeroOp());
  }
}

void skipSizing(CoreBuildTree& tree) {
  tree.setMark(CoreBuildTree::Mark::kSkipSizing);
}
void skipBorder(CoreBuildTree& tree) {
  tree.setMark(CoreBuildTree::Mark::kSkipBorder);
}

// ---- display -----------------------------------------------------------------------------------

const BuildOpPtr& displayBlockOp() {
  // Only forces block rendering; it has no callbacks of its own.
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "display: block";
    op.alwaysRenderBlock = true;
    op.priority = priority::kDefault;
    return makeOp(std::move(op));
  }();
  return kOp;
}

const BuildOpPtr& displayNoneOp() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "display: none";
    op.priority = priority::kDisplayNone;
    // Hands the parent's sub() back in place of this tree. A tree without a parent is kept as it
    // is.
    op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
      return tree.parentTree() ? tree.parentTree()->sub() : &tree;
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

const BuildOpPtr& displayInlineBlockOp() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "display: inline-block";
    op.priority = priority::kDisplayInlineBlock;
    op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
      const auto& kids = tree.children();
      // A single inline widget bit is already one inline item, so the tree is kept.
      if (kids.size() == 1) {
        if (auto* w = dynamic_cast<WidgetBit*>(kids[0]); w && !w->isBlock) return &tree;
      }
      CoreBuildTree* parent = tree.parentTree();
      if (!parent) return &tree;
      // Otherwise the tree is built now, and a new sub tree for the same element takes its place
      // with the result as one inline bit. If nothing is built, the replacement stays empty.
      CoreBuildTree* replacement = parent->sub(&tree.element());
      PlaceholderPtr built = tree.build();
      if (built) {
        replacement->append(
            WidgetBit::inline_(*replacement, WidgetPlaceholder::make(built, "inline-block")));
      }
      return replacement;
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

// ---- flex --------------------------------------------------------------------------------------

BuildOpPtr& flexOp(WidgetFactory& factory) {
  // Made on the first call and then kept in the factory's slot, so each factory has one flex op.
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kFlex);
  if (slot) return slot;
  BuildOp op;
  op.priority = priority::kDisplayFlex;
  op.alwaysRenderBlock = true;
  op.onRenderedChildren = [](CoreBuildTree& tree,
                             const std::vector<PlaceholderPtr>& children) -> PlaceholderPtr {
    // With no rendered children there is no flex.
    if (children.empty()) return nullptr;
    std::string direction = "row", justify = "flex-start", align = "flex-start";
    // Only the element's style attribute is read here, not the tree's other declarations. The last
    // value of each property wins.
    for (const auto& d : tree.factory().styleAttributeDeclarations(tree.element())) {
      auto t = term(d);
      if (!t) continue;
      std::string name = declarationName(d);
      if (name == "flex-direction") direction = *t;
      if (name == "justify-content") justify = *t;
      if (name == "align-items") align = *t;
    }
    CoreBuildTree* t = &tree;
    // The captured children are built when this builder runs. Any that give nothing or widget0 are
    // dropped.
    return WidgetPlaceholder::make(
        nullptr, "flex",
        [t, children, direction, justify, align](ui::BuildContext& c, ui::WidgetPtr) {
          PropertiesPtr p = t->inheritanceResolvers()->resolve(c);
          std::vector<ui::WidgetPtr> built;
          for (const auto& child : children) {
            ui::WidgetPtr w = child->buildNow(c);
            if (w && !isWidget0(w)) built.push_back(std::move(w));
          }
          // Unrecognised justify-content and align-items values keep the start alignment.
          ui::MainAxisAlignment main = ui::MainAxisAlignment::kStart;
          if (justify == "flex-end") main = ui::MainAxisAlignment::kEnd;
          if (justify == "center") main = ui::MainAxisAlignment::kCenter;
          if (justify == "space-between") main = ui::MainAxisAlignment::kSpaceBetween;
          if (justify == "space-around") main = ui::MainAxisAlignment::kSpaceAround;
          if (justify == "space-evenly") main = ui::MainAxisAlignment::kSpaceEvenly;
          ui::CrossAxisAlignment cross = ui::CrossAxisAlignment::kStart;
          if (align == "flex-end") cross = ui::CrossAxisAlignment::kEnd;
          if (align == "center") cross = ui::CrossAxisAlignment::kCenter;
          if (align == "baseline") cross = ui::CrossAxisAlignment::kBaseline;
          if (align == "stretch") cross = ui::CrossAxisAlignment::kStretch;
          return t->factory().buildFlex(
              std::move(built), cross,
              direction == "row" ? ui::Axis::kHorizontal : ui::Axis::kVertical, main,
              directionOf(*p));
        });
  };
  slot = makeOp(std::move(op));
  return slot;
}

// ---- padding and margin ------------------------------------------------------------------------

BuildOpPtr& paddingOp(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kPadding);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "padding";
  op.priority = priority::kPadding;
  op.alwaysRenderBlock = false;
  // Inline padding becomes spacer widgets before and after the text.
  op.onRenderInline = [](CoreBuildTree& tree) { inlineSpacers<PaddingBox>(tree, "padding"); };
  op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
    // Without a padding box the placeholder is returned unwrapped.
    if (!boxOf<PaddingBox>(tree, "padding")) return p;
    CoreBuildTree* t = &tree;
    auto pad = [t](ui::BuildContext& c, ui::WidgetPtr child) {
      PropertiesPtr props = t->inheritanceResolvers()->resolve(c);
      const CssLengthBox& b = *boxOf<PaddingBox>(*t, "padding");
      ui::TextDirection dir = directionOf(*props);
      // CSS has no negative padding: such a side is 0 (a negative inset would make the child
      // larger than its box).
      auto side = [&](const std::optional<CssLength>& l) {
        return std::max(0.0, resolved(l, *props));
      };
      // EdgeInsets take left, top, right, bottom. Left and right are mapped from the box by
      // direction, so in RTL the CSS left side lands on the right.
      ui::EdgeInsets insets{side(b.getLeft(dir)), side(b.top), side(b.getRight(dir)),
                            side(b.bottom)};
      return t->factory().buildPadding(std::move(child), insets);
    };
    // A plain placeholder builds its view and then its builders, so the padding is one more
    // builder on it (a table cell's text mostly). The margins of a column's first and last
    // children pass out of it, and a gap builds no builder: those stay inside a placeholder of
    // their own, which the padding keeps apart.
    if (p->kind() == WidgetPlaceholder::Kind::kPlain) return p->wrapWith(std::move(pad));
    return WidgetPlaceholder::make(p, PlaceholderLabel::of(tree.element(), "--paddingBlock"),
                                   std::move(pad));
  };
  slot = makeOp(std::move(op));
  return slot;
}

BuildOpPtr& marginOp(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kMargin);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "margin";
  op.priority = priority::kMargin;
  op.alwaysRenderBlock = false;
  // Inline margins become spacers, the same as inline padding.
  op.onRenderInline = [](CoreBuildTree& tree) { inlineSpacers<MarginBox>(tree, "margin"); };
  op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
    const auto& box = boxOf<MarginBox>(tree, "margin");
    if (!box) return p;
    PlaceholderPtr middle = p;
    // A horizontal-margin layer is added only when a left or right side may exist. Without one,
    // middle stays the placeholder itself.
    if (box->mayHaveLeft() || box->mayHaveRight()) {
      CoreBuildTree* t = &tree;
      middle = WidgetPlaceholder::make(
          p, PlaceholderLabel::of(tree.element(), "--margin"),
          [t](ui::BuildContext& c, ui::WidgetPtr child) -> ui::WidgetPtr {
            PropertiesPtr props = t->inheritanceResolvers()->resolve(c);
            const CssLengthBox& b = *boxOf<MarginBox>(*t, "margin");
            ui::TextDirection dir = directionOf(*props);
            auto side = [&](const std::optional<CssLength>& l) {
              // An auto side is passed to HorizontalMargin as infinity; every other side resolves
              // to a number, or 0.
              if (l && l->unit == CssLengthUnit::kAuto)
                return std::numeric_limits<double>::infinity();
              return resolved(l, *props);
            };
            return ui::make<HorizontalMargin>(
                {side(b.getLeft(dir)), side(b.getRight(dir)), std::move(child)});
          });
    }
    // Only positive vertical margins are kept. For example, margin-top: 0 or -5px adds no gap.
    auto positive = [](const std::optional<CssLength>& l) -> std::optional<CssLength> {
      return l && l->isPositive() ? l : std::nullopt;
    };
    const std::optional<CssLength> top = positive(box->top), bottom = positive(box->bottom);
    if (!top && !bottom) return middle;
    // The vertical margins are gaps around the element in a column, which collapse with the
    // gaps next to them.
    return ColumnPlaceholder::withMargins(middle, top, bottom, tree, tree.factory());
  };
  slot = makeOp(std::move(op));
  return slot;
}

// ---- border ------------------------------------------------------------------------------------

BuildOpPtr& borderOp(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kBorder);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "border";
  op.priority = priority::kBorder;
  op.alwaysRenderBlock = false;
  op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
    // Applies only to an inline tree that has a parent and a border. Everything else keeps its
    // tree, and a block draws its border in onRenderBlock.
    if (!tree.isInlineTree() || borderOf(tree).isNoOp() || !tree.parentTree()) return &tree;
    // Marked before building, so onRenderBlock of this tree does not draw the border a second
    // time.
    tree.setMark(CoreBuildTree::Mark::kSkipBorder);
    CoreBuildTree* replacement = tree.parentTree()->sub(&tree.element());
    PlaceholderPtr built = tree.build();
    // When nothing is built, the replacement is returned empty and no border is drawn.
    if (!built) return replacement;
    CoreBuildTree* t = &tree;
    auto p = WidgetPlaceholder::make(built, PlaceholderLabel::of(tree.element(), "--border"),
                                     [t](ui::BuildContext& c, ui::WidgetPtr child) {
                                       return borderBuilder(c, t, std::move(child));
                                     });
    replacement->append(WidgetBit::inline_(*replacement, p));
    return replacement;
  };
  op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
    // Returns unwrapped when the border was already handled or the declarations draw nothing.
    if (tree.hasMark(CoreBuildTree::Mark::kSkipBorder) || borderOf(tree).isNoOp()) return p;
    // Setting the mark means a later block render of this tree adds no second border.
    tree.setMark(CoreBuildTree::Mark::kSkipBorder);
    CoreBuildTree* t = &tree;
    return WidgetPlaceholder::make(p, PlaceholderLabel::of(tree.element(), "--border"),
                                   [t](ui::BuildContext& c, ui::WidgetPtr child) {
                                     return borderBuilder(c, t, std::move(child));
                                   });
  };
  slot = makeOp(std::move(op));
  return slot;
}

// ---- background --------------------------------------------------------------------------------

namespace {

// The defaults stand when nothing is given: top left, no repeat, scaled down, and no color or
// image.
struct StyleBackgroundData {
  ui::Alignment alignment = ui::Alignment::top_left();
  std::optional<CssColor> color;
  std::optional<std::string> imageUrl;
  ui::ImageRepeat repeat = ui::ImageRepeat::kNoRepeat;
  ui::BoxFit size = ui::BoxFit::kScaleDown;
};

// The order matters: int(Pos) indexes the rows of kTable in positionStep, which are listed bottom,
// center, left, right, top.
enum class Pos { kBottom, kCenter, kLeft, kRight, kTop };

std::optional<Pos> position(const css::Term& t) {
  if (!isLiteral(t)) return std::nullopt;
  std::string s = valueAsString(t);
  if (s == "bottom") return Pos::kBottom;
  if (s == "center") return Pos::kCenter;
  if (s == "left") return Pos::kLeft;
  if (s == "right") return Pos::kRight;
  if (s == "top") return Pos::kTop;
  return std::nullopt;
}

// One position step at terms[i]; returns how many terms it consumed.
std::size_t positionStep(const std::vector<css::Term>& terms, std::size_t i,
                         StyleBackgroundData& data) {
  // Returns 0 when the term is not a position keyword, so the caller can try the term as something
  // else.
  auto first = position(terms[i]);
  if (!first) return 0;
  // The next term is used as part of this position only when it is a position keyword too.
  std::optional<Pos> second = i + 1 < terms.size() ? position(terms[i + 1]) : std::nullopt;
  using A = ui::Alignment;
  if (!second) {
    switch (*first) {
      case Pos::kBottom:
        data.alignment = A::bottom_center();
        break;
      case Pos::kCenter:
        data.alignment = A::center();
        break;
      case Pos::kLeft:
        data.alignment = A::center_left();
        break;
      case Pos::kRight:
        data.alignment = A::center_right();
        break;
      case Pos::kTop:
        data.alignment = A::top_center();
        break;
    }
    return 1;
  }
  // Rows: the first term; columns: the second (left, right, top, bottom, center).
  static const A kTable[5][5] = {
      /* bottom */ {A::bottom_left(), A::bottom_right(), A::bottom_center(), A::bottom_center(),
                    A::bottom_center()},
      /* center */
      {A::center_left(), A::center_right(), A::top_center(), A::bottom_center(), A::center()},
      /* left */
      {A::center_left(), A::center_left(), A::top_left(), A::bottom_left(), A::center_left()},
      /* right */
      {A::center_right(), A::center_right(), A::top_right(), A::bottom_right(), A::center_right()},
      /* top */ {A::top_left(), A::top_right(), A::top_center(), A::top_center(), A::top_center()}};
  // The column order is left, right, top, bottom; center and anything else fall in column 4.
  auto column = [](Pos p) {
    switch (p) {
      case Pos::kLeft:
        return 0;
      case Pos::kRight:
        return 1;
      case Pos::kTop:
        return 2;
      case Pos::kBottom:
        return 3;
      default:
        return 4;
    }
  };
  // For example, "right bottom" is row right (3) and column 3, which gives bottom_right. "left
  // right" is row left and column 1, which gives center_left, so the first term wins a same-axis
  // pair.
  data.alignment = kTable[int(*first)][column(*second)];
  return 2;
}

// Sets either the repeat or the size from one keyword. Anything else returns false and leaves data
// unchanged.
bool keyword(const css::Term& t, StyleBackgroundData& data) {
  if (!isLiteral(t)) return false;
  std::string s = valueAsString(t);
  if (s == "no-repeat")
    data.repeat = ui::ImageRepeat::kNoRepeat;
  else if (s == "repeat-x")
    data.repeat = ui::ImageRepeat::kRepeatX;
  else if (s == "repeat-y")
    data.repeat = ui::ImageRepeat::kRepeatY;
  else if (s == "repeat")
    data.repeat = ui::ImageRepeat::kRepeat;
  else if (s == "auto")
    data.size = ui::BoxFit::kScaleDown;
  else if (s == "contain")
    data.size = ui::BoxFit::kContain;
  else if (s == "cover")
    data.size = ui::BoxFit::kCover;
  else
    return false;
  return true;
}

// Cached on the tree only; unlike the sizing and box values, this parse is not shared between
// trees.
const StyleBackgroundData& backgroundOf(CoreBuildTree& tree) {
  if (auto* b = tree.getNonInherited<StyleBackgroundData>()) return *b;
  StyleBackgroundData data;
  for (const auto& d : tree.styles()) {
    std::string name = declarationName(d);
    const auto& terms = expressions(d);
    // A declaration with no terms is skipped.
    if (terms.empty()) continue;
    if (name == "background-color") {
      if (auto c = tryParseColor(terms[0])) data.color = c;
    } else if (name == "background-image") {
      if (terms[0].kind == css::TermKind::kUrl) data.imageUrl = terms[0].text;
    } else if (name == "background-position") {
      // A term that is not a position advances the loop by one, so the loop always ends.
      for (std::size_t i = 0; i < terms.size();) {
        std::size_t n = positionStep(terms, i, data);
        i += n ? n : 1;
      }
    } else if (name == "background-repeat" || name == "background-size") {
      // Only the first term of these properties is read.
      keyword(terms[0], data);
    } else if (name == "background") {
      // Each term of the shorthand is tried in turn as a color, a URL, a position and then a
      // keyword, and a later term overrides an earlier one.
      for (std::size_t i = 0; i < terms.size();) {
        if (auto c = tryParseColor(terms[i])) {
          data.color = c;
          ++i;
        } else if (terms[i].kind == css::TermKind::kUrl) {
          data.imageUrl = terms[i].text;
          ++i;
        } else if (std::size_t n = positionStep(terms, i, data)) {
          i += n;
        } else {
          keyword(terms[i], data);
          ++i;
        }
      }
    }
  }
  return tree.setNonInherited(std::move(data));
}

}  // namespace

BuildOpPtr& backgroundOp(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kBackground);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "background";
  op.priority = priority::kBackground;
  op.alwaysRenderBlock = false;
  // Inline, only the color is used, passed down as the text's background; an image is ignored.
  op.onRenderInline = [](CoreBuildTree& tree) {
    const auto& data = backgroundOf(tree);
    if (!data.color) return;
    TextStyleBackground value{*data.color};
    tree.inherit([value](const InheritedProperties& p, ui::BuildContext&) {
      return p.copyWithValue(value);
    });
  };
  // The decoration image is made once at render time, while the color is resolved against each
  // build context's style.
  op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
    const auto& data = backgroundOf(tree);
    if (!data.color && !data.imageUrl) return p;
    std::optional<ui::DecorationImage> image;
    if (data.imageUrl) {
      image = tree.factory().buildDecorationImage(*data.imageUrl, data.alignment, data.size,
                                                  data.repeat);
    }
    CoreBuildTree* t = &tree;
    std::optional<CssColor> color = data.color;
    return p->wrapWith([t, color, image](ui::BuildContext& c, ui::WidgetPtr child) {
      PropertiesPtr props = t->inheritanceResolvers()->resolve(c);
      std::optional<ui::Color> resolvedColor;
      if (color) resolvedColor = color->getValue(props->style());
      return t->factory().buildDecoration(std::move(child), std::nullopt, std::nullopt,
                                          resolvedColor, image);
    });
  };
  slot = makeOp(std::move(op));
  return slot;
}

// ---- vertical-align ----------------------------------------------------------------------------

BuildOpPtr& verticalAlignOp(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kVerticalAlign);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "vertical-align";
  op.priority = priority::kVerticalAlign;
  op.alwaysRenderBlock = false;
  // A view into the tree's declarations: read it before the tree changes.
  auto termOf = [](CoreBuildTree& tree) -> std::optional<std::string_view> {
    const css::Declaration* d = tree.getStyle("vertical-align");
    const css::Term* t = d ? value(*d) : nullptr;
    if (!t || !isLiteral(*t)) return std::nullopt;
    return std::string_view(t->text);
  };
  // Handles only inline trees with a parent and a value of top, sub, super, bottom or middle.
  // Every other value, and every block, keeps the tree.
  op.onParsed = [termOf](CoreBuildTree& tree) -> CoreBuildTree* {
    if (!tree.isInlineTree() || !tree.parentTree()) return &tree;
    auto t = termOf(tree);
    if (!t || (*t != "top" && *t != "sub" && *t != "super" && *t != "bottom" && *t != "middle")) {
      return &tree;
    }
    // Marked so that onRenderBlock of this tree does not align it again.
    tree.setNonInherited(VerticalAlignSkip{});
    // Copied before building, because t views declarations of a tree that is about to change.
    const std::string v(*t);
    PlaceholderPtr built = tree.build();
    CoreBuildTree* replacement = tree.parentTree()->sub(&tree.element());
    if (!built) return replacement;
    auto p =
        WidgetPlaceholder::make(built, PlaceholderLabel::of(tree.element(), "--vertical-align"));
    // A shift of 0.4 times the font size, as padding above for sub or below for super. For
    // example, at font size 20, sub gets 8 above and is aligned to bottom_center, and super gets 8
    // below and is aligned to top_center.
    if (v == "sub" || v == "super") {
      CoreBuildTree* owner = &tree;
      const bool sub = v == "sub";
      p = p->wrapWith([owner, sub](ui::BuildContext& c, ui::WidgetPtr child) -> ui::WidgetPtr {
        PropertiesPtr props = owner->inheritanceResolvers()->resolve(c);
        auto f = props->style().font_size;
        // Without a font size there is no shift.
        if (!f) return child;
        double topPad = sub ? 0.4 * *f : 0;
        double bottomPad = !sub ? 0.4 * *f : 0;
        ui::WidgetPtr padded = owner->factory().buildPadding(child, {0, topPad, 0, bottomPad});
        return owner->factory().buildAlign(
            padded, bottomPad > 0 ? ui::Alignment::top_center() : ui::Alignment::bottom_center());
      });
    }
    // The inline placeholder alignment: top and sub align to the top, super and bottom to the
    // bottom, and middle to the middle.
    ui::PlaceholderAlignment a = ui::PlaceholderAlignment::kMiddle;
    if (v == "top" || v == "sub") a = ui::PlaceholderAlignment::kTop;
    if (v == "super" || v == "bottom") a = ui::PlaceholderAlignment::kBottom;
    replacement->append(WidgetBit::inline_(*replacement, p, a));
    return replacement;
  };
  op.onRenderBlock = [termOf](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
    auto t = termOf(tree);
    // A tree already handled inline, or one with no literal vertical-align value, is left
    // unwrapped.
    if (tree.getNonInherited<VerticalAlignSkip>() || !t) return p;
    // Read the value now: a builder that holds no string fits std::function without a heap block.
    enum class Edge : std::uint8_t { kNone, kTop, kMiddle, kBottom };
    const std::string_view v = *t;
    Edge edge = Edge::kNone;
    // In a block, super aligns like top and sub like bottom. Any other value gives kNone, and the
    // builder returns the child unchanged.
    if (v == "top" || v == "super") edge = Edge::kTop;
    if (v == "middle") edge = Edge::kMiddle;
    if (v == "bottom" || v == "sub") edge = Edge::kBottom;
    CoreBuildTree* owner = &tree;
    return p->wrapWith([owner, edge](ui::BuildContext& c, ui::WidgetPtr child) -> ui::WidgetPtr {
      PropertiesPtr props = owner->inheritanceResolvers()->resolve(c);
      bool rtl = directionOf(*props) == ui::TextDirection::kRtl;
      using A = ui::Alignment;
      // The horizontal part follows the text direction, so in RTL the start is the right edge.
      switch (edge) {
        case Edge::kTop:
          return owner->factory().buildAlign(child, rtl ? A::top_right() : A::top_left());
        case Edge::kMiddle:
          return owner->factory().buildAlign(child, rtl ? A::center_right() : A::center_left());
        case Edge::kBottom:
          return owner->factory().buildAlign(child, rtl ? A::bottom_right() : A::bottom_left());
        case Edge::kNone:
          break;
      }
      return child;
    });
  };
  slot = makeOp(std::move(op));
  return slot;
}

}  // namespace velmora::html::style_ops
