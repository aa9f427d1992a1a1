// The CSS text properties as inherited changes: each takes the current inherited properties and
// answers new ones, so an element's change reaches its own text and all its descendants.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "html/core/data/build_op.h"
#include "html/core/data/css_color.h"
#include "html/core/data/inherited_properties.h"
#include "html/core/data/inherited_properties/css_whitespace.h"
#include "html/css/declaration.h"
#include "ui/painting/text_direction.h"
#include "ui/painting/text_style.h"

namespace velmora::html {

class CoreBuildTree;

// A tree's line limit (-1: none) and overflow; read by buildText for the tree's own text.
struct BuildTreeEllipsis {
  int maxLines = -1;
  ui::TextOverflow overflow = ui::TextOverflow::kClip;
};

namespace text_ops {

void color(CoreBuildTree& tree, CssColor color);
void textDirection(CoreBuildTree& tree, std::string value);
void fontFamily(CoreBuildTree& tree, std::vector<std::string> names);
// The same with a list made once (none: the style names no family).
void fontFamily(CoreBuildTree& tree, std::optional<ui::FontFamilies> families);
// The same with a list that lives as long as the program (a tag's own), which the change
// refers to rather than holds.
void fontFamilyOfTag(CoreBuildTree& tree, const ui::FontFamilies& families);
void fontSize(CoreBuildTree& tree, const css::Term& expression);
void fontSizeTerm(CoreBuildTree& tree, std::string keyword);
void fontSizeEm(CoreBuildTree& tree, double em);
void fontStyle(CoreBuildTree& tree, ui::FontStyle style);
void fontWeight(CoreBuildTree& tree, ui::FontWeight weight);
void lineHeight(CoreBuildTree& tree, const css::Term& expression);
void whitespace(CoreBuildTree& tree, CssWhitespace mode);
// What `resolvers` give with the white-space mode set after their own changes (see
// InheritanceResolvers::resolveWith).
PropertiesPtr resolveWithWhitespace(InheritanceResolvers& resolvers, ui::BuildContext& context,
                                    CssWhitespace mode);
void textAlign(CoreBuildTree& tree, ui::TextAlign align);
void textDecorationApply(CoreBuildTree& tree, const css::Declaration& declaration);
void textShadowApply(CoreBuildTree& tree, const css::Declaration& declaration);

std::optional<ui::FontWeight> fontWeightTryParse(const css::Term& expression);
std::vector<std::string> fontFamilyTryParse(const std::vector<css::Term>& expressions);
// The font size an expression gives for resolved properties (none when it does not parse).
std::optional<double> fontSizeFor(const InheritedProperties& p, const css::Term& expression);

void setMaxLines(CoreBuildTree& tree, int maxLines);
void setOverflow(CoreBuildTree& tree, ui::TextOverflow overflow);
BuildTreeEllipsis ellipsisOf(const CoreBuildTree& tree);

// The constant "text-align" op.
const BuildOpPtr& styleTextAlignOp();

// The text style of a span for resolved properties.
ui::TextStyle prepareTextStyle(const InheritedProperties& p);

}  // namespace text_ops
}  // namespace velmora::html
