// The renderer's single point of policy: which ops and inherited text changes an element's tag
// and attributes bring, how each CSS declaration is dispatched, and the builders that make the
// views. One factory belongs to one HtmlWidgetState and serves every document it builds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "html/core/data/build_op.h"
#include "html/core/data/css_border.h"
#include "html/core/data/css_color.h"
#include "html/core/data/inherited_properties.h"
#include "html/core/internal/tap_recognizer.h"
#include "html/core/internal/text_style_pool.h"
#include "html/core/utils/pointer_map.h"
#include "html/core/widgets/widget_placeholder.h"
#include "html/css/declaration.h"
#include "html/dom/node.h"
#include "ui/foundation/logger.h"
#include "ui/painting/alignment.h"
#include "ui/painting/border_radius.h"
#include "ui/painting/box_decoration.h"
#include "ui/painting/edge_insets.h"
#include "ui/painting/image_provider.h"
#include "ui/painting/inline_span.h"
#include "ui/rendering/render_flex.h"

namespace velmora::html {

class CoreBuildTree;
class HtmlWidget;
class ListMarkerMetricsCache;
class AnchorRegistry;

struct ImageSource {
  std::string url;
  std::optional<double> height, width;
};

struct ImageMetadata {
  std::string alt;
  std::vector<ImageSource> sources;
  std::string title;
};

class WidgetFactory {
 public:
  explicit WidgetFactory(std::shared_ptr<ui::LogSink> sink);
  ~WidgetFactory();
  WidgetFactory(const WidgetFactory&) = delete;
  WidgetFactory& operator=(const WidgetFactory&) = delete;

  // Drops the anchors and tap recognizers of the earlier document and remembers `widget`.
  void reset(const HtmlWidget* widget, ui::BuildContext* context);
  void dispose();
  const HtmlWidget* widget() const { return widget_; }

  // The root defaults of a document, for a build context.
  PropertiesPtr rootProperties(ui::BuildContext& context) const;

  // ---- tags, attributes and declarations ----
  void parse(CoreBuildTree& tree);
  // True when the declaration did no more than register ops that stay the same for the
  // factory's life (or did nothing): then another tree with the same ops gets the same from it.
  bool parseStyle(CoreBuildTree& tree, const css::Declaration& declaration);
  void parseStyleDisplay(CoreBuildTree& tree, std::optional<std::string_view> value);
  std::vector<css::Declaration> parseDefaultStyles(const StyleMap& styles) const;
  const std::vector<css::Declaration>& styleAttributeDeclarations(const Element& element);
  // The default styles, in order, then the style attribute's declarations of an element; one
  // shared list per distinct content (none when there are no declarations).
  std::shared_ptr<const std::vector<css::Declaration>> elementDeclarations(
      const std::vector<const StyleMap*>& defaults, const Element& element);

