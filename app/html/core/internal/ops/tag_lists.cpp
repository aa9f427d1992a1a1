// Lists (markers beside items), ruby annotations and details with a summary.
#include <iterator>
#include <string_view>
#include <vector>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/ops/tag_ops.h"
#include "html/core/internal/ops/text_ops.h"
#include "html/core/internal/parser/attribute_numbers.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/core/widgets/html_details.h"
#include "html/core/widgets/html_list_item.h"
#include "html/core/widgets/html_list_marker.h"
#include "html/core/widgets/html_ruby.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::html::tag_ops {

namespace {

// Wraps a finished op in a shared pointer to const, so one op can be registered on many trees and
// is not changed after it is made.
BuildOpPtr makeOp(BuildOp op) {
  return std::make_shared<const BuildOp>(std::move(op));
}

// A list's "start" is kept within this, so that adding an item index never overflows.
constexpr int kListStartLimit = 1'000'000'000;

// Counting state for one list, stored once on the list's tree by listData and read by the marker
// of each of its items.
struct TagLiListData {
  bool reversed = false;
  std::optional<int> start;
  // How many times an enclosing list has visited this list; onVisitChild also copies it into the
  // factory's elementDepth.
  int dataDepth = 0;
  // Counts items as their blocks are rendered. Each item takes the current count as its index and
  // then increments it; a reversed list with no start also uses the final count as its first
  // number.
  int items = 0;
};

// The list an item's marker counts in, kept with the item's tree (copies of it carry it, as
// they carry its ops), so that one op serves the items of every list.
struct ListItemOf {
  CoreBuildTree* list;
};

// Returns the list's state, creating it on the first call from the reversed and start attributes.
// Later calls return the stored state, so the attributes are read only once.
TagLiListData& listData(CoreBuildTree& list) {
  if (auto* d = list.getNonInherited<TagLiListData>()) return *d;
  TagLiListData d;
  d.reversed = list.element().has_attribute("reversed");
  if (auto s = tryParseIntFromMap(list.element().attributes(), "start")) {
    // A start beyond the limit is clamped, so start="5000000000" is stored as 1000000000.
    d.start = clampToInt(*s, -kListStartLimit, kListStartLimit);
  }
  return list.setNonInherited(d);
}

// Views compare by length first; a std::string against a literal would measure the literal.
std::string olType(std::string_view t) {
  // Maps the ol type attribute's one-letter codes to list-style-type names; any other value yields
  // an empty string, which callers treat as unset.
  if (t == "a") return "lower-alpha";
  if (t == "A") return "upper-alpha";
  if (t == "1") return "decimal";
  if (t == "i") return "lower-roman";
  if (t == "I") return "upper-roman";
  return {};
}

// A list's default styles: one map per marker type and nesting (only the outermost list has
// a margin), made once for all lists.
const StyleMap& listDefaultStyles(std::string_view type, bool outermost) {
  static constexpr std::string_view kTypes[] = {"disc",        "circle",      "square",
                                                "decimal",     "lower-alpha", "upper-alpha",
                                                "lower-roman", "upper-roman"};
  static constexpr std::size_t kCount = std::size(kTypes);
  // Built once: two maps per type, in kTypes order with the nested map first, so type i is at 2*i
  // and its outermost variant at 2*i+1.
  static const std::vector<StyleMap> kMaps = [] {
    std::vector<StyleMap> maps;
    maps.reserve(2 * kCount);
    for (std::string_view t : kTypes) {
      for (bool outer : {false, true}) {
        StyleMap map{{"display", "block"},
                     {"list-style-type", std::string(t)},
                     {"padding-inline-start", "40px"}};
        if (outer) map.emplace_back("margin", "1em 0");
        maps.push_back(std::move(map));
      }
    }
    return maps;
  }();
  std::size_t i = 0;
  while (i < kCount && type != kTypes[i]) ++i;
  if (i == kCount) i = 3;  // every caller names one of the types; decimal is the ol default
  // For example "circle" is i = 1, giving kMaps[2] for a nested list and kMaps[3] for the
  // outermost one; an unknown type falls back to decimal at 6 or 7.
  return kMaps[2 * i + (outermost ? 1 : 0)];
}

// The one op for every list item. The list an item counts in comes from its ListItemOf, so the op
// itself holds no list.
const BuildOpPtr& liOp() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "li";
    op.priority = priority::kTagLiItem;
    op.alwaysRenderBlock = true;
    op.onRenderBlock = [](CoreBuildTree& item, PlaceholderPtr p) -> ui::WidgetPtr {
      const ListItemOf* of = item.getNonInherited<ListItemOf>();
      if (!of) return p;  // registered with its list only
      CoreBuildTree* list = of->list;
      TagLiListData& data = listData(*list);
      // Indices follow render order: the first item rendered gets 0, the next 1, and so on.
      int index = data.items++;
      CoreBuildTree* itemTree = &item;
      return p->wrapWith(
          [list, itemTree, index](ui::BuildContext& c, ui::WidgetPtr child) -> ui::WidgetPtr {
            // The type is resolved at build time: the item's list-style-type, then its type
            // attribute, then the list's list-style-type, then disc.
            std::string type;
            if (const css::Declaration* d = itemTree->getStyle("list-style-type"))
              type = term(*d).value_or("");
            if (type.empty()) {
              if (const std::string* t = itemTree->element().attribute("type")) type = olType(*t);
            }
            if (type.empty()) {
              if (const css::Declaration* d = list->getStyle("list-style-type"))
                type = term(*d).value_or("");
            }
            if (type.empty()) type = "disc";
            const TagLiListData& data = listData(*list);
            // Worked: a reversed list of three items with no start numbers them 3, 2, 1 (the count
            // minus the index); a plain list with start="5" numbers them 5, 6, 7.
            const std::int64_t number = data.reversed
                                            ? std::int64_t(data.start.value_or(data.items)) - index
                                            : std::int64_t(data.start.value_or(1)) + index;
            // The marker's own properties: the item's without wrapping (the marker is one line,
            // built from these alone, so it needs neither a tree nor resolvers of its own).
            PropertiesPtr props = text_ops::resolveWithWhitespace(*itemTree->inheritanceResolvers(),
                                                                  c, CssWhitespace::kNowrap);
            ui::WidgetPtr marker = itemTree->factory().buildListMarker(
                *props, type, clampToInt(number, -2 * kListStartLimit, 2 * kListStartLimit));
            if (!marker) return child;
            auto* dir = props->get<ui::TextDirection>();
            // The item's text direction goes to HtmlListItem with the content and the marker; it
            // is left-to-right when the properties carry none.
            return ui::make<HtmlListItem>({child, marker, dir ? *dir : ui::TextDirection::kLtr});
          });
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

}  // namespace

// The op for ul and ol is made once per factory and cached in the kUl slot, which is returned by
// reference.
BuildOpPtr& tagLi(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kUl);
  if (slot) return slot;
  WidgetFactory* f = &factory;
  BuildOp op;
  op.debugLabel = "ul";
  op.priority = priority::kTagLi;
  // Picks one of the shared default maps. An ol uses its type attribute, or decimal. A ul uses
  // disc, circle or square for depth 0, 1 and deeper. Only depth 0 gets the outer margin.
  op.chosenDefaultStyles = [f](const Element& e) -> const StyleMap* {
    // An element that onVisitChild never recorded counts as depth 0, the outermost list.
    const int* found = f->elementDepth.find(&e);
    int depth = found ? *found : 0;
    std::string type;
    if (e.name_id() == KnownName::kOl) {
      const std::string* t = e.attribute("type");
      type = t ? olType(*t) : "";
      if (type.empty()) type = "decimal";
    } else {
      type = depth == 0 ? "disc" : depth == 1 ? "circle" : "square";
    }
    return &listDefaultStyles(type, depth == 0);
  };
  op.onVisitChild = [f](CoreBuildTree& list, CoreBuildTree& child) {
    // By the parser's name index: this runs for every element inside a list.
    const KnownName tag = child.element().name_id();
    if (tag == KnownName::kOl || tag == KnownName::kUl) {
      // Each visit of a nested list raises that list's depth by one and records the new depth
      // under its element, for chosenDefaultStyles to read.
      TagLiListData& d = listData(child);
      d.dataDepth += 1;
      f->elementDepth[&child.element()] = d.dataDepth;
    } else if (tag == KnownName::kLi &&
               child.element().parent() == static_cast<const Node*>(&list.element())) {
      listData(list);  // made with the first item, so that later copies of the list share it
      // Only an li whose parent is this list element reaches this point; it records its list and
      // gets the shared item op.
      child.setNonInherited(ListItemOf{&list});
      child.registerOp(liOp());
    }
  };
  slot = makeOp(std::move(op));
  return slot;
}

