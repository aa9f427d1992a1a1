// The tag functions of the C interface.
#include <climits>
#include <map>
#include <set>

#include "api_guard.h"
#include "card_store.h"
#include "tag_store.h"
#include "time_text.h"

using namespace velmora::common;

namespace {

// `records` is local, so the callback's pointer is only usable until this function returns.
void deliverPage(Page<TagRow> page, void* context, TagListCallback callback) {
  TagRecords records(std::move(page.rows));
  if (callback) callback(records.data(), records.size(), page.total, context);
}

// A tag that is missing and a tag with a negative status are both refused as NOT_FOUND. Because
// `refuse` throws, the enclosing write rolls back.
TagRow requireLiveTag(Connection& conn, const char* id) {
  auto tag = findTag(conn, id);
  if (!tag || tag->status < 0) refuse(COMMON_ERR_NOT_FOUND, "no such tag");
  return *tag;
}

// Computes the next sort after the highest among live siblings. `IS ?1` also matches a NULL
// parent, so root tags compare with root tags. For example, a top of 7 gives 8, no live sibling
// gives 1, and a top of INT32_MAX stays INT32_MAX rather than overflowing.
int32_t headSiblingSort(Connection& conn, std::optional<int64_t> parent) {
  auto stmt = conn.prepare("SELECT max(sort) FROM tags WHERE status >= 0 AND parent_id IS ?1");
  stmt.bind(1, parent);
  if (!stmt.step() || stmt.isNull(0)) return 1;
  int64_t top = stmt.getInt(0);
  return top >= INT32_MAX ? INT32_MAX : int32_t(top + 1);
}

// The live tag the card carries, if any. A card listed lately is read at the row the hints
// name, when that row still carries its id; any other through the id index.
std::optional<int64_t> liveTagOfCard(Connection& conn, const RowHints& hints, const char* card_id) {
  const std::string_view id(card_id);
  if (const std::optional<int64_t> rowid = hints.find(id)) {
    auto stmt = conn.prepare(
        "SELECT c.uid, t.id FROM cards c LEFT JOIN tags t ON t.id = c.tag_id AND t.status >= 0"
        " WHERE c.id = ?1");
    stmt.bind(1, *rowid);
    // The LEFT JOIN keeps a hinted card that has no live tag, so a card with no live tag answers
    // nullopt here without the second query.
    if (stmt.step() && stmt.viewText(0) == id) return stmt.getOptInt(1);
  }
  auto stmt = conn.prepare(
      "SELECT t.id FROM cards c JOIN tags t ON t.id = c.tag_id WHERE c.uid = ?1 AND"
      " t.status >= 0");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  return stmt.getInt(0);
}

}  // namespace

extern "C" {

// All matching tags are read first. Keyword filtering and paging then happen in memory in
// pageTags, after the read has finished.
COMMON_API int32_t list_root_tag(uint64_t db, uint32_t limit, uint32_t offset, const char* keyword,
                                 void* context, TagListCallback callback) {
  return guarded(db, [&](Database& database) {
    auto tags = database.read([&](Connection& conn) { return listLiveTags(conn, {}, false); });
    deliverPage(pageTags(std::move(tags), keyword, limit, offset), context, callback);
    return COMMON_OK;
  });
}

COMMON_API int32_t list_tag(uint64_t db, const char* parent_id, uint32_t limit, uint32_t offset,
                            const char* keyword, void* context, TagListCallback callback) {
  return guarded(db, [&](Database& database) {
    auto tags = database.read([&](Connection& conn) {
      // Without a parent, listLiveTags is called with its flag set. A missing or removed parent
      // yields an empty page, not an error.
      if (!parent_id) return listLiveTags(conn, {}, true);
      auto parent = findTag(conn, parent_id);
      if (!parent || parent->status < 0) return std::vector<TagRow>{};
      return listLiveTags(conn, parent->rowid, false);
    });
    deliverPage(pageTags(std::move(tags), keyword, limit, offset), context, callback);
    return COMMON_OK;
  });
}

// Returns the number of live tags found rather than COMMON_OK. Null, repeated, unknown and removed
// ids are all skipped.
COMMON_API int32_t list_tag_by_ids(uint64_t db, const char* const* ids, uint32_t count,
                                   void* context, TagListCallback callback) {
  return guarded(db, [&](Database& database) {
    if (count > 0 && !ids) return COMMON_ERR_ARGUMENT;
    auto tags = database.read([&](Connection& conn) {
      std::vector<TagRow> rows;
      std::set<std::string, std::less<>> seen;
      for (uint32_t i = 0; i < count; ++i) {
        if (!ids[i] || !seen.insert(ids[i]).second) continue;
        auto tag = findTag(conn, ids[i]);
        if (tag && tag->status >= 0) rows.push_back(std::move(*tag));
      }
      return rows;
    });
    auto found = static_cast<int32_t>(tags.size());
    Page<TagRow> page{std::move(tags), static_cast<uint32_t>(found)};
    deliverPage(std::move(page), context, callback);
    return found;
  });
}

// Unlike the list functions, this returns a tag even when its status is negative. An unknown id
// skips the callback and returns 0.
COMMON_API int32_t tag_by_id(uint64_t db, const char* id, void* context,
                             TagRecordCallback callback) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    auto tag = database.read([&](Connection& conn) { return findTag(conn, id); });
    if (!tag) return 0;
    std::vector<TagRow> rows;
    rows.push_back(std::move(*tag));
    TagRecords records(std::move(rows));
    if (callback) callback(records.data(), context);
    return COMMON_OK;
  });
}

