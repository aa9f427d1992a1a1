/*
 * Turns CSS text properties into changes that a CoreBuildTree applies to its inherited properties
 * when it resolves them. It also holds per-tree line limits, the text-align op and the final span
 * style. Most setters go through mergeStyle: it registers a callback that builds a partial,
 * labelled TextStyle and merges it in with withStyle. Other setters copy the properties with a
 * typed value instead. Where a change depends only on its argument, a ChangeKey lets trees making
 * that change share one resolved result. The typed values stored here (line height, decoration
 * colour, shadows) stay unresolved until prepareTextStyle turns them into concrete style fields
 * against the final style.
 */
#include "html/core/internal/ops/text_ops.h"

#include <array>
#include <cmath>

#include "html/core/core_widget_factory.h"
#include "html/core/data/inherited_properties/text_style_background.h"
#include "html/core/data/inherited_properties/text_style_decoration_color.h"
#include "html/core/data/inherited_properties/text_style_line_height.h"
#include "html/core/data/inherited_properties/text_style_shadows.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/parser/color.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/core/internal/parser/keywords.h"
#include "html/core/internal/parser/length.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html::text_ops {

namespace {

// The style change itself is made at every resolve of the tree; the callback wraps it directly
// (no second callable) and its label is made once for the whole program. A key only for a
// change made from its value alone, so that the trees setting the same one share its result.
template <typename Make>
void mergeStyle(CoreBuildTree& tree, Make make, ChangeKey key = {}) {
  // `make` runs on every resolve with the properties being resolved, so whatever it reads from `p`
  // (parent size, current style) is current at that moment. The default empty key leaves the
  // change unshared.
  tree.inherit([make = std::move(make)](const InheritedProperties& p,
                                        ui::BuildContext&) { return p.withStyle(make(p)); },
               key);
}

// Labels are shared texts: each function keeps its own, made once, so resolving a style makes
// no label.
ui::TextStyle labelled(const ui::StyleLabel& label) {
  // Only the label is set and every other field stays empty, so each caller fills in just the one
  // property its merge should change.
  ui::TextStyle s;
  s.debug_label = label;
  return s;
}

std::optional<double> parentSize(const InheritedProperties& p) {
  // Gives none at the top of the chain, so parent-relative sizes cannot resolve there.
  return p.parent() ? p.parent()->style().font_size : std::nullopt;
}

std::optional<double> rootSize(const InheritedProperties& p) {
  const InheritedProperties* top = &p;
  while (top->parent()) top = top->parent().get();
  return top->style().font_size;
}

std::optional<double> keywordSize(const InheritedProperties& p, const std::string& keyword) {
  // Absolute keywords scale the root font size: with a root of 16, "large" gives 18 and "x-small"
  // gives 10. A keyword found neither in this table nor below yields none.
  static const std::pair<const char*, double> kRoot[] = {
      {"xx-large", 2},   {"x-large", 1.5},   {"large", 1.125},    {"medium", 1},
      {"small", 0.8125}, {"x-small", 0.625}, {"xx-small", 0.5625}};
  for (const auto& [name, factor] : kRoot) {
    if (keyword == name) {
      auto r = rootSize(p);
      return r ? std::optional<double>(*r * factor) : std::nullopt;
    }
  }
  auto parent = parentSize(p);
  // Relative keywords scale the parent's size: a parent of 10 gives 12 for "larger", and a parent
  // of 12 gives 10 for "smaller".
  if (keyword == "larger") return parent ? std::optional<double>(*parent * 1.2) : std::nullopt;
  if (keyword == "smaller") {
    return parent ? std::optional<double>(*parent * 0.8333333333333334) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<double> lengthSize(const InheritedProperties& p, const CssLength& length) {
  auto scale = p.get<TextScaleFactor>();
  // The scale factor is passed only when TextScaleFactor is set. How each unit uses the style, the
  // parent size and the scale is left to CssLength::getValue.
  return length.getValue(p.style(), parentSize(p),
                         scale ? std::optional<double>(scale->value) : std::nullopt);
}

template <typename Size>
void setFontSize(CoreBuildTree& tree, ui::StyleLabel label, Size size) {
  mergeStyle(tree,
             [label = std::move(label), size = std::move(size)](const InheritedProperties& p) {
               ui::TextStyle s = labelled(label);
               // The result of `size` is stored as it is, including none when the size cannot
               // resolve for these properties.
               s.font_size = size(p);
               return s;
             });
}

}  // namespace

void color(CoreBuildTree& tree, CssColor c) {
  static const ui::StyleLabel kLabel("trsk: color");
  // The key carries the colour's ARGB, so elements with the same fixed colour share results. Every
  // currentColor change shares one key, because its value comes from the style at resolve time.
  mergeStyle(
      tree,
      [c](const InheritedProperties& p) {
        ui::TextStyle s = labelled(kLabel);
        // Resolved against the style being merged into, at each resolve.
        s.color = c.getValue(p.style());
        return s;
      },
      c.isCurrentColor() ? ChangeKey{ChangeKind::kCurrentColor, 0}
                         : ChangeKey{ChangeKind::kColor, c.color().argb});
}

void textDirection(CoreBuildTree& tree, std::string value) {
  tree.inherit([value = std::move(value)](const InheritedProperties& p, ui::BuildContext&) {
    // Any value other than "ltr" or "rtl" returns the properties as they were. No key is given, so
    // this change is never shared between trees.
    if (value == "ltr") return p.copyWithValue(ui::TextDirection::kLtr);
    if (value == "rtl") return p.copyWithValue(ui::TextDirection::kRtl);
    return p;
  });
}

void fontFamily(CoreBuildTree& tree, std::vector<std::string> names) {
  if (names.empty()) {
    // An empty list becomes none rather than an empty family list.
    fontFamily(tree, std::optional<ui::FontFamilies>());
  } else {
    fontFamily(tree, std::optional<ui::FontFamilies>(std::move(names)));
  }
}

void fontFamily(CoreBuildTree& tree, std::optional<ui::FontFamilies> families) {
  static const ui::StyleLabel kLabel("trsk: font-family");
  // The list is made once here and shared by every style resolved from it.
  mergeStyle(tree, [families = std::move(families)](const InheritedProperties&) {
    ui::TextStyle s = labelled(kLabel);
    s.font_family = families;
    return s;
  });
}

void fontFamilyOfTag(CoreBuildTree& tree, const ui::FontFamilies& families) {
  static const ui::StyleLabel kLabel("trsk: font-family");
  // A pointer is small enough for the callback to hold it in place: one allocation less for
  // every element of such a tag.
  // The families live as long as the program, so their address tells them apart: the trees of
  // a tag share one result on the same properties.
  mergeStyle(
      tree,
      [families = &families](const InheritedProperties&) {
        ui::TextStyle s = labelled(kLabel);
        // Read through the pointer at each resolve, so the referenced list must outlive every tree
        // that holds this change.
        s.font_family = *families;
        return s;
      },
      ChangeKey{ChangeKind::kFontFamilyOfTag, reinterpret_cast<std::uintptr_t>(&families)});
}

std::optional<double> fontSizeFor(const InheritedProperties& p, const css::Term& expression) {
  // A length is tried first. If it parses but cannot resolve for these properties, a literal
  // keyword is still tried.
  if (auto length = tryParseCssLength(expression)) {
    if (auto v = lengthSize(p, *length)) return v;
  }
  if (isLiteral(expression)) return keywordSize(p, valueAsString(expression));
  return std::nullopt;
}

void fontSize(CoreBuildTree& tree, const css::Term& expression) {
  static const ui::StyleLabel kLabel("trsk: font-size");
  // Read once here, not at every resolve: the change keeps what fontSizeFor would read.
  std::optional<CssLength> length = tryParseCssLength(expression);
  // A pure length needs no keyword fallback, so the lighter length-only callback is kept.
  if (length && !isLiteral(expression)) {
    setFontSize(tree, kLabel,
                [length = *length](const InheritedProperties& p) { return lengthSize(p, length); });
    return;
  }
  std::optional<std::string> keyword;
  if (isLiteral(expression)) keyword = valueAsString(expression);
  // Covers literals, which may also parse as lengths, and terms that parse as neither; terms that
  // parse as neither always resolve to none.
  setFontSize(tree, kLabel,
              [length, keyword = std::move(keyword)](
                  const InheritedProperties& p) -> std::optional<double> {
                if (length) {
                  if (auto v = lengthSize(p, *length)) return v;
                }
                if (keyword) return keywordSize(p, *keyword);
                return std::nullopt;
              });
}

void fontSizeTerm(CoreBuildTree& tree, std::string keyword) {
  static const ui::StyleLabel kLarger("trsk: font-size larger"),
      kSmaller("trsk: font-size smaller");
  // The two common relative keywords reuse static labels; any other keyword builds a new label on
  // each call.
  ui::StyleLabel label = keyword == "larger"    ? kLarger
                         : keyword == "smaller" ? kSmaller
                                                : ui::StyleLabel("trsk: font-size " + keyword);
  setFontSize(tree, std::move(label), [keyword = std::move(keyword)](const InheritedProperties& p) {
    return keywordSize(p, keyword);
  });
}

void fontSizeEm(CoreBuildTree& tree, double em) {
  CssLength length(em, CssLengthUnit::kEm);
  // The label is built on each call with the number in it, and the change has no key.
  setFontSize(tree, ui::StyleLabel("trsk: font-size " + cssNumberToString(em) + "em"),
              [length](const InheritedProperties& p) { return lengthSize(p, length); });
}

void fontStyle(CoreBuildTree& tree, ui::FontStyle style) {
  static const ui::StyleLabel kLabel("trsk: font-style");
  // Keyed by the enum value, so every tree with the same font style shares a result.
  mergeStyle(
      tree,
      [style](const InheritedProperties&) {
        ui::TextStyle s = labelled(kLabel);
        s.font_style = style;
        return s;
      },
      ChangeKey{ChangeKind::kFontStyle, std::uint32_t(style)});
}

void fontWeight(CoreBuildTree& tree, ui::FontWeight weight) {
  static const ui::StyleLabel kLabel("trsk: font-weight");
  // Keyed by the numeric weight, so equal weights share a result.
  mergeStyle(
      tree,
      [weight](const InheritedProperties&) {
        ui::TextStyle s = labelled(kLabel);
        s.font_weight = weight;
        return s;
      },
      ChangeKey{ChangeKind::kFontWeight, std::uint32_t(weight.value)});
}

std::optional<ui::FontWeight> fontWeightTryParse(const css::Term& e) {
  if (e.kind == css::TermKind::kNumber) {
    // Fractions are dropped before the check: 700.9 becomes 700 and passes, while 450 or 1000 give
    // none.
    double t = std::trunc(e.number);
    if (t >= 100 && t <= 900 && std::fmod(t, 100) == 0) return ui::FontWeight{int(t)};
    return std::nullopt;
  }
  // Among literals only "bold" is recognised; "normal" and any other word give none.
  if (isLiteral(e) && valueAsString(e) == "bold") return ui::FontWeight::bold();
  return std::nullopt;
}

std::vector<std::string> fontFamilyTryParse(const std::vector<css::Term>& expressions) {
  std::vector<std::string> out;
  for (const auto& e : expressions) {
    // Terms that are not literals are skipped and empty names dropped. A list with nothing left
    // yields an empty vector, which fontFamily then maps to none.
    if (!isLiteral(e)) continue;
    std::string s = valueAsString(e);
    if (!s.empty()) out.push_back(std::move(s));
  }
  return out;
}

void lineHeight(CoreBuildTree& tree, const css::Term& e) {
  std::optional<TextStyleLineHeight> value;
  // A unitless number becomes a percentage of the font size: 1.5 is stored as 150%, which
  // prepareTextStyle later turns back into a height of 1.5. A number not above zero falls through
  // to the length parse below.
  if (e.kind == css::TermKind::kNumber && e.number > 0) {
    value = TextStyleLineHeight{CssLength(e.number * 100, CssLengthUnit::kPercentage)};
  } else if (isLiteral(e) && valueAsString(e) == "normal") {
    // An empty length marks "normal", which prepareTextStyle maps to NormalLineHeight when one is
    // set.
    value = TextStyleLineHeight{std::nullopt};
  } else if (auto length = tryParseCssLength(e)) {
    value = TextStyleLineHeight{*length};
  }
  // A term matching none of these forms leaves the inherited line height unchanged.
  if (!value) return;
  tree.inherit(
      [v = *value](const InheritedProperties& p, ui::BuildContext&) { return p.copyWithValue(v); });
}

namespace {

// The change to a white-space mode and its key.
struct WhitespaceChange {
  // Points at one of the program-wide values in whitespaceChange, so the callable stays
  // pointer-sized and every copy refers to the same value.
  const std::shared_ptr<const CssWhitespace>* value;
  InheritedProperties operator()(const InheritedProperties& p, ui::BuildContext&) const {
    InheritedProperties out = p.copyWith();
    out.setShared(*value);
    return out;
  }
};

WhitespaceChange whitespaceChange(CssWhitespace mode) {
  // One value object per mode for the whole program: a change made at every resolve of every
  // preformatted tree then makes no value, and alike results are equal, so pooled as one.
  static const std::array<std::shared_ptr<const CssWhitespace>, 3> kModes = {
      std::make_shared<const CssWhitespace>(CssWhitespace::kNormal),
      std::make_shared<const CssWhitespace>(CssWhitespace::kNowrap),
      std::make_shared<const CssWhitespace>(CssWhitespace::kPre)};
  // The enum value is used as the index, so kModes must list the modes in the enum's order.
  return WhitespaceChange{&kModes[std::size_t(mode)]};
}

ChangeKey whitespaceKey(CssWhitespace mode) {
  // Both callers below pair this key with the same change for a given mode.
  return ChangeKey{ChangeKind::kWhitespace, std::uintptr_t(mode)};
}

}  // namespace

void whitespace(CoreBuildTree& tree, CssWhitespace mode) {
  tree.inherit(whitespaceChange(mode), whitespaceKey(mode));
}

PropertiesPtr resolveWithWhitespace(InheritanceResolvers& resolvers, ui::BuildContext& context,
                                    CssWhitespace mode) {
  return resolvers.resolveWith(context, whitespaceKey(mode), whitespaceChange(mode));
}

void textAlign(CoreBuildTree& tree, ui::TextAlign align) {
  // Stored as a typed value with no key. The text-align op below calls this once it has parsed the
  // declaration.
  tree.inherit(
      [align](const InheritedProperties& p, ui::BuildContext&) { return p.copyWithValue(align); });
}

// ---- decoration --------------------------------------------------------------------------------

namespace {

struct DecorationLine {
  // A line is none when the declaration does not mention it, so only the lines that are mentioned
  // change.
  std::optional<bool> over, through, under;
};

void decorationLine(CoreBuildTree& tree, DecorationLine line) {
  static const ui::StyleLabel kLabel("trsk: text-decoration-line");
  mergeStyle(tree, [line](const InheritedProperties& p) {
    // The parent's decoration is read at resolve time, so it reflects whatever the parent resolved
    // to.
    ui::TextDecoration parent =
        p.parent() ? p.parent()->style().decoration.value_or(ui::TextDecoration::none())
                   : ui::TextDecoration::none();
    ui::TextDecoration current = p.style().decoration.value_or(ui::TextDecoration::none());
    auto pick = [&](ui::TextDecoration flag, std::optional<bool> set) {
      // A line the parent draws cannot be turned off by a child: under an underlined parent,
      // "none" (all false) still keeps the underline. Otherwise an explicit setting wins, and a
      // line that is not mentioned keeps the current style's bit.
      if (parent.bits & flag.bits) return true;
      if (set) return *set;
      return (current.bits & flag.bits) != 0;
    };
    ui::TextDecoration result = ui::TextDecoration::none();
    if (pick(ui::TextDecoration::overline(), line.over)) {
      result = result | ui::TextDecoration::overline();
    }
    if (pick(ui::TextDecoration::line_through(), line.through)) {
      result = result | ui::TextDecoration::line_through();
    }
    if (pick(ui::TextDecoration::underline(), line.under)) {
      result = result | ui::TextDecoration::underline();
    }
    ui::TextStyle s = labelled(kLabel);
    s.decoration = result;
    return s;
  });
}

}  // namespace

void textDecorationApply(CoreBuildTree& tree, const css::Declaration& d) {
  const std::string& name = d.name;
  // Declarations carrying the star hack are ignored entirely.
  if (d.star_hack) return;
  bool shorthand = name == "text-decoration";
  // Each term is tried in turn as a line, a style, a colour, then a thickness, and the first kind
  // that accepts it ends that term's turn. So "underline red" adds an underline and a decoration
  // colour. The shorthand accepts every kind; a longhand accepts only its own.
  for (const auto& e : expressions(d)) {
    if (shorthand || name == "text-decoration-line") {
      std::string word = isLiteral(e) ? valueAsString(e) : "";
      if (word == "line-through") {
        // Each keyword sets only its own line, while "none" clears all three, subject to
        // decorationLine's parent rule.
        decorationLine(tree, {std::nullopt, true, std::nullopt});
        continue;
      }
      if (word == "none") {
        decorationLine(tree, {false, false, false});
        continue;
      }
      if (word == "overline") {
        decorationLine(tree, {true, std::nullopt, std::nullopt});
        continue;
      }
      if (word == "underline") {
        decorationLine(tree, {std::nullopt, std::nullopt, true});
        continue;
      }
    }
    if (shorthand || name == "text-decoration-style") {
      if (auto style = tryParseTextDecorationStyle(e)) {
        static const ui::StyleLabel kLabel("trsk: text-decoration-style");
        mergeStyle(tree, [style](const InheritedProperties&) {
          ui::TextStyle s = labelled(kLabel);
          s.decoration_style = style;
          return s;
        });
        continue;
      }
    }
    if (shorthand || name == "text-decoration-color") {
      if (auto c = tryParseColor(e)) {
        // Kept as a typed value and turned into a concrete colour only in prepareTextStyle.
        TextStyleDecorationColor value{*c};
        tree.inherit([value](const InheritedProperties& p, ui::BuildContext&) {
          return p.copyWithValue(value);
        });
        continue;
      }
    }
    // text-decoration-width is accepted the same way as thickness.
    if (shorthand || name == "text-decoration-thickness" || name == "text-decoration-width") {
      if (e.kind == css::TermKind::kPercentage) {
        // Only percentages are read: 50% gives a thickness of 0.5. Other terms reach the end of
        // the loop with no effect.
        double thickness = e.number / 100;
        static const ui::StyleLabel kLabel("trsk: text-decoration-thickness");
        mergeStyle(tree, [thickness](const InheritedProperties&) {
          ui::TextStyle s = labelled(kLabel);
          s.decoration_thickness = thickness;
          return s;
        });
      }
    }
  }
}

void textShadowApply(CoreBuildTree& tree, const css::Declaration& d) {
  const auto& terms = expressions(d);
  if (terms.empty()) return;
  // Terms are split at comma operators into one group per shadow; the first group exists before
  // any comma is seen.
  std::vector<std::vector<const css::Term*>> groups(1);
  for (const auto& t : terms) {
    if (t.kind == css::TermKind::kOperator && t.text == ",") {
      groups.emplace_back();
    } else {
      groups.back().push_back(&t);
    }
  }
  // A trailing comma leaves an empty last group, which is dropped here. Empty groups in the middle
  // fail the size check below.
  if (groups.back().empty()) groups.pop_back();
  std::vector<CssShadow> shadows;
  for (const auto& g : groups) {
    // A shadow takes two to four terms: x, y, an optional blur and an optional colour.
    if (g.size() < 2 || g.size() > 4) continue;
    std::optional<CssColor> color;
    std::size_t from = 0, to = g.size();
    // The colour is looked for at the end, then at the start: "1px 2px red" and "red 1px 2px" both
    // give red with offsets 1px and 2px.
    if (auto c = tryParseColor(*g.back())) {
      color = c;
      --to;
    } else if (auto c2 = tryParseColor(*g.front())) {
      color = c2;
      ++from;
    }
    // Four terms without a colour would mean four lengths, which is not a shadow form.
    if (!color && g.size() > 3) continue;
    std::vector<std::optional<CssLength>> lengths;
    for (std::size_t i = from; i < to; ++i) lengths.push_back(tryParseCssLength(*g[i]));
    // Both offsets must parse, while a blur that fails to parse just falls back to zero.
    if (lengths.size() < 2 || !lengths[0] || !lengths[1]) continue;
    CssShadow s;
    s.offsetX = *lengths[0];
    s.offsetY = *lengths[1];
    s.blurRadius = lengths.size() > 2 && lengths[2] ? *lengths[2] : kCssLengthZero;
    // A missing blur becomes zero and a missing colour becomes currentcolor.
    s.color = color.value_or(CssColor::currentcolor());
    shadows.push_back(s);
  }
  // Set even when no group parsed, so such a declaration stores an empty list, and
  // prepareTextStyle then leaves the style's shadows alone.
  TextStyleShadows value{std::move(shadows)};
  tree.inherit(
      [value](const InheritedProperties& p, ui::BuildContext&) { return p.copyWithValue(value); });
}

// ---- per-tree limits ---------------------------------------------------------------------------

BuildTreeEllipsis ellipsisOf(const CoreBuildTree& tree) {
  auto* e = tree.getNonInherited<BuildTreeEllipsis>();
  // When nothing is stored, the result has no line limit (-1) and clips.
  return e ? *e : BuildTreeEllipsis{};
}

namespace {

// An empty type, used only through typeid as the slot key for the shared one-line value.
struct OneLineEllipsis {};

}  // namespace

void setMaxLines(CoreBuildTree& tree, int maxLines) {
  BuildTreeEllipsis e = ellipsisOf(tree);
  e.maxLines = maxLines;
  // With maxLines 1 and overflow still clip, the value comes from the factory's slot: the first
  // tree fills it and later trees reuse it. A later setOverflow copies the value and stores a
  // private one, so the shared value never changes.
  if (e.maxLines == 1 && e.overflow == ui::TextOverflow::kClip) {
    // The commonest limit: the trees of one clipped line share one value (values never change
    // once stored).
    std::shared_ptr<void>& shared =
        tree.factory().parsedFromStyles(nullptr, typeid(OneLineEllipsis));
    // Created only while the slot is empty; at this point `e` always holds one line and clip.
    if (!shared) shared = std::make_shared<BuildTreeEllipsis>(e);
    tree.setNonInheritedShared(std::static_pointer_cast<BuildTreeEllipsis>(shared));
    return;
  }
  tree.setNonInherited(e);
}

void setOverflow(CoreBuildTree& tree, ui::TextOverflow overflow) {
  BuildTreeEllipsis e = ellipsisOf(tree);
  e.overflow = overflow;
  tree.setNonInherited(e);
}

// ---- text-align --------------------------------------------------------------------------------

namespace {

struct StyleTextAlignData {
  std::optional<std::string> term;
  std::optional<ui::TextAlign> align;
};

const StyleTextAlignData& textAlignData(CoreBuildTree& tree) {
  // Parsed once per tree and cached. onParsed and onRenderBlock both call this, and the second
  // call gets the stored copy.
  if (auto* d = tree.getNonInherited<StyleTextAlignData>()) return *d;
  StyleTextAlignData data;
  // With no text-align declaration, both fields stay none.
  if (const css::Declaration* d = tree.getStyle("text-align")) data.term = term(*d);
  if (data.term) {
    const std::string& t = *data.term;
    // An unknown word leaves align empty but keeps the term, so onRenderBlock can still test the
    // raw word. All three centre spellings centre the text.
    if (t == "center" || t == "-moz-center" || t == "-webkit-center") {
      data.align = ui::TextAlign::kCenter;
    } else if (t == "end") {
      data.align = ui::TextAlign::kEnd;
    } else if (t == "justify") {
      data.align = ui::TextAlign::kJustify;
    } else if (t == "left") {
      data.align = ui::TextAlign::kLeft;
    } else if (t == "right") {
      data.align = ui::TextAlign::kRight;
    } else if (t == "start") {
      data.align = ui::TextAlign::kStart;
    }
  }
  return tree.setNonInherited(std::move(data));
}

}  // namespace

const BuildOpPtr& styleTextAlignOp() {
  // Built on the first call; every caller afterwards gets the same op.
  static const BuildOpPtr kOp = [] {
    BuildOp op;
    op.alwaysRenderBlock = false;
    op.debugLabel = "text-align";
    op.priority = priority::kTextAlign;
    op.onParsed = [](CoreBuildTree& tree) -> CoreBuildTree* {
      const auto& data = textAlignData(tree);
      // A term that maps to no alignment leaves the inherited alignment in place.
      if (data.align) textAlign(tree, *data.align);
      return &tree;
    };
    op.onRenderBlock = [](CoreBuildTree& tree, PlaceholderPtr placeholder) -> ui::WidgetPtr {
      const auto& data = textAlignData(tree);
      // Only "-webkit-center" also centres the block itself. Every other value, and any empty
      // placeholder, passes through unwrapped.
      if (placeholder->isEmpty() || data.term != std::optional<std::string>("-webkit-center")) {
        return placeholder;
      }
      return placeholder->wrapWith([](ui::BuildContext&, ui::WidgetPtr child) -> ui::WidgetPtr {
        return ui::make<ui::Align>({ui::Alignment::center(), std::nullopt, 1.0, child});
      });
    };
    return std::make_shared<const BuildOp>(std::move(op));
  }();
  return kOp;
}

// ---- span style --------------------------------------------------------------------------------

ui::TextStyle prepareTextStyle(const InheritedProperties& p) {
  // Starts from the resolved style and fills in the fields whose stored values need the final
  // style to resolve.
  ui::TextStyle style = p.style();
  if (auto* bg = p.get<TextStyleBackground>()) {
    // A colour that does not resolve leaves the style's background as it is.
    if (auto c = bg->color.getValue(style)) style.background_color = *c;
  }
  if (auto* dc = p.get<TextStyleDecorationColor>()) {
    if (auto c = dc->color.getValue(style)) style.decoration_color = *c;
  }
  if (auto* lh = p.get<TextStyleLineHeight>()) {
    if (lh->value) {
      // The line height becomes a multiple of the font size. With a font size of 16, 24px gives
      // 1.5 and 150% gives 1.5; 12pt at scale 1 is 16px, which gives 1.0. With no font size, or a
      // font size of zero, nothing is set, since the division would fail.
      auto f = style.font_size;
      if (f && *f != 0) {
        auto scale = p.get<TextScaleFactor>();
        double sf = scale ? scale->value : 1.0;
        const CssLength& l = *lh->value;
        std::optional<double> px;
        switch (l.unit) {
          case CssLengthUnit::kPx:
            // px and pt are multiplied by the text scale factor, while percentages and ems are
            // taken from the font size alone.
            px = l.number * sf;
            break;
          case CssLengthUnit::kPt:
            px = l.number * 96 / 72 * sf;
            break;
          case CssLengthUnit::kPercentage:
            px = l.number * *f / 100;
            break;
          case CssLengthUnit::kEm:
            px = l.number * *f;
            break;
          case CssLengthUnit::kAuto:
            // auto sets no height.
            break;
        }
        if (px) style.height = *px / *f;
      }
    } else if (auto* normal = p.get<NormalLineHeight>()) {
      // With "normal" stored, the height takes NormalLineHeight's value when one is present;
      // otherwise it is left as it is.
      style.height = normal->value;
    }
  }
  if (auto* sh = p.get<TextStyleShadows>()) {
    std::vector<ui::Shadow> shadows;
    for (const auto& s : sh->shadows) {
      // Shadows that do not resolve are dropped, and the field is set only if at least one
      // remains.
      if (auto v = s.getValue(style)) shadows.push_back(*v);
    }
    if (!shadows.empty()) style.shadows = shadows;
  }
  return style;
}

}  // namespace velmora::html::text_ops
