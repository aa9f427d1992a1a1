/*
 * Keeps the sync bookkeeping in the same database as the cards, tags and apps tables: metadata
 * rows, a dirty list of changed records, and the record, seen and alias tables. The triggers from
 * ensureSyncSchema advance a hybrid clock and stamp each local change into sync_dirty.
 * initialiseSyncState runs on a file without a device id and marks every existing record as
 * changed. resetSyncState clears that state but keeps the clock row, so the next initialisation
 * starts again from the current clock.
 */
#include "sync_schema.h"

#include <string>

namespace velmora::sync {
namespace {

// Physical part of the clock: milliseconds since the epoch, shifted to leave 16 bits of counter.
#define VELMORA_WALL_CLOCK "(CAST((julianday('now') - 2440587.5) * 86400000.0 AS INTEGER) * 65536)"
// Each trigger runs this before marking, so the mark reads the new value. With a stored clock of
// W*65536+5 in the same millisecond W, the result is W*65536+6; once the wall clock passes W, the
// clock jumps to the new wall value with a zero counter.
#define VELMORA_TICK \
  "UPDATE sync_meta SET value = max(value + 1, " VELMORA_WALL_CLOCK ") WHERE name = 'clock';"
// INSERT OR REPLACE keeps one dirty row per (kind, uid), holding the latest stamp; kind 0 is
// cards, 1 tags, 2 apps in the triggers below.
#define VELMORA_MARK(kind, uid)                                             \
  "INSERT OR REPLACE INTO sync_dirty(kind, uid, hlc) VALUES(" kind ", " uid \
  ", (SELECT value FROM sync_meta WHERE name = 'clock'));"
// A card_data change marks its owning card, found by row id; a temporary card matches no row, so
// nothing is marked, though the tick has already run.
#define VELMORA_CARD_BY_ROW(row)                                                         \
  "INSERT OR REPLACE INTO sync_dirty(kind, uid, hlc) SELECT 0, uid, (SELECT value FROM " \
  "sync_meta WHERE name = 'clock') FROM cards WHERE id = " row " AND status != -3;"

// Temporary cards (status -3) belong to the create-card window and never leave the device.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS sync_meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO sync_meta(name, value) VALUES('clock', 0);"
    "CREATE TABLE IF NOT EXISTS sync_dirty(kind INTEGER NOT NULL, uid TEXT NOT NULL,"
    " hlc INTEGER NOT NULL, PRIMARY KEY(kind, uid)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sync_record(kind INTEGER NOT NULL, uid TEXT NOT NULL,"
    " hlc INTEGER NOT NULL, device TEXT NOT NULL, PRIMARY KEY(kind, uid)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sync_seen(device TEXT PRIMARY KEY, seq INTEGER NOT NULL)"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sync_alias(uid TEXT PRIMARY KEY, app_id INTEGER NOT NULL"
    " REFERENCES apps(id) ON DELETE CASCADE) WITHOUT ROWID;"
    // cards
    "CREATE TRIGGER IF NOT EXISTS sync_cards_insert AFTER INSERT ON cards"
    " WHEN new.status != -3 BEGIN " VELMORA_TICK VELMORA_MARK("0", "new.uid") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_cards_update AFTER UPDATE ON cards"
    " WHEN new.status != -3 BEGIN " VELMORA_TICK VELMORA_MARK("0", "new.uid") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_cards_delete AFTER DELETE ON cards"
    " WHEN old.status != -3 BEGIN " VELMORA_TICK VELMORA_MARK("0", "old.uid") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_card_data_insert AFTER INSERT ON card_data"
    " BEGIN " VELMORA_TICK VELMORA_CARD_BY_ROW("new.card_id") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_card_data_update AFTER UPDATE ON card_data"
    " BEGIN " VELMORA_TICK VELMORA_CARD_BY_ROW("new.card_id") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_card_data_delete AFTER DELETE ON card_data"
    " BEGIN " VELMORA_TICK VELMORA_CARD_BY_ROW("old.card_id") " END;"
    // tags
    "CREATE TRIGGER IF NOT EXISTS sync_tags_insert AFTER INSERT ON tags"
    " BEGIN " VELMORA_TICK VELMORA_MARK("1", "new.uid") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_tags_update AFTER UPDATE ON tags"
    " BEGIN " VELMORA_TICK VELMORA_MARK("1", "new.uid") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_tags_delete AFTER DELETE ON tags"
    " BEGIN " VELMORA_TICK VELMORA_MARK("1", "old.uid") " END;"
    // apps
    "CREATE TRIGGER IF NOT EXISTS sync_apps_insert AFTER INSERT ON apps"
    " BEGIN " VELMORA_TICK VELMORA_MARK("2", "new.uid") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_apps_update AFTER UPDATE ON apps"
    " BEGIN " VELMORA_TICK VELMORA_MARK("2", "new.uid") " END;"
    "CREATE TRIGGER IF NOT EXISTS sync_apps_delete AFTER DELETE ON apps"
    " BEGIN " VELMORA_TICK VELMORA_MARK("2", "old.uid") " END;";

}  // namespace

// The IF NOT EXISTS and INSERT OR IGNORE clauses make repeated calls leave existing tables,
// triggers and the clock value untouched.
void ensureSyncSchema(common::Connection& conn) {
  conn.exec(kSchema);
}

std::string metaText(common::Connection& conn, const char* name) {
  auto stmt = conn.prepare("SELECT value FROM sync_meta WHERE name = ?1");
  stmt.bind(1, name);
  // A missing row or a NULL value yields an empty string; metaInt yields 0 in the same cases.
  return stmt.step() && !stmt.isNull(0) ? stmt.getText(0) : std::string();
}

std::int64_t metaInt(common::Connection& conn, const char* name) {
  auto stmt = conn.prepare("SELECT value FROM sync_meta WHERE name = ?1");
  stmt.bind(1, name);
  return stmt.step() && !stmt.isNull(0) ? stmt.getInt(0) : 0;
}

// sync_meta.value has no declared type, so this overload stores text and the next one stores an
// integer in the same column.
void setMeta(common::Connection& conn, const char* name, const std::string& value) {
  auto stmt = conn.prepare("INSERT OR REPLACE INTO sync_meta(name, value) VALUES(?1, ?2)");
  stmt.bind(1, name).bind(2, std::string_view(value)).run();
}

void setMeta(common::Connection& conn, const char* name, std::int64_t value) {
  auto stmt = conn.prepare("INSERT OR REPLACE INTO sync_meta(name, value) VALUES(?1, ?2)");
  stmt.bind(1, name).bind(2, value).run();
}

// The clock becomes the largest of its stored value, the seen value and the current wall clock, so
// the result is never below seen; unlike the trigger tick it adds nothing.
std::int64_t observeClock(common::Connection& conn, std::int64_t seen) {
  auto stmt = conn.prepare("UPDATE sync_meta SET value = max(value, ?1, " VELMORA_WALL_CLOCK
                           ") WHERE name = 'clock'");
  stmt.bind(1, seen).run();
  return metaInt(conn, "clock");
}

void initialiseSyncState(common::Connection& conn) {
  // A device id marks the state as initialised; resetSyncState deletes it, so the next call runs
  // this again.
  if (!metaText(conn, "device").empty()) return;
  // Sixteen random bytes give a 32-character lower-case hex id.
  auto id = conn.prepare("SELECT lower(hex(randomblob(16)))");
  id.step();
  setMeta(conn, "device", id.getText(0));
  setMeta(conn, "next_seq", std::int64_t{1});
  // The time of each record's last edit orders it against the same record elsewhere.
  conn.exec(
      "INSERT OR REPLACE INTO sync_dirty(kind, uid, hlc)"
      " SELECT 0, uid, max(1, coalesce(update_time, create_time) * 65536) FROM cards"
      " WHERE status != -3;"
      "INSERT OR REPLACE INTO sync_dirty(kind, uid, hlc)"
      " SELECT 1, uid, max(1, coalesce(update_time, create_time) * 65536) FROM tags;"
      "INSERT OR REPLACE INTO sync_dirty(kind, uid, hlc)"
      " SELECT 2, uid, max(1, coalesce(update_time, create_time) * 65536) FROM apps;");
  // The clock is raised to at least the largest stamp just written, so later trigger ticks land
  // above every initial mark; with no records the maximum is 0 and only the wall clock counts.
  auto top = conn.prepare("SELECT coalesce(max(hlc), 0) FROM sync_dirty");
  top.step();
  observeClock(conn, top.getInt(0));
}

void resetSyncState(common::Connection& conn) {
  conn.exec(
      "DELETE FROM sync_dirty; DELETE FROM sync_record; DELETE FROM sync_seen;"
      "DELETE FROM sync_alias;"
      "DELETE FROM sync_meta WHERE name IN ('device', 'next_seq', 'last_sync');");
}

}  // namespace velmora::sync
