// The card functions of the C interface.
#include <climits>

#include "api_guard.h"
#include "card_store.h"
#include "time_text.h"

using namespace velmora::common;

namespace {

// A null pointer gives nullopt, while an empty string stays an engaged empty string, so callers
// can tell "not given" from "given empty".
std::optional<std::string> optText(const char* text) {
  if (!text) return std::nullopt;
  return std::string(text);
}

// A null record, a null byte pointer and a zero length all count as no payload. The bytes are
// copied into a std::string as binary, so embedded NUL bytes survive.
std::optional<std::string> payload(const RawData* data) {
  if (!data || !data->data || data->length == 0) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data->data), data->length);
}

// `page.total` is the count of all matches, not only of the rows in this page. `records` is local,
// so the pointer the callback receives is only usable until this function returns.
void deliverPage(Page<CardRow> page, void* context, CardListCallback callback) {
  CardRecords records(std::move(page.rows));
  if (callback) callback(records.data(), records.size(), page.total, context);
}

void deliverOne(CardRow row, void* context, CardRecordCallback callback) {
  std::vector<CardRow> rows;
  rows.push_back(std::move(row));
  CardRecords records(std::move(rows));
  if (callback) callback(records.data(), context);
}

// Lets a query for a negative status use the small partial index of those cards.
std::string negativeOnly(int32_t status) {
  // The added condition never changes the result, because `status = ?1` with a negative value
  // already implies `status < 0`. For example, status -1 appends " AND status < 0", and status 0
  // appends nothing.
  return status < 0 ? " AND status < 0" : "";
}

// Resolves a card's uid to its row id. It throws NOT_FOUND through `refuse` rather than returning,
// so a missing card rolls back the enclosing write and `guarded` turns the failure into the
// result.
int64_t requireCard(Connection& conn, const char* id) {
  auto rowid = cardRowid(conn, id);
  if (!rowid) refuse(COMMON_ERR_NOT_FOUND, "no such card");
  return *rowid;
}

// This is the common body of update_card (touch true) and update_card_without_time (touch false).
// For hotkey and notify_time, a null pointer leaves the field out of the change, while an empty
// string puts an empty value into it.
int32_t update(uint64_t db, const char* id, const char* content, const char* format,
               const RawData* data, const char* hotkey, const char* description,
               const char* extra_text, const char* source_url, const uint32_t* color,
               const char* notify_time, bool touch) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    CardChange change;
    change.content = optText(content);
    change.format = optText(format);
    // `data` only enters the change when the pointer is non-null. A record with no bytes then
    // contributes an empty payload.
    if (data) change.data = payload(data);
    if (hotkey) change.hotkey = *hotkey ? optText(hotkey) : std::nullopt;
    change.description = optText(description);
    change.extra_text = optText(extra_text);
    change.source_url = optText(source_url);
    if (color) change.color = *color;
    if (notify_time) {
      if (!*notify_time) {
        change.notify_time = std::optional<int64_t>();
      } else {
        // A notify_time that cannot be parsed fails with ARGUMENT before the write starts, so
        // nothing is changed.
        auto millis = millisFromIso(notify_time);
        if (!millis) return COMMON_ERR_ARGUMENT;
        change.notify_time = millis;
      }
    }
    // The id is resolved inside the same write, so a missing card refuses and the transaction
    // rolls back with no partial update.
    database.write(
        [&](Connection& conn) { updateCard(conn, requireCard(conn, id), change, touch); });
    return COMMON_OK;
  });
}

// Runs one UPDATE/DELETE naming a card by id; NOT_FOUND when no row changed.
int32_t changeOne(uint64_t db, const char* id, const char* sql, std::optional<int64_t> value) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    return database.write([&](Connection& conn) {
      auto stmt = conn.prepare(sql);
      stmt.bind(1, std::string_view(id));
      if (stmt.parameterCount() >= 2) stmt.bind(2, value);
      if (stmt.parameterCount() >= 3) stmt.bind(3, nowMillis());
      stmt.run();
      return conn.changes() > 0 ? COMMON_OK : COMMON_ERR_NOT_FOUND;
    });
  });
}

}  // namespace

