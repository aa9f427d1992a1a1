/*
 * Builds a text card's body. Non-empty text goes to the keyword highlighter, with the address
 * scanner as its link pattern. An empty card without days shows the no-content text, and an empty
 * card with days shows the countdown. The countdown's font size is chosen inside a LayoutBuilder,
 * so it follows the width the body is given. The scanner is wrapped once into a shared pattern,
 * which is the default in every card's arguments.
 */
#include "component/card/text_content.h"

#include <algorithm>
#include <cstdlib>

#include "l10n/app_localizations.h"
#include "ui/foundation/ui_error.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

constexpr ui::Color kLightGrey{0xFFBDBDBD};
constexpr double kMaxCountdownSize = 100;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so "两周" counts 2 although it
// is 6 bytes.
std::size_t codePoints(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Throws UiError rather than returning null. Only the empty-content branches of build reach it.
const AppLocalizations& textsOf(ui::BuildContext& context) {
  const AppLocalizations* texts = AppLocalizations::of(context);
  if (texts == nullptr) throw ui::UiError("TextContent needs an AppLocalizationsScope above it");
  return *texts;
}

}  // namespace

std::optional<TextRegExt::LinkMatch> TextContent::findContentUri(std::string_view text,
                                                                 std::size_t from) {
  // A word of ASCII letters, digits or "_", ":", "/", then everything up to the next white space
  // (at least one character after the first "/", which may be a second "/"). The earliest link
  // starts where its word starts, so whole words are tried one after another.
  const auto isWord = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  const auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  const std::size_t n = text.size();
  std::size_t i = from;
  while (i < n) {
    // Bytes outside words, including every non-ASCII byte, are skipped one at a time. A word is
    // consumed whole, so a link never starts inside one.
    if (!isWord(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < n && isWord(text[i])) ++i;
    if (i + 2 < n && text[i] == ':' && text[i + 1] == '/' && !isSpace(text[i + 2])) {
      std::size_t end = i + 2;
      while (end < n && !isSpace(text[end])) ++end;
      return TextRegExt::LinkMatch{start, end - start};
    }
  }
  return std::nullopt;
}

const TextRegExt::Pattern& TextContent::contentUriRegex() {
  // Built once: the finder is constant and shared read-only by every card of every instance.
  static const TextRegExt::Pattern kPattern =
      std::make_shared<const TextRegExt::LinkFinder>(&TextContent::findContentUri);
  return kPattern;
}

std::string TextContent::countdownText(int64_t days, int mode, const AppLocalizations& texts) {
  // Past and future days read alike; only the colour in build tells them apart.
  const int64_t b = days < 0 ? -days : days;
  if (mode != 1) return std::to_string(b);
  // 10 days give weeks(1) followed by days(3). A multiple of 7 adds no days part.
  std::string text = texts.weeks(b / 7);
  if (b % 7 >= 1) text += texts.days(b % 7);
  return text;
}

double TextContent::countdownFontSize(const std::string& text, double width) {
  // At least 1, so empty text cannot divide by zero. For example, "12" in 200 gives 0.7 × 200 / 2
  // = 70, under the cap of 100.
  const std::size_t n = std::max<std::size_t>(codePoints(text), 1);
  return std::min(kMaxCountdownSize, 0.7 * width / static_cast<double>(n));
}

ui::WidgetPtr TextContent::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  const ui::TextStyle style =
      args.narrow ? theme.text_theme.body_small : theme.text_theme.body_medium;
  // Text takes precedence: days and mode are ignored whenever the content is not empty.
  if (!args.content.empty()) {
    return TextRegExt::highlightText(args.content, args.keyword, style,
                                     {.matchReg = args.linkPattern, .onAction = args.linkAction});
  }
  const AppLocalizations& texts = textsOf(context);
  if (!args.days) {
    return ui::make<ui::Padding>(
        {.padding = ui::EdgeInsets::only(0, 60),
         .child = ui::make<ui::Align>({.alignment = ui::Alignment::top_center(),
                                       .child = ui::text(std::string(texts.noContent), style)})});
  }
  const int64_t days = *args.days;
  const int mode = args.mode;
  const std::string number = countdownText(days, mode, texts);
  const std::string unit(texts.days(0));
  return ui::make<ui::Padding>(
      {.padding = ui::EdgeInsets::only(0, 20),
       .child = ui::make<ui::LayoutBuilder>(
           {[style, days, mode, number, unit](ui::BuildContext&, const ui::BoxConstraints& c) {
             const double size = countdownFontSize(number, c.max_width);
             ui::TextStyle numberStyle = style;
             numberStyle.font_size = size;
             // Today (0) counts as past and is shown in grey.
             if (days < 1) {
               numberStyle.color = kLightGrey;
               numberStyle.font_weight = ui::FontWeight::normal();
             } else {
               numberStyle.color = ui::colors::kRed.with_alpha(200);
               numberStyle.font_weight = ui::FontWeight::bold();
             }
             std::vector<ui::WidgetPtr> children{ui::text(number, numberStyle)};
             // Only the days mode adds the unit, set a fifth of the number's size and 4 apart from
             // it, sharing the number's baseline.
             if (mode != 1) {
               ui::TextStyle unitStyle = numberStyle;
               unitStyle.font_size = size / 5;
               children.push_back(ui::make<ui::SizedBox>({.width = 4}));
               children.push_back(ui::text(unit, unitStyle));
             }
             return ui::row({.children = std::move(children),
                             .main_axis_alignment = ui::MainAxisAlignment::kCenter,
                             .cross_axis_alignment = ui::CrossAxisAlignment::kBaseline});
           }})});
}

}  // namespace velmora::app
