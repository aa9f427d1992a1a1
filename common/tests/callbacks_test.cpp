// Callbacks: records read at the wire offsets, calls back into the library from inside a
// callback, and closing the database from a callback.
#include <gtest/gtest.h>

#include <cstring>

#include "test_db.h"

// Declared with C linkage. The test expects 120, the same stride it uses between CardRecords
// below.
extern "C" int velmora_common_header_is_c(void);

namespace {

// Copies sizeof(T) bytes with memcpy, so a field can be read at any byte offset without casting
// the record pointer.
template <typename T>
T at(const void* base, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof value);
  return value;
}

// Reads a char pointer stored at the offset and gives "<null>" for a null pointer, so absent text
// fields can be compared as strings.
std::string textAt(const void* base, size_t offset) {
  auto* p = at<const char*>(base, offset);
  return p ? p : "<null>";
}

}  // namespace

TEST(Records, ReadAtWireOffsets) {
  EXPECT_EQ(velmora_common_header_is_c(), 120);
  TestDb db;
  auto h = db.handle();
  auto tag = insertTag(h, "Tag");
  RawData raw{reinterpret_cast<const uint8_t*>("\x89PNG"), 4, 4};
  std::string id;
  insert_card(h, "content", "image/png", &raw, "title", "Viewer", "https://s", "extra", nullptr,
              nullptr, &id,
              [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; });
  uint32_t color = 0x80FF0000;
  update_card(h, id.c_str(), nullptr, nullptr, nullptr, "Alt/18, Q/81", nullptr, nullptr, nullptr,
              &color, "2030-05-06T07:08:09.010Z");
  set_card_tag(h, id.c_str(), tag.c_str(), nullptr);
  insertText(h, "second");

  // Two records back to back, 120 bytes apart.
  struct Seen {
    int calls = 0;
    std::string id2;
  } seen;
  // A limit of 2 lists newest first: records[0] is the "second" text card, and the image card
  // starts 120 bytes later.
  list_card(h, nullptr, 2, 0, &seen, [](const CardRecord* records, uint32_t n, uint32_t, void* c) {
    auto* s = static_cast<Seen*>(c);
    s->calls++;
    ASSERT_EQ(n, 2u);
    const char* second = reinterpret_cast<const char*>(records) + 120;
    s->id2 = textAt(second, 0);
    const char* r = second;
    EXPECT_EQ(textAt(r, 16), "content");
    EXPECT_EQ(textAt(r, 24), "image/png");
    // The payload pointer leads to a block that holds the data pointer at 0 and two 32-bit lengths
    // at 8 and 12; both lengths are 4, as passed in RawData.
    auto* payload = at<const char*>(r, 32);
    ASSERT_NE(payload, nullptr);
    auto* bytes = at<const uint8_t*>(payload, 0);
    EXPECT_EQ(at<uint32_t>(payload, 8), 4u);
    EXPECT_EQ(at<uint32_t>(payload, 12), 4u);
    EXPECT_EQ(std::memcmp(bytes, "\x89PNG", 4), 0);
    EXPECT_EQ(textAt(r, 40), "Alt/18, Q/81");
    EXPECT_EQ(textAt(r, 48), "title");
    EXPECT_EQ(textAt(r, 56), "extra");
    EXPECT_EQ(textAt(r, 64), "https://s");
    EXPECT_EQ(at<uint32_t>(r, 72), 0x80FF0000u);
    EXPECT_GT(at<int32_t>(r, 76), 0);
    EXPECT_EQ(at<int32_t>(r, 80), 0);
    EXPECT_EQ(textAt(r, 96).size(), 24u);  // e.g. 2026-12-15T10:55:11.123Z
    EXPECT_EQ(textAt(r, 96).back(), 'Z');
    EXPECT_NE(textAt(r, 104), "<null>");
    EXPECT_EQ(textAt(r, 112), "2030-05-06T07:08:09.010Z");
    EXPECT_NE(textAt(r, 8), "<null>");  // the source application's id
    // The plain text card inserted by insertText has no payload pointer and a null pointer at
    // offset 8.
    EXPECT_EQ(textAt(records, 16), "second");
    EXPECT_EQ(at<const void*>(records, 32), nullptr);
    EXPECT_EQ(textAt(records, 8), "<null>");
  });
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.id2, id);

  auto card = *cardById(h, id);
  ASSERT_TRUE(card.app_id);
  app_by_id(h, card.app_id->c_str(), nullptr, [](const AppRecord* r, void*) {
    EXPECT_EQ(textAt(r, 8), "Viewer");
    EXPECT_EQ(at<const void*>(r, 24), nullptr);
    EXPECT_EQ(at<int32_t>(r, 44), 0);
    EXPECT_EQ(textAt(r, 56).back(), 'Z');
  });

  auto sub = insertTag(h, "Sub", tag.c_str());
  // The context carries the parent tag id, which the tag record holds at offset 24.
  tag_by_id(h, sub.c_str(), &tag, [](const TagRecord* r, void* c) {
    EXPECT_EQ(textAt(r, 8), "Sub");
    EXPECT_EQ(textAt(r, 24), *static_cast<std::string*>(c));
    EXPECT_EQ(at<uint32_t>(r, 32), 0xFF2196F3u);
    EXPECT_EQ(at<int32_t>(r, 36), 1);
    EXPECT_EQ(at<int32_t>(r, 40), 0);
    EXPECT_EQ(textAt(r, 56).back(), 'Z');
    EXPECT_EQ(textAt(r, 64), "<null>");
  });

  const char* ids[] = {id.c_str()};
  // In a TagAssociation, offset 72 holds an array of card-id pointers and offset 80 holds its
  // count, here one entry equal to the card id passed as context.
  list_tag_association_by_cards(h, ids, 1, &id,
                                [](const TagAssociation* r, uint32_t n, uint32_t, void* c) {
                                  ASSERT_EQ(n, 1u);
                                  EXPECT_EQ(textAt(r, 8), "Tag");
                                  EXPECT_EQ(at<uint32_t>(r, 80), 1u);
                                  auto* list = at<const char* const*>(r, 72);
                                  EXPECT_EQ(std::string(list[0]), *static_cast<std::string*>(c));
                                });
}

