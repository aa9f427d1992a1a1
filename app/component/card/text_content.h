#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "component/card/text_reg_ext.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The body of a text card: its text with the keyword marked and addresses as links; for an empty
// card with a target date, the countdown to it in large type.
class TextContent : public ui::StatelessWidget {
 public:
  struct Args {
    std::string content;
    // Whole days to the target date; negative once it has passed.
    std::optional<int64_t> days;
    std::optional<std::string> keyword;
    TextRegExt::Pattern linkPattern = contentUriRegex();
    bool narrow = false;
    int mode = 0;  // 0: days; 1: weeks and days
    TextRegExt::LinkAction linkAction;
    ui::Key key;
  };
  explicit TextContent(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // An address in a card's text: a word, ":", one or two "/", then up to the next white space.
  static const TextRegExt::Pattern& contentUriRegex();
  // The scanner behind it: the first address at or after byte `from`.
  static std::optional<TextRegExt::LinkMatch> findContentUri(std::string_view text,
                                                             std::size_t from);

  // The countdown's big text for `days` in `mode`, and the font size it gets in `width`.
  static std::string countdownText(int64_t days, int mode, const class AppLocalizations& texts);
  static double countdownFontSize(const std::string& text, double width);
};

}  // namespace velmora::app
