// Case folding for keyword matching: the short-keyword scan must agree with the trigram index,
// which folds case itself, on the scripts that have case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::common {

// Lower-cases ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters of a UTF-8 text; every
// other character (and malformed bytes) is kept as it is.
std::string foldCase(std::string_view utf8);

// Number of code points of a UTF-8 text.
size_t codePointCount(std::string_view utf8);

// Whether `text`, folded, contains `folded_needle` (already folded).
bool containsFolded(std::string_view text, std::string_view folded_needle);

}  // namespace velmora::common