  // ---- builders ----
  ui::WidgetPtr buildAlign(ui::WidgetPtr child, ui::Alignment alignment) const;
  ui::WidgetPtr buildAspectRatio(ui::WidgetPtr child, double ratio) const;
  ui::WidgetPtr buildBodyWidget(ui::BuildContext& context, ui::WidgetPtr child) const;
  PlaceholderPtr buildColumnPlaceholder(CoreBuildTree& tree,
                                        const std::vector<PlaceholderPtr>& children);
  // The same, taking the list over rather than copying it.
  PlaceholderPtr buildColumnPlaceholder(CoreBuildTree& tree,
                                        std::vector<PlaceholderPtr>&& children);
  ui::WidgetPtr buildColumnWidget(std::vector<ui::WidgetPtr> children,
                                  ui::CrossAxisAlignment crossAxisAlignment,
                                  std::optional<ui::TextDirection> dir) const;
  ui::WidgetPtr buildDecoration(ui::WidgetPtr child, std::optional<ui::Border> border,
                                std::optional<ui::BorderRadius> radius,
                                std::optional<ui::Color> color,
                                std::optional<ui::DecorationImage> image) const;
  std::optional<ui::DecorationImage> buildDecorationImage(const std::string& url,
                                                          ui::Alignment alignment, ui::BoxFit fit,
                                                          ui::ImageRepeat repeat) const;
  ui::WidgetPtr buildFlex(std::vector<ui::WidgetPtr> children,
                          ui::CrossAxisAlignment crossAxisAlignment, ui::Axis direction,
                          ui::MainAxisAlignment mainAxisAlignment,
                          ui::TextDirection textDirection) const;
  ui::WidgetPtr buildGestureDetector(ui::WidgetPtr child, const TapRecognizerPtr& r) const;
  TapRecognizerPtr buildGestureRecognizer(std::function<void()> onTap);
  // fitChild: the child is no wider than the view unless it cannot shrink that far.
  ui::WidgetPtr buildHorizontalScrollView(ui::BuildContext& context, ui::WidgetPtr child,
                                          bool fitChild = false) const;
  ui::WidgetPtr buildImage(const std::shared_ptr<const ImageMetadata>& metadata) const;
  ui::WidgetPtr buildImageWidget(const std::shared_ptr<const ImageMetadata>& metadata,
                                 const ImageSource& source) const;
  std::shared_ptr<const ui::ImageProvider> imageProvider(const std::string& url) const;
  ui::WidgetPtr buildListMarker(const InheritedProperties& properties, const std::string& styleType,
                                int number) const;
  ui::WidgetPtr buildPadding(ui::WidgetPtr child, ui::EdgeInsets insets) const;
  // `widgetSpans`: whether the span holds widget spans, which its maker knows without a walk.
  ui::WidgetPtr buildText(const CoreBuildTree& tree, const InheritedProperties& properties,
                          ui::InlineSpanPtr span, bool widgetSpans) const;
  ui::InlineSpanPtr buildTextSpan(const TapRecognizerPtr& recognizer, const ui::TextStyle& style,
                                  std::string text, std::vector<ui::InlineSpanPtr> children) const;
  // The same with a style already shared (from `sharedTextStyle`).
  ui::InlineSpanPtr buildTextSpan(const TapRecognizerPtr& recognizer, ui::SpanStyle style,
                                  std::string text, std::vector<ui::InlineSpanPtr> children) const;
  // Makes `span` (a fresh one, from a block of a run's spans) that span, taking the parts.
  void fillTextSpan(ui::TextSpan& span, const TapRecognizerPtr& recognizer, ui::SpanStyle&& style,
                    std::string&& text, std::vector<ui::InlineSpanPtr>&& children) const;
  ui::WidgetPtr buildTooltip(ui::WidgetPtr child, const std::string& message) const;
  ui::WidgetPtr onErrorBuilder(const std::string& error, const std::string& data,
                               const ImageMetadata* metadata = nullptr) const;
  ui::WidgetPtr onLoadingBuilder(std::optional<double> progress) const;
  // Taps on links: only "#id" targets do something here (scrolling to the anchor).
  bool onTapUrl(const std::string& url);
  bool onTapCallback(const std::string& url) const;
  static std::optional<std::string> urlFull(const std::string& url);

  // The text style of a span for resolved properties.
  ui::TextStyle prepareTextStyle(const InheritedProperties& properties) const;
  // That style, shared with the document's other spans of an equal style.
  std::shared_ptr<const ui::TextStyle> sharedTextStyle(const InheritedProperties& properties) const;

  // While raised for a context, height placeholders built in it stay unbuilt placeholders.
  bool skipBuildHeightPlaceholder(ui::BuildContext& context) const;
  void setSkipBuildHeightPlaceholder(ui::BuildContext& context, bool skip);

  // The only folder whose files "file:" images may load (none: no local file at all).
  void setCardsFolder(std::optional<std::string> folder) { cardsFolder_ = std::move(folder); }

