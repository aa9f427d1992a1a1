/*
 * Builds the ops for a, anchors, br, font, pre, q and img. Ops that need the widget factory are
 * made once per factory and cached in its slots. The others are function statics shared by every
 * factory. Each op hooks into a tree's life cycle: onParsed edits a tree's bits after parsing,
 * onRenderInline adds inline bits, and onRenderBlock wraps or replaces a block's placeholder.
 * State an op needs for one element (a tap recognizer, an anchor mark, a built image view) is kept
 * on that element's tree with setNonInherited, so one shared op can serve every element and later
 * hooks read what earlier ones stored.
 */
#include "html/core/internal/ops/tag_ops.h"

#include <typeinfo>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/anchor_registry.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/ops/text_ops.h"
#include "html/core/internal/parser/attribute_numbers.h"
#include "html/core/internal/parser/attribute_values.h"
#include "html/core/widgets/css_sizing.h"
#include "html/core/widgets/html_misc_widgets.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html::tag_ops {

namespace {

BuildOpPtr makeOp(BuildOp op) {
  return std::make_shared<const BuildOp>(std::move(op));
}

// Keeps the recognizer made in onParsed on the tree, so onRenderBlock wraps the block with the
// same recognizer that the inline text inherits.
struct OwnRecognizer {
  TapRecognizerPtr recognizer;
};

// The image view built at parse time, used either as the block itself or as an inline bit.
struct ImageView {
  ui::WidgetPtr view;
};

// Every block placeholder bit at any depth, in document order (no list of the bits is made).
template <typename Visit>
void forEachBlockBit(const CoreBuildTree& tree, const Visit& visit) {
  // Nested trees are walked before later siblings, so visits follow document order; bits that are
  // not block widget bits are skipped.
  for (BuildBit* bit : tree.children()) {
    if (bit->isTree()) {
      forEachBlockBit(static_cast<const CoreBuildTree&>(*bit), visit);
    } else if (auto* w = dynamic_cast<WidgetBit*>(bit); w && w->isBlock) {
      visit(*w);
    }
  }
}

}  // namespace

// ---- a -----------------------------------------------------------------------------------------

void tagADefaultColor(CoreBuildTree& tree) {
  // Sets the text color to the theme's primary color, read from the build context at each resolve,
  // with a fixed debug label.
  tree.inherit([](const InheritedProperties& p, ui::BuildContext& context) {
    static const ui::StyleLabel kLabel("trsk: a[href] default color");
    ui::TextStyle s;
    s.color = ui::Theme::of(context).color_scheme.primary;
    s.debug_label = kLabel;
    return p.withStyle(s);
  });
}

BuildOpPtr& tagA(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kA);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "a[href]";
  op.priority = priority::kTagA;
  op.alwaysRenderBlock = false;
  op.fixedDefaultStyles = {{"text-decoration", "underline"}};
  op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
    const std::string* href = tree.element().attribute("href");
    // An a without href keeps the op but gets no tap handling.
    if (!href) return &tree;
    // When urlFull gives no result, the raw href is used as the tap target.
    std::string target = WidgetFactory::urlFull(*href).value_or(*href);
    WidgetFactory* f = &tree.factory();
    // One recognizer per link, shared by its inline text, its inner blocks and its own block.
    TapRecognizerPtr r = f->buildGestureRecognizer([f, target] { f->onTapUrl(target); });
    if (tree.isInlineTree()) {
      // In an inline link, each block bit at any depth is wrapped in its own gesture detector.
      forEachBlockBit(tree, [&](WidgetBit& w) {
        w.child = w.child->wrapWith([f, r](ui::BuildContext&, ui::WidgetPtr child) {
          return f->buildGestureDetector(std::move(child), r);
        });
      });
    }
    InheritedTapRecognizer value{r};
    tree.inherit([value](const InheritedProperties& p, ui::BuildContext&) {
      return p.copyWithValue(value);
    });
    tree.setNonInherited(OwnRecognizer{r});
    return &tree;
  };
  op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
    auto* own = tree.getNonInherited<OwnRecognizer>();
    if (!own) return p;
    WidgetFactory* f = &tree.factory();
    TapRecognizerPtr r = own->recognizer;
    return p->wrapWith([f, r](ui::BuildContext&, ui::WidgetPtr child) -> ui::WidgetPtr {
      // An empty widget gets no detector; the wrapper returns null instead.
      if (isWidget0(child)) return nullptr;
      return f->buildGestureDetector(std::move(child), r);
    });
  };
  slot = makeOp(std::move(op));
  return slot;
}

