/*
 * Maps parsed elements and their CSS declarations onto the build ops and text settings of a
 * CoreBuildTree, and keeps per-document caches for that work. parse dispatches each element on its
 * known-name index, then reads its align, dir and id attributes. parseStyle dispatches each
 * declaration first on its name's first letter, then on its prefix. Default and inline
 * declarations are merged into shared lists cached under a length-prefixed key, and values parsed
 * from a shared list are cached by the list's address. reset, called before each document is
 * built, rebinds the anchor registry to the context, disposes held recognizers and clears the
 * style and text caches.
 */
#include "html/core/core_widget_factory.h"

#include <cstdint>
#include <cstring>

#include "html/core/data/inherited_properties/css_whitespace.h"
#include "html/core/internal/anchor_registry.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/ops/style_ops.h"
#include "html/core/internal/ops/tag_ops.h"
#include "html/core/internal/ops/text_ops.h"
#include "html/core/internal/parser/attribute_values.h"
#include "html/core/internal/parser/color.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/core/internal/parser/keywords.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {

namespace {

// Loggers carry a running number so that the records of two renderers can be told apart.
BuildOpPtr constOp(const char* label, std::int64_t prio, StyleMap styles,
                   std::function<ui::WidgetPtr(BuildTree&, PlaceholderPtr)> onRenderBlock = {}) {
  // Without onRenderBlock the op keeps BuildOp's default alwaysRenderBlock; with one,
  // alwaysRenderBlock is turned off.
  BuildOp op;
  op.debugLabel = label;
  op.priority = prio;
  op.fixedDefaultStyles = std::move(styles);
  if (onRenderBlock) {
    op.onRenderBlock = std::move(onRenderBlock);
    op.alwaysRenderBlock = false;
  }
  return std::make_shared<const BuildOp>(std::move(op));
}

// One op per tag, built once and shared by every factory and document.
struct TagOps {
  BuildOpPtr acronym =
      constOp("acronym", priority::kAcronym,
              {{"text-decoration-line", "underline"}, {"text-decoration-style", "dotted"}});
  BuildOpPtr address =
      constOp("address", priority::kAddress, {{"display", "block"}, {"font-style", "italic"}});
  BuildOpPtr div = constOp("div", priority::kDiv, {{"display", "block"}});
  BuildOpPtr figure =
      constOp("figure", priority::kFigure, {{"display", "block"}, {"margin", "1em 40px"}});
  BuildOpPtr center =
      constOp("center", priority::kCenter,
              {{"display", "block"}, {"text-align", "-webkit-center"}, {"width", "100%"}});
  BuildOpPtr dd = constOp("dd", priority::kDd, {{"display", "block"}, {"margin", "0 0 1em 40px"}});
  BuildOpPtr dt = constOp("dt", priority::kDt, {{"display", "block"}, {"font-weight", "bold"}});
  BuildOpPtr strike =
      constOp("strike", priority::kStrike, {{"text-decoration-line", "line-through"}});
  // Heading priorities step by 1000000000 from kH1, so the later ones need the 64-bit priority
  // type.
  BuildOpPtr h[6] = {
      constOp("h1", priority::kH1,
              {{"display", "block"},
               {"font-size", "2em"},
               {"font-weight", "bold"},
               {"margin", "0.67em 0"}}),
      constOp("h2", priority::kH1 + 1000000000,
              {{"display", "block"},
               {"font-size", "1.5em"},
               {"font-weight", "bold"},
               {"margin", "0.83em 0"}}),
      constOp("h3", priority::kH1 + 2000000000,
              {{"display", "block"},
               {"font-size", "1.17em"},
               {"font-weight", "bold"},
               {"margin", "1em 0"}}),
      constOp("h4", priority::kH1 + 3000000000,
              {{"display", "block"}, {"font-weight", "bold"}, {"margin", "1.33em 0"}}),
      constOp("h5", priority::kH1 + 4000000000,
              {{"display", "block"},
               {"font-size", "0.83em"},
               {"font-weight", "bold"},
               {"margin", "1.67em 0"}}),
      constOp("h6", priority::kH1 + 5000000000,
              {{"display", "block"},
               {"font-size", "0.67em"},
               {"font-weight", "bold"},
               {"margin", "2.33em 0"}})};
  // The rule itself is the margin and the top border: the content is an empty box that takes
  // the width offered.
  BuildOpPtr hr =
      constOp("hr", priority::kTagHr,
              {{"display", "block"}, {"margin", "0.5em 0"}, {"border-top", "1px solid"}},
              [](BuildTree&, PlaceholderPtr p) -> ui::WidgetPtr {
                // A zero-height box with no width of its own, whatever child it is given.
                return p->wrapWith([](ui::BuildContext&, ui::WidgetPtr) -> ui::WidgetPtr {
                  return ui::make<ui::SizedBox>({std::nullopt, 0.0});
                });
              });
  BuildOpPtr mark =
      constOp("mark", priority::kMark, {{"background-color", "#ff0"}, {"color", "#000"}});
  BuildOpPtr p = constOp("p", priority::kP, {{"display", "block"}, {"margin", "1em 0"}});
  BuildOpPtr script = constOp("script", priority::kScript, {{"display", "none"}});
  BuildOpPtr sub =
      constOp("sub", priority::kSub, {{"vertical-align", "sub"}, {"font-size", "smaller"}});
  BuildOpPtr sup =
      constOp("sup", priority::kSup, {{"vertical-align", "super"}, {"font-size", "smaller"}});
  BuildOpPtr table = constOp("table", priority::kTable, {{"display", "table"}});
  BuildOpPtr td = constOp("td", priority::kTd, {{"vertical-align", "middle"}});
  BuildOpPtr th =
      constOp("th", priority::kTh, {{"font-weight", "bold"}, {"vertical-align", "middle"}});
  BuildOpPtr caption = constOp("caption", priority::kCaption, {{"text-align", "center"}});
  BuildOpPtr ins = constOp("ins", priority::kIns, {{"text-decoration-line", "underline"}});
};

const TagOps& tagOps() {
  // Built on the first call; C++ initializes a function-local static exactly once, even across
  // threads.
  static const TagOps kOps;
  return kOps;
}

}  // namespace