  // Links that are not anchors go to this callback (the page decides what to do with them).
  std::function<void(const std::string& url)> onTapUrlCallback;

  AnchorRegistry& anchorRegistry() { return *anchors_; }

  // ---- loggers ----
  const ui::Logger& loggerHtmlWidget() const { return logHtmlWidget_; }
  const ui::Logger& loggerBuildTree() const { return logBuildTree_; }
  const ui::Logger& loggerFlattener() const { return logFlattener_; }
  const ui::Logger& loggerWidgetFactory() const { return logWidgetFactory_; }
  const ui::Logger& loggerAnchorRegistry() const { return logAnchor_; }
  void setLogLevel(ui::LogLevel level);

  // ---- per-document associations (dropped at every reset) ----
  PointerMap<Element, CoreBuildTree*> elementTree;  // sizing: element to its tree
  PointerMap<Element, int> elementDepth;            // lists: nesting depth

  // A value parsed from a shared declaration list alone (by its type), for the trees that
  // share that list: empty until the first tree stores it.
  std::shared_ptr<void>& parsedFromStyles(
      const std::shared_ptr<const std::vector<css::Declaration>>& list, const std::type_info& type);
  // The families a font-family declaration of the tree's names (none: no family), parsed once
  // per shared list.
  std::optional<ui::FontFamilies> fontFamiliesOf(const CoreBuildTree& tree,
                                                 const css::Declaration& declaration);

  // ---- stateful ops, made at first use ----
  enum class OpSlot : std::uint8_t {
    kA,
    kBackground,
    kBorder,
    kDetails,
    kFlex,
    kImg,
    kMargin,
    kPadding,
    kPre,
    kTable,
    kTableBorder,
    kTableCellPadding,
    kUl,
    kVerticalAlign,
    kCount
  };
  BuildOpPtr& slot(OpSlot which) { return ops_[std::size_t(which)]; }
  // The op of a table cell's padding by whole pixels, up to kMaxSharedCellPadding.
  static constexpr int kMaxSharedCellPadding = 64;
  BuildOpPtr& cellPaddingSlot(int pixels) { return cellPaddingOps_[std::size_t(pixels)]; }

 private:
  const HtmlWidget* widget_ = nullptr;
  std::optional<std::string> cardsFolder_;
  std::vector<TapRecognizerPtr> recognizers_;
  std::unique_ptr<AnchorRegistry> anchors_;
  // Parsed style attributes by their text: a highlighted listing repeats a handful of them.
  std::map<std::string, std::vector<css::Declaration>, std::less<>> styleCache_;
  // An element's whole declaration list by its defaults and style text: a document repeats a
  // few dozen of them over thousands of elements.
  std::unordered_map<std::string, std::shared_ptr<const std::vector<css::Declaration>>>
      declarationCache_;
  std::string declarationKey_;  // the key being looked up, kept for its capacity
  // By list and value type; each entry keeps its list alive so that its address stays its own.
  // Types are told by their info's address: comparing names would cost a string comparison per
  // lookup, and a type that had two infos would only be parsed once more.
  std::map<std::pair<const void*, const std::type_info*>,
           std::pair<std::shared_ptr<const void>, std::shared_ptr<void>>>
      parsedStyles_;
  std::map<const ui::Element*, int> skipHeight_;
  mutable TextStylePool textStyles_;  // spans share their styles
  // Markers of equal styles share their measurements (made at the first marker).
  mutable std::shared_ptr<ListMarkerMetricsCache> listMarkerMetrics_;
  std::array<BuildOpPtr, std::size_t(OpSlot::kCount)> ops_;
  std::array<BuildOpPtr, kMaxSharedCellPadding + 1> cellPaddingOps_;
  ui::Logger logHtmlWidget_, logBuildTree_, logFlattener_, logWidgetFactory_, logAnchor_;
};

}  // namespace velmora::html
