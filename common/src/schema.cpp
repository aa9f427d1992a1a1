#include "schema.h"

#include "db_error.h"
#include "velmora/common.h"

namespace velmora::common {

namespace {

// Version 1. Records are addressed by an integer row id inside the file and by a random text id
// (`uid`) outside, so ids stay unique across machines that sync. Card payloads live in their own
// table to keep the rows that lists and scans walk small. `listed` counts the cards a history
// page can show, so the first page needs no count over the whole table.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE apps(
  id INTEGER PRIMARY KEY,
  uid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL UNIQUE,
  path TEXT,
  icon BLOB,
  status INTEGER NOT NULL DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER
);
CREATE TABLE tags(
  id INTEGER PRIMARY KEY,
  uid TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  extra_text TEXT,
  parent_id INTEGER REFERENCES tags(id) ON DELETE CASCADE,
  color INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER
);
CREATE INDEX tags_parent ON tags(parent_id);
CREATE TABLE cards(
  id INTEGER PRIMARY KEY,
  uid TEXT NOT NULL UNIQUE,
  app_id INTEGER REFERENCES apps(id) ON DELETE SET NULL,
  content TEXT NOT NULL DEFAULT '',
  format TEXT NOT NULL DEFAULT '',
  hotkey TEXT,
  description TEXT,
  extra_text TEXT,
  source_url TEXT,
  color INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 0,
  tag_id INTEGER REFERENCES tags(id) ON DELETE SET NULL,
  tag_sort INTEGER NOT NULL DEFAULT 0,
  create_time INTEGER NOT NULL,
  update_time INTEGER,
  notify_time INTEGER
);
CREATE INDEX cards_order ON cards(sort DESC, create_time DESC, id DESC) WHERE status >= 0;
CREATE INDEX cards_tag ON cards(tag_id, tag_sort DESC, create_time DESC, id DESC)
  WHERE tag_id IS NOT NULL AND status >= 0;
CREATE INDEX cards_status ON cards(status, id) WHERE status < 0;
CREATE TABLE card_data(
  card_id INTEGER PRIMARY KEY REFERENCES cards(id) ON DELETE CASCADE,
  data BLOB NOT NULL
);
CREATE TABLE counters(
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO counters(name, value) VALUES('listed', 0);
CREATE TRIGGER cards_listed_insert AFTER INSERT ON cards WHEN new.status >= 0 BEGIN
  UPDATE counters SET value = value + 1 WHERE name = 'listed';
END;
CREATE TRIGGER cards_listed_delete AFTER DELETE ON cards WHEN old.status >= 0 BEGIN
  UPDATE counters SET value = value - 1 WHERE name = 'listed';
END;
CREATE TRIGGER cards_listed_update AFTER UPDATE OF status ON cards
  WHEN (old.status >= 0) != (new.status >= 0) BEGIN
  UPDATE counters SET value = value + (CASE WHEN new.status >= 0 THEN 1 ELSE -1 END)
    WHERE name = 'listed';
END;
CREATE VIRTUAL TABLE cards_fts USING fts5(
  content, description, content='cards', content_rowid='id', tokenize='trigram');
CREATE TRIGGER cards_fts_insert AFTER INSERT ON cards BEGIN
  INSERT INTO cards_fts(rowid, content, description) VALUES(new.id, new.content, new.description);
END;
CREATE TRIGGER cards_fts_delete AFTER DELETE ON cards BEGIN
  INSERT INTO cards_fts(cards_fts, rowid, content, description)
    VALUES('delete', old.id, old.content, old.description);
END;
CREATE TRIGGER cards_fts_update AFTER UPDATE OF content, description ON cards BEGIN
  INSERT INTO cards_fts(cards_fts, rowid, content, description)
    VALUES('delete', old.id, old.content, old.description);
  INSERT INTO cards_fts(rowid, content, description) VALUES(new.id, new.content, new.description);
END;
)sql";

// Version 2: keywords of one or two characters get their own index of every character and every
// pair of adjacent characters (case-folded), so that they search every card, not a scan's share.
// Only which cards hold a gram is kept (detail=none), which keeps the index small.
constexpr const char* kVersion2 = R"sql(
CREATE VIRTUAL TABLE cards_grams USING fts5(
  content, description, content='cards', content_rowid='id', tokenize='velmora_grams',
  detail=none, columnsize=0);
CREATE TRIGGER cards_grams_insert AFTER INSERT ON cards BEGIN
  INSERT INTO cards_grams(rowid, content, description) VALUES(new.id, new.content, new.description);
END;
CREATE TRIGGER cards_grams_delete AFTER DELETE ON cards BEGIN
  INSERT INTO cards_grams(cards_grams, rowid, content, description)
    VALUES('delete', old.id, old.content, old.description);
END;
CREATE TRIGGER cards_grams_update AFTER UPDATE OF content, description ON cards BEGIN
  INSERT INTO cards_grams(cards_grams, rowid, content, description)
    VALUES('delete', old.id, old.content, old.description);
  INSERT INTO cards_grams(rowid, content, description) VALUES(new.id, new.content, new.description);
END;
INSERT INTO cards_grams(cards_grams) VALUES('rebuild');
)sql";

constexpr const char* kSteps[] = {kVersion1, kVersion2};
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == kSchemaVersion);

int userVersion(Connection& conn) {
  auto stmt = conn.prepare("PRAGMA user_version");
  return stmt.step() ? static_cast<int>(stmt.getInt(0)) : 0;
}

}  // namespace

void migrate(Connection& conn) {
  for (;;) {
    // Take the write lock before reading the version, so two processes opening a new file at
    // once do not both run a step.
    conn.exec("BEGIN IMMEDIATE");
    try {
      int version = userVersion(conn);
      if (version > kSchemaVersion)
        throw DbError(COMMON_ERR_DATABASE, "database written by a newer version");
      if (version == kSchemaVersion) {
        conn.exec("COMMIT");
        return;
      }
      conn.exec(kSteps[version]);
      conn.exec(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
      conn.exec("COMMIT");
    } catch (...) {
      sqlite3_exec(conn.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

}  // namespace velmora::common
