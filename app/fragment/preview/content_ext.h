#pragma once

#include <map>
#include <span>
#include <string>
#include <utility>

namespace velmora::app::ContentExt {

// Splits the clipboard's HTML text ("Version:...", "StartFragment:..." header lines, then markup)
// into the markup to show and the header's key/value map (such as "SourceURL"). The text ends at
// its first NUL, malformed UTF-8 is read leniently, and when the header's StartFragment and
// EndFragment offsets name a valid byte range, that fragment is the markup; otherwise the markup
// is the text from its first "<" on (the whole text when it starts with "<" or has none).
std::pair<std::string, std::map<std::string, std::string>> parseHtmlContent(
    std::span<const uint8_t> bytes);

}  // namespace velmora::app::ContentExt
