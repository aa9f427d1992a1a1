/*
 * Checks that lowerForMatching lowers cased letters across scripts, leaves uncased text alone,
 * keeps bytes that are not UTF-8, and records for each output byte the input offset it came from.
 */
#include "ext/case_fold.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(CaseFold, LowersEveryCasedScriptAndMapsBytesBack) {
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"ABC xyz", "abc xyz"},     {"ÀÉÎÕÜ Ÿ", "àéîõü ÿ"},
      {"ĀĂŁŃŽ", "āăłńž"},         {"ΑΒΓ ΆΈΏ", "αβγ άέώ"},
      {"АБВ ЁЖЯ Ѣ", "абв ёжя ѣ"}, {"ԱԲԳ", "աբգ"},
      {"ＡＢＣ", "ａｂｃ"},       {"中文 かな 한글", "中文 かな 한글"},
      {"İ ẞ K", "i ß k"},
  };
  for (const Case& c : cases) EXPECT_EQ(lowerForMatching(c.text).text, c.want) << c.text;

  // "İ" (2 bytes) lowers to "i" (1 byte): the following letters keep their own origins.
  const LoweredText t = lowerForMatching("xİy");
  EXPECT_EQ(t.text, "xiy");
  // origin holds one entry per output byte plus a last one equal to the input length (4 here), so
  // the end of a match also maps back to the input.
  EXPECT_EQ(t.origin, (std::vector<size_t>{0, 1, 3, 4}));
}

TEST(CaseFold, KeepsBytesThatAreNotUtf8) {
  const std::string bad =
      "A\xFF"
      "B\xC3";
  const LoweredText t = lowerForMatching(bad);
  EXPECT_EQ(t.text,
            "a\xFF"
            "b\xC3");
  EXPECT_EQ(t.origin, (std::vector<size_t>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace velmora::app
