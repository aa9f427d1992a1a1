// The box-model style ops: display (block, inline-block, none, flex), sizing, margin, padding,
// border, background and vertical-align, each wrapping the element's built content.
#pragma once

#include "html/core/data/build_op.h"

namespace velmora::html {

class CoreBuildTree;
class WidgetFactory;

namespace style_ops {

const BuildOpPtr& displayBlockOp();
const BuildOpPtr& displayInlineBlockOp();
const BuildOpPtr& displayNoneOp();
BuildOpPtr& flexOp(WidgetFactory& factory);
BuildOpPtr& marginOp(WidgetFactory& factory);
BuildOpPtr& paddingOp(WidgetFactory& factory);
BuildOpPtr& borderOp(WidgetFactory& factory);
BuildOpPtr& backgroundOp(WidgetFactory& factory);
BuildOpPtr& verticalAlignOp(WidgetFactory& factory);

// Sizing ("width", "height" and their limits; "display: block").
void registerSizingOp(CoreBuildTree& tree);
void registerBlockOp(CoreBuildTree& tree);
void maybeRegisterChildOp(CoreBuildTree& tree);
void skipSizing(CoreBuildTree& tree);
void skipBorder(CoreBuildTree& tree);

}  // namespace style_ops
}  // namespace velmora::html