// Five loggers share the sink. The first anchor registry has no context until reset gives it one.
WidgetFactory::WidgetFactory(std::shared_ptr<ui::LogSink> sink) {
  logHtmlWidget_ = ui::Logger("trsk.HtmlWidget", sink);
  logBuildTree_ = ui::Logger("trsk.CoreBuildTree", sink);
  logFlattener_ = ui::Logger("trsk.Flattener", sink);
  logWidgetFactory_ = ui::Logger("trsk.WidgetFactory", sink);
  logAnchor_ = ui::Logger("trsk.AnchorRegistry", sink);
  anchors_ = std::make_unique<AnchorRegistry>(logAnchor_, nullptr);
}

WidgetFactory::~WidgetFactory() {
  // Disposes the recognizers still held.
  dispose();
}

void WidgetFactory::setLogLevel(ui::LogLevel level) {
  for (ui::Logger* l :
       {&logHtmlWidget_, &logBuildTree_, &logFlattener_, &logWidgetFactory_, &logAnchor_}) {
    l->set_level(level);
  }
}

void WidgetFactory::reset(const HtmlWidget* widget, ui::BuildContext* context) {
  // The registry is replaced before the previous document's recognizers are disposed and the
  // caches cleared, since the caches hold texts and list addresses of that document.
  anchors_ = std::make_unique<AnchorRegistry>(logAnchor_, context);
  dispose();
  widget_ = widget;
  styleCache_.clear();
  declarationCache_.clear();
  parsedStyles_.clear();
  textStyles_.clear();
  listMarkerMetrics_.reset();
  elementTree.clear();
  elementDepth.clear();
}

void WidgetFactory::dispose() {
  for (auto& r : recognizers_) r->dispose();
  recognizers_.clear();
}

PropertiesPtr WidgetFactory::rootProperties(ui::BuildContext& context) const {
  // Starts from the inherited default text style and fills in only what is missing.
  ui::TextStyle style = ui::DefaultTextStyle::of(context).style;
  // The toolkit's own text default when nothing above says otherwise.
  if (!style.font_size) style.font_size = ui::TextStyle::kDefaultFontSize;
  if (!style.color) style.color = ui::colors::kBlack;
  double scale = 1.0;
  if (auto* mq = ui::MediaQuery::maybe_of(context)) scale = mq->text_scale;
  // The scale multiplies the font size once, here: a size of 16 at a text scale of 1.5 becomes 24.
  if (scale != 1 && style.font_size) style.font_size = *style.font_size * scale;
  InheritedProperties root;
  root = root.withStyle(style, false);
  root.setValue(CssWhitespace::kNormal);
  root.setValue(ui::Directionality::maybe_of(context));
  root.setValue(TextScaleFactor{scale});
  // A normal line height is recorded only when the style gives a height.
  if (style.height) root.setValue(NormalLineHeight{*style.height});
  return std::make_shared<const InheritedProperties>(std::move(root));
}

