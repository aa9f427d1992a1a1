#pragma once

#include <string_view>

namespace velmora::app {

// The kind of a card, read from the prefix of its format string, in this order.
enum class CardType { image, text, application, file, dir, other };

namespace CardTypes {
// The first kind whose prefix ("image/", "text/", "application/", "file/", "dir/") starts the
// format, compared with case; other when none does.
CardType fromFormat(std::string_view format);
// The prefix of a kind; empty for other.
std::string_view prefix(CardType type);
}  // namespace CardTypes

// How the pages read a format string; all compare without regard to case.
namespace CardFormat {
// The content is a link (".../uri").
bool holdsLink(std::string_view format);
// The payload is the clipboard's HTML text with its header (".../html").
bool isHtml(std::string_view format);
// The text can be edited ("text/...").
bool isEditable(std::string_view format);
// The part after the last "/", or the whole format without one.
std::string_view contentFormat(std::string_view format);
}  // namespace CardFormat

}  // namespace velmora::app
