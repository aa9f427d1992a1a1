// The builders of WidgetFactory: the views the pipeline and the ops make.
#include <cctype>
#include <string_view>
#include <typeinfo>

#include "html/core/core_widget_factory.h"
#include "html/core/data/inherited_properties/css_whitespace.h"
#include "html/core/data/inherited_properties/text_scale_factor.h"
#include "html/core/internal/anchor_registry.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/internal/image_url_policy.h"
#include "html/core/internal/ops/text_ops.h"
#include "html/core/utils/roman_numerals.h"
#include "html/core/widgets/column_placeholder.h"
#include "html/core/widgets/css_sizing.h"
#include "html/core/widgets/height_placeholder.h"
#include "html/core/widgets/horizontal_scroll.h"
#include "html/core/widgets/html_flex.h"
#include "html/core/widgets/html_list_marker.h"
#include "html/core/widgets/html_misc_widgets.h"
#include "html/core/widgets/html_rich_text.h"
#include "html/core/widgets/padded_align.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/image_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::html {

namespace {

// True only for a ui::Flex laid out vertically, which is the widget buildColumnWidget makes for
// two or more children. Any other widget, including null, gives false.
bool isVerticalStack(const ui::WidgetPtr& w) {
  auto* f = dynamic_cast<const ui::Flex*>(w.get());
  return f && f->args.direction == ui::Axis::kVertical;
}

// Accepts both the standard and the URL-safe alphabets, so "+" or "-" is 62 and "/" or "_" is 63.
// White space anywhere is skipped. Returns nullopt on any other character, on a data character
// after an "=", or on more than two "=".
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view in) {
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
  };
  std::vector<std::uint8_t> out;
  unsigned buffer = 0;
  int bits = 0;
  std::size_t padding = 0;
  // Each character adds 6 bits to buffer; once 8 or more are pending, the top 8 of them become a
  // byte. Two characters worth 19 and 16 make buffer 1232 with 12 bits, so (1232 >> 4) & 0xFF = 77
  // is pushed and 4 bits wait. Bits left over at the end are dropped.
  for (char c : in) {
    if (c == '=') {
      ++padding;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    int v = val(c);
    if (v < 0 || padding) return std::nullopt;
    // buffer is unsigned, so old high bits shift out without effect; only the low `bits` bits are
    // still pending.
    buffer = (buffer << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(std::uint8_t((buffer >> bits) & 0xFF));
    }
  }
  if (padding > 2) return std::nullopt;
  return out;
}

// True when `url` begins with a scheme: a letter, then letters, digits, "+", "." or "-", then ":".
bool hasScheme(std::string_view url) {
  // Stops at the first character outside the scheme set, so "a/b:c" is false while "mailto:x" is
  // true; a string with no ":" is false.
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c == ':') return true;
    if (!std::isalnum(c) && c != '+' && c != '.' && c != '-') return false;
  }
  return false;
}

}  // namespace