// ---- tags --------------------------------------------------------------------------------------

void WidgetFactory::parse(CoreBuildTree& tree) {
  // Every branch only registers ops or text settings on the tree of this element.
  const Element& e = tree.element();
  const TagOps& t = tagOps();
  // Every element passes here, so the tag is dispatched on its index in the parser's table of
  // known names, not by comparing its text with each name in turn.
  using K = KnownName;
  switch (e.name_id()) {
    case K::kA:
      // Only a link with href gets the link color and the tap op; a name attribute registers an
      // anchor either way.
      if (e.has_attribute("href")) {
        tag_ops::tagADefaultColor(tree);
        tree.registerOp(tag_ops::tagA(*this));
      }
      if (const std::string* name = e.attribute("name")) {
        tag_ops::registerNameAnchor(tree, *name);
      }
      break;
    case K::kAbbr:
      tree.registerOp(t.acronym);
      break;
    case K::kAddress:
      tree.registerOp(t.address);
      break;
    case K::kArticle:
    case K::kAside:
    case K::kDl:
    case K::kFigcaption:
    case K::kFooter:
    case K::kHeader:
    case K::kMain:
    case K::kNav:
    case K::kSection:
    case K::kDiv:
      tree.registerOp(t.div);
      break;
    case K::kBlockquote:
    case K::kFigure:
      tree.registerOp(t.figure);
      break;
    case K::kB:
    case K::kStrong:
      text_ops::fontWeight(tree, ui::FontWeight::bold());
      break;
    case K::kBig:
      text_ops::fontSizeTerm(tree, "larger");
      break;
    case K::kSmall:
      text_ops::fontSizeTerm(tree, "smaller");
      break;
    case K::kBr:
      tree.registerOp(tag_ops::tagBr());
      break;
    case K::kCenter:
      tree.registerOp(t.center);
      break;
    case K::kCite:
    case K::kDfn:
    case K::kEm:
    case K::kI:
    case K::kVar:
      text_ops::fontStyle(tree, ui::FontStyle::kItalic);
      break;
    case K::kCode:
    case K::kKbd:
    case K::kSamp:
    case K::kTt: {
      // Built once on first use and shared by every code-like tag.
      static const ui::FontFamilies kMonospace({"Courier", "monospace"});
      text_ops::fontFamilyOfTag(tree, kMonospace);
      break;
    }
    case K::kPre:
      tree.registerOp(tag_ops::tagPre(*this));
      break;
    case K::kDetails:
      tree.registerOp(tag_ops::tagDetails(*this));
      break;
    case K::kDd:
      tree.registerOp(t.dd);
      break;
    case K::kDt:
      tree.registerOp(t.dt);
      break;
    case K::kDel:
    case K::kS:
    case K::kStrike:
      tree.registerOp(t.strike);
      break;
    case K::kFont:
      tree.registerOp(tag_ops::tagFont());
      break;
    case K::kH1:
    case K::kH2:
    case K::kH3:
    case K::kH4:
    case K::kH5:
    case K::kH6:
      // Relies on kH1 to kH6 being consecutive in KnownName: h3 gives index 2, which is the h3 op.
      tree.registerOp(t.h[std::size_t(e.name_id()) - std::size_t(K::kH1)]);
      break;
    case K::kHr:
      tree.registerOp(t.hr);
      break;
    case K::kImg:
      tree.registerOp(tag_ops::tagImg(*this));
      break;
    case K::kOl:
    case K::kUl:
      tree.registerOp(tag_ops::tagLi(*this));
      break;
    case K::kMark:
      tree.registerOp(t.mark);
      break;
    case K::kP:
      tree.registerOp(t.p);
      break;
    case K::kQ:
      tree.registerOp(tag_ops::tagQ());
      break;
    case K::kRuby:
      tree.registerOp(tag_ops::tagRuby());
      break;
    case K::kStyle:
    case K::kScript:
      tree.registerOp(t.script);
      break;
    case K::kSub:
      tree.registerOp(t.sub);
      break;
    case K::kSup:
      tree.registerOp(t.sup);
      break;
    // A table takes three ops: its display, plus the border and cell-padding ops of this factory.
    case K::kTable:
      tree.registerOp(t.table);
      tree.registerOp(tag_ops::tableBorderOp(*this));
      tree.registerOp(tag_ops::tableCellPaddingOp(*this));
      break;
    case K::kTd:
      tree.registerOp(t.td);
      break;
    case K::kTh:
      tree.registerOp(t.th);
      break;
    case K::kCaption:
      tree.registerOp(t.caption);
      break;
    case K::kU:
    case K::kIns:
      tree.registerOp(t.ins);
      break;
    case K::kNone:
      // The one name handled here that the parser's table does not know.
      if (e.local_name() == "acronym") tree.registerOp(t.acronym);
      break;
    default:
      break;
  }

  // Attributes are read after the tag, for every element, known or not.
  for (const Attribute& a : e.attributes()) {
    const std::string_view attribute = a.name;
    if (attribute == "align") {
      auto keyword = attributeKeyword(a.value);
      // A value that is not a keyword is skipped without an op.
      if (!keyword) continue;
      BuildOp op;
      op.debugLabel = "align";
      op.priority = priority::kAlign;
      std::string value = *keyword;
      // align=center acts like the center tag, so the block itself is centered and not only its
      // text; any other keyword becomes text-align.
      if (value == "center") {
        op.fixedDefaultStyles = {
            {"display", "block"}, {"text-align", "-webkit-center"}, {"width", "100%"}};
      } else {
        op.fixedDefaultStyles = {{"text-align", value}};
      }
      tree.registerOp(std::make_shared<const BuildOp>(std::move(op)));
    } else if (attribute == "dir") {
      auto keyword = attributeKeyword(a.value);
      if (!keyword) continue;
      BuildOp op;
      op.debugLabel = "dir";
      op.priority = priority::kDir;
      std::string value = *keyword;
      op.fixedDefaultStyles = {{"direction", value}};
      tree.registerOp(std::make_shared<const BuildOp>(std::move(op)));
    } else if (attribute == "id") {
      // Any element with an id becomes an anchor target.
      tag_ops::registerIdAnchor(tree, a.value);
    }
  }
}

