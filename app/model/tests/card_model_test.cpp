/*
 * Tests how CardModel::fromRecord reads a library CardRecord and how copy applies changes. Each
 * case builds a fresh RecordFixture, which owns the payload bytes and points the record's data at
 * them, so every pointer handed to fromRecord stays valid during the call. The table-driven cases
 * cover how the format string chooses the card type, file key and image. They also cover how
 * content is cut to a maximum length, and which defaults replace missing or unparsable values.
 */
#include "model/card_model.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

// A record as the library hands it over; the strings live in the fixture.
struct RecordFixture {
  // Gives the fields every test reads a valid value; tests then override single fields.
  RecordFixture() {
    record.id = "42";
    record.content = "hello";
    record.format = "text/plain";
    record.create_time = "2026-12-15T10:55:11.123Z";
  }
  // Moves the bytes into the fixture first, so raw points at storage that lives as long as the
  // fixture; both size fields of RawData get the byte count.
  void payload(std::vector<uint8_t> bytes) {
    data = std::move(bytes);
    raw = RawData{data.data(), static_cast<uint32_t>(data.size()),
                  static_cast<uint32_t>(data.size())};
    record.data = &raw;
  }
  CardRecord record{};
  std::vector<uint8_t> data;
  RawData raw{};
};

// A fixed sixteen-byte payload for the case where the format marks it as a file key.
std::vector<uint8_t> digest() {
  return {0x00, 0x0F, 0x10, 0xAB, 0xCD, 0xEF, 0x01, 0x23,
          0x45, 0x67, 0x89, 0x9A, 0xBC, 0xDE, 0xF0, 0xFF};
}

TEST(CardModelFromRecord, PayloadsByFormat) {
  struct Case {
    const char* format;
    std::vector<uint8_t> payload;
    std::string expectedFormat;
    CardType type;
    std::optional<std::string> fileKey;
    bool hasImage;
  };
  // A trailing & is expected to be dropped from format(); with it the payload becomes the file key
  // and no image, without it an image/png payload is kept as the image bytes.
  const Case cases[] = {
      {"image/png&", digest(), "image/png", CardType::image, "000F10ABCDEF01234567899ABCDEF0FF",
       false},
      {"image/png", {1, 2, 3}, "image/png", CardType::image, std::nullopt, true},
      {"text/plain", {1, 2, 3}, "text/plain", CardType::text, std::nullopt, false},
      {"text/html&", {}, "text/html", CardType::text, std::nullopt, false},
      {"", {}, "", CardType::other, std::nullopt, false},
      {"dir/", {}, "dir/", CardType::dir, std::nullopt, false},
  };
  for (const Case& c : cases) {
    RecordFixture r;
    r.record.format = c.format;
    // An empty payload leaves record.data as the value-initialised record left it rather than
    // pointing at an empty buffer.
    if (!c.payload.empty()) r.payload(c.payload);
    const CardModel card = CardModel::fromRecord(r.record);
    EXPECT_EQ(card.format(), c.expectedFormat) << c.format;
    EXPECT_EQ(card.type(), c.type) << c.format;
    EXPECT_EQ(card.fileKey(), c.fileKey) << c.format;
    EXPECT_EQ(card.image().has_value(), c.hasImage) << c.format;
    if (c.hasImage) {
      EXPECT_EQ(card.image()->vector(), c.payload);
    }
  }
}

TEST(CardModelFromRecord, ContentCuts) {
  struct Case {
    std::string content;
    std::optional<int64_t> maxLen;
    std::string expected;
    int64_t length;
  };
  const std::string thousand(1000, 'x');
  // 299 ASCII bytes, one four-byte UTF-8 character and four more; the expected length 305 is 299 +
  // 2 + 4, counting that character as two UTF-16 units, and a cut at 300 would split those two, so
  // the expected content stops after the 299 'a's.
  const std::string pairAtCut = std::string(299, 'a') + "\xF0\x9F\x98\x80" + "tail";
  // The thousand-x text keeps its full length 1000 although cut to 300 plus the ellipsis; with
  // maxLen 0 both the text and the length are expected to drop to nothing but the ellipsis and 0.
  const Case cases[] = {
      {thousand, 300, std::string(300, 'x') + "...", 1000},
      {thousand, std::nullopt, thousand, 1000},
      {pairAtCut, 300, std::string(299, 'a') + "...", 305},
      {"short", 300, "short", 5},
      {"anything", 0, "...", 0},
  };
  for (const Case& c : cases) {
    RecordFixture r;
    r.record.content = c.content.c_str();
    const CardModel card = CardModel::fromRecord(r.record, c.maxLen);
    EXPECT_EQ(card.content(), c.expected);
    EXPECT_EQ(card.contentLength(), c.length);
  }
  RecordFixture nullContent;
  // A null content pointer is expected to read as empty text of length 0.
  nullContent.record.content = nullptr;
  EXPECT_EQ(CardModel::fromRecord(nullContent.record, 300).content(), "");
  EXPECT_EQ(CardModel::fromRecord(nullContent.record, 300).contentLength(), 0);
}