// ---- anchors -----------------------------------------------------------------------------------

namespace {

// An anchor's name and key, kept with its tree from registration on (copies of the tree carry
// it), so that one op serves every anchor. `Kind` tells an element's id from an a's name: an
// element may have both.
template <typename Kind>
struct AnchorMark {
  std::string id;
  ui::GlobalKey key;
};
struct ById {};
struct ByName {};

template <typename Kind>
const BuildOpPtr& anchorOp() {
  static const BuildOpPtr kOp = [] {
    using Mark = AnchorMark<Kind>;
    BuildOp op;
    op.debugLabel = "anchor";
    op.priority = priority::kAnchor;
    op.alwaysRenderBlock = false;
    op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
      if (auto* mark = tree.getNonInherited<Mark>()) {
        // Registers the anchor's id with its key in the factory's registry as soon as the tree is
        // parsed.
        tree.factory().anchorRegistry().registerAnchor(mark->id, mark->key);
      }
      return &tree;
    };
    // An inline anchor prepends an empty box one font size high that carries the key.
    op.onRenderInline = [](CoreBuildTree& tree) {
      auto* mark = tree.getNonInherited<Mark>();
      if (!mark) return;
      CoreBuildTree* t = &tree;
      ui::GlobalKey key = mark->key;
      auto p = WidgetPlaceholder::make(
          nullptr, tree.tagName() + "--anchor#" + mark->id,
          [t, key](ui::BuildContext& c, ui::WidgetPtr) -> ui::WidgetPtr {
            PropertiesPtr props = t->inheritanceResolvers()->resolve(c);
            return ui::make<ui::SizedBox>({.height = props->style().font_size, .key = key});
          });
      tree.prepend(WidgetBit::inline_(tree, p));
    };
    op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
      auto* mark = tree.getNonInherited<Mark>();
      if (!mark) return p;
      ui::GlobalKey key = mark->key;
      return p->wrapWith([key](ui::BuildContext&, ui::WidgetPtr child) -> ui::WidgetPtr {
        // A block (a heading mostly) takes the key itself: no view of its own for the mark.
        if (child && typeid(*child) == typeid(CssBlock) && child->key == ui::Key()) {
          return std::make_shared<const CssBlock>(
              CssBlock::Args{static_cast<const CssBlock&>(*child).child, key});
        }
        return std::make_shared<const HtmlAnchor>(key, std::move(child));
      });
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

template <typename Kind>
void registerAnchor(CoreBuildTree& tree, const std::string& id) {
  // The key is made from the id string, and the mark and the op are put on the tree together.
  tree.setNonInherited(AnchorMark<Kind>{id, ui::GlobalKey(id)});
  tree.registerOp(anchorOp<Kind>());
}

}  // namespace

void registerIdAnchor(CoreBuildTree& tree, const std::string& id) {
  registerAnchor<ById>(tree, id);
}

void registerNameAnchor(CoreBuildTree& tree, const std::string& name) {
  registerAnchor<ByName>(tree, name);
}

// ---- br, font, pre, q --------------------------------------------------------------------------

const BuildOpPtr& tagBr() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "br";
    op.priority = priority::kTagBr;
    op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
      // Appends one line-break bit to the br's tree.
      tree.append(tree.arena().make<TagBrBit>(&tree));
      return &tree;
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

const BuildOpPtr& tagFont() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "font";
    op.priority = priority::kTagFont;
    // Turns the color, face and size attributes into styles; a value that the attribute parsers
    // reject adds nothing.
    op.defaultStyles = [](const Element& e) -> StyleMap {
      StyleMap out;
      if (auto* c = e.attribute("color")) {
        if (auto color = attributeColor(*c)) out.emplace_back("color", *color);
      }
      if (auto* f = e.attribute("face")) {
        if (auto families = attributeFontFamilies(*f)) out.emplace_back("font-family", *families);
      }
      if (auto* s = e.attribute("size")) {
        static const char* kSizes[] = {"xx-small", "x-small", "small",   "medium",
                                       "large",    "x-large", "xx-large"};
        // Only a single digit from 1 to 7 counts: "3" maps to kSizes[2], medium, while "+1" or
        // "10" adds no font-size.
        if (s->size() == 1 && (*s)[0] >= '1' && (*s)[0] <= '7') {
          out.emplace_back("font-size", kSizes[(*s)[0] - '1']);
        }
      }
      return out;
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

BuildOpPtr& tagPre(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kPre);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "pre";
  op.priority = priority::kTagPre;
  op.alwaysRenderBlock = false;
  op.fixedDefaultStyles = {
      {"display", "block"}, {"font-family", "Courier, monospace"}, {"white-space", "pre"}};
  WidgetFactory* f = &factory;
  // The pre block is wrapped in a horizontal scroll view.
  op.onRenderBlock = [f](CoreBuildTree&, PlaceholderPtr p) -> ui::WidgetPtr {
    return p->wrapWith([f](ui::BuildContext& c, ui::WidgetPtr child) {
      return f->buildHorizontalScrollView(c, std::move(child));
    });
  };
  slot = makeOp(std::move(op));
  return slot;
}

const BuildOpPtr& tagQ() {
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.debugLabel = "q";
    op.priority = priority::kTagQ;
    op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
      // Constants: a text bit holds a view of its text.
      static constexpr std::string_view open = "\xE2\x80\x9C", close = "\xE2\x80\x9D";
      BuildBit* first = tree.first();
      BuildBit* last = tree.last();
      // An empty q gets both strings as its only text.
      if (!first || !last) {
        tree.addText(open);
        tree.addText(close);
        return &tree;
      }
      // The strings go into the subtrees that hold the first and last bits, so they sit inside any
      // nested element at either edge.
      CoreBuildTree* firstTree = first->parent();
      firstTree->prepend(tree.arena().make<TextBit>(firstTree, open));
      CoreBuildTree* lastTree = last->parent();
      lastTree->append(tree.arena().make<TextBit>(lastTree, close));
      return &tree;
    };
    return makeOp(std::move(op));
  }();
  return kOp;
}