// A card carries a single tag_id, so the page holds at most one live tag. An unknown card yields
// an empty page.
COMMON_API int32_t list_card_tag(uint64_t db, const char* card_id, void* context,
                                 TagListCallback callback) {
  return guarded(db, [&](Database& database) {
    if (!card_id) return COMMON_ERR_ARGUMENT;
    auto tags = database.read([&](Connection& conn) {
      std::vector<TagRow> rows;
      auto stmt = conn.prepare(
          "SELECT t.id FROM cards c JOIN tags t ON t.id = c.tag_id WHERE c.uid = ?1 AND"
          " t.status >= 0");
      stmt.bind(1, std::string_view(card_id));
      std::optional<int64_t> tag;
      if (stmt.step()) tag = stmt.getInt(0);
      if (tag) rows.push_back(loadTag(conn, *tag));
      return rows;
    });
    auto total = static_cast<uint32_t>(tags.size());
    deliverPage(Page<TagRow>{std::move(tags), total}, context, callback);
    return COMMON_OK;
  });
}

// Groups the given cards by their live tag. Groups are ordered by the first card seen for each
// tag, and `index` maps a tag row id to its group position. For example, A(t1), B(t2), C(t1) give
// [t1: A, C] and [t2: B]. Cards without a live tag, unknown cards and repeated ids are left out.
COMMON_API int32_t list_tag_association_by_cards(uint64_t db, const char* const* card_ids,
                                                 uint32_t count, void* context,
                                                 TagAssociationListCallback callback) {
  return guarded(db, [&](Database& database) {
    if (count > 0 && !card_ids) return COMMON_ERR_ARGUMENT;
    auto groups = database.read([&](Connection& conn) {
      std::vector<TagGroup> groups;
      std::map<int64_t, size_t> index;  // tag row id -> group
      std::set<std::string, std::less<>> seen;
      for (uint32_t i = 0; i < count; ++i) {
        if (!card_ids[i] || !seen.insert(card_ids[i]).second) continue;
        const std::optional<int64_t> tag = liveTagOfCard(conn, database.rowHints(), card_ids[i]);
        if (!tag) continue;
        auto it = index.find(*tag);
        if (it == index.end()) {
          it = index.emplace(*tag, groups.size()).first;
          groups.push_back(TagGroup{loadTag(conn, *tag), {}});
        }
        groups[it->second].card_ids.emplace_back(card_ids[i]);
      }
      return groups;
    });
    TagAssociations records(std::move(groups));
    if (callback) callback(records.data(), records.size(), records.size(), context);
    return COMMON_OK;
  });
}

// `name` is required. A parent must be live and must itself have no parent, so tags stay two
// levels deep. Sort defaults to after the last live sibling, and status defaults to 0. The uint32
// color is widened to int64, so large colors stay positive.
COMMON_API int32_t insert_tag(uint64_t db, const char* name, const char* extra_text, uint32_t color,
                              const char* parent_id, const int32_t* status, const int32_t* sort,
                              void* context, TagRecordCallback callback) {
  return guarded(db, [&](Database& database) {
    if (!name) return COMMON_ERR_ARGUMENT;
    auto tag = database.write([&](Connection& conn) {
      std::optional<int64_t> parent;
      if (parent_id) {
        TagRow p = requireLiveTag(conn, parent_id);
        if (p.parent_id) refuse(COMMON_ERR_REFUSED, "a sub-tag cannot have sub-tags");
        parent = p.rowid;
      }
      auto stmt = conn.prepare(
          "INSERT INTO tags(uid, name, extra_text, parent_id, color, sort, status, create_time)"
          " VALUES(lower(hex(randomblob(16))), ?1, ?2, ?3, ?4, ?5, ?6, ?7)");
      stmt.bind(1, std::string_view(name))
          .bind(2, extra_text)
          .bind(3, parent)
          .bind(4, int64_t(color))
          .bind(5, int64_t(sort ? *sort : headSiblingSort(conn, parent)))
          .bind(6, int64_t(status ? *status : 0))
          .bind(7, nowMillis());
      stmt.run();
      return loadTag(conn, conn.lastInsertRowid());
    });
    std::vector<TagRow> rows;
    rows.push_back(std::move(tag));
    TagRecords records(std::move(rows));
    if (callback) callback(records.data(), context);
    return COMMON_OK;
  });
}