// ---- declarations ------------------------------------------------------------------------------

std::vector<css::Declaration> WidgetFactory::parseDefaultStyles(const StyleMap& styles) const {
  // Each value is read on its own as one value: whatever it holds, it cannot close its
  // declaration and start another.
  std::vector<css::Declaration> out;
  // One declaration per entry, in the map's order; no value is checked here.
  out.reserve(styles.size());
  for (const auto& [name, text] : styles) {
    css::Declaration d;
    d.name = name;
    // The text is parsed as component values, not as declarations, then turned into terms.
    d.value = css::to_terms(css::parse_component_values(text));
    out.push_back(std::move(d));
  }
  return out;
}

const std::vector<css::Declaration>& WidgetFactory::styleAttributeDeclarations(
    const Element& element) {
  static const std::vector<css::Declaration> kNone;
  const std::string* style = element.attribute("style");
  // With no style attribute it returns the shared empty list, which is never cached.
  if (!style) return kNone;
  auto it = styleCache_.find(*style);
  if (it != styleCache_.end()) return it->second;
  // Each distinct style text is parsed once; the returned reference stays valid until reset clears
  // the cache.
  return styleCache_.emplace(*style, css::parse_declarations(*style)).first->second;
}

std::shared_ptr<const std::vector<css::Declaration>> WidgetFactory::elementDeclarations(
    const std::vector<const StyleMap*>& defaults, const Element& element) {
  const std::string* style = element.attribute("style");
  // Null, not an empty list, when there are no defaults and no style text.
  if (defaults.empty() && (!style || style->empty())) return nullptr;
  // Lengths before texts, so that no name or value can run into the next one. The key is
  // made in the factory's own buffer: a document has thousands of elements and a few dozen
  // distinct keys, so only a new key is copied. It is sized once and then filled in.
  using Length = std::uint32_t;
  // The key takes one byte for the '|' separator plus the style text, plus a 4-byte length before
  // each name and value. Defaults {display: block} with style "color:red" give 1 + 9 + 8 + 7 + 5 =
  // 30 bytes.
  std::size_t size = 1 + (style ? style->size() : 0);
  for (const StyleMap* map : defaults) {
    for (const auto& [name, value] : *map) size += 2 * sizeof(Length) + name.size() + value.size();
  }
  std::string& key = declarationKey_;
  // The buffer is reused, so resize allocates only when a key is longer than any before it.
  key.resize(size);
  char* at = key.data();
  // Writes the 4-byte length, then the text, and advances the cursor; the size computed above
  // leaves room for all of it.
  auto add = [&at](const std::string& text) {
    const auto length = Length(text.size());
    std::memcpy(at, &length, sizeof length);
    std::memcpy(at + sizeof length, text.data(), text.size());
    at += sizeof length + text.size();
  };
  for (const StyleMap* map : defaults) {
    // Names and values go in the maps' iteration order, so equal maps in the same order give equal
    // keys.
    for (const auto& [name, value] : *map) {
      add(name);
      add(value);
    }
  }
  *at++ = '|';
  // After the '|' separator, which keeps a style text from passing for more defaults, the style
  // text fills the rest of the buffer exactly.
  if (style) std::memcpy(at, style->data(), style->size());
  auto it = declarationCache_.find(key);
  // A hit returns the same list object, so equal elements share one address, which is what
  // parsedFromStyles keys on.
  if (it != declarationCache_.end()) return it->second;
  auto list = std::make_shared<std::vector<css::Declaration>>();
  for (const StyleMap* map : defaults) {
    auto decls = parseDefaultStyles(*map);
    list->insert(list->end(), std::make_move_iterator(decls.begin()),
                 std::make_move_iterator(decls.end()));
  }
  const auto& inlineDecls = styleAttributeDeclarations(element);
  // Inline declarations come after the defaults, so for the same property they are met later.
  list->insert(list->end(), inlineDecls.begin(), inlineDecls.end());
  // An empty result is cached as null too, so later lookups skip the parse.
  std::shared_ptr<const std::vector<css::Declaration>> shared =
      list->empty() ? nullptr : std::move(list);
  declarationCache_.emplace(key, shared);
  return shared;
}