extern "C" {

// Only non-null filter fields narrow the query, and null entries in `kinds` are skipped.
// `hotkey_only` applies only when its pointer is set and holds exactly 1.
COMMON_API int32_t list_card(uint64_t db, const CardListParam* filter, uint32_t limit,
                             uint32_t offset, void* context, CardListCallback callback) {
  return guarded(db, [&](Database& database) {
    CardQuery query;
    if (filter) {
      if (filter->tag_id) query.tag_id = filter->tag_id;
      if (filter->keyword) query.keyword = filter->keyword;
      if (filter->kinds && filter->kinds->count > 0) {
        // A non-zero kind count with a null item array is refused before anything is read.
        if (!filter->kinds->items) return COMMON_ERR_ARGUMENT;
        for (uint32_t i = 0; i < filter->kinds->count; ++i)
          if (filter->kinds->items[i]) query.kinds.emplace_back(filter->kinds->items[i]);
      }
      query.hotkey_only = filter->hotkey_only && *filter->hotkey_only == 1;
    }
    auto page =
        database.read([&](Connection& conn) { return listCards(conn, query, limit, offset); });
    // Each listed card's uid is remembered with its row id. list_tag_association_by_cards can then
    // read those cards directly by row id.
    for (const CardRow& row : page.rows) database.rowHints().remember(row.id, row.rowid);
    deliverPage(std::move(page), context, callback);
    return COMMON_OK;
  });
}

// Unlike list_card, this does not record row hints for the cards it returns.
COMMON_API int32_t list_card_by_status(uint64_t db, int32_t status, uint32_t limit, uint32_t offset,
                                       void* context, CardListCallback callback) {
  return guarded(db, [&](Database& database) {
    auto page = database.read(
        [&](Connection& conn) { return listCardsByStatus(conn, status, limit, offset); });
    deliverPage(std::move(page), context, callback);
    return COMMON_OK;
  });
}

COMMON_API int32_t list_hotkey_card(uint64_t db, uint32_t limit, uint32_t offset, void* context,
                                    CardListCallback callback) {
  return guarded(db, [&](Database& database) {
    CardQuery query;
    query.hotkey_only = true;
    auto page =
        database.read([&](Connection& conn) { return listCards(conn, query, limit, offset); });
    deliverPage(std::move(page), context, callback);
    return COMMON_OK;
  });
}

// `reserved` is unused. An unknown id skips the callback and returns 0.
COMMON_API int32_t card_by_id(uint64_t db, const char* id, const char* reserved, void* context,
                              CardRecordCallback callback) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    auto row = database.read([&](Connection& conn) { return findCard(conn, id); });
    if (!row) return 0;
    deliverOne(std::move(*row), context, callback);
    return COMMON_OK;
  });
}

// `format` is required, and a null `content` is stored as an empty string. Status and sort are
// only set when their pointers are given. The card is inserted and read back inside one write, so
// the record delivered is the stored row.
COMMON_API int32_t insert_card(uint64_t db, const char* content, const char* format,
                               const RawData* data, const char* description, const char* app_name,
                               const char* source_url, const char* extra_text,
                               const int32_t* status, const int32_t* sort, void* context,
                               CardRecordCallback callback) {
  return guarded(db, [&](Database& database) {
    if (!format) return COMMON_ERR_ARGUMENT;
    NewCard card;
    card.content = content ? content : "";
    card.format = format;
    card.data = payload(data);
    card.description = optText(description);
    card.app_name = optText(app_name);
    card.source_url = optText(source_url);
    card.extra_text = optText(extra_text);
    if (status) card.status = *status;
    if (sort) card.sort = *sort;
    auto row =
        database.write([&](Connection& conn) { return loadCard(conn, insertCard(conn, card)); });
    deliverOne(std::move(row), context, callback);
    return COMMON_OK;
  });
}

// Passes touch true to `update`; update_card_without_time differs only in passing false.
COMMON_API int32_t update_card(uint64_t db, const char* id, const char* content, const char* format,
                               const RawData* data, const char* hotkey, const char* description,
                               const char* extra_text, const char* source_url,
                               const uint32_t* color, const char* notify_time) {
  return update(db, id, content, format, data, hotkey, description, extra_text, source_url, color,
                notify_time, true);
}

COMMON_API int32_t update_card_without_time(uint64_t db, const char* id, const char* content,
                                            const char* format, const RawData* data,
                                            const char* hotkey, const char* description,
                                            const char* extra_text, const char* source_url,
                                            const uint32_t* color, const char* notify_time) {
  return update(db, id, content, format, data, hotkey, description, extra_text, source_url, color,
                notify_time, false);
}

// Only the status column changes; unlike mark_card_removed, update_time is left as it was.
COMMON_API int32_t change_card_status(uint64_t db, const char* id, int32_t status) {
  return changeOne(db, id, "UPDATE cards SET status = ?2 WHERE uid = ?1", status);
}

