/*
 * Picks each toolkit text by the chinese flag: fixed English or Chinese strings, plus date texts
 * assembled from number strings and the tables below. The flag comes from a single tag in
 * for_locale, or from the window's locale list in of.
 */
#include "ui/pickers/toolkit_texts.h"

#include <array>

#include "ui/widgets/inherited_widgets.h"

namespace velmora::ui {

namespace {

// The month tables are indexed by month - 1 through month_name; the weekday tables are indexed by
// weekday, with 0 = Sunday.
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kShortWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLetters = {"S", "M", "T", "W", "T", "F", "S"};
// 日 一 二 三 四 五 六
constexpr std::array<const char*, 7> kChineseDays = {"\xE6\x97\xA5", "\xE4\xB8\x80", "\xE4\xBA\x8C",
                                                     "\xE4\xB8\x89", "\xE5\x9B\x9B", "\xE4\xBA\x94",
                                                     "\xE5\x85\xAD"};
constexpr const char* kYearSign = "\xE5\xB9\xB4";   // 年
constexpr const char* kMonthSign = "\xE6\x9C\x88";  // 月
constexpr const char* kDaySign = "\xE6\x97\xA5";    // 日
constexpr const char* kWeekSign = "\xE5\x91\xA8";   // 周

// Matches, ignoring case, a tag that is exactly "zh" or starts with "zh-" or "zh_"; "zho" or a
// lone "z" fail.
bool is_chinese(std::string_view tag) {
  return tag.size() >= 2 && (tag[0] == 'z' || tag[0] == 'Z') && (tag[1] == 'h' || tag[1] == 'H') &&
         (tag.size() == 2 || tag[2] == '-' || tag[2] == '_');
}

bool is_english(std::string_view tag) {
  return tag.size() >= 2 && (tag[0] == 'e' || tag[0] == 'E') && (tag[1] == 'n' || tag[1] == 'N') &&
         (tag.size() == 2 || tag[2] == '-' || tag[2] == '_');
}

// Out-of-range months give an empty name instead of reading past the table.
const char* month_name(const std::array<const char*, 12>& names, int month) {
  return month >= 1 && month <= 12 ? names[std::size_t(month - 1)] : "";
}

}  // namespace

std::string ToolkitTexts::cancel() const {
  return chinese ? "\xE5\x8F\x96\xE6\xB6\x88" : "Cancel";  // 取消
}
std::string ToolkitTexts::ok() const {
  return chinese ? "\xE7\xA1\xAE\xE5\xAE\x9A" : "OK";  // 确定
}
std::string ToolkitTexts::select_date() const {
  return chinese ? "\xE9\x80\x89\xE6\x8B\xA9\xE6\x97\xA5\xE6\x9C\x9F" : "Select date";  // 选择日期
}
std::string ToolkitTexts::select_year() const {
  return chinese ? "\xE9\x80\x89\xE6\x8B\xA9\xE5\xB9\xB4\xE4\xBB\xBD" : "Select year";  // 选择年份
}
std::string ToolkitTexts::select_color() const {
  return chinese ? "\xE9\x80\x89\xE6\x8B\xA9\xE9\xA2\x9C\xE8\x89\xB2" : "Select color";  // 选择颜色
}
std::string ToolkitTexts::previous_month() const {
  return chinese ? "\xE4\xB8\x8A\xE4\xB8\xAA\xE6\x9C\x88" : "Previous month";  // 上个月
}
std::string ToolkitTexts::next_month() const {
  return chinese ? "\xE4\xB8\x8B\xE4\xB8\xAA\xE6\x9C\x88" : "Next month";  // 下个月
}

std::string ToolkitTexts::month_year(int y, int month) const {
  // Chinese puts the year first and English the month name first; month 12 of 2026 gives "December
  // 2026" in English.
  if (chinese) return std::to_string(y) + kYearSign + std::to_string(month) + kMonthSign;
  return std::string(month_name(kMonths, month)) + " " + std::to_string(y);
}

std::string ToolkitTexts::headline(const CivilDate& d) const {
  const int wd = d.weekday();
  if (chinese) {
    return std::to_string(d.month) + kMonthSign + std::to_string(d.day) + kDaySign + kWeekSign +
           kChineseDays[std::size_t(wd)];
  }
  return std::string(kShortWeekdays[std::size_t(wd)]) + ", " + month_name(kShortMonths, d.month) +
         " " + std::to_string(d.day);
}

std::string ToolkitTexts::weekday_letter(int weekday) const {
  // Wraps any int into 0..6, negatives too: -1 gives ((-1 % 7) + 7) % 7 = 6.
  const std::size_t i = std::size_t(((weekday % 7) + 7) % 7);
  return chinese ? kChineseDays[i] : kLetters[i];
}

std::string ToolkitTexts::year(int y) const {
  return chinese ? std::to_string(y) + kYearSign : std::to_string(y);
}

// Anything not Chinese, the empty tag included, gives English.
ToolkitTexts ToolkitTexts::for_locale(std::string_view locale) {
  return ToolkitTexts{is_chinese(locale)};
}

// Tags are tried in order, and the first English or Chinese one decides while other languages are
// skipped: ["fr-FR", "zh-CN", "en"] gives Chinese. Without a MediaQuery, or with no match, the
// texts are English.
ToolkitTexts ToolkitTexts::of(BuildContext& context) {
  if (const MediaQueryData* mq = MediaQuery::maybe_of(context)) {
    for (const std::string& tag : mq->locales) {
      if (is_chinese(tag)) return ToolkitTexts{true};
      if (is_english(tag)) return ToolkitTexts{false};
    }
  }
  return ToolkitTexts{false};
}

}  // namespace velmora::ui