std::shared_ptr<void>& WidgetFactory::parsedFromStyles(
    const std::shared_ptr<const std::vector<css::Declaration>>& list, const std::type_info& type) {
  // Entries are keyed by list address and result type, so one list can carry several kinds of
  // parsed values.
  auto& entry = parsedStyles_[{list.get(), &type}];
  // Holding the list keeps its address from being reused by another list while the entry exists.
  if (!entry.first) entry.first = list;
  return entry.second;
}

namespace {

// The families of each font-family declaration of a shared list, parsed once for the trees
// that share it (a pre's defaults, a class of spans).
struct ListFontFamilies {
  std::vector<std::pair<const css::Declaration*, std::optional<ui::FontFamilies>>> byDeclaration;
};

std::optional<ui::FontFamilies> parseFontFamilies(const css::Declaration& d) {
  // Families come from the declaration's expressions; an empty result yields none.
  std::vector<std::string> names = text_ops::fontFamilyTryParse(expressions(d));
  if (names.empty()) return std::nullopt;
  return ui::FontFamilies(std::move(names));
}

}  // namespace

std::optional<ui::FontFamilies> WidgetFactory::fontFamiliesOf(const CoreBuildTree& tree,
                                                              const css::Declaration& d) {
  const auto list = tree.sharedStyles();
  // A declaration outside the tree's shared list has no list to cache by, so it is parsed afresh.
  if (!list || list->empty() || &d < list->data() || &d >= list->data() + list->size()) {
    return parseFontFamilies(d);
  }
  // One ListFontFamilies per shared list, created on first need.
  std::shared_ptr<void>& slot = parsedFromStyles(list, typeid(ListFontFamilies));
  if (!slot) slot = std::make_shared<ListFontFamilies>();
  auto& parsed = static_cast<ListFontFamilies*>(slot.get())->byDeclaration;
  // Searched in order; a miss parses once and stores the result, an absent family list included.
  for (const auto& [declaration, families] : parsed) {
    if (declaration == &d) return families;
  }
  return parsed.emplace_back(&d, parseFontFamilies(d)).second;
}

