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

std::size_t codePoints(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

const AppLocalizations& textsOf(ui::BuildContext& context) {
  const AppLocalizations* texts = AppLocalizations::of(context);
  if (texts == nullptr) throw ui::UiError("TextContent needs an AppLocalizationsScope above it");
  return *texts;
}

}  // namespace

const TextRegExt::Pattern& TextContent::contentUriRegex() {
  // Built once: the pattern is constant and shared read-only by every card of every instance.
  static const TextRegExt::Pattern kPattern =
      std::make_shared<const std::regex>(R"(\w+:(//?)[^\s]+)", std::regex::ECMAScript);
  return kPattern;
}

std::string TextContent::countdownText(int64_t days, int mode, const AppLocalizations& texts) {
  const int64_t b = days < 0 ? -days : days;
  if (mode != 1) return std::to_string(b);
  std::string text = texts.weeks(b / 7);
  if (b % 7 >= 1) text += texts.days(b % 7);
  return text;
}

double TextContent::countdownFontSize(const std::string& text, double width) {
  const std::size_t n = std::max<std::size_t>(codePoints(text), 1);
  return std::min(kMaxCountdownSize, 0.7 * width / static_cast<double>(n));
}

ui::WidgetPtr TextContent::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  const ui::TextStyle style =
      args.narrow ? theme.text_theme.body_small : theme.text_theme.body_medium;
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
             if (days < 1) {
               numberStyle.color = kLightGrey;
               numberStyle.font_weight = ui::FontWeight::normal();
             } else {
               numberStyle.color = ui::colors::kRed.with_alpha(200);
               numberStyle.font_weight = ui::FontWeight::bold();
             }
             std::vector<ui::WidgetPtr> children{ui::text(number, numberStyle)};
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
