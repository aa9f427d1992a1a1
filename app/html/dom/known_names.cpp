/*
 * Fills the shared names from the same list as KnownName, so each index reads its own text.
 */
#include "html/dom/known_names.h"

namespace velmora::html {

constinit const std::string kKnownNameStrings[kKnownNameCount] = {
#define VELMORA_HTML_KNOWN_NAME_TEXT(id, text) text,
    VELMORA_HTML_KNOWN_NAMES(VELMORA_HTML_KNOWN_NAME_TEXT)
#undef VELMORA_HTML_KNOWN_NAME_TEXT
};

}  // namespace velmora::html
