// Reads an SVG document into its drawing model. Supported: svg (width, height, viewBox,
// preserveAspectRatio), g, a, switch, nested svg, use (href to an element or a symbol), path,
// rect (rounded), circle, ellipse, line, polyline, polygon, linearGradient and radialGradient
// (stops, units, gradientTransform, spreadMethod, href inheritance), presentation attributes,
// style attributes and simple <style> sheets. Everything else (text, images, filters, clip
// paths, masks, markers, patterns) is skipped. Bad input gives an error, never a crash.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/svg/svg_document.h"

namespace velmora::ui::svg {

struct SvgParseResult {
  std::shared_ptr<const SvgDocument> document;  // null when the text is not a usable document
  std::string error;
  bool ok() const { return document != nullptr; }
};

SvgParseResult parse_svg(std::string_view text);

}  // namespace velmora::ui::svg
