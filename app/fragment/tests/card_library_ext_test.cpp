/*
 * Tests for the card functions of CommonLibraryExt, run against the library given by the
 * LibraryTest fixture. FilterBlocks swaps list_card for recordingListCard through the fixture's
 * replaced map. The recorder stores in gSeen the filter that loadCardList built, then calls the
 * real function, so results still come back. The other tests capture cards, then load, page, edit,
 * sort and remove them, and check both what the handlers receive and the boolean or count results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ext/key_ext.h"
#include "fragment/card/library_ext.h"
#include "fragment/preference/library_ext.h"
#include "library_fixture.h"

namespace velmora::app {
namespace {

namespace ext = CommonLibraryExt;

// What list_card was handed, copied while the call runs.
struct SeenFilter {
  // Both flags start true, so when the parameter is null the recorder reports null with no
  // reserved field set.
  bool null = true;
  std::optional<std::string> tag, keyword;
  bool reservedZero = true;
  std::optional<std::vector<std::string>> kinds;
  // This holds the value that hotkey_only pointed to, or none when that pointer was null.
  std::optional<uint32_t> hotkeyOnly;
};

// The interposed list_card of one test records its filter and hands on to the real function.
SeenFilter gSeen;
// This must be set from the unreplaced symbol before list_card is swapped, because the recorder
// calls through it.
CommonSymbolTraits<CommonSymbol::list_card>::Pointer gRealListCard = nullptr;

int32_t recordingListCard(uint64_t db, const CardListParam* p, uint32_t limit, uint32_t offset,
                          void* ctx, CardListCallback cb) {
  // A fresh record on each call keeps fields from an earlier call out of gSeen.
  SeenFilter s;
  s.null = p == nullptr;
  if (p) {
    if (p->tag_id) s.tag = p->tag_id;
    if (p->keyword) s.keyword = p->keyword;
    // All three reserved pointers must be null for the filter to count as clean.
    s.reservedZero =
        p->reserved0 == nullptr && p->reserved1[0] == nullptr && p->reserved1[1] == nullptr;
    if (p->kinds) {
      s.kinds.emplace();
      // The kinds are copied out while the call runs, because the parameter's pointers are only
      // read during it.
      for (uint32_t i = 0; i < p->kinds->count; ++i) s.kinds->push_back(p->kinds->items[i]);
    }
    if (p->hotkey_only) s.hotkeyOnly = *p->hotkey_only;
  }
  gSeen = s;
  return gRealListCard(db, p, limit, offset, ctx, cb);
}

class CardLibraryExtTest : public testing::LibraryTest {
 protected:
  // This asks for the first page, offset 0, and keeps the last list the callback delivered. It
  // fills the caller's app set when one is given, and otherwise a local set that is thrown away.
  std::vector<CardModel> page(std::optional<OrderedSet> filters = std::nullopt,
                              std::optional<std::string> keyword = std::nullopt,
                              std::optional<std::string> tag = std::nullopt,
                              int64_t* total = nullptr, OrderedSet* apps = nullptr) {
    std::vector<CardModel> cards;
    OrderedSet localApps;
    ext::loadCardList(
        lib,
        [&](std::vector<CardModel> c, int64_t t) {
          cards = std::move(c);
          if (total) *total = t;
        },
        apps ? *apps : localApps, 0, keyword, tag, std::move(filters));
    return cards;
  }
};

TEST_F(CardLibraryExtTest, FilterBlocks) {
  std::string error;
  gRealListCard = reinterpret_cast<decltype(gRealListCard)>(process("list_card", error));
  replaced["list_card"] = reinterpret_cast<void*>(&recordingListCard);
  struct Case {
    std::optional<OrderedSet> filters;
    std::optional<std::string> keyword, tag;
    bool null;
    std::optional<std::vector<std::string>> kinds;
    std::optional<uint32_t> hotkeyOnly;
  };
  // No filter set gives a null parameter. An empty set gives a parameter with neither kinds nor
  // hotkey_only. A "hotkey" entry is taken out of the kinds and becomes hotkey_only 1. The other
  // entries keep their order as kinds, and keyword and tag are passed through unchanged.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, true, std::nullopt, std::nullopt},
      {OrderedSet{}, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt},
      {OrderedSet{"hotkey"}, std::nullopt, std::nullopt, false, std::nullopt, 1u},
      {OrderedSet{"image/", "hotkey", "text/"}, "word", "7", false,
       std::vector<std::string>{"image/", "text/"}, 1u},
      {OrderedSet{"dir/", "file/"}, std::nullopt, std::nullopt, false,
       std::vector<std::string>{"dir/", "file/"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The copy is kept so the test can show afterwards that loadCardList left the caller's set
    // unchanged.
    const std::optional<OrderedSet> given = c.filters;
    page(c.filters, c.keyword, c.tag);
    EXPECT_EQ(gSeen.null, c.null);
    EXPECT_EQ(gSeen.kinds, c.kinds);
    EXPECT_EQ(gSeen.hotkeyOnly, c.hotkeyOnly);
    EXPECT_EQ(gSeen.keyword, c.keyword);
    EXPECT_EQ(gSeen.tag, c.tag);
    EXPECT_TRUE(gSeen.reservedZero);
    EXPECT_EQ(c.filters, given);  // the caller's set is never changed
  }
}

TEST_F(CardLibraryExtTest, PagesOfCardsWithTheirApps) {
  // Twenty-five text cards, one image and one long text card make 27 in all. The first page holds
  // 20 of them, with the most recent capture first, so the long text comes before the image.
  for (int i = 0; i < 25; ++i) capture("card " + std::to_string(i), "text/plain", {}, "Editor");
  const std::string image = capture("", "image/png", {1, 2, 3}, "Viewer");
  capture(std::string(1000, 'x'));
  int64_t total = 0;
  OrderedSet apps;
  const auto cards = page(std::nullopt, std::nullopt, std::nullopt, &total, &apps);
  ASSERT_EQ(cards.size(), 20u);
  EXPECT_EQ(total, 27);
  // Listed content is cut to 300 characters plus "...", while contentLength still reports the full
  // 1000.
  EXPECT_EQ(cards[0].content(), std::string(300, 'x') + "...");
  EXPECT_EQ(cards[0].contentLength(), 1000);
  EXPECT_EQ(cards[1].id(), image);
  EXPECT_EQ(apps.size(), 2u);

  std::vector<std::string> names;
  // The handler runs once for each id, in the set's order, and the call returns a positive count.
  EXPECT_GT(ext::loadAppByIds(lib, apps, [&](const AppModel& a) { names.push_back(a.id()); }), 0);
  EXPECT_EQ(names, apps.items());
  std::optional<AppModel> one;
  EXPECT_GT(ext::loadApp(lib, apps.items()[0], [&](const AppModel& a) { one = a; }), 0);
  EXPECT_TRUE(one);

  const auto images = page(OrderedSet{"image/"});
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].image()->vector(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(page(std::nullopt, "card 2").size(), 6u);  // "card 2" and "card 20".."card 24"
}

TEST_F(CardLibraryExtTest, LoadCardHandsOverItsBytes) {
  const std::vector<uint8_t> key = {0xDE, 0xAD, 0xBE, 0xEF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::string inFile = capture("big.png", "image/png&", key);
  // Formats ending in "&" read their bytes from a file under cardDataPath. No file is written for
  // this card, so its bytes come back as none, but the data handler is still called.
  const std::string missingFile = capture("gone.png", "image/png&", {0xAA, 0xBB});
  const std::string inline_ = capture("", "image/png", {9, 8, 7});
  const std::string html = capture("text", "text/html", {'<', 'b', '>'});
  const std::string plain = capture("just text");
  const auto cards = db.dir() / "cards";
  std::filesystem::create_directories(cards);
  // The name of this file matches the bytes captured for inFile, so only that card finds it.
  std::ofstream(cards / "DEADBEEF000102030405060708090A0B", std::ios::binary) << "PNGDATA";

  struct Case {
    std::string id;
    std::optional<std::vector<uint8_t>> bytes;
  };
  const Case cases[] = {
      {inFile, std::vector<uint8_t>{'P', 'N', 'G', 'D', 'A', 'T', 'A'}},
      {missingFile, std::nullopt},
      {inline_, std::vector<uint8_t>{9, 8, 7}},
      {html, std::vector<uint8_t>{'<', 'b', '>'}},
      {plain, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<CardModel> card;
    bool delivered = false;
    std::optional<std::vector<uint8_t>> bytes;
    const int32_t result = ext::loadCard(lib, c.id, [&](const CardModel& m) { card = m; },
                                         {.cardDataPath = (db.dir() / "cards").string(),
                                          .dataOnLoad =
                                              [&](std::optional<ByteBuffer> b) {
                                                delivered = true;
                                                if (b) bytes = b->vector();
                                              },
                                          .maxContentLength = 4});
    EXPECT_GT(result, 0);
    ASSERT_TRUE(card);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(bytes, c.bytes) << card->format();
  }
  std::optional<CardModel> cut;
  ext::loadCard(lib, plain, [&](const CardModel& m) { cut = m; }, {.maxContentLength = 4});
  EXPECT_EQ(cut->content(), "just...");
  // An unknown id returns 0 and never calls the handler.
  EXPECT_EQ(ext::loadCard(lib, "999999", [](const CardModel&) { FAIL(); }), 0);
}

TEST_F(CardLibraryExtTest, ChangesAreStoredAndFailuresReported) {
  const std::string id = capture("content");
  const auto reload = [&] {
    std::optional<CardModel> card;
    ext::loadCard(lib, id, [&](const CardModel& m) { card = m; });
    return *card;
  };
  EXPECT_TRUE(ext::updateCardDescription(lib, id, "a title"));
  EXPECT_EQ(reload().description(), "a title");
  lib.call<CommonSymbol::change_card_status>(db.handle(), id.c_str(), 127);
  // Passing no description together with 127 clears the title and leaves the card's status at 0,
  // after status 127 was set directly above.
  EXPECT_TRUE(ext::updateCardDescription(lib, id, std::nullopt, 127));
  EXPECT_EQ(reload().description().value_or(""), "");
  EXPECT_EQ(reload().status(), 0);

  const std::vector<InputKey> keys = {InputKey::fromId(keys::control), InputKey::fromId('k')};
  EXPECT_TRUE(ext::setCardHotkey(lib, id, keys));
  // The stored hotkey is compared with the keys run through their text form and parsed back.
  EXPECT_EQ(reload().hotkey(), KeyParaseExt::asInputKeys(KeyListExt::asTextLine(keys)));
  EXPECT_TRUE(ext::setCardHotkey(lib, id, {}));
  EXPECT_EQ(reload().hotkey(), std::nullopt);

  const DateTime target = DateTime{std::chrono::microseconds{1798761600123999}};
  EXPECT_TRUE(ext::setCardNotifyTime(lib, id, target));
  // Millisecond precision is kept and the rest dropped, so 1798761600123999 µs reads back as
  // 1798761600123 ms.
  EXPECT_EQ(toUnixMillis(*reload().notifyTime()), 1798761600123);
  EXPECT_TRUE(ext::removeCardNotifyTime(lib, id));
  EXPECT_EQ(reload().notifyTime(), std::nullopt);
  // Days outside the years 1970 to 9999 never reach the library, and neither does the one
  // instant it would read as "no date"; the first and last days themselves are dates.
  ASSERT_TRUE(ext::setCardNotifyTime(lib, id, target));
  for (const DateTime refused : {fromLocalFields(1969, 12, 31), fromLocalFields(10000, 1, 1),
                                 fromLocalFields(-5, 3, 1), DateTime{}}) {
    EXPECT_FALSE(ext::setCardNotifyTime(lib, id, refused));
    // Each refused date leaves the stored notify time as it was.
    EXPECT_EQ(toUnixMillis(*reload().notifyTime()), 1798761600123);
  }
  // The last allowed day is stored and read back exactly.
  EXPECT_TRUE(ext::setCardNotifyTime(lib, id, fromLocalFields(9999, 12, 31)));
  EXPECT_EQ(*reload().notifyTime(), fromLocalFields(9999, 12, 31));
  EXPECT_TRUE(ext::setCardNotifyTime(lib, id, fromLocalFields(1970, 1, 2)));

  const std::string other = capture("other");
  // Each card takes exactly the sort it was given.
  EXPECT_TRUE(ext::sortCard(lib, {{id, 500}, {other, 400}}));
  EXPECT_EQ(statusAndSort(id).second, 500);
  EXPECT_EQ(statusAndSort(other).second, 400);

  EXPECT_TRUE(ext::markCardRemoved(lib, other));
  // Marking a card removed makes its status negative before the card is actually deleted.
  EXPECT_LT(statusAndSort(other).first, 0);
  EXPECT_TRUE(ext::removeCard(lib, other));
  EXPECT_FALSE(ext::removeCard(lib, other));  // nothing left to remove
  EXPECT_FALSE(ext::setCardHotkey(lib, "no-such-card", keys));
  EXPECT_FALSE(ext::updateCardDescription(lib, "no-such-card", "x"));

  // Hiding the symbol gives freshLibrary a library without set_card_notify_time. Only the call
  // that needs it fails, and unrelated updates keep working.
  hidden.insert("set_card_notify_time");
  auto without = freshLibrary();
  EXPECT_FALSE(ext::setCardNotifyTime(*without, id, target));
  EXPECT_TRUE(ext::updateCardDescription(*without, id, "still works"));
}

TEST_F(CardLibraryExtTest, CreateCardPlacesItsSort) {
  std::optional<CardModel> made;
  // With no content given, createCard makes an empty text/plain card whose history sort is the
  // number passed in.
  EXPECT_TRUE(ext::createCard(
      lib, [&](const CardModel& c) { made = c; }, 77));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->format(), "text/plain");
  EXPECT_EQ(made->content(), "");
  EXPECT_EQ(statusAndSort(made->id()).second, 77);
  // An unknown tag makes creation fail, even with no handler.
  EXPECT_FALSE(ext::createCard(lib, {}, 1, "no-such-tag"));
}

TEST_F(CardLibraryExtTest, LastSyncTimeIsNoneBeforeTheFirstSync) {
  EXPECT_EQ(ext::lastSyncTime(lib), std::nullopt);
}

}  // namespace
}  // namespace velmora::app
