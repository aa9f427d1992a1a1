/*
 * Reads and changes rows of the tags table through prepared statements on a connection the caller
 * passes in. Every query builds on one SELECT that left-joins each tag to its parent, so rows
 * carry the parent's uid rather than its rowid. readTag turns each result row into a TagRow.
 * listLiveTags fetches rows in list order, and pageTags then filters them by keyword and slices
 * them in memory.
 */
#include "tag_store.h"

#include <climits>

#include "db_error.h"
#include "text_fold.h"
#include "time_text.h"
#include "velmora/common.h"

namespace velmora::common {

namespace {

constexpr const char* kSelectTag =
    "SELECT t.id, t.uid, t.name, t.extra_text, p.uid, t.color, t.sort, t.status, t.create_time,"
    " t.update_time FROM tags t LEFT JOIN tags p ON p.id = t.parent_id";
constexpr const char* kTagOrder = " ORDER BY t.sort DESC, t.create_time DESC, t.id DESC";

// Column indexes follow the column order of kSelectTag. Column 4 is the joined parent's uid, which
// is NULL for a root tag.
TagRow readTag(const Statement& stmt) {
  TagRow row;
  row.rowid = stmt.getInt(0);
  row.id = stmt.getText(1);
  row.name = stmt.getText(2);
  row.extra_text = stmt.getOptText(3);
  row.parent_id = stmt.getOptText(4);
  row.color = static_cast<uint32_t>(stmt.getInt(5));
  // The column is read as 64-bit and clamped into int32 range, so a stored 3000000000 becomes
  // INT32_MAX instead of wrapping.
  int64_t sort = stmt.getInt(6);
  row.sort = sort > INT32_MAX ? INT32_MAX : sort < INT32_MIN ? INT32_MIN : int32_t(sort);
  row.status = static_cast<int32_t>(stmt.getInt(7));
  row.create_time = isoFromMillis(stmt.getInt(8));
  // update_time stays empty when the column is NULL.
  if (auto t = stmt.getOptInt(9)) row.update_time = isoFromMillis(*t);
  return row;
}

}  // namespace

std::optional<TagRow> findTag(Connection& conn, std::string_view id) {
  auto stmt = conn.prepare(std::string(kSelectTag) + " WHERE t.uid = ?1");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  return readTag(stmt);
}

TagRow loadTag(Connection& conn, int64_t rowid) {
  auto stmt = conn.prepare(std::string(kSelectTag) + " WHERE t.id = ?1");
  stmt.bind(1, rowid);
  // Unlike findTag, a missing row is an error here, because the caller already holds a rowid it
  // expects to exist.
  if (!stmt.step()) throw DbError(COMMON_ERR_NOT_FOUND, "tag gone");
  return readTag(stmt);
}

std::vector<TagRow> listLiveTags(Connection& conn, std::optional<int64_t> parent, bool all) {
  std::string sql = std::string(kSelectTag) + " WHERE t.status >= 0";
  // With `all`, a child is listed only when its direct parent is live as well. The check stops at
  // the parent and does not look at the grandparent.
  if (all)
    sql += " AND (t.parent_id IS NULL OR p.status >= 0)";
  else if (parent)
    sql += " AND t.parent_id = ?1";
  else
    sql += " AND t.parent_id IS NULL";
  auto stmt = conn.prepare(sql + kTagOrder);
  // ?1 appears only in the parent branch, so it is bound only there.
  if (!all && parent) stmt.bind(1, *parent);
  std::vector<TagRow> rows;
  while (stmt.step()) rows.push_back(readTag(stmt));
  return rows;
}

Page<TagRow> pageTags(std::vector<TagRow> tags, const char* keyword, uint32_t limit,
                      uint32_t offset) {
  if (keyword && *keyword) {
    std::string needle = foldCase(keyword);
    std::erase_if(tags, [&](const TagRow& t) { return !containsFolded(t.name, needle); });
  }
  Page<TagRow> page;
  // total counts the tags after the keyword filter, not the unfiltered list.
  page.total = static_cast<uint32_t>(tags.size());
  size_t begin = std::min<size_t>(offset, tags.size());
  // A limit of 0 means no limit. For example, 5 matches with offset 4 and limit 3 give begin 4 and
  // end 5: one row, total 5.
  size_t end = limit ? std::min<size_t>(begin + limit, tags.size()) : tags.size();
  for (size_t i = begin; i < end; ++i) page.rows.push_back(std::move(tags[i]));
  return page;
}

void removeTag(Connection& conn, int64_t rowid, int32_t status) {
  int64_t now = nowMillis();
  // Cards are detached first, using the tag and its direct children, while those rows are
  // unchanged.
  auto cards = conn.prepare(
      "UPDATE cards SET tag_id = NULL, tag_sort = 0 WHERE tag_id IN"
      " (SELECT id FROM tags WHERE id = ?1 OR parent_id = ?1)");
  cards.bind(1, rowid);
  cards.run();
  // Only direct children that are still live are re-marked, so children removed earlier keep their
  // own status and update_time. All touched rows share one `now`.
  auto tags = conn.prepare(
      "UPDATE tags SET status = ?2, update_time = ?3 WHERE id = ?1 OR (parent_id = ?1 AND"
      " status >= 0)");
  tags.bind(1, rowid).bind(2, int64_t(status)).bind(3, now);
  tags.run();
}

}  // namespace velmora::common
