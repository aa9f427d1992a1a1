// Card ordering, paging, changes, temporary and removed cards, merge and apps.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_db.h"

namespace {

// Inserts "card 0" to "card n-1" in that order and returns their ids oldest first.
std::vector<std::string> insertMany(uint64_t db, int n) {
  std::vector<std::string> ids;
  for (int i = 0; i < n; ++i) ids.push_back(insertText(db, "card " + std::to_string(i)));
  return ids;
}

}  // namespace

// With a limit of 20, 45 cards give pages of 20, 20 and 5. Offset 60 gives an empty page, but
// total is still 45 and the callback still runs exactly once.
TEST(Cards, PagesOf45CardsNewestFirst) {
  TestDb db;
  auto ids = insertMany(db.handle(), 45);
  // The list is reversed because listings are newest first.
  std::vector<std::string> expected(ids.rbegin(), ids.rend());
  struct Case {
    uint32_t offset;
    size_t size;
  } cases[] = {{0, 20}, {20, 20}, {40, 5}, {60, 0}};
  for (auto c : cases) {
    auto page = listCards(db.handle(), nullptr, 20, c.offset);
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(page.result, COMMON_OK);
    EXPECT_EQ(page.calls, 1);
    EXPECT_EQ(page.total, 45u);
    ASSERT_EQ(page.items.size(), c.size);
    for (size_t i = 0; i < c.size; ++i) EXPECT_EQ(page.items[i].id, expected[c.offset + i]);
  }
  // The host pastes "position k+1" with limit 1 and offset k.
  for (uint32_t k = 0; k < 45; ++k) {
    auto one = listCards(db.handle(), nullptr, 1, k);
    ASSERT_EQ(one.items.size(), 1u);
    EXPECT_EQ(one.items[0].id, expected[k]);
  }
}

// Cards with i % 3 == 0 go to the sub-tag and the others to the root tag. Filtering on the root
// includes the sub-tag's cards. The untagged cards inserted when i % 5 == 0 count neither in the
// page nor in the total.
TEST(Cards, TagViewPagesAcrossRootAndSubTags) {
  TestDb db;
  auto h = db.handle();
  auto root = insertTag(h, "root");
  auto sub = insertTag(h, "sub", root.c_str());
  std::vector<std::string> expected;  // newest tagging first
  for (int i = 0; i < 45; ++i) {
    auto id = insertText(h, "tagged " + std::to_string(i));
    set_card_tag(h, id.c_str(), (i % 3 ? root : sub).c_str(), nullptr);
    // Each id is put at the front, so expected ends up newest-tagged first.
    expected.insert(expected.begin(), id);
    if (i % 5 == 0) insertText(h, "untagged");
  }
  Filter in_root{root};
  for (uint32_t offset : {0u, 20u, 40u, 60u}) {
    auto page = listCards(h, &in_root, 20, offset);
    SCOPED_TRACE(offset);
    EXPECT_EQ(page.total, 45u);
    // Example: offset 40 gives min(20, 5) = 5 items, and offset 60 gives 0.
    size_t size = offset >= 45 ? 0 : std::min<size_t>(20, 45 - offset);
    ASSERT_EQ(page.items.size(), size);
    for (size_t i = 0; i < size; ++i) EXPECT_EQ(page.items[i].id, expected[offset + i]);
  }
  // A limit of 0 returns every matching card.
  EXPECT_EQ(listCards(h, &in_root, 0, 0).ids(), expected);
}

// Two cards both get sort 7, and the tie lists the newer one first. A card inserted without a sort
// gets a sort above 7 and heads the list.
TEST(Cards, EqualSortsListNewestFirst) {
  TestDb db;
  auto older = insertText(db.handle(), "older", "text/plain", std::nullopt, 7);
  auto newer = insertText(db.handle(), "newer", "text/plain", std::nullopt, 7);
  auto top = insertText(db.handle(), "top");
  auto page = listCards(db.handle(), nullptr, 0, 0);
  EXPECT_EQ(page.ids(), (std::vector<std::string>{top, newer, older}));
  EXPECT_GT(page.items[0].sort, 7);
}

