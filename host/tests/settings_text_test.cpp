/*
 * Tests the pure text helpers behind the settings: the parser for a section buffer in the
 * platform's double-NUL list form, the flag reader, and Base64 encoding and decoding. All buffers
 * are built in memory, so no file or platform call is involved.
 */
#include "core/settings_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::host {
namespace {

// Builds the platform's section list: each entry NUL-terminated, then the ending empty entry.
std::u16string sectionBuffer(std::initializer_list<std::u16string> entries) {
  std::u16string buffer;
  for (const auto& entry : entries) {
    buffer += entry;
    buffer.push_back(u'\0');
  }
  // For the single entry a=1 the result is a=1\0\0: one NUL per entry plus the ending one.
  buffer.push_back(u'\0');
  return buffer;
}

SettingsSection parse(const std::u16string& buffer) {
  // The full length is passed, final NULs included.
  return parseSettingsSectionBuffer(buffer.data(), buffer.size());
}

// Covers each entry form the parser meets; the non-ASCII value must come back as UTF-8.
TEST(SettingsSectionParser, EntryForms) {
  const SettingsSection section = parse(sectionBuffer({
      u"a=b=c",       // the value keeps the second "="
      u"ends=",       // empty value: not returned
      u"noeq",        // no "=": not returned
      u"=v",          // empty key is returned
      u"dup=first",   //
      u"dup=second",  // a later duplicate wins
      u"sync_url=https://h/dav?x=1",
      u"tag=\u526a\u8d34\u677f",
  }));
  const SettingsSection expected{{"a", "b=c"},
                                 {"", "v"},
                                 {"dup", "second"},
                                 {"sync_url", "https://h/dav?x=1"},
                                 {"tag", "\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF"}};
  EXPECT_EQ(section, expected);
}

TEST(SettingsSectionParser, StopsAtTheEmptyEntryAndTheBufferEnd) {
  std::u16string buffer = sectionBuffer({u"a=1"});
  buffer += u"b=2";  // after the ending empty entry: not part of the section
  buffer.push_back(u'\0');
  EXPECT_EQ(parse(buffer), (SettingsSection{{"a", "1"}}));

  // A buffer cut by the platform without the final NULs: the last entry ends at the buffer end.
  const std::u16string cut(u"a=1\0b=22", 8);
  // Passing 7 of the 8 code units drops the final 2, so the last entry b=2 has no NUL after it. A
  // null buffer and a buffer of only NULs both give empty sections.
  EXPECT_EQ(parseSettingsSectionBuffer(cut.data(), 7), (SettingsSection{{"a", "1"}, {"b", "2"}}));
  EXPECT_TRUE(parseSettingsSectionBuffer(nullptr, 10).empty());
  EXPECT_TRUE(parse(std::u16string(2, u'\0')).empty());
}

// The lone high surrogate makes the bad entry unconvertible, so it is skipped while later entries
// still parse. With limit L, the k entry has 2 + L - 3 = L - 1 characters and is kept, while the l
// entry has L characters and is dropped.
TEST(SettingsSectionParser, SkipsEntriesThatDoNotConvertOrAreTooLong) {
  std::u16string invalid = u"bad=x";
  invalid.push_back(char16_t(0xD800));
  const std::u16string longest = u"k=" + std::u16string(kSettingsEntryLimit - 3, u'v');
  const std::u16string tooLong = u"l=" + std::u16string(kSettingsEntryLimit - 2, u'v');
  const SettingsSection section = parse(sectionBuffer({invalid, longest, tooLong, u"ok=1"}));
  EXPECT_EQ(section.count("bad"), 0u);
  EXPECT_EQ(section.count("l"), 0u);
  ASSERT_EQ(section.count("k"), 1u);
  EXPECT_EQ(section.at("k").size(), kSettingsEntryLimit - 3);
  EXPECT_EQ(section.at("ok"), "1");
}

// Other casing, 1, a trailing space and a missing key all read as off.
TEST(SettingsFlag, OnlyTheExactTextTrueIsOn) {
  const SettingsSection section{{"a", "true"}, {"b", "True"}, {"c", "1"}, {"d", "true "}};
  EXPECT_TRUE(settingsFlag(section, "a"));
  EXPECT_FALSE(settingsFlag(section, "b"));
  EXPECT_FALSE(settingsFlag(section, "c"));
  EXPECT_FALSE(settingsFlag(section, "d"));
  EXPECT_FALSE(settingsFlag(section, "missing"));
}

// Each pair must encode to the expected text and decode back to the input; the last pair covers a
// zero byte and bytes above 0x7F.
TEST(Base64, KnownVectorsRoundTrip) {
  const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {std::string("\x00\xff\xfe", 3), "AP/+"}};
  for (const auto& [clear, encoded] : vectors) {
    EXPECT_EQ(base64Encode(clear), encoded);
    EXPECT_EQ(base64Decode(encoded), clear) << encoded;
  }
}

// Rejected cases include missing padding, too much padding, padding in the middle and a character
// outside the alphabet. Also rejected are nonzero unused bits (Zh==, Zm9=), a space, and a length
// that is not a multiple of four.
TEST(Base64, RejectsWhatIsNotCanonicalBase64) {
  for (const char* text :
       {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "Zh==", "Zm9=", "pass word", "hunter2"}) {
    EXPECT_FALSE(base64Decode(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace velmora::host
