// TextRegExt lives here: page sources named *_ext.cpp are kept out of the page library.
#include "component/card/text_reg_ext.h"

#include <string_view>
#include <vector>

#include "ext/case_fold.h"
#include "ui/painting/platform_table.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app::TextRegExt {
namespace {

// A link is a view of its own in the text, so that its press wins over the card's tap around it.
ui::InlineSpanPtr linkSpan(const std::string& match, const LinkAction& action,
                           const ui::TextStyle& linkStyle) {
  ui::WidgetPtr label = ui::make<ui::Text>({.data = match, .style = linkStyle});
  // Only a non-empty action adds the tap detector. The lambda captures copies of the action and
  // the match, so a tap reports exactly the matched text.
  if (action) {
    label = ui::make<ui::GestureDetector>(
        {.child = std::move(label), .on_tap = [action, match] { action(match); }});
  }
  // The click cursor is set whether or not there is an action.
  label = ui::make<ui::MouseRegion>({.child = std::move(label), .cursor = VUI_CURSOR_CLICK});
  // Baseline alignment keeps the link widget on the same alphabetic baseline as the text runs
  // around it.
  return std::make_shared<ui::WidgetSpan>(std::move(label), ui::PlaceholderAlignment::kBaseline,
                                          ui::TextBaseline::kAlphabetic);
}

}  // namespace

// Splits text around each regex match: gaps become plain spans in style and matches become link
// spans. For example, with "see a.com now" and a pattern matching "a.com", the result is "see ", a
// link "a.com" and " now", all under an empty parent span. With no pattern, or no non-empty match,
// a single plain span of the whole text is returned.
ui::InlineSpanPtr createSpan(const std::string& text, const Pattern& pattern,
                             const LinkAction& action, const ui::TextStyle& linkStyle,
                             const ui::TextStyle& style) {
  if (pattern) {
    std::vector<ui::InlineSpanPtr> children;
    std::size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), *pattern);
         it != std::sregex_iterator(); ++it) {
      const auto& m = *it;
      // Empty matches are skipped so that a pattern able to match nothing yields no empty links.
      if (m.length(0) == 0) continue;
      const auto at = static_cast<std::size_t>(m.position(0));
      // Only the stretch since the end of the previous match is emitted, and only when it is
      // non-empty, so two adjacent matches produce no empty span between them.
      if (at > last) children.push_back(ui::text_span(text.substr(last, at - last), style));
      children.push_back(linkSpan(m.str(0), action, linkStyle));
      // last moves to the byte just past the match, where the next gap begins.
      last = at + static_cast<std::size_t>(m.length(0));
    }
    // An empty list means no non-empty match was found, so control falls through to the single
    // plain span.
    if (!children.empty()) {
      if (last < text.size()) children.push_back(ui::text_span(text.substr(last), style));
      // The parent has empty text and carries style, so the children sit under that style.
      return ui::text_span("", style, std::move(children));
    }
  }
  return ui::text_span(text, style);
}

// Splits text around case-insensitive occurrences of keyword. Each piece goes through createSpan,
// so link patterns still apply inside both matched and unmatched pieces, and matched pieces use
// the highlight colour. Everything is shown in one RichText.
ui::WidgetPtr highlightText(const std::string& text, const std::optional<std::string>& keyword,
                            const ui::TextStyle& style, const HighlightOptions& options) {
  ui::TextStyle linkStyle = style;
  linkStyle.color = kBlueAccent;
  std::vector<ui::InlineSpanPtr> spans;
  // An absent or empty keyword skips the search. spans then stays empty and the whole text goes
  // through one createSpan below.
  if (keyword && !keyword->empty()) {
    ui::TextStyle highlight = style;
    highlight.color = options.highlightColor;
    // Matched lower-cased in every script; the found places are mapped back to the original
    // text, whose letters may take more or fewer bytes than their small forms.
    const LoweredText lowered = lowerForMatching(text);
    const std::string lowerKey = lowerForMatching(*keyword).text;
    std::size_t from = 0;  // in the lowered text
    while (from < lowered.text.size()) {
      const std::size_t at = lowered.text.find(lowerKey, from);
      // origin maps a byte offset in the lowered text to one in the original text. The loop
      // condition keeps from inside the lowered text here.
      const std::size_t start = lowered.origin[from];
      if (at == std::string::npos) {
        spans.push_back(
            createSpan(text.substr(start), options.matchReg, options.onAction, linkStyle, style));
        break;
      }
      const std::size_t matchStart = lowered.origin[at];
      // When a match ends the text, at + lowerKey.size() equals the lowered length, so this lookup
      // needs an origin entry for the end position.
      const std::size_t matchEnd = lowered.origin[at + lowerKey.size()];
      // A match right at start emits no empty leading span.
      if (matchStart > start) {
        spans.push_back(createSpan(text.substr(start, matchStart - start), options.matchReg,
                                   options.onAction, linkStyle, style));
      }
      // Links found inside the match take linkStyle, which is derived from style rather than from
      // highlight. Only the non-link parts of the match show the highlight colour.
      spans.push_back(createSpan(text.substr(matchStart, matchEnd - matchStart), options.matchReg,
                                 options.onAction, linkStyle, highlight));
      // The search resumes after the match, so occurrences never overlap: key "aa" in "aaaa"
      // matches at 0 and 2.
      from = at + lowerKey.size();
    }
  }
  // This is also reached for an empty text with a keyword, since the loop never runs.
  if (spans.empty()) {
    spans.push_back(createSpan(text, options.matchReg, options.onAction, linkStyle, style));
  }
  return ui::make<ui::RichText>({.text = ui::text_span("", style, std::move(spans)),
                                 .overflow = options.overflow,
                                 .max_lines = options.singleLine ? 1 : 0});
}

}  // namespace velmora::app::TextRegExt