namespace {

void maxLines(CoreBuildTree& tree, const css::Term* single) {
  if (!single) return;
  // A value that tryParseMaxLines rejects leaves the tree unchanged.
  if (auto n = tryParseMaxLines(*single)) text_ops::setMaxLines(tree, *n);
}

}  // namespace

namespace {

// Names are compared by length and then in place: the library's comparison is not inlined in
// the long dispatch below, and a page has thousands of declarations.
bool is(std::string_view a, std::string_view b) {
  // The size check lets most names fail without their bytes being compared.
  return a.size() == b.size() && std::char_traits<char>::compare(a.data(), b.data(), a.size()) == 0;
}

bool startsWith(std::string_view a, std::string_view prefix) {
  return a.size() >= prefix.size() &&
         std::char_traits<char>::compare(a.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

// A star-hack declaration is ignored and returns true, as if it had only registered ops.
bool WidgetFactory::parseStyle(CoreBuildTree& tree, const css::Declaration& d) {
  // No property below is spelled with the star hack's leading "*".
  if (d.star_hack) return true;
  const std::string_view name = d.name;
  const css::Term* single = value(d);
  // The literal text of the only term, viewed in place (empty when there is none).
  const std::string_view word = single && isLiteral(*single) ? std::string_view(single->text) : "";

  // Whether the declaration did no more than register ops of this factory.
  bool onlyOps = true;
  // Names are told apart by their first letter first: a page has thousands of declarations.
  switch (name.empty() ? '\0' : name[0]) {
    case 'c':
      if (is(name, "color")) {
        onlyOps = false;
        if (single) {
          // currentColor is skipped, so the inherited color stays.
          if (auto c = tryParseColor(*single); c && !c->isCurrentColor()) {
            text_ops::color(tree, *c);
          }
        }
      }
      break;
    case 'd':
      // Only a literal single term is taken as a direction.
      if (is(name, "direction") && single && isLiteral(*single)) {
        onlyOps = false;
        text_ops::textDirection(tree, std::string(word));
      }
      break;
    case 'f':
      if (is(name, "font-family")) {
        onlyOps = false;
        // The families may be absent, and fontFamily is called with that too.
        text_ops::fontFamily(tree, fontFamiliesOf(tree, d));
      } else if (is(name, "font-size")) {
        onlyOps = false;
        // A font size with no single term is ignored but still counts as applied.
        if (single) text_ops::fontSize(tree, *single);
      } else if (is(name, "font-style")) {
        onlyOps = false;
        // Only the words italic and normal change the style; any other value is ignored but still
        // counts as applied.
        if (word == "italic") {
          text_ops::fontStyle(tree, ui::FontStyle::kItalic);
        } else if (word == "normal") {
          text_ops::fontStyle(tree, ui::FontStyle::kNormal);
        }
      } else if (is(name, "font-weight")) {
        onlyOps = false;
        // A weight that fontWeightTryParse rejects changes nothing.
        if (single) {
          if (auto w = text_ops::fontWeightTryParse(*single)) text_ops::fontWeight(tree, *w);
        }
      }
      break;
    case 'h':
      // Sizing properties only register the sizing op and leave onlyOps true.
      if (is(name, "height")) style_ops::registerSizingOp(tree);
      break;
    case 'm':
      if (is(name, "max-height") || is(name, "max-width") || is(name, "min-height") ||
          is(name, "min-width")) {
        style_ops::registerSizingOp(tree);
      } else if (is(name, "max-lines")) {
        onlyOps = false;
        maxLines(tree, single);
      }
      break;
    case '-':
      // -webkit-line-clamp is read the same way as max-lines.
      if (is(name, "-webkit-line-clamp")) {
        onlyOps = false;
        maxLines(tree, single);
      }
      break;
    case 'w':
      if (is(name, "width")) {
        style_ops::registerSizingOp(tree);
      } else if (is(name, "white-space")) {
        onlyOps = false;
        // Values other than normal, nowrap and pre leave the whitespace mode as inherited.
        if (word == "normal") {
          text_ops::whitespace(tree, CssWhitespace::kNormal);
        } else if (word == "nowrap") {
          text_ops::whitespace(tree, CssWhitespace::kNowrap);
        } else if (word == "pre") {
          text_ops::whitespace(tree, CssWhitespace::kPre);
        }
      }
      break;
    case 'l':
      // line-height without a single term falls through with onlyOps still true.
      if (is(name, "line-height") && single) {
        onlyOps = false;
        text_ops::lineHeight(tree, *single);
      }
      break;
    case 't':
      if (is(name, "text-align")) {
        // text-align is handled by an op, so it still counts as ops only.
        tree.registerOp(text_ops::styleTextAlignOp());
      } else if (is(name, "text-decoration") || is(name, "text-decoration-color") ||
                 is(name, "text-decoration-line") || is(name, "text-decoration-style") ||
                 is(name, "text-decoration-thickness") || is(name, "text-decoration-width")) {
        onlyOps = false;
        // Every text-decoration property is handed the whole declaration.
        text_ops::textDecorationApply(tree, d);
      } else if (is(name, "text-overflow")) {
        onlyOps = false;
        // text-overflow needs a single term that tryParseTextOverflow accepts.
        if (single) {
          if (auto o = tryParseTextOverflow(*single)) text_ops::setOverflow(tree, *o);
        }
      } else if (is(name, "text-shadow")) {
        onlyOps = false;
        text_ops::textShadowApply(tree, d);
      }
      break;
    case 'v':
      if (is(name, "vertical-align")) tree.registerOp(style_ops::verticalAlignOp(*this));
      break;
    default:
      break;
  }

  // Of the four prefixes only those of the first letter are compared.
  switch (name.empty() ? '\0' : name[0]) {
    // This switch runs for every declaration after the first one. Background, border, margin and
    // padding each map to an op of this factory, whatever follows the prefix.
    case 'b':
      if (startsWith(name, "background")) {
        tree.registerOp(style_ops::backgroundOp(*this));
      } else if (startsWith(name, "border")) {
        tree.registerOp(style_ops::borderOp(*this));
      }
      break;
    case 'm':
      if (startsWith(name, "margin")) tree.registerOp(style_ops::marginOp(*this));
      break;
    case 'p':
      if (startsWith(name, "padding")) tree.registerOp(style_ops::paddingOp(*this));
      break;
    default:
      break;
  }
  // True when the name matched nothing, or matched only properties that register ops.
  return onlyOps;
}

void WidgetFactory::parseStyleDisplay(CoreBuildTree& tree, std::optional<std::string_view> v) {
  // The child-op check runs for every display value, even an absent one.
  style_ops::maybeRegisterChildOp(tree);
  if (!v) return;
  // Other display values, such as inline, register no op.
  if (*v == "flex") {
    tree.registerOp(style_ops::flexOp(*this));
  } else if (*v == "block") {
    style_ops::registerBlockOp(tree);
  } else if (*v == "inline-block") {
    tree.registerOp(style_ops::displayInlineBlockOp());
  } else if (*v == "none") {
    tree.registerOp(style_ops::displayNoneOp());
  } else if (*v == "table") {
    tree.registerOp(tag_ops::tableOp(*this));
  }
}

// ---- height placeholders -----------------------------------------------------------------------

bool WidgetFactory::skipBuildHeightPlaceholder(ui::BuildContext& context) const {
  auto it = skipHeight_.find(&context);
  // Skipping holds while the context's count is above zero.
  return it != skipHeight_.end() && it->second > 0;
}

void WidgetFactory::setSkipBuildHeightPlaceholder(ui::BuildContext& context, bool skip) {
  // Calls nest: two skips and one unskip leave a count of 1, still skipping, and the entry goes at
  // zero.
  if (skip) {
    ++skipHeight_[&context];
    return;
  }
  auto it = skipHeight_.find(&context);
  // An unskip with no entry does nothing, so the count never goes negative.
  if (it == skipHeight_.end()) return;
  if (--it->second <= 0) skipHeight_.erase(it);
}

ui::TextStyle WidgetFactory::prepareTextStyle(const InheritedProperties& p) const {
  return text_ops::prepareTextStyle(p);
}

std::shared_ptr<const ui::TextStyle> WidgetFactory::sharedTextStyle(
    const InheritedProperties& p) const {
  // A style already kept on the properties is returned without preparing a new one.
  if (const auto& kept = p.spanStyle()) return kept;
  auto style = textStyles_.shared(prepareTextStyle(p));
  // The empty properties are every document's: not this one's to keep a style with.
  if (&p != InheritedProperties::empty().get()) p.keepSpanStyle(style);
  return style;
}

}  // namespace velmora::html