TEST(CardModelFromRecord, FieldsTimesAndHotkey) {
  RecordFixture r;
  r.record.app_id = "7";
  r.record.description = "title";
  r.record.source_url = "https://example.test/";
  // Laid out as ARGB, so alpha is the top byte 0x80 and red the next byte, 0xFF.
  r.record.color = 0x80FF2010;
  r.record.sort = -5;
  r.record.status = 127;
  // Two comma-separated entries; the expected label is the part before the slash.
  r.record.hotkey = "Control/12884901889, Q/113";
  r.record.notify_time = "2027-01-01T00:00:00Z";
  const CardModel card = CardModel::fromRecord(r.record);
  EXPECT_EQ(card.id(), "42");
  EXPECT_EQ(card.appId(), "7");
  EXPECT_EQ(card.description(), "title");
  EXPECT_EQ(card.extraText(), std::nullopt);
  EXPECT_EQ(card.sourceUrl(), "https://example.test/");
  EXPECT_EQ(card.color().red(), 0xFF);
  EXPECT_EQ(card.color().alpha(), 0x80);
  EXPECT_EQ(card.sort(), -5);
  EXPECT_EQ(card.status(), 127);
  ASSERT_TRUE(card.hotkey());
  EXPECT_EQ(card.hotkey()->size(), 2u);
  EXPECT_EQ(card.hotkey()->front().keyLabel, "Control");
  EXPECT_EQ(toUnixMillis(card.createTime()), 1797332111123);
  EXPECT_EQ(card.updateTime(), std::nullopt);
  ASSERT_TRUE(card.notifyTime());
  EXPECT_EQ(toUnixMillis(*card.notifyTime()), 1798761600000);

  RecordFixture bare;
  // With no creation time, or one that does not parse, fromRecord is expected to use the current
  // time, hence the comparison with a time taken just before; a zero colour reads as transparent.
  bare.record.create_time = nullptr;
  bare.record.hotkey = nullptr;
  const DateTime before = nowDateTime();
  const CardModel fresh = CardModel::fromRecord(bare.record);
  EXPECT_GE(fresh.createTime(), before);
  EXPECT_EQ(fresh.hotkey(), std::nullopt);
  EXPECT_TRUE(fresh.color().isTransparent());
  bare.record.create_time = "yesterday";
  EXPECT_GE(CardModel::fromRecord(bare.record).createTime(), before);
}

TEST(CardModelCopy, ReplacesOnlyGivenFields) {
  RecordFixture r;
  r.record.notify_time = "2027-01-01T00:00:00Z";
  const CardModel card = CardModel::fromRecord(r.record);
  EXPECT_EQ(card.copy(), card);
  // Designated initialisers set only description and sort; content and notifyTime are expected to
  // carry over.
  const CardModel renamed = card.copy({.description = "new", .sort = 9});
  EXPECT_EQ(renamed.description(), "new");
  EXPECT_EQ(renamed.sort(), 9);
  EXPECT_EQ(renamed.content(), card.content());
  EXPECT_EQ(renamed.notifyTime(), card.notifyTime());
  // A target date at the epoch stays a date.
  EXPECT_EQ(card.copy({.notifyTime = DateTime{}}).notifyTime(), DateTime{});
  // Likewise an empty hotkey list given as a change is expected to stay an empty list rather than
  // become no hotkey.
  EXPECT_EQ(card.copy({.hotkey = std::vector<InputKey>{}}).hotkey(), std::vector<InputKey>{});
}

}  // namespace
}  // namespace velmora::app
