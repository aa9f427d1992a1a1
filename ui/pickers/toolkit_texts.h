// The toolkit's own texts (dialog buttons, picker titles and labels) in English and Chinese. The
// language comes from a locale tag ("zh", "zh-Hans-CN", "en-US"): every Chinese variant gets the
// Chinese texts, anything else the English ones.
#pragma once

#include <string>
#include <string_view>

#include "ui/pickers/civil_date.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

struct ToolkitTexts {
  bool chinese = false;

  std::string cancel() const;
  std::string ok() const;
  std::string select_date() const;   // the date picker's help text
  std::string select_year() const;   // tooltip-like label of the year switch
  std::string select_color() const;  // the colour picker's title
  std::string previous_month() const;
  std::string next_month() const;

  // "December 2026" / "2026年12月".
  std::string month_year(int year, int month) const;
  // The selected date as the picker's headline: "Tue, Dec 15" / "12月15日周二".
  std::string headline(const CivilDate& date) const;
  // Column heads of the month grid, 0 = Sunday: "S".."S" / "日".."六".
  std::string weekday_letter(int weekday) const;
  // A year as it is listed: "2026" / "2026年".
  std::string year(int year) const;

  static ToolkitTexts for_locale(std::string_view locale);
  // The first window locale that is English or Chinese decides (English when none is).
  static ToolkitTexts of(BuildContext& context);
};

}  // namespace velmora::ui