// A null hotkey and an empty hotkey are both bound as a null pointer, so the two are handled
// alike. An unknown id gives NOT_FOUND.
COMMON_API int32_t set_card_hotkey(uint64_t db, const char* id, const char* hotkey) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    return database.write([&](Connection& conn) {
      auto stmt = conn.prepare("UPDATE cards SET hotkey = ?2 WHERE uid = ?1");
      stmt.bind(1, std::string_view(id));
      stmt.bind(2, hotkey && *hotkey ? hotkey : nullptr);
      stmt.run();
      return conn.changes() > 0 ? COMMON_OK : COMMON_ERR_NOT_FOUND;
    });
  });
}

// Zero is stored as NULL. Any other value, including a negative one, is stored unchanged.
COMMON_API int32_t set_card_notify_time(uint64_t db, const char* id, int64_t milliseconds) {
  return changeOne(db, id, "UPDATE cards SET notify_time = ?2 WHERE uid = ?1",
                   milliseconds == 0 ? std::nullopt : std::optional<int64_t>(milliseconds));
}

// Everything runs in one write transaction. The optional tag is checked first. The contents of all
// cards with this status are then joined in row id order, those cards are deleted, and a single
// text/plain card holding the joined text is inserted. Any refusal rolls all of it back.
COMMON_API int32_t merge_card_by_status(uint64_t db, int32_t status, const char* tag_id,
                                        void* context, CardRecordCallback callback) {
  return guarded(db, [&](Database& database) {
    auto row = database.write([&](Connection& conn) {
      std::optional<int64_t> tag;
      if (tag_id) {
        tag = liveTagRowid(conn, tag_id);
        if (!tag) refuse(COMMON_ERR_NOT_FOUND, "no such tag");
      }
      NewCard merged;
      merged.format = "text/plain";
      bool any = false;
      auto parts = conn.prepare("SELECT content FROM cards WHERE status = ?1" +
                                negativeOnly(status) + " ORDER BY id");
      parts.bind(1, int64_t(status));
      while (parts.step()) {
        any = true;
        auto text = parts.viewText(0);
        // An empty content still counts toward `any` but adds no blank line. For example, the
        // contents "a", "" and "b" give "a\nb".
        if (text.empty()) continue;
        if (!merged.content.empty()) merged.content += '\n';
        merged.content += text;
      }
      if (!any) refuse(COMMON_ERR_NOT_FOUND, "no card of that status");
      // The delete runs before the insert, so the merged card cannot be deleted even when its
      // status equals `status`.
      auto remove = conn.prepare("DELETE FROM cards WHERE status = ?1" + negativeOnly(status));
      remove.bind(1, int64_t(status));
      remove.run();
      int64_t rowid = insertCard(conn, merged);
      if (tag) {
        // The merged card is placed at the tag's head sort position, as computed by headTagSort.
        auto set = conn.prepare("UPDATE cards SET tag_id = ?2, tag_sort = ?3 WHERE id = ?1");
        set.bind(1, rowid).bind(2, *tag).bind(3, int64_t(headTagSort(conn, *tag)));
        set.run();
      }
      return loadCard(conn, rowid);
    });
    deliverOne(std::move(row), context, callback);
    return COMMON_OK;
  });
}

// This is a hard delete, and it succeeds even when no card has that status.
COMMON_API int32_t remove_card_by_status(uint64_t db, int32_t status) {
  return guarded(db, [&](Database& database) {
    database.write([&](Connection& conn) {
      auto stmt = conn.prepare("DELETE FROM cards WHERE status = ?1" + negativeOnly(status));
      stmt.bind(1, int64_t(status));
      stmt.run();
    });
    return COMMON_OK;
  });
}

// Deletes the row itself, whereas mark_card_removed keeps the row with a removed status.
COMMON_API int32_t remove_card_by_id(uint64_t db, const char* id) {
  return changeOne(db, id, "DELETE FROM cards WHERE uid = ?1", std::nullopt);
}

// The statement has three parameters, so changeOne also stamps update_time with the current time.
COMMON_API int32_t mark_card_removed(uint64_t db, const char* id) {
  return changeOne(db, id, "UPDATE cards SET status = ?2, update_time = ?3 WHERE uid = ?1",
                   COMMON_STATUS_REMOVED);
}