// ---- ruby --------------------------------------------------------------------------------------

const BuildOpPtr& tagRuby() {
  // An rp directly inside a ruby gets display: none, so its text is not shown.
  static const BuildOpPtr kRp = [] {
    BuildOp op;
    op.debugLabel = "rp";
    op.priority = priority::kRp;
    op.fixedDefaultStyles = {{"display", "none"}};
    return makeOp(std::move(op));
  }();
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "ruby";
    op.priority = priority::kTagRuby;
    op.onVisitChild = [](CoreBuildTree& ruby, CoreBuildTree& child) {
      bool direct = child.element().parent() == static_cast<const Node*>(&ruby.element());
      if (child.tagName() == "rp" && direct) child.registerOp(kRp);
      // A direct rt child is given a font size of 0.5em.
      if (child.tagName() == "rt" && direct) text_ops::fontSizeEm(child, 0.5);
    };
    // Regroups the ruby's children into a new subtree of the parent. Each run of bits followed by
    // a non-empty rt becomes one inline placeholder that pairs the run, as base, with that rt, as
    // annotation.
    op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
      CoreBuildTree* parent = tree.parentTree();
      if (!parent) return &tree;
      CoreBuildTree* result = parent->sub(&tree.element());
      std::vector<BuildBit*> pending;
      for (BuildBit* bit : tree.children()) {
        auto* sub = bit->isTree() ? static_cast<CoreBuildTree*>(bit) : nullptr;
        // An rt that is empty, or that comes with no base pending, is not paired: it falls through
        // and is kept as an ordinary pending bit.
        if (sub && sub->tagName() == "rt" && !sub->isEmpty() && !pending.empty()) {
          // The base is a copy of the ruby tree placed under result, and it receives the pending
          // bits.
          CoreBuildTree* base = tree.copyWith(result, false);
          for (BuildBit* b : pending) base->append(b);
          pending.clear();
          CoreBuildTree* rt = sub;
          // Base and annotation are built into placeholders once, at the first build, so
          // rebuilding the view adds no spacers or anchors to their trees again.
          auto built = std::make_shared<std::optional<std::pair<PlaceholderPtr, PlaceholderPtr>>>();
          auto p = WidgetPlaceholder::make(
              nullptr, "ruby",
              [base, rt, built](ui::BuildContext& c, ui::WidgetPtr) -> ui::WidgetPtr {
                if (!*built) *built = std::make_pair(base->build(), rt->build());
                const auto& [b, a] = **built;
                // With no base placeholder the annotation is shown alone, or an empty widget when
                // there is no annotation either.
                if (!b) return a ? a->buildNow(c) : widget0();
                return ui::make<HtmlRuby>({b->buildNow(c), a ? a->buildNow(c) : nullptr});
              });
          result->append(WidgetBit::inline_(*result, p));
          continue;
        }
        // Whitespace before any base goes straight to the result, so it does not open a base; once
        // a base has started, whitespace joins it.
        if (pending.empty() && bit->isWhitespace()) {
          result->append(bit);
        } else {
          pending.push_back(bit);
        }
      }
      // Bits after the last paired rt, or all bits of a ruby with no usable rt, stay in the result
      // unpaired.
      for (BuildBit* b : pending) result->append(b);
      return result;
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

// ---- details -----------------------------------------------------------------------------------

BuildOpPtr& tagDetails(WidgetFactory& factory) {
  // The details op is cached per factory, like tagLi; the summary op below is a single static
  // shared by all factories.
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kDetails);
  if (slot) return slot;
  static const BuildOpPtr kSummary = [] {
    BuildOp op;
    op.debugLabel = "summary";
    op.priority = priority::kSummary;
    op.alwaysRenderBlock = true;
    op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
      if (tree.isEmpty()) return &tree;
      CoreBuildTree* t = &tree;
      // The marker is styled from the summary's resolved text style at build time and aligned to
      // the middle of the line.
      auto marker = WidgetPlaceholder::make(
          nullptr, "summary--inlineMarker",
          [t](ui::BuildContext& c, ui::WidgetPtr) -> ui::WidgetPtr {
            PropertiesPtr p = t->inheritanceResolvers()->resolve(c);
            return ui::make<HtmlDetailsMarker>({t->factory().prepareTextStyle(*p)});
          });
      tree.prepend(WidgetBit::inline_(tree, marker, ui::PlaceholderAlignment::kMiddle));
      return &tree;
    };
    // Flags the summary's rendered block so that the details op can pick it out of its children.
    op.onRenderedBlock = [](CoreBuildTree&, const PlaceholderPtr& p) { p->isSummary = true; };
    return makeOp(std::move(op));
  }();
  BuildOp op;
  op.debugLabel = "details";
  op.priority = priority::kTagDetails;
  op.alwaysRenderBlock = true;
  op.onVisitChild = [](CoreBuildTree& details, CoreBuildTree& child) {
    if (child.tagName() == "summary" &&
        child.element().parent() == static_cast<const Node*>(&details.element())) {
      child.registerOp(kSummary);
    }
  };
  op.onRenderedChildren = [](CoreBuildTree& tree,
                             const std::vector<PlaceholderPtr>& children) -> PlaceholderPtr {
    PlaceholderPtr summary;
    std::vector<PlaceholderPtr> rest;
    for (const auto& c : children) {
      // Only the first flagged child becomes the head; any later summary stays with the contents.
      if (!summary && c->isSummary) {
        summary = c;
      } else {
        rest.push_back(c);
      }
    }
    PlaceholderPtr column = tree.factory().buildColumnPlaceholder(tree, std::move(rest));
    if (!column) return nullptr;
    CoreBuildTree* t = &tree;
    // open is read once, when the children are rendered, and not again at each build.
    bool open = tree.element().has_attribute("open");
    return column->wrapWith(
        [t, summary, open](ui::BuildContext& c, ui::WidgetPtr content) -> ui::WidgetPtr {
          PropertiesPtr p = t->inheritanceResolvers()->resolve(c);
          ui::TextStyle style = t->factory().prepareTextStyle(*p);
          ui::WidgetPtr head;
          if (summary) {
            head = summary->buildNow(c);
          } else {
            // Without a summary, the head is a rich text of a marker and the word "Details" in the
            // details' own text style.
            auto marker = std::make_shared<ui::WidgetSpan>(ui::make<HtmlDetailsMarker>({style}),
                                                           ui::PlaceholderAlignment::kMiddle);
            head = ui::make<ui::RichText>(
                {.text = ui::text_span("", style, {marker, ui::text_span("Details", style)})});
          }
          auto* dir = p->get<ui::TextDirection>();
          // Head and contents are stacked in a column aligned to the start, in the resolved text
          // direction when there is one.
          ui::WidgetPtr stack = t->factory().buildColumnWidget(
              {ui::make<HtmlSummary>({head}), ui::make<HtmlDetailsContents>({content})},
              ui::CrossAxisAlignment::kStart, dir ? std::optional(*dir) : std::nullopt);
          return ui::make<HtmlDetails>({stack, open});
        });
  };
  slot = makeOp(std::move(op));
  return slot;
}

}  // namespace velmora::html::tag_ops
