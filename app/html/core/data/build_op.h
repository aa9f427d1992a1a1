// Build ops: the renderer's unit of behaviour. A tag, an attribute or a CSS property registers an
// op on an element's tree; its callbacks run at fixed points of the pipeline, in ascending
// priority (ties in the order they were registered on the tree).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/widgets/framework.h"

namespace velmora::html {

class Element;
class CoreBuildTree;
using BuildTree = CoreBuildTree;
class WidgetPlaceholder;
using PlaceholderPtr = std::shared_ptr<WidgetPlaceholder>;

// Property name to value text, in order.
using StyleMap = std::vector<std::pair<std::string, std::string>>;

struct BuildOp {
  // Unset: true exactly when the op has onRenderBlock.
  std::optional<bool> alwaysRenderBlock;
  std::string debugLabel;
  // Default styles that are the same for every element: read in place, never copied.
  StyleMap fixedDefaultStyles;
  // Default styles that depend on the element, one of a few maps the op keeps (null: none):
  // read in place. They follow the fixed ones.
  std::function<const StyleMap*(const Element&)> chosenDefaultStyles;
  // Default styles made for the element; they follow the chosen ones.
  std::function<StyleMap(const Element&)> defaultStyles;
  // A replacement tree, or null to keep the tree.
  std::function<BuildTree*(BuildTree&)> onParsed;
  // A replacement for the block placeholder, or null to keep it.
  std::function<ui::WidgetPtr(BuildTree&, PlaceholderPtr)> onRenderBlock;
  std::function<void(BuildTree&)> onRenderInline;
  std::function<void(BuildTree&, const PlaceholderPtr&)> onRenderedBlock;
  std::function<PlaceholderPtr(BuildTree&, const std::vector<PlaceholderPtr>&)> onRenderedChildren;
  // (this op's tree, a descendant element's tree)
  std::function<void(BuildTree&, BuildTree&)> onVisitChild;
  std::int64_t priority = 10;

  bool rendersBlock() const { return alwaysRenderBlock.value_or(bool(onRenderBlock)); }
};
using BuildOpPtr = std::shared_ptr<const BuildOp>;

// Every priority in use, so the whole order is in one place.
namespace priority {
inline constexpr std::int64_t kAlign = -2999999000000000;
inline constexpr std::int64_t kDir = -2999998000000000;
inline constexpr std::int64_t kTextAlign = -2999997000000000;
inline constexpr std::int64_t kAcronym = -2999996000000000;
inline constexpr std::int64_t kAddress = -2999995000000000;
inline constexpr std::int64_t kCenter = -2999994000000000;
inline constexpr std::int64_t kDd = -2999993000000000;
inline constexpr std::int64_t kDiv = -2999992000000000;
inline constexpr std::int64_t kDt = -2999991000000000;
inline constexpr std::int64_t kFigure = -2999990000000000;
inline constexpr std::int64_t kH1 = -2999989000000000;  // h2..h6 follow in steps of 1e9
inline constexpr std::int64_t kIns = -2999983000000000;
inline constexpr std::int64_t kMark = -2999982000000000;
inline constexpr std::int64_t kP = -2999981000000000;
inline constexpr std::int64_t kRp = -2999980000000000;
inline constexpr std::int64_t kScript = -2999979000000000;
inline constexpr std::int64_t kStrike = -2999978000000000;
inline constexpr std::int64_t kSub = -2999977000000000;
inline constexpr std::int64_t kSup = -2999976000000000;
inline constexpr std::int64_t kCaption = -2999975000000000;
inline constexpr std::int64_t kTableBorderChild = -2999975000000000;
inline constexpr std::int64_t kTd = -2999974000000000;
inline constexpr std::int64_t kTableCellPaddingChild = -2999974000000000;
inline constexpr std::int64_t kTdValign = -2999973000000000;
inline constexpr std::int64_t kTable = -2999972000000000;
inline constexpr std::int64_t kTh = -2999971000000000;
inline constexpr std::int64_t kTableOp = -2999970000000000;
inline constexpr std::int64_t kDefault = 10;
inline constexpr std::int64_t kTagA = 1000001000000000;
inline constexpr std::int64_t kTagBr = 1000002000000000;
inline constexpr std::int64_t kTagDetails = 1000003000000000;
inline constexpr std::int64_t kTagFont = 1000004000000000;
inline constexpr std::int64_t kTagHr = 1000005000000000;
inline constexpr std::int64_t kTagImg = 1000006000000000;
inline constexpr std::int64_t kTagLiItem = 1000007000000000;
inline constexpr std::int64_t kTagLi = 1000008000000000;
inline constexpr std::int64_t kTagPre = 1000009000000000;
inline constexpr std::int64_t kTagQ = 1000010000000000;
inline constexpr std::int64_t kTagRuby = 1000011000000000;
inline constexpr std::int64_t kTableBorder = 1000012000000000;
inline constexpr std::int64_t kTableCellPadding = 1000013000000000;
inline constexpr std::int64_t kTableRow = 1000014000000000;
inline constexpr std::int64_t kTableGroup = 1000015000000000;
inline constexpr std::int64_t kDisplayFlex = 1000016000000000;
inline constexpr std::int64_t kSizing = 5000001000000000;
inline constexpr std::int64_t kVerticalAlign = 5000002000000000;
inline constexpr std::int64_t kPadding = 5000003000000000;
inline constexpr std::int64_t kBorder = 5000004000000000;
inline constexpr std::int64_t kBackground = 5000005000000000;
inline constexpr std::int64_t kMargin = 5000006000000000;
inline constexpr std::int64_t kSizingMinWidthZero = 5000007000000000;
inline constexpr std::int64_t kAnchor = 9000001000000000;
inline constexpr std::int64_t kDisplayInlineBlock = 9000002000000000;
inline constexpr std::int64_t kSummary = 9000003000000000;
inline constexpr std::int64_t kDisplayNone = 9000004000000000;
}  // namespace priority

}  // namespace velmora::html