// The library may be called again while one of its callbacks runs: to tag a card, to list cards,
// or to insert cards during a listing.
TEST(Callbacks, MayCallBackIntoTheLibrary) {
  TestDb db;
  auto h = db.handle();
  auto tag = insertTag(h, "T");
  struct Ctx {
    uint64_t h;
    std::string tag;
    int32_t nested = 0;
    std::string id;
  } ctx{h, tag};
  // As the UI does: tag the new card from inside the insertion's callback.
  int32_t sort = 42;
  ASSERT_EQ(insert_card(h, "", "text/plain", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, &ctx,
                        [](const CardRecord* r, void* c) {
                          auto* x = static_cast<Ctx*>(c);
                          x->id = r->id;
                          int32_t s = 42;
                          x->nested = set_card_tag(x->h, r->id, x->tag.c_str(), &s);
                          // Inside the insertion's callback the new card is already listed.
                          EXPECT_EQ(listCards(x->h, nullptr, 20, 0).total, 1u);
                        }),
            COMMON_OK);
  EXPECT_EQ(ctx.nested, COMMON_OK);
  // The sort of 42 that was passed from inside the callback is the one stored for the card in that
  // tag.
  EXPECT_EQ(get_card_sort_in_tag(h, ctx.id.c_str(), tag.c_str()), sort);

  // Copy into a tag within one call.
  ctx.nested = 0;
  std::string original = ctx.id;
  ASSERT_EQ(duplicate_card(h, original.c_str(), &ctx,
                           [](const CardRecord* r, void* c) {
                             auto* x = static_cast<Ctx*>(c);
                             x->id = r->id;
                             x->nested = set_card_tag(x->h, r->id, x->tag.c_str(), nullptr);
                           }),
            COMMON_OK);
  EXPECT_EQ(ctx.nested, COMMON_OK);
  Filter in_tag{tag};
  EXPECT_EQ(listCards(h, &in_tag, 20, 0).total, 2u);

  // Writing from inside a list callback.
  struct ListCtx {
    uint64_t h;
    int inserted = 0;
  } list_ctx{h};
  // There are two cards when the listing starts, so two copies are inserted and four cards exist
  // afterwards.
  list_card(h, nullptr, 20, 0, &list_ctx, [](const CardRecord* r, uint32_t n, uint32_t, void* c) {
    auto* x = static_cast<ListCtx*>(c);
    for (uint32_t i = 0; i < n; ++i)
      if (insertText(x->h, std::string("copy of ") + r[i].content) != "") x->inserted++;
  });
  EXPECT_EQ(list_ctx.inserted, 2);
  EXPECT_EQ(listCards(h, nullptr, 0, 0).total, 4u);
}

// close_database may run inside a list callback. The records passed to that callback stay readable
// after the close. Afterwards the handle is rejected: list_card returns COMMON_ERR_HANDLE, and
// insertText returns "" for the failed insert.
TEST(Callbacks, ClosingInsideACallbackKeepsTheRecordsAlive) {
  TestDb db;
  auto h = db.handle();
  insertText(h, "still readable");
  struct Ctx {
    uint64_t h;
    int32_t closed = 0;
    std::string content;
  } ctx{h};
  EXPECT_EQ(list_card(h, nullptr, 20, 0, &ctx,
                      [](const CardRecord* r, uint32_t n, uint32_t, void* c) {
                        auto* x = static_cast<Ctx*>(c);
                        x->closed = close_database(x->h);
                        if (n) x->content = r[0].content;
                      }),
            COMMON_OK);
  EXPECT_EQ(ctx.closed, COMMON_OK);
  EXPECT_EQ(ctx.content, "still readable");
  EXPECT_EQ(list_card(h, nullptr, 20, 0, nullptr, nullptr), COMMON_ERR_HANDLE);
  EXPECT_EQ(insertText(h, "after close"), "");
  db.close();

  // The data is there when the file is opened again.
  uint64_t again = open_database(db.path().c_str());
  ASSERT_NE(again, 0u);
  EXPECT_EQ(listCards(again, nullptr, 20, 0).total, 1u);
  close_database(again);
}