// `coalesce` keeps the column whenever its argument is null. update_time is always stamped, and
// `reserved` is unused. A removed tag is updated like a live one.
COMMON_API int32_t update_tag(uint64_t db, const char* id, const char* name, const char* extra_text,
                              const uint32_t* color, const char* reserved) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    return database.write([&](Connection& conn) {
      auto stmt = conn.prepare(
          "UPDATE tags SET name = coalesce(?2, name), extra_text = coalesce(?3, extra_text),"
          " color = coalesce(?4, color), update_time = ?5 WHERE uid = ?1");
      stmt.bind(1, std::string_view(id)).bind(2, name).bind(3, extra_text);
      stmt.bind(4, color ? std::optional<int64_t>(*color) : std::nullopt).bind(5, nowMillis());
      stmt.run();
      return conn.changes() > 0 ? COMMON_OK : COMMON_ERR_NOT_FOUND;
    });
  });
}

// A non-negative status only sets the column: no update_time is stamped and nothing cascades.
COMMON_API int32_t change_tag_status(uint64_t db, const char* id, int32_t status) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    database.write([&](Connection& conn) {
      auto tag = findTag(conn, id);
      if (!tag) refuse(COMMON_ERR_NOT_FOUND, "no such tag");
      if (status < 0) {
        // A removed tag keeps no cards and no live sub-tags, whichever way it was removed.
        removeTag(conn, tag->rowid, status);
        return;
      }
      auto stmt = conn.prepare("UPDATE tags SET status = ?2 WHERE id = ?1");
      stmt.bind(1, tag->rowid).bind(2, int64_t(status));
      stmt.run();
    });
    return COMMON_OK;
  });
}

// The tag must be live, and a new parent must be a different live root tag. A null `parent_id`
// makes the tag a root and leaves its own sub-tags under it.
COMMON_API int32_t change_tag_parent(uint64_t db, const char* tag_id, const char* parent_id) {
  return guarded(db, [&](Database& database) {
    if (!tag_id) return COMMON_ERR_ARGUMENT;
    database.write([&](Connection& conn) {
      TagRow tag = requireLiveTag(conn, tag_id);
      std::optional<int64_t> parent;
      if (parent_id) {
        TagRow p = requireLiveTag(conn, parent_id);
        if (p.rowid == tag.rowid || p.parent_id)
          refuse(COMMON_ERR_REFUSED, "the new parent must be another root tag");
        parent = p.rowid;
        // Two levels only: the moved tag's own sub-tags come along under the new parent.
        auto children = conn.prepare("UPDATE tags SET parent_id = ?2 WHERE parent_id = ?1");
        children.bind(1, tag.rowid).bind(2, *parent);
        children.run();
      }
      auto stmt = conn.prepare("UPDATE tags SET parent_id = ?2, update_time = ?3 WHERE id = ?1");
      stmt.bind(1, tag.rowid).bind(2, parent).bind(3, nowMillis());
      stmt.run();
    });
    return COMMON_OK;
  });
}

// A tag that is already removed keeps its negative status, and any other tag gets -1. removeTag
// runs in both cases.
COMMON_API int32_t mark_tag_removed(uint64_t db, const char* id) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    database.write([&](Connection& conn) {
      auto tag = findTag(conn, id);
      if (!tag) refuse(COMMON_ERR_NOT_FOUND, "no such tag");
      removeTag(conn, tag->rowid, tag->status < 0 ? tag->status : -1);
    });
    return COMMON_OK;
  });
}

// Sort values are written without checking whether the tags are live. Null ids are skipped, and
// unknown ids change nothing.
COMMON_API int32_t update_tag_sort(uint64_t db, const char* const* ids, const int32_t* sorts,
                                   uint32_t count) {
  return guarded(db, [&](Database& database) {
    if (count > 0 && (!ids || !sorts)) return COMMON_ERR_ARGUMENT;
    database.write([&](Connection& conn) {
      for (uint32_t i = 0; i < count; ++i) {
        if (!ids[i]) continue;
        auto stmt = conn.prepare("UPDATE tags SET sort = ?2 WHERE uid = ?1");
        stmt.bind(1, std::string_view(ids[i])).bind(2, int64_t(sorts[i]));
        stmt.run();
      }
    });
    return COMMON_OK;
  });
}

// A null `tag_id` clears the card's tag and sets tag_sort to 0. Otherwise the tag must be live,
// and the sort defaults to what headTagSort gives.
COMMON_API int32_t set_card_tag(uint64_t db, const char* card_id, const char* tag_id,
                                const int32_t* sort) {
  return guarded(db, [&](Database& database) {
    if (!card_id) return COMMON_ERR_ARGUMENT;
    database.write([&](Connection& conn) {
      auto card = cardRowid(conn, card_id);
      if (!card) refuse(COMMON_ERR_NOT_FOUND, "no such card");
      std::optional<int64_t> tag;
      int64_t tag_sort = 0;
      if (tag_id) {
        tag = requireLiveTag(conn, tag_id).rowid;
        tag_sort = sort ? *sort : headTagSort(conn, *tag);
      }
      auto stmt = conn.prepare("UPDATE cards SET tag_id = ?2, tag_sort = ?3 WHERE id = ?1");
      stmt.bind(1, *card).bind(2, tag).bind(3, tag_sort);
      stmt.run();
    });
    return COMMON_OK;
  });
}

}  // extern "C"
