// The ops of elements with behaviour of their own: links and anchors, line breaks, details,
// legacy font attributes, images, lists, preformatted blocks, quotations, ruby and tables.
#pragma once

#include <string>

#include "html/core/data/build_op.h"

namespace velmora::html {

class CoreBuildTree;
class WidgetFactory;

namespace tag_ops {

// The link's default colour (the theme's primary colour), as an inherited change.
void tagADefaultColor(CoreBuildTree& tree);
BuildOpPtr& tagA(WidgetFactory& factory);
// An anchor to scroll to: an element's id, an a's name.
void registerIdAnchor(CoreBuildTree& tree, const std::string& id);
void registerNameAnchor(CoreBuildTree& tree, const std::string& name);
const BuildOpPtr& tagBr();
BuildOpPtr& tagDetails(WidgetFactory& factory);
const BuildOpPtr& tagFont();
BuildOpPtr& tagImg(WidgetFactory& factory);
BuildOpPtr& tagLi(WidgetFactory& factory);
BuildOpPtr& tagPre(WidgetFactory& factory);
const BuildOpPtr& tagQ();
const BuildOpPtr& tagRuby();

// The table object's ops.
BuildOpPtr& tableOp(WidgetFactory& factory);
BuildOpPtr& tableBorderOp(WidgetFactory& factory);
BuildOpPtr& tableCellPaddingOp(WidgetFactory& factory);

}  // namespace tag_ops
}  // namespace velmora::html