// The bytes of a data URI: "data:<type>;<encoding>,<payload>" with base64 or utf8.
std::optional<std::vector<std::uint8_t>> dataUriBytes(const std::string& uri) {
  // "data:", a media type of one or more characters up to the first ";", then an encoding of
  // one or more characters up to the first ",". Scanned by hand: a backtracking matcher
  // recurses per character and overflows the stack on a long URI without ";".
  constexpr std::string_view kPrefix = "data:";
  // compare on a string shorter than the prefix compares only the characters that exist, so a
  // short uri differs from the prefix and returns nullopt.
  if (uri.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  const std::size_t semicolon = uri.find(';', kPrefix.size());
  // The media type needs at least one character, so "data:;base64,..." fails.
  if (semicolon == std::string::npos || semicolon == kPrefix.size()) return std::nullopt;
  const std::size_t comma = uri.find(',', semicolon + 1);
  // The encoding needs at least one character too. An empty payload passes here but yields no
  // bytes, and the final empty check then rejects it.
  if (comma == std::string::npos || comma == semicolon + 1) return std::nullopt;
  std::string encoding = uri.substr(semicolon + 1, comma - semicolon - 1);
  std::string payload = uri.substr(comma + 1);
  std::vector<std::uint8_t> bytes;
  // Only the exact names "base64" and "utf8" are known. With a parameter such as
  // "data:image/svg+xml;charset=x;base64,...", the encoding reads "charset=x;base64" and the call
  // returns nullopt.
  if (encoding == "base64") {
    auto decoded = decodeBase64(payload);
    if (!decoded) return std::nullopt;
    bytes = std::move(*decoded);
  } else if (encoding == "utf8") {
    // Each UTF-16 code unit kept to its low 8 bits.
    for (std::size_t i = 0; i < payload.size();) {
      auto c = static_cast<unsigned char>(payload[i]);
      std::uint32_t cp = c;
      // The length comes from the lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0
      // three, else four. A stray continuation byte (0x80 to 0xBF) counts as a two-byte lead.
      int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (len > 1) {
        // The lead keeps its low 7 - len bits (mask 0x1F, 0x0F or 0x07), and each following byte
        // adds 6. The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9, which is pushed as one byte. A
        // sequence cut short by the payload's end uses only the bytes present.
        cp = c & (0xFF >> (len + 1));
        for (int k = 1; k < len && i + std::size_t(k) < payload.size(); ++k) {
          cp = (cp << 6) | (static_cast<unsigned char>(payload[i + std::size_t(k)]) & 0x3F);
        }
      }
      // Code points past 16 bits become a surrogate pair, and each half keeps its low byte.
      // U+1F600 leaves 0xF600, so the high half 0xD83D gives 0x3D and the low half 0xDE00 gives
      // 0x00.
      if (cp >= 0x10000) {
        cp -= 0x10000;
        bytes.push_back(std::uint8_t((0xD800 + (cp >> 10)) & 0xFF));
        bytes.push_back(std::uint8_t((0xDC00 + (cp & 0x3FF)) & 0xFF));
      } else {
        bytes.push_back(std::uint8_t(cp & 0xFF));
      }
      // i moves on by the decoded length even past the end, which ends the loop.
      i += std::size_t(len);
    }
  } else {
    return std::nullopt;
  }
  // An empty result counts as failure. It comes from an empty payload, or from a base64 payload of
  // only white space or "=".
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

// By string views: comparing a std::string with a literal measures the literal and calls the
// library each time, and every list item asks up to seven names.
std::string listMarkerText(std::string_view type, int n) {
  // Letters cover only 1 to 26: 3 gives "c.", while 27 or 0 gives "", which buildListMarker turns
  // into a disc.
  if (type == "lower-alpha" || type == "lower-latin") {
    return n >= 1 && n <= 26 ? std::string(1, char(96 + n)) + "." : "";
  }
  if (type == "upper-alpha" || type == "upper-latin") {
    return n >= 1 && n <= 26 ? std::string(1, char(64 + n)) + "." : "";
  }
  // Decimal takes any int, so 0 gives "0." and -2 gives "-2.".
  if (type == "decimal") return std::to_string(n) + ".";
  if (type == "lower-roman" || type == "upper-roman") {
    auto roman = intToRomanNumerals(n);
    // When intToRomanNumerals has no result, the marker text is empty, as for an unknown type.
    if (!roman) return {};
    std::string r = *roman;
    if (type == "lower-roman") {
      for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return r + ".";
  }
  // Unknown types, including "disc", "circle", "square" and "none", give empty text, which the
  // caller reads as a glyph marker or no marker.
  return {};
}

ui::WidgetPtr WidgetFactory::buildAlign(ui::WidgetPtr child, ui::Alignment alignment) const {
  return ui::make<ui::Align>({alignment, 1.0, std::nullopt, std::move(child)});
}

ui::WidgetPtr WidgetFactory::buildAspectRatio(ui::WidgetPtr child, double ratio) const {
  return ui::make<ui::AspectRatio>({ratio, std::move(child)});
}

// Unwraps a vertical stack into its children, drops one height placeholder at each end, then peels
// single-child vertical stacks. An empty list gives widget0(); a single survivor comes back as
// itself from buildColumnWidget.
ui::WidgetPtr WidgetFactory::buildBodyWidget(ui::BuildContext&, ui::WidgetPtr child) const {
  std::vector<ui::WidgetPtr> list;
  if (isVerticalStack(child)) {
    list = static_cast<const ui::Flex&>(*child).children;
  } else {
    list.push_back(child);
  }
  auto isHeight = [](const ui::WidgetPtr& w) {
    return placeholderCast<HeightPlaceholder>(w.get()) != nullptr;
  };
  // Only one placeholder per end is removed, front first, so a list of just one placeholder loses
  // it at the front and ends empty.
  if (!list.empty() && isHeight(list.front())) list.erase(list.begin());
  if (!list.empty() && isHeight(list.back())) list.pop_back();
  // Each pass replaces the one-item list with the nested stack's children, which may again be a
  // single vertical stack.
  while (list.size() == 1 && isVerticalStack(list.front())) {
    list = std::vector<ui::WidgetPtr>(static_cast<const ui::Flex&>(*list.front()).children);
  }
  if (list.empty()) return widget0();
  return buildColumnWidget(std::move(list), ui::CrossAxisAlignment::kStart, std::nullopt);
}

PlaceholderPtr WidgetFactory::buildColumnPlaceholder(CoreBuildTree& tree,
                                                     const std::vector<PlaceholderPtr>& children) {
  // No children gives null, and one child is returned as it is, so a column never wraps a single
  // placeholder.
  if (children.empty()) return nullptr;
  if (children.size() == 1) return children.front();
  return std::make_shared<ColumnPlaceholder>(children, tree, *this);
}

PlaceholderPtr WidgetFactory::buildColumnPlaceholder(CoreBuildTree& tree,
                                                     std::vector<PlaceholderPtr>&& children) {
  if (children.empty()) return nullptr;
  // Same as the overload above, but the vector is moved into the column.
  if (children.size() == 1) return children.front();
  return std::make_shared<ColumnPlaceholder>(std::move(children), tree, *this);
}

ui::WidgetPtr WidgetFactory::buildColumnWidget(std::vector<ui::WidgetPtr> children,
                                               ui::CrossAxisAlignment cross,
                                               std::optional<ui::TextDirection> dir) const {
  // One child comes back unwrapped, while zero children still make an empty vertical Flex. kMin
  // makes the column take only the height its children need.
  if (children.size() == 1) return children.front();
  return ui::make<ui::Flex>({.direction = ui::Axis::kVertical,
                             .children = std::move(children),
                             .main_axis_size = ui::MainAxisSize::kMin,
                             .cross_axis_alignment = cross,
                             .text_direction = dir});
}

ui::WidgetPtr WidgetFactory::buildDecoration(ui::WidgetPtr child, std::optional<ui::Border> border,
                                             std::optional<ui::BorderRadius> radius,
                                             std::optional<ui::Color> color,
                                             std::optional<ui::DecorationImage> image) const {
  // With nothing to draw, the child is returned untouched and no container is made.
  if (!border && !radius && !color && !image) return child;
  ui::BoxDecoration decoration;
  ui::WidgetPtr content = child;
  // A Container child is merged rather than wrapped. Its decoration is the base that the new
  // border, color and image override, and its child becomes the content, so stacked decorations
  // give one box.
  if (auto* c = dynamic_cast<const ui::Container*>(child.get())) {
    if (c->args.decoration) decoration = *c->args.decoration;
    if (c->args.child) content = c->args.child;
  }
  if (border) decoration.border = border;
  if (color) decoration.color = color;
  if (image) decoration.image = image;
  bool clip = false;
  // A radius is kept only with no border or a uniform one, and then the box clips. With a
  // non-uniform border, any radius is cleared, even one from the merged container.
  if (radius) {
    if (!decoration.border || decoration.border->is_uniform()) {
      decoration.border_radius = radius;
      clip = true;
    } else {
      decoration.border_radius.reset();
    }
  }
  return ui::make<ui::Container>({.child = content, .decoration = decoration, .clip = clip});
}

std::optional<ui::DecorationImage> WidgetFactory::buildDecorationImage(
    const std::string& url, ui::Alignment alignment, ui::BoxFit fit, ui::ImageRepeat repeat) const {
  // An empty url, or one that imageProvider refuses, gives no decoration image.
  if (url.empty()) return std::nullopt;
  auto provider = imageProvider(url);
  if (!provider) return std::nullopt;
  return ui::DecorationImage{provider, fit, alignment, repeat};
}

ui::WidgetPtr WidgetFactory::buildFlex(std::vector<ui::WidgetPtr> children,
                                       ui::CrossAxisAlignment cross, ui::Axis direction,
                                       ui::MainAxisAlignment main,
                                       ui::TextDirection textDirection) const {
  HtmlFlexConfig config;
  config.direction = direction;
  config.mainAxisAlignment = main;
  config.crossAxisAlignment = cross;
  config.textDirection = textDirection;
  // Built inside a LayoutBuilder so the incoming constraints are known. The sizing hint gets the
  // max extent on the flex's main axis: height for a vertical flex, width otherwise. The children
  // are copied into a new HtmlFlex on each layout build.
  return ui::make<ui::LayoutBuilder>(
      {[config, children = std::move(children)](ui::BuildContext&,
                                                const ui::BoxConstraints& bc) -> ui::WidgetPtr {
        ui::WidgetPtr flex = ui::make<HtmlFlex>({config, children});
        CssSizingHint::Args hint;
        if (config.direction == ui::Axis::kVertical) {
          hint.height = bc.max_height;
        } else {
          hint.width = bc.max_width;
        }
        hint.child = flex;
        return ui::make<CssSizingHint>(std::move(hint));
      }});
}

ui::WidgetPtr WidgetFactory::buildGestureDetector(ui::WidgetPtr child,
                                                  const TapRecognizerPtr& r) const {
  // Without a recognizer the child comes back unwrapped. Otherwise a tap calls the recognizer, and
  // the region shows the click cursor.
  if (!r) return child;
  return ui::make<ui::MouseRegion>({.child = ui::make<ui::GestureDetector>(
                                        {.child = std::move(child), .on_tap = [r] { r->tap(); }}),
                                    .cursor = VUI_CURSOR_CLICK,
                                    .opaque = false});
}

TapRecognizerPtr WidgetFactory::buildGestureRecognizer(std::function<void()> onTap) {
  // The factory keeps every recognizer it makes in recognizers_, besides handing it out.
  auto r = std::make_shared<HtmlTapRecognizer>(std::move(onTap));
  recognizers_.push_back(r);
  return r;
}

ui::WidgetPtr WidgetFactory::buildHorizontalScrollView(ui::BuildContext& context,
                                                       ui::WidgetPtr child, bool fitChild) const {
  // The drag devices come from the ScrollConfiguration found through context.
  return ui::make<HorizontalScroll>(
      {.fitChild = fitChild,
       .dragDevices = ui::ScrollConfiguration::of(context).drag_devices,
       .child = std::move(child)});
}

std::shared_ptr<const ui::ImageProvider> WidgetFactory::imageProvider(
    const std::string& url) const {
  // For "asset:" urls, the part before "?" is the asset path, and a "package=" pair in the query
  // names its package, with the last such pair winning. "asset:/img/a.png?x=1&package=p" gives
  // path "img/a.png" in package "p".
  if (url.rfind("asset:", 0) == 0) {
    std::string rest = url.substr(6);
    std::string package;
    auto q = rest.find('?');
    if (q != std::string::npos) {
      std::string query = rest.substr(q + 1);
      rest = rest.substr(0, q);
      std::size_t at = 0;
      // at may equal query.size(), which gives an empty last pair; the loop ends when no "&"
      // follows.
      while (at <= query.size()) {
        auto amp = query.find('&', at);
        std::string pair =
            query.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        if (pair.rfind("package=", 0) == 0) package = pair.substr(8);
        if (amp == std::string::npos) break;
        at = amp + 1;
      }
    }
    while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
    // A path that is empty or made only of slashes gives no provider.
    if (rest.empty()) return nullptr;
    return std::make_shared<ui::AssetImage>(rest, package);
  }
  // Only data URIs of an image type are decoded, and a decoding failure gives null.
  if (url.rfind("data:image/", 0) == 0) {
    auto bytes = dataUriBytes(url);
    if (!bytes) return nullptr;
    return std::make_shared<ui::MemoryImage>(
        std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
  }
  if (url.rfind("file:", 0) == 0) {
    // A file url loads only when cardsFolderFilePath maps it to a path under cardsFolder_.
    // Otherwise a warning is logged and null returned.
    auto path = cardsFolderFilePath(url, cardsFolder_);
    if (!path) {
      logWidgetFactory_.warning("Not loading an image outside the cards folder: " + url);
      return nullptr;
    }
    return std::make_shared<ui::FileImage>(*path);
  }
  // Network images are never fetched: a pasted card must not beacon out.
  return nullptr;
}

ui::WidgetPtr WidgetFactory::buildImageWidget(const std::shared_ptr<const ImageMetadata>& meta,
                                              const ImageSource& source) const {
  // No provider means no widget at all, and buildImage then returns null as well.
  auto provider = imageProvider(source.url);
  if (!provider) return nullptr;
  // The builders keep a raw pointer to the factory, so the factory must outlive the image widget.
  const WidgetFactory* self = this;
  std::string label;
  // The semantic label is alt, else title; with neither, the image is left out of semantics.
  if (meta) label = !meta->alt.empty() ? meta->alt : meta->title;
  return ui::make<ui::ImageView>(
      {.image = provider,
       .fit = ui::BoxFit::kFill,
       .error_builder =
           [self, meta, url = source.url](ui::BuildContext&, int error) {
             return self->onErrorBuilder("image error " + std::to_string(error), url, meta.get());
           },
       .loading_builder =
           [self](ui::BuildContext&, ui::WidgetPtr image,
                  const std::optional<ui::ImageChunkEvent>& progress) {
             // A null progress means loading is done, so the image itself shows.
             if (!progress) return image;
             std::optional<double> fraction;
             // A fraction is given only when a total is known, which keeps the divisor nonzero:
             // 512 of 2048 gives 0.25. Otherwise onLoadingBuilder gets nullopt.
             if (progress->expected_total >= 1) {
               fraction = double(progress->loaded) / double(progress->expected_total);
             }
             return self->onLoadingBuilder(fraction);
           },
       .semantic_label = label,
       .exclude_from_semantics = label.empty()});
}

ui::WidgetPtr WidgetFactory::buildImage(const std::shared_ptr<const ImageMetadata>& meta) const {
  // Only the first source is used.
  if (!meta || meta->sources.empty()) return nullptr;
  const ImageSource& src = meta->sources.front();
  ui::WidgetPtr view = buildImageWidget(meta, src);
  if (!view) return nullptr;
  // The tooltip goes inside the aspect ratio box.
  if (!meta->title.empty()) view = buildTooltip(view, meta->title);
  // Both sizes must be known and positive: 640 wide by 480 high gives a ratio of about 1.33.
  if (src.height && src.width && *src.height > 0 && *src.width > 0) {
    view = buildAspectRatio(view, *src.width / *src.height);
  }
  return view;
}

ui::WidgetPtr WidgetFactory::buildListMarker(const InheritedProperties& properties,
                                             const std::string& styleType, int number) const {
  // The markers of a list's items mostly have the same properties, and so share their style.
  const std::string_view name = styleType;
  std::string text = listMarkerText(name, number);
  // Empty text means a glyph marker. "none" gives no marker, "circle" and "square" give their
  // shapes, and anything else gives a disc, including a letter type past 26.
  if (text.empty()) {
    if (name == "none") return nullptr;
    HtmlListMarkerType type = name == "circle"   ? HtmlListMarkerType::kCircle
                              : name == "square" ? HtmlListMarkerType::kSquare
                                                 : HtmlListMarkerType::kDisc;
    // The metrics cache is made on the first glyph marker and shared by every later one from this
    // factory.
    if (!listMarkerMetrics_) listMarkerMetrics_ = std::make_shared<ListMarkerMetricsCache>();
    return ui::make<HtmlListMarker>({.markerType = type,
                                     .metricsCache = listMarkerMetrics_,
                                     .sharedTextStyle = sharedTextStyle(properties)});
  }
  // The marker's span names no cursor: over it, whatever is around the item decides.
  return ui::make<HtmlRichText>(
      {.text = std::make_shared<ui::TextSpan>(std::move(text), sharedTextStyle(properties)),
       .soft_wrap = false,
       .max_lines = 1});
}

ui::WidgetPtr WidgetFactory::buildPadding(ui::WidgetPtr child, ui::EdgeInsets insets) const {
  // All-zero insets return the child as it is.
  if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) return child;
  // Paddings around paddings and alignments lay out as one box: a table cell's border, its
  // cellpadding and its vertical alignment take one render box instead of three.
  const ui::Widget* w = child.get();
  // Only unkeyed children are merged, and the exact typeid checks leave subclasses to the plain
  // wrapper.
  if (w && w->key == ui::Key()) {
    // A padding made just now and held by nobody else takes the insets itself: a table cell's
    // border adds to its cellpadding without a third view made and dropped.
    const bool own = child.use_count() == 1;
    // A Padding's insets are added to the new ones: a border of 1 around a cellpadding of 4 gives
    // 5 on each side. A shared padding is copied with the sum instead of being changed.
    if (typeid(*w) == typeid(ui::Padding)) {
      const auto& inner = static_cast<const ui::Padding&>(*w);
      if (own) {
        const_cast<ui::Padding&>(inner).padding = insets + inner.padding;
        return child;
      }
      return ui::make<ui::Padding>({insets + inner.padding, inner.child});
    }
    // An Align takes the insets by becoming a PaddedAlign with the same alignment, factors and
    // child.
    if (typeid(*w) == typeid(ui::Align)) {
      const auto& inner = static_cast<const ui::Align&>(*w);
      return ui::make<PaddedAlign>(
          {insets, inner.alignment, inner.width_factor, inner.height_factor, inner.child});
    }
    // A PaddedAlign adds the insets to its own, in place when owned, else in a new one.
    if (typeid(*w) == typeid(PaddedAlign)) {
      const auto& inner = static_cast<const PaddedAlign&>(*w);
      if (own) {
        const_cast<PaddedAlign&>(inner).padding = insets + inner.padding;
        return child;
      }
      return ui::make<PaddedAlign>({insets + inner.padding, inner.alignment, inner.widthFactor,
                                    inner.heightFactor, inner.child});
    }
    // A sized box lays its padding out itself: a list's indent takes no box of its own.
    if (ui::WidgetPtr sized = CssSizing::padded(*w, insets)) return sized;
  }
  // Any other child, whether keyed or null, is wrapped in a plain Padding.
  return ui::make<ui::Padding>({insets, std::move(child)});
}

ui::WidgetPtr WidgetFactory::buildText(const CoreBuildTree& tree,
                                       const InheritedProperties& properties,
                                       ui::InlineSpanPtr span, bool widgetSpans) const {
  // Ellipsis settings come from the tree, and a maxLines below 1 is passed as 0.
  BuildTreeEllipsis e = text_ops::ellipsisOf(tree);
  auto* ws = properties.get<CssWhitespace>();
  auto* align = properties.get<ui::TextAlign>();
  auto* dir = properties.get<ui::TextDirection>();
  ui::RichText::Args args;
  args.text = std::move(span);
  args.text_align = align ? *align : ui::TextAlign::kStart;
  if (dir) args.text_direction = *dir;
  // Only nowrap turns soft wrapping off; with no CssWhitespace the text wraps.
  args.soft_wrap = !(ws && *ws == CssWhitespace::kNowrap);
  args.overflow = e.overflow;
  args.max_lines = e.maxLines >= 1 ? e.maxLines : 0;
  // The document's scale is the ambient one it was built with, and it is rebuilt when that
  // changes: given here, a page's thousands of paragraphs need not each depend on it.
  if (auto* scale = properties.get<TextScaleFactor>()) args.text_scale = scale->value;
  // A null span, or one the caller marks as holding no widget spans, goes to HtmlPlainRichText;
  // otherwise HtmlRichText is used.
  if (!args.text || !widgetSpans) {
    return std::make_shared<const HtmlPlainRichText>(std::move(args));
  }
  return std::make_shared<const HtmlRichText>(std::move(args));
}

ui::InlineSpanPtr WidgetFactory::buildTextSpan(const TapRecognizerPtr& recognizer,
                                               const ui::TextStyle& style, std::string text,
                                               std::vector<ui::InlineSpanPtr> children) const {
  // Empty text with no children gives null, and with one child gives that child itself, skipping
  // textStyles_.shared for a span that would only wrap it. Two or more children still get a span
  // with empty text.
  if (text.empty()) {
    if (children.empty()) return nullptr;
    if (children.size() == 1) return children.front();
  }
  // The TextStyle becomes a SpanStyle through textStyles_.shared before the other overload builds
  // the span.
  return buildTextSpan(recognizer, textStyles_.shared(style), std::move(text), std::move(children));
}

ui::InlineSpanPtr WidgetFactory::buildTextSpan(const TapRecognizerPtr& recognizer,
                                               ui::SpanStyle style, std::string text,
                                               std::vector<ui::InlineSpanPtr> children) const {
  if (text.empty()) {
    if (children.empty()) return nullptr;
    // Same shortcut as the TextStyle overload, for callers that come here directly.
    if (children.size() == 1) return children.front();
  }
  auto span = std::make_shared<ui::TextSpan>();
  fillTextSpan(*span, recognizer, std::move(style), std::move(text), std::move(children));
  return span;
}

void WidgetFactory::fillTextSpan(ui::TextSpan& span, const TapRecognizerPtr& recognizer,
                                 ui::SpanStyle&& style, std::string&& text,
                                 std::vector<ui::InlineSpanPtr>&& children) const {
  span.text = std::move(text);
  span.style = std::move(style);
  span.children = std::move(children);
  // A tap on the span calls the recognizer, and the span shows the click cursor.
  if (recognizer) {
    span.on_tap = [recognizer] { recognizer->tap(); };
    span.mouse_cursor = VUI_CURSOR_CLICK;
  }
  // Without a recognizer the span defers to its enclosing span's cursor.
}

ui::WidgetPtr WidgetFactory::buildTooltip(ui::WidgetPtr child, const std::string& message) const {
  return std::make_shared<const HtmlTooltip>(std::move(child), message);
}

ui::WidgetPtr WidgetFactory::onErrorBuilder(const std::string& error, const std::string& data,
                                            const ImageMetadata* metadata) const {
  // A data URI can be megabytes long: the log gets its start.
  std::size_t kept = std::min<std::size_t>(data.size(), 256);
  // Backs off while the first dropped byte is a UTF-8 continuation byte (10xxxxxx), so the cut
  // falls before the whole character. If byte 256 continues a character that starts at 255, kept
  // ends at 255.
  while (kept < data.size() && kept > 0 &&
         (static_cast<unsigned char>(data[kept]) & 0xC0) == 0x80) {
    --kept;  // not inside a character
  }
  // Only a cut string gets the fixed suffix; data of 256 bytes or fewer is logged whole.
  std::string shown = kept < data.size() ? data.substr(0, kept) + "\xE2\x80\xA6" : data;
  logWidgetFactory_.warning("Could not render data=" + shown + ": " + error);
  // The shown text is alt, else title, else this fixed default.
  std::string text = "\xE2\x9D\x8C";
  if (metadata) {
    if (!metadata->alt.empty()) {
      text = metadata->alt;
    } else if (!metadata->title.empty()) {
      text = metadata->title;
    }
  }
  return ui::text(text);
}

ui::WidgetPtr WidgetFactory::onLoadingBuilder(std::optional<double> progress) const {
  // A centered progress indicator with 8 of padding on each side; progress is nullopt when no
  // total is known.
  return ui::center(ui::make<ui::Padding>(
      {ui::EdgeInsets::all(8), std::make_shared<const HtmlProgressIndicator>(progress, 4.0)}));
}

bool WidgetFactory::onTapCallback(const std::string& url) const {
  // The callback, when set, hears every tapped url, and the result is always false.
  if (onTapUrlCallback) onTapUrlCallback(url);
  return false;
}

bool WidgetFactory::onTapUrl(const std::string& url) {
  // A "#name" url first reaches the callback, then scrolls to the anchor "name" through the anchor
  // registry, whose result is returned. Other urls return false after the callback.
  if (url.rfind("#", 0) == 0) {
    onTapCallback(url);
    return anchors_->ensureVisible(url.substr(1));
  }
  onTapCallback(url);
  return false;
}

std::optional<std::string> WidgetFactory::urlFull(const std::string& url) {
  // Data urls pass unchanged, without the character check below.
  if (url.empty()) return std::nullopt;
  if (url.rfind("data:", 0) == 0) return url;
  for (char c : url) {
    // Characters that no URL may hold unescaped.
    if (static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == '<' || c == '>' || c == '\\') {
      return std::nullopt;
    }
  }
  if (hasScheme(url)) return url;
  if (url.rfind("//", 0) == 0) return "https:" + url;
  return std::nullopt;
}

}  // namespace velmora::html
