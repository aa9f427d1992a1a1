#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/painting/color.h"
#include "ui/painting/inline_span.h"
#include "ui/painting/paragraph.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// Text with the search keyword marked and links made pressable, as the cards show it.
namespace TextRegExt {

inline constexpr ui::Color kLightGreen{0xFF8BC34A};
inline constexpr ui::Color kBlueAccent{0xFF448AFF};

using LinkAction = std::function<void(const std::string& match)>;
// Where a link starts in a text and how many bytes it takes.
struct LinkMatch {
  std::size_t start = 0;
  std::size_t length = 0;
};
// Finds the first link at or after byte `from` of `text`. A hand-written scanner rather than a
// regular expression: card text is whatever was copied, and a backtracking matcher recurses once
// per character of a long run, which a copied megabyte without spaces turns into a stack overflow.
using LinkFinder = std::function<std::optional<LinkMatch>(std::string_view text, std::size_t from)>;
using Pattern = std::shared_ptr<const LinkFinder>;

struct HighlightOptions {
  ui::Color highlightColor = kLightGreen;
  // Matches of the pattern become links in the accent colour.
  Pattern matchReg;
  // Called with the pressed link's text.
  LinkAction onAction;
  ui::TextOverflow overflow = ui::TextOverflow::kClip;
  bool singleLine = false;
};

// `text` as rich text in `style`, with every occurrence of `keyword` (compared without regard to
// the case of ASCII letters) in the highlight colour.
ui::WidgetPtr highlightText(const std::string& text, const std::optional<std::string>& keyword,
                            const ui::TextStyle& style, const HighlightOptions& options = {});

// One span of `text` in `style` whose matches of `pattern` are links in `linkStyle`, each with the
// click cursor and, given an action, pressable.
ui::InlineSpanPtr createSpan(const std::string& text, const Pattern& pattern,
                             const LinkAction& action, const ui::TextStyle& linkStyle,
                             const ui::TextStyle& style);

}  // namespace TextRegExt
}  // namespace velmora::app
