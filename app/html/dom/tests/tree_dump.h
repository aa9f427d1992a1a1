// The tree dump format of the public tree-construction suite, for comparing parse results.
#pragma once

#include <string>

#include "html/dom/node.h"

namespace velmora::html::testing {

// One line per node, "| " plus two spaces per level, attributes sorted by name.
std::string dump_tree(const Node& root);

}  // namespace velmora::html::testing
