// The source-application functions of the C interface.
#include <set>

#include "api_guard.h"
#include "records.h"
#include "time_text.h"

using namespace velmora::common;

namespace {

// Looks a source application up by its `uid` column, the id the interface hands out, and returns
// nullopt when no row matches. The returned `rowid` is the table's `id` column. Both times are
// stored as milliseconds and turned into ISO text; a null `update_time` and a null `icon` leave
// those members unset.
std::optional<AppRow> findApp(Connection& conn, std::string_view id) {
  auto stmt = conn.prepare(
      "SELECT id, uid, name, path, icon, status, create_time, update_time FROM apps"
      " WHERE uid = ?1");
  stmt.bind(1, id);
  if (!stmt.step()) return std::nullopt;
  AppRow row;
  row.rowid = stmt.getInt(0);
  row.id = stmt.getText(1);
  row.name = stmt.getText(2);
  row.path = stmt.getOptText(3);
  if (!stmt.isNull(4)) row.icon = stmt.getBlob(4);
  row.status = static_cast<int32_t>(stmt.getInt(5));
  row.create_time = isoFromMillis(stmt.getInt(6));
  if (auto t = stmt.getOptInt(7)) row.update_time = isoFromMillis(*t);
  return row;
}

}  // namespace

extern "C" {

COMMON_API int32_t app_by_id(uint64_t db, const char* id, void* context,
                             AppRecordCallback callback) {
  return guarded(db, [&](Database& database) {
    if (!id) return COMMON_ERR_ARGUMENT;
    auto app = database.read([&](Connection& conn) { return findApp(conn, id); });
    // An unknown id is not an error: the callback is skipped and 0 is returned.
    if (!app) return 0;
    std::vector<AppRow> rows;
    rows.push_back(std::move(*app));
    AppRecords records(std::move(rows));
    if (callback) callback(records.data(), context);
    return COMMON_OK;
  });
}

// Null ids, repeated ids and unknown ids are all skipped, so the list can be shorter than `count`.
// The rows keep the order in which their ids first appear, and the total passed to the callback
// equals the number delivered.
COMMON_API int32_t list_app_by_ids(uint64_t db, const char* const* ids, uint32_t count,
                                   void* context, AppListCallback callback) {
  return guarded(db, [&](Database& database) {
    if (count > 0 && !ids) return COMMON_ERR_ARGUMENT;
    auto apps = database.read([&](Connection& conn) {
      std::vector<AppRow> rows;
      std::set<std::string, std::less<>> seen;
      for (uint32_t i = 0; i < count; ++i) {
        if (!ids[i] || !seen.insert(ids[i]).second) continue;
        if (auto app = findApp(conn, ids[i])) rows.push_back(std::move(*app));
      }
      return rows;
    });
    AppRecords records(std::move(apps));
    if (callback) callback(records.data(), records.size(), records.size(), context);
    return COMMON_OK;
  });
}

}  // extern "C"