// `reserved` is unused. Every live (status >= 0) card without a tag gets the removed status and a
// fresh update_time. Cards that already have a negative status keep it.
COMMON_API int32_t clean_untag_card(uint64_t db, int32_t reserved) {
  return guarded(db, [&](Database& database) {
    database.write([&](Connection& conn) {
      auto stmt = conn.prepare(
          "UPDATE cards SET status = ?1, update_time = ?2 WHERE status >= 0 AND tag_id IS NULL");
      stmt.bind(1, int64_t(COMMON_STATUS_REMOVED)).bind(2, nowMillis());
      stmt.run();
    });
    return COMMON_OK;
  });
}

// `ids` and `sorts` are parallel arrays of `count` entries, and a null id skips its entry. With
// `tag_id`, only `tag_sort` changes, and only for cards carrying that tag or one of its direct
// sub-tags. Without it, the global `sort` changes. Unknown or non-matching ids change nothing and
// cause no error.
COMMON_API int32_t update_card_sort(uint64_t db, const char* const* ids, const int32_t* sorts,
                                    uint32_t count, const char* tag_id) {
  return guarded(db, [&](Database& database) {
    if (count > 0 && (!ids || !sorts)) return COMMON_ERR_ARGUMENT;
    database.write([&](Connection& conn) {
      for (uint32_t i = 0; i < count; ++i) {
        if (!ids[i]) continue;
        if (tag_id) {
          auto stmt = conn.prepare(
              "UPDATE cards SET tag_sort = ?2 WHERE uid = ?1 AND tag_id IN (SELECT id FROM tags"
              " WHERE uid = ?3 OR parent_id = (SELECT id FROM tags WHERE uid = ?3))");
          stmt.bind(1, std::string_view(ids[i])).bind(2, int64_t(sorts[i])).bind(3, tag_id);
          stmt.run();
        } else {
          auto stmt = conn.prepare("UPDATE cards SET sort = ?2 WHERE uid = ?1");
          stmt.bind(1, std::string_view(ids[i])).bind(2, int64_t(sorts[i]));
          stmt.run();
        }
      }
    });
    return COMMON_OK;
  });
}

// Returns the sort value itself, not a status. The result of `guarded` is discarded, so a bad
// handle, null arguments or a card outside the tag all give 0.
COMMON_API int32_t get_card_sort_in_tag(uint64_t db, const char* card_id, const char* tag_id) {
  int32_t sort = 0;
  guarded(db, [&](Database& database) {
    if (!card_id || !tag_id) return COMMON_ERR_ARGUMENT;
    database.read([&](Connection& conn) {
      auto stmt = conn.prepare(
          "SELECT tag_sort FROM cards WHERE uid = ?1 AND tag_id IN (SELECT id FROM tags"
          " WHERE uid = ?2 OR parent_id = (SELECT id FROM tags WHERE uid = ?2))");
      stmt.bind(1, std::string_view(card_id)).bind(2, tag_id);
      if (stmt.step()) {
        int64_t value = stmt.getInt(0);
        // Clamps the stored 64-bit value into int32 range. For example, 5000000000 gives
        // INT32_MAX.
        sort = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
      }
    });
    return COMMON_OK;
  });
  return sort;
}

// The copy gets a new random uid, the head `sort`, status 0 and the current create_time. It copies
// the content fields, app and notify_time; hotkey, tag and update_time are not copied. The card's
// data row is copied separately.
COMMON_API int32_t duplicate_card(uint64_t db, const char* id, void* context,
                                  CardRecordCallback callback) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    auto row = database.write([&](Connection& conn) {
      int64_t source = requireCard(conn, id);
      auto stmt = conn.prepare(
          "INSERT INTO cards(uid, app_id, content, format, description, extra_text, source_url,"
          " color, sort, status, create_time, notify_time) SELECT lower(hex(randomblob(16))),"
          " app_id, content, format, description, extra_text, source_url, color, ?2, 0, ?3,"
          " notify_time FROM cards WHERE id = ?1");
      stmt.bind(1, source).bind(2, int64_t(headSort(conn))).bind(3, nowMillis());
      stmt.run();
      // This must be read before the next insert, which would replace the last insert row id.
      int64_t copy = conn.lastInsertRowid();
      auto data = conn.prepare(
          "INSERT INTO card_data(card_id, data) SELECT ?2, data FROM card_data WHERE card_id = ?1");
      data.bind(1, source).bind(2, copy);
      data.run();
      return loadCard(conn, copy);
    });
    deliverOne(std::move(row), context, callback);
    return COMMON_OK;
  });
}

}  // extern "C"
