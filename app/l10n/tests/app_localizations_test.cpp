/*
 * Checks language resolution, catalogue lookup, message texts, plural choice and compact numbers
 * through tables of cases. Each case pairs an input with the exact text expected, so a change to
 * any table, separator rule or rounding step shows up here.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "l10n/app_localizations.h"
#include "l10n/compact_number.h"

namespace velmora::app {
namespace {

TEST(AppLocalizations, LanguageIsTheFirstPreferredEnglishOrChinese) {
  struct Case {
    std::vector<std::string> preferred;
    std::string language;
  };
  // "iw-IL" must not count as supported, so "zh" after it decides. The empty list checks the
  // fallback to "en".
  const Case cases[] = {
      {{"zh-TW", "en-US"}, "zh"}, {{"en-GB", "zh-CN"}, "en"},
      {{"fr-FR"}, "en"},          {{"fr-FR", "de", "zh_Hant_HK"}, "zh"},
      {{"ZH-hans"}, "zh"},        {{}, "en"},
      {{"iw-IL", "zh"}, "zh"},
  };
  for (const Case& c : cases) {
    // Streams the list size only to tell failing cases apart.
    EXPECT_EQ(resolveAppLanguage(c.preferred), c.language) << c.preferred.size();
  }
}

TEST(AppLocalizations, LookupIgnoresRegionAndScriptAndRefusesOtherLanguages) {
  auto zh = lookupAppLocalizations("zh-Hant-TW");
  ASSERT_NE(dynamic_cast<AppLocalizationsZh*>(zh.get()), nullptr);
  EXPECT_EQ(zh->localeName(), "zh");
  EXPECT_EQ(zh->pin, "置顶");
  auto en = lookupAppLocalizations("en_GB");
  ASSERT_NE(dynamic_cast<AppLocalizationsEn*>(en.get()), nullptr);
  EXPECT_EQ(en->pin, "Pin");
  EXPECT_FALSE(isSupportedAppLocale("fr"));
  // Reaching FAIL means no exception was thrown. The catch requires the message to contain the
  // locale as passed.
  try {
    lookupAppLocalizations("fr-CA");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("fr-CA"), std::string::npos);
  }
}

// Pins an English text shared by two keys while the Chinese texts differ. It also pins texts kept
// the same in both columns.
TEST(AppLocalizations, TwoMessagesShareAnEnglishTextButNotAChineseOne) {
  AppLocalizationsEn en;
  AppLocalizationsZh zh;
  EXPECT_EQ(en.pasteAsPlainTextHotkey, en.pasteAsPlainTextGeneral);
  EXPECT_EQ(zh.pasteAsPlainTextHotkey, "纯文本粘贴");
  EXPECT_EQ(zh.pasteAsPlainTextGeneral, "粘贴文本时使用纯文本模式");
  EXPECT_EQ(zh.appName, "Orvane");
  EXPECT_EQ(en.folderPathDefault, "Folder path（Tandrel)");
}

TEST(AppLocalizations, PluralChoice) {
  AppLocalizationsEn en;
  AppLocalizationsZh zh;
  struct Case {
    std::string got, want;
  };
  // Covers the zero text, the one text and the plain count for each language. Chinese 1 is written
  // with the number because its one text is empty.
  const Case cases[] = {
      {en.cardsToRemove(0), "Confirm to remove card"},
      {en.cardsToRemove(1), "Confirm to remove 1 card"},
      {en.cardsToRemove(2), "Confirm to remove 2 cards"},
      {zh.cardsToRemove(0), "确认删除卡片"},
      {zh.cardsToRemove(1), "确认删除卡片？共计(1)卡片"},
      {en.characters(1), "One char"},
      {en.characters(0), "Char"},
      {en.characters(12345), "12K chars"},
      {zh.characters(1), "1 个字符"},
      {zh.characters(12345), "1.2万 个字符"},
      {en.daysLeft(1), "Has one day"},
      {en.daysLeft(5), "Has 5 days"},
      {zh.daysPast(3), "已过 3 天"},
      {en.records(0), "No record"},
      {en.records(1500), "1.5K records"},
      {zh.records(0), "无记录"},
      {en.days(0), "Day"},
      {en.months(0), "Month"},
      {en.years(0), "Year"},
      {zh.days(0), "天"},
      {zh.months(0), "月"},
      {zh.years(0), "年"},
      {en.weeks(-1), "-1 weeks"},
      {en.pastePosition(3), "Paste card at pos 3"},
      {zh.pastePosition(9), "快速粘贴位置9"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CompactNumber, AbbreviatesByLocale) {
  struct Case {
    std::int64_t value;
    const char* locale;
    const char* want;
  };
  // 999499 scales to 999.499 and rounds whole to "999K". 999950 rounds to 1000K, reaches 1e6 and
  // moves up a unit: 0.99995 rounds to 1, giving "1M". 99999999 in Chinese becomes "1亿" the same
  // way.
  const Case cases[] = {
      {0, "en", "0"},           {999, "en", "999"},
      {1000, "en", "1K"},       {1250, "en", "1.3K"},
      {12345, "en", "12K"},     {999499, "en", "999K"},
      {999950, "en", "1M"},     {2500000, "en", "2.5M"},
      {3000000000, "en", "3B"}, {-1500, "en", "-1.5K"},
      {9999, "zh", "9999"},     {10000, "zh", "1万"},
      {12000, "zh", "1.2万"},   {1200000, "zh", "120万"},
      {99999999, "zh", "1亿"},  {340000000, "zh", "3.4亿"},
      {1000, "fr", "1K"},
  };
  // Streams the value to name the failing case.
  for (const Case& c : cases) EXPECT_EQ(compactNumber(c.value, c.locale), c.want) << c.value;
}

}  // namespace
}  // namespace velmora::app
