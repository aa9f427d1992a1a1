// A hash of a text style for the pools that share equal styles and properties.
#pragma once

#include <cstddef>

#include "ui/painting/text_style.h"

namespace velmora::html {

// Hashes the fields that usually differ; equal styles hash equal, which is all a pool needs.
std::size_t hashOf(const ui::TextStyle& s);

}  // namespace velmora::html