// ---- img ---------------------------------------------------------------------------------------

BuildOpPtr& tagImg(WidgetFactory& factory) {
  BuildOpPtr& slot = factory.slot(WidgetFactory::OpSlot::kImg);
  if (slot) return slot;
  BuildOp op;
  op.debugLabel = "img";
  op.priority = priority::kTagImg;
  op.alwaysRenderBlock = false;
  op.defaultStyles = [](const Element& e) -> StyleMap {
    StyleMap out{
        {"height", "auto"}, {"min-width", "0px"}, {"min-height", "0px"}, {"width", "auto"}};
    if (auto h = attributePixels(e.attributes(), "height")) out[0].second = *h;
    if (auto w = attributePixels(e.attributes(), "width")) out[3].second = *w;
    return out;
  };
  op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
    const Element& e = tree.element();
    auto meta = std::make_shared<ImageMetadata>();
    const std::string* src = e.attribute("src");
    // A source is added only when urlFull resolves src; a missing src is passed as an empty
    // string.
    if (auto url = WidgetFactory::urlFull(src ? *src : "")) {
      ImageSource s;
      s.url = *url;
      s.height = tryParseDoubleFromMap(e.attributes(), "height");
      s.width = tryParseDoubleFromMap(e.attributes(), "width");
      meta->sources.push_back(s);
    }
    if (auto* alt = e.attribute("alt")) meta->alt = *alt;
    if (auto* title = e.attribute("title")) meta->title = *title;
    ui::WidgetPtr view = tree.factory().buildImage(meta);
    if (!view) {
      // With no view, the alt text is shown, or the title when alt is empty; with neither, the
      // tree stays empty.
      const std::string& text = !meta->alt.empty() ? meta->alt : meta->title;
      if (!text.empty()) tree.addText(text);
    } else {
      tree.setNonInherited(ImageView{view});
    }
    return &tree;
  };
  op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr p) -> ui::WidgetPtr {
    // A built image replaces the block placeholder outright.
    if (auto* v = tree.getNonInherited<ImageView>()) return v->view;
    return p;
  };
  op.onRenderInline = [](CoreBuildTree& tree) {
    if (auto* v = tree.getNonInherited<ImageView>()) {
      // For inline rendering, the same view is appended as an inline placeholder.
      tree.append(WidgetBit::inline_(tree, WidgetPlaceholder::make(v->view, "img")));
    }
  };
  slot = makeOp(std::move(op));
  return slot;
}

}  // namespace velmora::html::tag_ops
