/*
 * Builds the English and Chinese catalogues from the shared app_messages.inc and writes counted
 * texts from a per-language table. Each APP_MESSAGE entry is expanded once per language into field
 * assignments. Every counted method passes its Message index to the virtual pluralOf, and plural()
 * then picks a zero or one text or wraps compactNumber's output in the entry's before and after
 * texts. Locale names are reduced to a lower-case language code by languageOf, which the lookup,
 * the support check and the resolver all share. Only "en" and "zh" are served.
 */
#include "l10n/app_localizations.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "l10n/compact_number.h"

namespace velmora::app {
namespace {

// Indexes handed to pluralOf as int. Both tables switch on these names, and kCardsToRemove reaches
// its text only through each table's default branch, so a message added here needs a case in both
// tables or it gets the card-removal texts.
enum Message {
  kCharacters,
  kDaysPast,
  kDaysLeft,
  kSubitems,
  kRecords,
  kSeconds,
  kMinutes,
  kHours,
  kDays,
  kWeeks,
  kMonths,
  kYears,
  kCardsToRemove,
};

// Each APP_MESSAGE entry becomes an assignment of its English column. The header declares the
// fields from the same .inc, so every field is set.
AppMessages englishMessages() {
  AppMessages m;
#define APP_MESSAGE(key, en, zh) m.key = en;
#include "l10n/app_messages.inc"
#undef APP_MESSAGE
  return m;
}

// Same expansion as englishMessages, taking the Chinese column.
AppMessages chineseMessages() {
  AppMessages m;
#define APP_MESSAGE(key, en, zh) m.key = zh;
#include "l10n/app_messages.inc"
#undef APP_MESSAGE
  return m;
}

// The language part of a locale name, lower case, with the replaced codes mapped to their
// current ones (none of which are English or Chinese, but "iw" must not pass for anything).
std::string languageOf(std::string_view locale) {
  // Cuts at the first separator: "zh_Hant_TW" gives "zh" and "en-GB" gives "en". With no
  // separator, npos keeps the whole name.
  const std::size_t end = locale.find_first_of("-_.@");
  std::string language(locale.substr(0, end));
  // The cast to unsigned char keeps tolower defined for bytes above 127; "ZH-hans" becomes "zh".
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  static constexpr std::pair<std::string_view, std::string_view> kReplaced[] = {
      {"iw", "he"}, {"in", "id"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"}};
  // "iw-IL" becomes "he", so it matches neither served language.
  for (const auto& [old, current] : kReplaced) {
    if (language == old) return std::string(current);
  }
  return language;
}

}  // namespace

AppLocalizations::AppLocalizations(std::string localeName, const AppMessages& messages)
    : AppMessages(messages), localeName_(std::move(localeName)) {}

// Special texts apply only to exactly 0 or 1 and only when the table gives them. zh.characters(1)
// has an empty one, so it falls through to "1 个字符".
std::string AppLocalizations::plural(std::int64_t n, const Plural& p) const {
  if (n == 0 && !p.zero.empty()) return std::string(p.zero);
  if (n == 1 && !p.one.empty()) return std::string(p.one);
  // English's category "one" has its own text wherever it has one; Chinese has only "other".
  std::string out(p.before);
  // The count uses the catalogue's own locale, so en.characters(12345) gives "" + "12K" + "
  // chars". Negative counts never match a special text: en.weeks(-1) gives "-1 weeks".
  out += compactNumber(n, localeName_);
  out += p.after;
  return out;
}

std::string AppLocalizations::characters(std::int64_t n) const {
  return plural(n, pluralOf(kCharacters));
}
std::string AppLocalizations::daysPast(std::int64_t n) const {
  return plural(n, pluralOf(kDaysPast));
}
std::string AppLocalizations::daysLeft(std::int64_t n) const {
  return plural(n, pluralOf(kDaysLeft));
}
std::string AppLocalizations::subitems(std::int64_t n) const {
  return plural(n, pluralOf(kSubitems));
}
std::string AppLocalizations::records(std::int64_t n) const {
  return plural(n, pluralOf(kRecords));
}
std::string AppLocalizations::seconds(std::int64_t n) const {
  return plural(n, pluralOf(kSeconds));
}
std::string AppLocalizations::minutes(std::int64_t n) const {
  return plural(n, pluralOf(kMinutes));
}
std::string AppLocalizations::hours(std::int64_t n) const {
  return plural(n, pluralOf(kHours));
}
std::string AppLocalizations::days(std::int64_t n) const {
  return plural(n, pluralOf(kDays));
}
std::string AppLocalizations::weeks(std::int64_t n) const {
  return plural(n, pluralOf(kWeeks));
}
std::string AppLocalizations::months(std::int64_t n) const {
  return plural(n, pluralOf(kMonths));
}
std::string AppLocalizations::years(std::int64_t n) const {
  return plural(n, pluralOf(kYears));
}
std::string AppLocalizations::cardsToRemove(std::int64_t n) const {
  return plural(n, pluralOf(kCardsToRemove));
}

std::string AppLocalizations::pastePosition(std::int64_t position) const {
  // This text bypasses the Plural tables; only the exact name "zh" selects the Chinese text.
  // Positions are compact too, so 12000 in English reads "Paste card at pos 12K".
  const bool zh = localeName_ == "zh";
  return std::string(zh ? "快速粘贴位置" : "Paste card at pos ") +
         compactNumber(position, localeName_);
}

// Returns null when no scope is above the context. The pointer belongs to the scope's shared_ptr.
const AppLocalizations* AppLocalizations::of(ui::BuildContext& context) {
  auto* scope = context.depend_on_inherited<AppLocalizationsScope>();
  return scope ? scope->localizations.get() : nullptr;
}

AppLocalizationsEn::AppLocalizationsEn() : AppLocalizations("en", englishMessages()) {}

// Each entry is {before, after, zero, one}. The default branch also serves any index that has no
// case.
AppLocalizations::Plural AppLocalizationsEn::pluralOf(int message) const {
  switch (message) {
    case kCharacters:
      return {"", " chars", "Char", "One char"};
    case kDaysPast:
      return {"", " days past", "Day", "One day past"};
    case kDaysLeft:
      return {"Has ", " days", "Day", "Has one day"};
    case kSubitems:
      return {"", " subitems", "Subitem", "One subitem"};
    case kRecords:
      return {"", " records", "No record", "One record"};
    case kSeconds:
      return {"", " seconds", "Second", "One second"};
    case kMinutes:
      return {"", " minutes", "Minute", "One minute"};
    case kHours:
      return {"", " hours", "Hour", "One hour"};
    case kDays:
      return {"", " days", "Day", "One day"};
    case kWeeks:
      return {"", " weeks", "Week", "One week"};
    case kMonths:
      return {"", " months", "Month", "One month"};
    case kYears:
      return {"", " years", "Year", "One year"};
    default:
      return {"Confirm to remove ", " cards", "Confirm to remove card", "Confirm to remove 1 card"};
  }
}

AppLocalizationsZh::AppLocalizationsZh() : AppLocalizations("zh", chineseMessages()) {}

// The one text is always empty here, so 1 is written as a number, as in "已过 1 天".
AppLocalizations::Plural AppLocalizationsZh::pluralOf(int message) const {
  switch (message) {
    case kCharacters:
      return {"", " 个字符", "字符", ""};
    case kDaysPast:
      return {"已过 ", " 天", "天", ""};
    case kDaysLeft:
      return {"还有 ", " 天", "天", ""};
    case kSubitems:
      return {"", " 个子项目", "子项目", ""};
    case kRecords:
      return {"", " 条记录", "无记录", ""};
    case kSeconds:
      return {"", "秒", "秒", ""};
    case kMinutes:
      return {"", "分钟", "分钟", ""};
    case kHours:
      return {"", "小时", "小时", ""};
    case kDays:
      return {"", "天", "天", ""};
    case kWeeks:
      return {"", "周", "周", ""};
    case kMonths:
      return {"", "月", "月", ""};
    case kYears:
      return {"", "年", "年", ""};
    default:
      return {"确认删除卡片？共计(", ")卡片", "确认删除卡片", ""};
  }
}

bool isSupportedAppLocale(std::string_view locale) {
  const std::string language = languageOf(locale);
  return language == "en" || language == "zh";
}

// Throws std::invalid_argument naming the locale as given, so "fr-CA" appears whole in the
// message.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale) {
  const std::string language = languageOf(locale);
  if (language == "en") return std::make_unique<AppLocalizationsEn>();
  if (language == "zh") return std::make_unique<AppLocalizationsZh>();
  throw std::invalid_argument("AppLocalizations.delegate failed to load unsupported locale \"" +
                              std::string(locale) + "\".");
}

// The first locale that passes wins and yields its language code alone: {"fr-FR", "de",
// "zh_Hant_HK"} gives "zh". An empty list gives "en".
std::string resolveAppLanguage(const std::vector<std::string>& preferred) {
  for (const std::string& locale : preferred) {
    if (isSupportedAppLocale(locale)) return languageOf(locale);
  }
  return "en";
}

}  // namespace velmora::app