// update_card with every field null only touches the card: it sets update_time and moves the card
// to the head. update_card_without_time changes content but leaves update_time unset and keeps the
// order.
TEST(Cards, TouchMovesToHeadWithLaterTimeAndWithoutTimeKeepsBoth) {
  TestDb db;
  auto ids = insertMany(db.handle(), 3);
  auto before = *cardById(db.handle(), ids[0]);
  ASSERT_EQ(update_card(db.handle(), ids[0].c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr),
            COMMON_OK);
  auto touched = *cardById(db.handle(), ids[0]);
  ASSERT_TRUE(touched.update_time);
  EXPECT_EQ(touched.content, before.content);
  EXPECT_EQ(listCards(db.handle(), nullptr, 0, 0).ids(),
            (std::vector<std::string>{ids[0], ids[2], ids[1]}));
  // A second touch in the same millisecond still gives a later time.
  update_card(db.handle(), ids[0].c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              nullptr, nullptr, nullptr);
  EXPECT_GT(*cardById(db.handle(), ids[0])->update_time, *touched.update_time);

  ASSERT_EQ(update_card_without_time(db.handle(), ids[1].c_str(), "edited", nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            COMMON_OK);
  auto edited = *cardById(db.handle(), ids[1]);
  EXPECT_EQ(edited.content, "edited");
  EXPECT_FALSE(edited.update_time);
  EXPECT_EQ(listCards(db.handle(), nullptr, 0, 0).ids(),
            (std::vector<std::string>{ids[0], ids[2], ids[1]}));
}

// Null arguments leave their fields unchanged. An empty title clears the description. notify_time
// is stored with milliseconds, so ":00Z" becomes ":00.000Z".
TEST(Cards, UpdateChangesOnlyGivenFields) {
  TestDb db;
  RawData raw{reinterpret_cast<const uint8_t*>("\x01\x00\x02"), 3, 3};
  std::string id;
  ASSERT_EQ(
      insert_card(db.handle(), "text", "image/png", &raw, nullptr, "Mail", "https://x.y", nullptr,
                  nullptr, nullptr, &id,
                  [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; }),
      COMMON_OK);
  uint32_t color = 0xFF112233;
  ASSERT_EQ(update_card(db.handle(), id.c_str(), nullptr, nullptr, nullptr, "Control/17, V/86", "",
                        nullptr, nullptr, &color, "2027-01-02T00:00:00Z"),
            COMMON_OK);
  auto card = *cardById(db.handle(), id);
  EXPECT_EQ(card.content, "text");
  EXPECT_EQ(card.format, "image/png");
  EXPECT_EQ(card.data, std::string("\x01\x00\x02", 3));
  EXPECT_EQ(card.hotkey, "Control/17, V/86");
  EXPECT_EQ(card.description, "");  // the empty title clears it
  EXPECT_EQ(card.source_url, "https://x.y");
  EXPECT_EQ(card.color, color);
  EXPECT_EQ(card.notify_time, "2027-01-02T00:00:00.000Z");

  // RawData with a null pointer clears the data, and empty strings clear the hotkey and
  // notify_time.
  RawData none{nullptr, 0, 0};
  update_card_without_time(db.handle(), id.c_str(), nullptr, nullptr, &none, "", nullptr, nullptr,
                           nullptr, nullptr, "");
  card = *cardById(db.handle(), id);
  EXPECT_FALSE(card.data);
  EXPECT_FALSE(card.hotkey);
  EXPECT_FALSE(card.notify_time);
  // A notify time that cannot be parsed rejects the whole update with COMMON_ERR_ARGUMENT.
  EXPECT_EQ(update_card(db.handle(), id.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, "not a date"),
            COMMON_ERR_ARGUMENT);
}

// Only cards with a non-empty hotkey are listed: setting "" leaves ids[2] out, and ids[3] comes
// before ids[1]. Passing nullptr clears a hotkey.
TEST(Cards, HotkeysAndNotifyTimes) {
  TestDb db;
  auto ids = insertMany(db.handle(), 4);
  EXPECT_EQ(set_card_hotkey(db.handle(), ids[1].c_str(), "Alt/18, A/65"), COMMON_OK);
  EXPECT_EQ(set_card_hotkey(db.handle(), ids[3].c_str(), "Alt/18, B/66"), COMMON_OK);
  EXPECT_EQ(set_card_hotkey(db.handle(), ids[2].c_str(), ""), COMMON_OK);
  Listed<Card> hot;
  list_hotkey_card(db.handle(), 30, 0, &hot,
                   [](const CardRecord* r, uint32_t n, uint32_t t, void* c) {
                     auto* out = static_cast<Listed<Card>*>(c);
                     out->calls++;
                     out->total = t;
                     for (uint32_t i = 0; i < n; ++i) out->items.push_back(copyCard(r[i]));
                   });
  EXPECT_EQ(hot.calls, 1);
  EXPECT_EQ(hot.ids(), (std::vector<std::string>{ids[3], ids[1]}));
  EXPECT_EQ(set_card_hotkey(db.handle(), ids[1].c_str(), nullptr), COMMON_OK);
  EXPECT_FALSE(cardById(db.handle(), ids[1])->hotkey);

  // The time is given in milliseconds since the epoch and read back as UTC ISO text with
  // milliseconds. 0 clears it, and an unknown id gives COMMON_ERR_NOT_FOUND.
  EXPECT_EQ(set_card_notify_time(db.handle(), ids[0].c_str(), 1796083200000), COMMON_OK);
  EXPECT_EQ(cardById(db.handle(), ids[0])->notify_time, "2026-12-01T00:00:00.000Z");
  EXPECT_EQ(set_card_notify_time(db.handle(), ids[0].c_str(), 0), COMMON_OK);
  EXPECT_FALSE(cardById(db.handle(), ids[0])->notify_time);
  EXPECT_EQ(set_card_notify_time(db.handle(), "nope", 5), COMMON_ERR_NOT_FOUND);
}

// Temporary, removed and other negative-status cards are hidden both with no filter and with a
// kinds filter. Such cards keep their status values. listCardsByStatus lists the temporary cards
// oldest first and pages them: a limit of 1 at offset 1 gives tmp2.
TEST(Cards, TemporaryAndRemovedCardsAreNeverListed) {
  TestDb db;
  auto kept = insertText(db.handle(), "kept");
  auto removed = insertText(db.handle(), "removed");
  auto tmp1 = insertText(db.handle(), "t1", "text/plain", COMMON_STATUS_TEMPORARY);
  auto tmp2 = insertText(db.handle(), "t2", "text/plain", COMMON_STATUS_TEMPORARY);
  auto other = insertText(db.handle(), "other", "text/plain", -7);
  ASSERT_EQ(mark_card_removed(db.handle(), removed.c_str()), COMMON_OK);

  // The kind "text/" matches the "text/plain" cards here, so this filter hides nothing apart from
  // what the status rules hide.
  Filter all_kinds{std::nullopt, std::nullopt, std::vector<std::string>{"text/"}, false};
  for (const Filter* f :
       {static_cast<const Filter*>(nullptr), static_cast<const Filter*>(&all_kinds)}) {
    auto page = listCards(db.handle(), f, 20, 0);
    EXPECT_EQ(page.ids(), std::vector<std::string>{kept});
    EXPECT_EQ(page.total, 1u);
  }
  EXPECT_EQ(cardById(db.handle(), removed)->status, COMMON_STATUS_REMOVED);
  EXPECT_EQ(cardById(db.handle(), other)->status, -7);

  auto temps = listCardsByStatus(db.handle(), COMMON_STATUS_TEMPORARY, 20, 0);
  EXPECT_EQ(temps.calls, 1);
  EXPECT_EQ(temps.total, 2u);
  EXPECT_EQ(temps.ids(), (std::vector<std::string>{tmp1, tmp2}));  // oldest first
  EXPECT_EQ(listCardsByStatus(db.handle(), COMMON_STATUS_TEMPORARY, 1, 1).ids(),
            std::vector<std::string>{tmp2});

  // A restored card is listed again.
  EXPECT_EQ(change_card_status(db.handle(), removed.c_str(), 0), COMMON_OK);
  EXPECT_EQ(listCards(db.handle(), nullptr, 20, 0).total, 2u);
}

// An unknown tag gives COMMON_ERR_NOT_FOUND and keeps all three temporary cards. A known tag joins
// their contents oldest first with "\n", skipping the empty one, into a status-0 card that is in
// the tag and heads the history. A later merge with no temporary cards left, and with a null tag,
// gives COMMON_ERR_NOT_FOUND and the callback does not run.
TEST(Cards, MergeJoinsTemporaryCardsOldestFirstIntoTag) {
  TestDb db;
  auto tag = insertTag(db.handle(), "work");
  insertText(db.handle(), "first", "text/plain", COMMON_STATUS_TEMPORARY);
  insertText(db.handle(), "", "text/plain", COMMON_STATUS_TEMPORARY);
  insertText(db.handle(), "second", "text/plain", COMMON_STATUS_TEMPORARY);
  auto plain = insertText(db.handle(), "plain");

  // A tag that does not exist refuses the merge and keeps the temporary cards.
  std::string merged;
  auto keep = [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; };
  EXPECT_EQ(
      merge_card_by_status(db.handle(), COMMON_STATUS_TEMPORARY, "no-such-tag", &merged, keep),
      COMMON_ERR_NOT_FOUND);
  EXPECT_EQ(listCardsByStatus(db.handle(), COMMON_STATUS_TEMPORARY, 0, 0).total, 3u);

  ASSERT_EQ(merge_card_by_status(db.handle(), COMMON_STATUS_TEMPORARY, tag.c_str(), &merged, keep),
            COMMON_OK);
  auto card = *cardById(db.handle(), merged);
  EXPECT_EQ(card.content, "first\nsecond");
  EXPECT_EQ(card.format, "text/plain");
  EXPECT_EQ(card.status, 0);
  EXPECT_EQ(listCardsByStatus(db.handle(), COMMON_STATUS_TEMPORARY, 0, 0).total, 0u);
  Filter in_tag{tag};
  EXPECT_EQ(listCards(db.handle(), &in_tag, 20, 0).ids(), std::vector<std::string>{merged});
  EXPECT_EQ(listCards(db.handle(), nullptr, 20, 0).ids(),
            (std::vector<std::string>{merged, plain}));

  merged.clear();
  EXPECT_EQ(merge_card_by_status(db.handle(), COMMON_STATUS_TEMPORARY, nullptr, &merged, keep),
            COMMON_ERR_NOT_FOUND);
  EXPECT_TRUE(merged.empty());
}

// Removing the same id twice gives COMMON_ERR_NOT_FOUND the second time, and card_by_id returns 0
// for the removed id. clean_untag_card sets a negative status on untagged normal cards, while the
// tagged card b and the temporary card stay. remove_card_by_status then deletes the temporary
// card.
TEST(Cards, RemoveByIdByStatusAndUntagged) {
  TestDb db;
  auto tag = insertTag(db.handle(), "keep");
  auto a = insertText(db.handle(), "a");
  auto b = insertText(db.handle(), "b");
  auto c = insertText(db.handle(), "c");
  insertText(db.handle(), "t", "text/plain", COMMON_STATUS_TEMPORARY);
  ASSERT_EQ(set_card_tag(db.handle(), b.c_str(), tag.c_str(), nullptr), COMMON_OK);

  EXPECT_EQ(remove_card_by_id(db.handle(), a.c_str()), COMMON_OK);
  EXPECT_EQ(remove_card_by_id(db.handle(), a.c_str()), COMMON_ERR_NOT_FOUND);
  EXPECT_EQ(card_by_id(db.handle(), a.c_str(), nullptr, nullptr, nullptr), 0);

  EXPECT_EQ(clean_untag_card(db.handle(), 0), COMMON_OK);
  EXPECT_EQ(listCards(db.handle(), nullptr, 20, 0).ids(), std::vector<std::string>{b});
  EXPECT_LT(cardById(db.handle(), c)->status, 0);
  EXPECT_EQ(listCardsByStatus(db.handle(), COMMON_STATUS_TEMPORARY, 0, 0).total, 1u);

  EXPECT_EQ(remove_card_by_status(db.handle(), COMMON_STATUS_TEMPORARY), COMMON_OK);
  EXPECT_EQ(listCardsByStatus(db.handle(), COMMON_STATUS_TEMPORARY, 0, 0).total, 0u);
}

// Cards tagged without a sort get increasing sorts within the tag; b, in the sub-tag, gets 2 in
// the root tag. A card outside a tag reports sort 0.
TEST(Cards, SortsInTagAndInHistory) {
  TestDb db;
  auto tag = insertTag(db.handle(), "root");
  auto sub = insertTag(db.handle(), "sub", tag.c_str());
  auto a = insertText(db.handle(), "a");
  auto b = insertText(db.handle(), "b");
  auto c = insertText(db.handle(), "c");
  set_card_tag(db.handle(), a.c_str(), tag.c_str(), nullptr);
  set_card_tag(db.handle(), b.c_str(), sub.c_str(), nullptr);
  int32_t fixed = 50;
  set_card_tag(db.handle(), c.c_str(), tag.c_str(), &fixed);
  EXPECT_EQ(get_card_sort_in_tag(db.handle(), c.c_str(), tag.c_str()), 50);
  // A sub-tag's card heads the root tag's view too, and is found through its sub-tag.
  EXPECT_EQ(get_card_sort_in_tag(db.handle(), b.c_str(), tag.c_str()), 2);
  EXPECT_EQ(get_card_sort_in_tag(db.handle(), a.c_str(), sub.c_str()), 0);  // not in that tag

  // The tag view orders by sort within the tag, c (50) before b (2) before a.
  Filter root{tag};
  auto page = listCards(db.handle(), &root, 20, 0);
  EXPECT_EQ(page.ids(), (std::vector<std::string>{c, b, a}));
  EXPECT_EQ(page.items[0].sort, 50);  // a tag view shows the sort within the tag

  const char* ids[] = {b.c_str(), a.c_str()};
  int32_t sorts[] = {60, 55};
  // Giving a tag changes only the sorts within that tag: b gets 60 and a gets 55, while the
  // history order stays c, b, a.
  EXPECT_EQ(update_card_sort(db.handle(), ids, sorts, 2, tag.c_str()), COMMON_OK);
  EXPECT_EQ(listCards(db.handle(), &root, 20, 0).ids(), (std::vector<std::string>{b, a, c}));
  EXPECT_EQ(listCards(db.handle(), nullptr, 20, 0).ids(), (std::vector<std::string>{c, b, a}));

  int32_t history[] = {100, 1};
  // Without a tag the history sorts change: b gets 100 and a gets 1, so c, which keeps its own
  // sort, lands between them.
  EXPECT_EQ(update_card_sort(db.handle(), ids, history, 2, nullptr), COMMON_OK);
  EXPECT_EQ(listCards(db.handle(), nullptr, 20, 0).ids(), (std::vector<std::string>{b, c, a}));
}

// The copy keeps content, data, description and app, but not the hotkey or tags. It heads the
// history ahead of the newer "newer" card. An unknown source id gives COMMON_ERR_NOT_FOUND.
TEST(Cards, DuplicateCopiesWithoutHotkeyOrTag) {
  TestDb db;
  auto tag = insertTag(db.handle(), "t");
  RawData raw{reinterpret_cast<const uint8_t*>("PNG"), 3, 3};
  std::string id;
  auto keep = [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; };
  insert_card(db.handle(), "pic", "image/png", &raw, "title", "Paint", nullptr, nullptr, nullptr,
              nullptr, &id, keep);
  set_card_hotkey(db.handle(), id.c_str(), "Alt/18, P/80");
  set_card_tag(db.handle(), id.c_str(), tag.c_str(), nullptr);
  insertText(db.handle(), "newer");
  std::string copy;
  ASSERT_EQ(duplicate_card(db.handle(), id.c_str(), &copy, keep), COMMON_OK);
  auto original = *cardById(db.handle(), id);
  auto duplicate = *cardById(db.handle(), copy);
  EXPECT_NE(copy, id);
  EXPECT_EQ(duplicate.content, "pic");
  EXPECT_EQ(duplicate.data, "PNG");
  EXPECT_EQ(duplicate.description, "title");
  EXPECT_EQ(duplicate.app_id, original.app_id);
  EXPECT_FALSE(duplicate.hotkey);
  Listed<Tag> tags;
  list_card_tag(db.handle(), copy.c_str(), &tags,
                [](const TagRecord*, uint32_t n, uint32_t, void* c) {
                  static_cast<Listed<Tag>*>(c)->calls++;
                  static_cast<Listed<Tag>*>(c)->total = n;
                });
  EXPECT_EQ(tags.calls, 1);
  EXPECT_EQ(tags.total, 0u);
  EXPECT_EQ(listCards(db.handle(), nullptr, 1, 0).ids(), std::vector<std::string>{copy});
  EXPECT_EQ(duplicate_card(db.handle(), "missing", &copy, keep), COMMON_ERR_NOT_FOUND);
}

// Apps are matched by name: both "Notepad" cards share one app id, and an empty name leaves the
// card without an app. app_by_id returns 0 for an unknown id.
TEST(Cards, SourceAppsAreFoundOrCreatedByName) {
  TestDb db;
  auto a = *cardById(db.handle(), insertText(db.handle(), "1", "text/plain", {}, {}, "Notepad"));
  auto b = *cardById(db.handle(), insertText(db.handle(), "2", "text/plain", {}, {}, "Notepad"));
  auto c = *cardById(db.handle(), insertText(db.handle(), "3", "text/plain", {}, {}, "Mail"));
  auto d = *cardById(db.handle(), insertText(db.handle(), "4", "text/plain", {}, {}, ""));
  ASSERT_TRUE(a.app_id && c.app_id);
  EXPECT_EQ(a.app_id, b.app_id);
  EXPECT_NE(a.app_id, c.app_id);
  EXPECT_FALSE(d.app_id);

  std::string name;
  EXPECT_EQ(app_by_id(db.handle(), a.app_id->c_str(), &name,
                      [](const AppRecord* r, void* ctx) {
                        *static_cast<std::string*>(ctx) = r->name;
                        EXPECT_EQ(r->icon, nullptr);
                        EXPECT_GE(r->status, 0);
                      }),
            COMMON_OK);
  EXPECT_EQ(name, "Notepad");
  EXPECT_EQ(app_by_id(db.handle(), "unknown", nullptr, nullptr), 0);

  // The unknown id is skipped; the names come back in the order of the remaining ids.
  const char* ids[] = {c.app_id->c_str(), "unknown", a.app_id->c_str()};
  std::vector<std::string> names;
  EXPECT_EQ(list_app_by_ids(db.handle(), ids, 3, &names,
                            [](const AppRecord* r, uint32_t n, uint32_t, void* ctx) {
                              for (uint32_t i = 0; i < n; ++i)
                                static_cast<std::vector<std::string>*>(ctx)->push_back(r[i].name);
                            }),
            COMMON_OK);
  EXPECT_EQ(names, (std::vector<std::string>{"Mail", "Notepad"}));
}

// Handle 0 and an unopened handle both give COMMON_ERR_HANDLE for every call. A null format or a
// null id gives COMMON_ERR_ARGUMENT. A StringList with a null array but a count of 2 is rejected.
TEST(Cards, BadArgumentsAndHandlesFail) {
  TestDb db;
  auto id = insertText(db.handle(), "x");
  uint64_t handles[] = {0, db.handle() + 1000};
  for (uint64_t h : handles) {
    EXPECT_EQ(list_card(h, nullptr, 20, 0, nullptr, nullptr), COMMON_ERR_HANDLE);
    EXPECT_EQ(card_by_id(h, id.c_str(), nullptr, nullptr, nullptr), COMMON_ERR_HANDLE);
    EXPECT_EQ(insert_card(h, "c", "text/plain", nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr),
              COMMON_ERR_HANDLE);
    EXPECT_EQ(mark_card_removed(h, id.c_str()), COMMON_ERR_HANDLE);
    EXPECT_EQ(list_root_tag(h, 0, 0, nullptr, nullptr, nullptr), COMMON_ERR_HANDLE);
  }
  EXPECT_EQ(insert_card(db.handle(), "c", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr),
            COMMON_ERR_ARGUMENT);
  EXPECT_EQ(card_by_id(db.handle(), nullptr, nullptr, nullptr, nullptr), COMMON_ERR_ARGUMENT);
  EXPECT_EQ(mark_card_removed(db.handle(), "nope"), COMMON_ERR_NOT_FOUND);
  EXPECT_EQ(change_card_status(db.handle(), "nope", 1), COMMON_ERR_NOT_FOUND);
  StringList broken{nullptr, 2, 0};
  CardListParam param{};
  param.kinds = &broken;
  EXPECT_EQ(list_card(db.handle(), &param, 20, 0, nullptr, nullptr), COMMON_ERR_ARGUMENT);
}
