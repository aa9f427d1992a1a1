/*
 * Runs one sync of the local database against a RemoteStore. Run::execute first sets up the schema
 * and the device id, then checks the store's marker and folders. Next it merges other devices'
 * numbered batches in sequence, resolving each record by its (clock, device) pair. Last it
 * publishes the local sync_dirty records as batches of its own, placing large payloads under
 * blobs/ by SHA-256. Each step throws a Failure whose name goes to hooks.failed. Cancellation is
 * polled between steps and within loops. last_sync is written only after a clean receive and send.
 */
#include "sync_run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "crypto.h"
#include "db_error.h"
#include "md5.h"
#include "remote_store.h"
#include "sync_schema.h"

namespace velmora::sync {
namespace {

namespace fs = std::filesystem;
using common::Connection;
using common::Database;

// The format marker file, kept at the store root.
constexpr const char* kMarker = "velmora-sync.json";
// At most this many dirty rows are read per outgoing batch.
constexpr std::size_t kChangesPerBatch = 2000;
// 16 << 20 bytes, i.e. 16,777,216, the estimated size after which a batch is closed.
constexpr std::uint64_t kBytesPerBatch = 16ull << 20;

// A failure that ends the current step; its name is what the run reports.
struct Failure {
  // A string literal, passed unchanged to hooks.failed.
  const char* name;
  std::string detail;
};

[[noreturn]] void fail(const char* name, std::string detail) {
  throw Failure{name, std::move(detail)};
}

// TooLarge is always reported as ByteOutOfRange, whatever name the caller gave. Every other error
// uses `name`.
void check(const StoreResult& result, const char* name = "ServiceError") {
  if (result.ok()) return;
  if (result.error == StoreError::TooLarge) fail("ByteOutOfRange", result.message);
  fail(name, result.message);
}

// Lower-case hex of the SHA-256, the form used both for blob names and for BlobRef.sha256.
std::string sha256Hex(const std::string& bytes) {
  update::Sha256 hash;
  update::Digest digest{};
  if (!hash.update(bytes.data(), bytes.size()) || !hash.finish(digest))
    fail("LocalDataError", "hashing failed");
  return lowerHex(digest.data(), digest.size());
}

fs::path fromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// Reads the whole file. Answers nullopt when it cannot be opened or a read error occurs.
std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Writes a payload file of the cards directory beside its final name and renames it into place.
void writeCardFile(const fs::path& folder, const std::string& name, const std::string& bytes) {
  std::error_code ec;
  // Errors here are ignored; a folder that could not be made shows up as a failed write below.
  fs::create_directories(folder, ec);
  const fs::path target = folder / name;
  fs::path temp = target;
  // The suffix is fixed, so a temporary left by an earlier failure is truncated and reused.
  temp += ".sync-tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // An unopened stream also fails here, since writing to it sets failbit.
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      fail("LocalFileError", "cannot write a payload file");
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    fail("LocalFileError", "cannot place a payload file");
  }
}

std::int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Which of two versions of a record is the later one: the clock, then the device id.
bool later(std::int64_t hlc, const std::string& device, std::int64_t otherHlc,
           const std::string& otherDevice) {
  // Equal clocks are ordered by the device id string, so every device picks the same winner.
  // Identical pairs answer false.
  return hlc != otherHlc ? hlc > otherHlc : device > otherDevice;
}

// One sync execution. It keeps references to the database, store and hooks, which must outlive it.
class Run {
 public:
  Run(Database& db, RemoteStore& store, const RunHooks& hooks)
      : db_(db),
        store_(store),
        hooks_(hooks),
        cards_(fs::path(fromUtf8(db.path())).parent_path() / "cards") {}

  bool execute() {
    try {
      // Schema, initial state and device id are set up in one write. A DbError here is reported as
      // LocalDataError.
      db_.write([&](Connection& conn) {
        ensureSyncSchema(conn);
        initialiseSyncState(conn);
        device_ = metaText(conn, "device");
      });
    } catch (const common::DbError&) {
      hooks_.failed("LocalDataError");
      return false;
    }
    bool clean = true;
    try {
      // A store that cannot be prepared ends the run before any data moves.
      prepareStore();
    } catch (const Failure& f) {
      hooks_.failed(f.name);
      return false;
    }
    // A cancelled run answers false, so last_sync is left unchanged.
    if (hooks_.cancelled()) return false;
    clean = receive() && clean;
    if (hooks_.cancelled()) return false;
    // Sending still runs after an unclean receive; only the result records the failure.
    clean = send() && clean;
    if (hooks_.cancelled()) return false;
    if (clean) {
      try {
        // last_sync is stored in seconds.
        db_.write([&](Connection& conn) { setMeta(conn, "last_sync", nowMillis() / 1000); });
      } catch (const common::DbError&) {
        hooks_.failed("LocalDataError");
        return false;
      }
    }
    return clean;
  }

 private:
  // The root, its format marker and the folders of the layout.
  void prepareStore() {
    check(store_.makeRoot());
    std::string marker;
    // A marker larger than 4096 bytes ends as ByteOutOfRange through check.
    const StoreResult got = store_.get(kMarker, 4096, marker);
    if (got.error == StoreError::Missing) {
      // Only a missing marker is written; any other read error stops the run.
      check(store_.put(kMarker, R"({"format":"velmora-sync","version":1})"));
    } else {
      check(got);
      // The parse does not throw. Input that is not a JSON object, or whose version is not exactly
      // 1, is refused.
      auto doc = nlohmann::json::parse(marker, nullptr, false);
      if (!doc.is_object() || doc.value("format", "") != "velmora-sync" ||
          !doc.contains("version") || doc["version"] != 1)
        fail("ByteFormatError", "the store holds another format");
    }
    // "devices" is made before the device's own folder, since makeFolder needs the parent to
    // exist.
    check(store_.makeFolder("devices"));
    check(store_.makeFolder("blobs"));
    check(store_.makeFolder("devices/" + device_));
  }

  // ---- receiving -------------------------------------------------------------------------

  bool receive() {
    std::vector<std::string> devices;
    try {
      check(store_.list("devices", devices));
    } catch (const Failure& f) {
      hooks_.failed(f.name);
      return false;
    }
    // Sorted so devices merge in the same order on every run.
    std::sort(devices.begin(), devices.end());
    bool clean = true;
    for (const std::string& device : devices) {
      if (hooks_.cancelled()) return false;
      // The device's own folder and names that isUid rejects are skipped.
      if (device == device_ || !isUid(device)) continue;
      try {
        receiveDevice(device);
      } catch (const Failure& f) {
        // This device's remaining batches wait for the next run; others still merge.
        hooks_.failed(f.name);
        clean = false;
        // A ServiceError stops all further devices. A format, range or database error skips only
        // this one.
        if (std::string_view(f.name) == "ServiceError") return false;
      } catch (const common::DbError&) {
        hooks_.failed("UpdateError");
        clean = false;
      }
    }
    return clean;
  }

  void receiveDevice(const std::string& device) {
    std::vector<std::string> names;
    check(store_.list("devices/" + device, names));
    std::set<std::int64_t> seqs;
    for (const auto& name : names)
      if (std::int64_t seq = seqOfBatchName(name); seq > 0) seqs.insert(seq);
    // The last sequence applied from this device, 0 when none was.
    std::int64_t seen = db_.read([&](Connection& conn) {
      auto stmt = conn.prepare("SELECT seq FROM sync_seen WHERE device = ?1");
      stmt.bind(1, std::string_view(device));
      return stmt.step() ? stmt.getInt(0) : std::int64_t{0};
    });
    // In order and without gaps: a device publishes its batches one after the other.
    while (seqs.count(seen + 1) != 0) {
      if (hooks_.cancelled()) return;
      const std::int64_t seq = seen + 1;
      std::string body;
      check(store_.get("devices/" + device + "/" + batchName(seq), kMaxBatchBytes, body));
      Batch batch;
      std::string why;
      // A clock more than a day ahead of ours is refused: it would win every later edit.
      const std::int64_t maxHlc = (nowMillis() + 86400000LL) * 65536;
      // fail throws, so no case falls through to the next.
      switch (parseBatch(body, device, seq, maxHlc, batch, why)) {
        case BatchError::None:
          break;
        case BatchError::Range:
          fail("ByteOutOfRange", why);
        case BatchError::Format:
          fail("ByteFormatError", why);
      }
      // applyBatch records the seq in its own transaction; `seen` only tracks it for the loop.
      applyBatch(batch);
      seen = seq;
    }
  }

  struct Winner {
    bool wins = false;
  };

  // The remote version wins only if it is later than the last merged version in sync_record and
  // later than any pending local edit in sync_dirty. Missing rows do not block it. Example: clock
  // 10 from device "b" against a record of clock 10 from "a" wins, because "b" > "a".
  bool remoteWins(Connection& conn, const Change& c, const std::string& device) {
    auto known = conn.prepare("SELECT hlc, device FROM sync_record WHERE kind = ?1 AND uid = ?2");
    known.bind(1, static_cast<std::int64_t>(c.kind)).bind(2, std::string_view(c.uid));
    if (known.step() && !later(c.hlc, device, known.getInt(0), known.getText(1))) return false;
    auto dirty = conn.prepare("SELECT hlc FROM sync_dirty WHERE kind = ?1 AND uid = ?2");
    dirty.bind(1, static_cast<std::int64_t>(c.kind)).bind(2, std::string_view(c.uid));
    if (dirty.step() && !later(c.hlc, device, dirty.getInt(0), device_)) return false;
    return true;
  }

  // Fetches and checks a payload of the store.
  std::string fetchBlob(const BlobRef& blob) {
    std::string bytes;
    // The cap is one byte above the declared size. A file exactly one byte longer passes the cap
    // and fails the size check as ByteFormatError; anything larger becomes ByteOutOfRange.
    check(store_.get("blobs/" + blob.sha256, blob.size + 1, bytes));
    if (bytes.size() != blob.size) fail("ByteFormatError", "payload size differs");
    if (sha256Hex(bytes) != blob.sha256) fail("ByteFormatError", "payload hash differs");
    return bytes;
  }

  void applyBatch(Batch& batch) {
    // Applications first, then root tags, sub-tags and cards, so references resolve.
    auto rank = [](const Change& c) {
      if (c.kind == Kind::App) return 0;
      // Deleted tags rank with root tags.
      if (c.kind == Kind::Tag) return c.deleted || !c.tag.parent ? 1 : 2;
      return 3;
    };
    // stable_sort keeps the batch's own order within each rank.
    std::stable_sort(batch.changes.begin(), batch.changes.end(),
                     [&](const Change& a, const Change& b) { return rank(a) < rank(b); });
    // Payloads of the changes that will win, fetched before the transaction.
    std::vector<bool> wins = db_.read([&](Connection& conn) {
      std::vector<bool> out;
      for (const Change& c : batch.changes) out.push_back(remoteWins(conn, c, batch.device));
      return out;
    });
    for (std::size_t i = 0; i < batch.changes.size(); ++i) {
      if (!wins[i] || batch.changes[i].deleted) continue;
      if (hooks_.cancelled()) return;
      Change& c = batch.changes[i];
      // For a tag this reference is never used, because the check below excludes tags.
      Payload& payload = c.kind == Kind::App ? c.app.icon : c.card.data;
      if (c.kind != Kind::Tag && payload.present && payload.blob)
        payload.bytes = fetchBlob(*payload.blob);
      // For a file card, the first 16 payload bytes are an MD5 key. Their 32-character upper-case
      // hex form names the file in cards_.
      if (c.kind == Kind::Card && c.card.file) {
        const std::string name =
            upperHex(reinterpret_cast<const std::uint8_t*>(c.card.data.bytes.data()), 16);
        std::error_code ec;
        const fs::path local = cards_ / name;
        // A local file with the same name and size is taken as already present and is neither
        // fetched nor hashed.
        if (fs::is_regular_file(local, ec) && fs::file_size(local, ec) == c.card.file->size)
          continue;
        const std::string bytes = fetchBlob(*c.card.file);
        const auto digest = md5(bytes);
        if (upperHex(digest.data(), digest.size()) != name)
          fail("ByteFormatError", "payload file does not match its key");
        // Payload files are placed before the database transaction below.
        writeCardFile(cards_, name, bytes);
      }
    }
    std::vector<std::pair<std::string, Kind>> changed;
    // All winning changes, the clock and the seen seq are written in one transaction. If it fails,
    // the batch is retried on the next run.
    db_.write([&](Connection& conn) {
      std::int64_t top = 0;
      for (const Change& c : batch.changes) {
        // The highest clock is taken over every change, losing ones included.
        top = std::max(top, c.hlc);
        // Checked again inside the write, as the local state may have changed since the read.
        if (!remoteWins(conn, c, batch.device)) continue;
        if (c.deleted)
          removeRecord(conn, c);
        else if (c.kind == Kind::App)
          writeApp(conn, c);
        else if (c.kind == Kind::Tag)
          writeTag(conn, c);
        else
          writeCard(conn, c);
        auto record = conn.prepare(
            "INSERT OR REPLACE INTO sync_record(kind, uid, hlc, device) VALUES(?1, ?2, ?3, ?4)");
        record.bind(1, static_cast<std::int64_t>(c.kind))
            .bind(2, std::string_view(c.uid))
            .bind(3, c.hlc)
            .bind(4, std::string_view(batch.device))
            .run();
        // The triggers marked what this wrote; it came from the store and goes back to no one.
        auto clean = conn.prepare("DELETE FROM sync_dirty WHERE kind = ?1 AND uid = ?2");
        clean.bind(1, static_cast<std::int64_t>(c.kind)).bind(2, std::string_view(c.uid)).run();
        changed.emplace_back(c.uid, c.kind);
      }
      // The batch's highest clock is passed to observeClock.
      observeClock(conn, top);
      auto seen = conn.prepare("INSERT OR REPLACE INTO sync_seen(device, seq) VALUES(?1, ?2)");
      seen.bind(1, std::string_view(batch.device)).bind(2, batch.seq).run();
    });
    // Reported only after the transaction has committed.
    for (const auto& [uid, kind] : changed) hooks_.changed(uid, kind);
  }

  // The table name is concatenated into the SQL; the callers pass only literals.
  static std::optional<std::int64_t> rowOf(Connection& conn, const char* table,
                                           const std::string& uid) {
    auto stmt = conn.prepare(std::string("SELECT id FROM ") + table + " WHERE uid = ?1");
    stmt.bind(1, std::string_view(uid));
    if (stmt.step()) return stmt.getInt(0);
    return std::nullopt;
  }

  // An app uid unknown locally can still resolve through sync_alias. A missing uid gives null.
  static std::optional<std::int64_t> appRow(Connection& conn,
                                            const std::optional<std::string>& uid) {
    if (!uid) return std::nullopt;
    if (auto row = rowOf(conn, "apps", *uid)) return row;
    auto alias = conn.prepare("SELECT app_id FROM sync_alias WHERE uid = ?1");
    alias.bind(1, std::string_view(*uid));
    if (alias.step()) return alias.getInt(0);
    return std::nullopt;
  }

  // Any kind other than Card or Tag deletes from apps.
  static void removeRecord(Connection& conn, const Change& c) {
    const char* sql = c.kind == Kind::Card  ? "DELETE FROM cards WHERE uid = ?1"
                      : c.kind == Kind::Tag ? "DELETE FROM tags WHERE uid = ?1"
                                            : "DELETE FROM apps WHERE uid = ?1";
    auto stmt = conn.prepare(sql);
    stmt.bind(1, std::string_view(c.uid)).run();
  }

  // An absent payload is stored as NULL. A present but empty one is stored as an empty blob.
  static void bindPayload(common::Statement& stmt, int index, const Payload& p) {
    if (p.present)
      stmt.bindBlob(index, p.bytes.data(), p.bytes.size());
    else
      stmt.bindNull(index);
  }

  static void writeApp(Connection& conn, const Change& c) {
    const AppFields& f = c.app;
    // When another row has the same name under a different uid, only the alias is recorded. The
    // remote fields are not applied.
    auto same = conn.prepare("SELECT id, uid FROM apps WHERE name = ?1");
    same.bind(1, std::string_view(f.name));
    if (same.step() && same.getText(1) != c.uid) {
      // The same application captured on two devices: keep the local row and map the other id
      // onto it, so cards from there find it.
      auto alias = conn.prepare("INSERT OR REPLACE INTO sync_alias(uid, app_id) VALUES(?1, ?2)");
      alias.bind(1, std::string_view(c.uid)).bind(2, same.getInt(0)).run();
      return;
    }
    auto update = conn.prepare(
        "UPDATE apps SET name = ?2, path = ?3, icon = ?4, status = ?5, create_time = ?6,"
        " update_time = ?7 WHERE uid = ?1");
    update.bind(1, std::string_view(c.uid)).bind(2, std::string_view(f.name)).bind(3, f.path);
    bindPayload(update, 4, f.icon);
    update.bind(5, f.status).bind(6, f.createTime).bind(7, f.updateTime).run();
    // A row was updated, so no insert is needed.
    if (conn.changes() > 0) return;
    auto insert = conn.prepare(
        "INSERT INTO apps(uid, name, path, icon, status, create_time, update_time)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, std::string_view(c.uid)).bind(2, std::string_view(f.name)).bind(3, f.path);
    bindPayload(insert, 4, f.icon);
    insert.bind(5, f.status).bind(6, f.createTime).bind(7, f.updateTime).run();
  }

  static void writeTag(Connection& conn, const Change& c) {
    const TagFields& f = c.tag;
    std::optional<std::int64_t> parent;
    // A self-reference is ignored. A parent that is unknown or is itself a sub-tag leaves
    // parent_id null, making this a root tag.
    if (f.parent && *f.parent != c.uid) {
      // Only a root tag can be a parent: two levels at most.
      auto stmt = conn.prepare("SELECT id FROM tags WHERE uid = ?1 AND parent_id IS NULL");
      stmt.bind(1, std::string_view(*f.parent));
      if (stmt.step()) parent = stmt.getInt(0);
    }
    auto update = conn.prepare(
        "UPDATE tags SET name = ?2, extra_text = ?3, parent_id = ?4, color = ?5, sort = ?6,"
        " status = ?7, create_time = ?8, update_time = ?9 WHERE uid = ?1");
    update.bind(1, std::string_view(c.uid))
        .bind(2, std::string_view(f.name))
        .bind(3, f.extraText)
        .bind(4, parent)
        .bind(5, static_cast<std::int64_t>(f.color))
        .bind(6, f.sort)
        .bind(7, f.status)
        .bind(8, f.createTime)
        .bind(9, f.updateTime)
        .run();
    if (conn.changes() > 0) {
      // Keeps two levels at most. If A becomes a child of R, A's child C moves under R.
      if (parent) {
        // A tag that became a sub-tag hands its own sub-tags to its new parent.
        auto lift = conn.prepare(
            "UPDATE tags SET parent_id = ?1 WHERE parent_id = (SELECT id FROM tags WHERE uid = "
            "?2)");
        lift.bind(1, *parent).bind(2, std::string_view(c.uid)).run();
      }
      return;
    }
    auto insert = conn.prepare(
        "INSERT INTO tags(uid, name, extra_text, parent_id, color, sort, status, create_time,"
        " update_time) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert.bind(1, std::string_view(c.uid))
        .bind(2, std::string_view(f.name))
        .bind(3, f.extraText)
        .bind(4, parent)
        .bind(5, static_cast<std::int64_t>(f.color))
        .bind(6, f.sort)
        .bind(7, f.status)
        .bind(8, f.createTime)
        .bind(9, f.updateTime)
        .run();
  }

  static void writeCard(Connection& conn, const Change& c) {
    const CardFields& f = c.card;
    // An unknown app or tag is stored as a null reference.
    const std::optional<std::int64_t> app = appRow(conn, f.app);
    const std::optional<std::int64_t> tag = f.tag ? rowOf(conn, "tags", *f.tag) : std::nullopt;
    auto bindAll = [&](common::Statement& s) {
      s.bind(1, std::string_view(c.uid))
          .bind(2, app)
          .bind(3, std::string_view(f.content))
          .bind(4, std::string_view(f.format))
          .bind(5, f.hotkey)
          .bind(6, f.description)
          .bind(7, f.extraText)
          .bind(8, f.sourceUrl)
          .bind(9, static_cast<std::int64_t>(f.color))
          .bind(10, f.sort)
          .bind(11, f.status)
          .bind(12, tag)
          .bind(13, f.tagSort)
          .bind(14, f.createTime)
          .bind(15, f.updateTime)
          .bind(16, f.notifyTime);
    };
    auto update = conn.prepare(
        "UPDATE cards SET app_id = ?2, content = ?3, format = ?4, hotkey = ?5, description = ?6,"
        " extra_text = ?7, source_url = ?8, color = ?9, sort = ?10, status = ?11, tag_id = ?12,"
        " tag_sort = ?13, create_time = ?14, update_time = ?15, notify_time = ?16 WHERE uid = ?1");
    bindAll(update);
    update.run();
    if (conn.changes() == 0) {
      auto insert = conn.prepare(
          "INSERT INTO cards(uid, app_id, content, format, hotkey, description, extra_text,"
          " source_url, color, sort, status, tag_id, tag_sort, create_time, update_time,"
          " notify_time) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
          " ?15, ?16)");
      bindAll(insert);
      insert.run();
    }
    // The row exists, having just been updated or inserted.
    const std::int64_t row = *rowOf(conn, "cards", c.uid);
    // card_data is replaced or removed to match the change.
    if (f.data.present) {
      auto data = conn.prepare("INSERT OR REPLACE INTO card_data(card_id, data) VALUES(?1, ?2)");
      data.bind(1, row).bindBlob(2, f.data.bytes.data(), f.data.bytes.size()).run();
    } else {
      auto data = conn.prepare("DELETE FROM card_data WHERE card_id = ?1");
      data.bind(1, row).run();
    }
  }

  // ---- sending ---------------------------------------------------------------------------

  struct Pending {
    // A sync_dirty row: which record is marked and its clock when marked.
    Kind kind;
    std::string uid;
    std::int64_t hlc;
  };

  bool send() {
    try {
      // Adopting first makes next_seq point past any batch already published.
      adoptPublished();
      std::set<std::string> blobs;
      std::vector<std::string> names;
      // Blob names already in the store are not uploaded again during this run.
      check(store_.list("blobs", names));
      blobs.insert(names.begin(), names.end());
      for (;;) {
        if (hooks_.cancelled()) return false;
        std::vector<Pending> pending = db_.read([&](Connection& conn) {
          std::vector<Pending> out;
          // The oldest marked rows by clock, at most kChangesPerBatch of them.
          auto stmt = conn.prepare("SELECT kind, uid, hlc FROM sync_dirty ORDER BY hlc LIMIT " +
                                   std::to_string(kChangesPerBatch));
          while (stmt.step())
            out.push_back({static_cast<Kind>(stmt.getInt(0)), stmt.getText(1), stmt.getInt(2)});
          return out;
        });
        if (pending.empty()) return true;
        Batch batch;
        batch.device = device_;
        batch.seq = db_.read([&](Connection& conn) { return metaInt(conn, "next_seq"); });
        std::vector<Pending> dropped;  // records that go nowhere (temporary cards)
        std::uint64_t bytes = 0;
        for (const Pending& p : pending) {
          std::optional<Change> change = readChange(p, blobs);
          if (!change) {
            dropped.push_back(p);
            continue;
          }
          // A rough size of the change: its inline bytes plus 256. Payloads moved to blobs no
          // longer count, since their bytes were cleared.
          bytes += change->card.content.size() + change->card.data.bytes.size() +
                   change->app.icon.bytes.size() + 256;
          batch.changes.push_back(std::move(*change));
          // The batch may pass the cap by its last change. Rows not reached stay marked for the
          // next round.
          if (bytes > kBytesPerBatch) break;
        }
        // A round where every row was dropped publishes nothing and uses no seq, but still clears
        // those marks.
        if (!batch.changes.empty())
          check(store_.put("devices/" + device_ + "/" + batchName(batch.seq), encodeBatch(batch)));
        commitSent(batch, dropped);
      }
    } catch (const Failure& f) {
      hooks_.failed(f.name);
      return false;
    } catch (const common::DbError&) {
      hooks_.failed("LocalDataError");
      return false;
    }
  }

  // After a run that published a batch but stopped before noting it: take that batch as sent,
  // so its seq is not written twice with other contents.
  void adoptPublished() {
    // Repeats while a batch already exists at next_seq.
    for (;;) {
      const std::int64_t seq =
          db_.read([&](Connection& conn) { return metaInt(conn, "next_seq"); });
      std::string body;
      const StoreResult got =
          store_.get("devices/" + device_ + "/" + batchName(seq), kMaxBatchBytes, body);
      if (got.error == StoreError::Missing) return;
      check(got);
      Batch batch;
      std::string why;
      // INT64_MAX leaves the device's own batches without a clock bound.
      if (parseBatch(body, device_, seq, INT64_MAX, batch, why) != BatchError::None)
        fail("ByteFormatError", why);
      commitSent(batch, {});
    }
  }

  void commitSent(const Batch& batch, const std::vector<Pending>& dropped) {
    db_.write([&](Connection& conn) {
      for (const Change& c : batch.changes) {
        // A record changed again since it was read stays marked, with its newer clock.
        auto clean =
            conn.prepare("DELETE FROM sync_dirty WHERE kind = ?1 AND uid = ?2 AND hlc <= ?3");
        clean.bind(1, static_cast<std::int64_t>(c.kind))
            .bind(2, std::string_view(c.uid))
            .bind(3, c.hlc)
            .run();
        auto record = conn.prepare(
            "INSERT OR REPLACE INTO sync_record(kind, uid, hlc, device) VALUES(?1, ?2, ?3, ?4)");
        record.bind(1, static_cast<std::int64_t>(c.kind))
            .bind(2, std::string_view(c.uid))
            .bind(3, c.hlc)
            .bind(4, std::string_view(device_))
            .run();
      }
      for (const Pending& p : dropped) {
        auto clean =
            conn.prepare("DELETE FROM sync_dirty WHERE kind = ?1 AND uid = ?2 AND hlc <= ?3");
        clean.bind(1, static_cast<std::int64_t>(p.kind))
            .bind(2, std::string_view(p.uid))
            .bind(3, p.hlc)
            .run();
      }
      // A seq is used up only by a batch that carries changes.
      if (!batch.changes.empty()) setMeta(conn, "next_seq", batch.seq + 1);
    });
  }

  // Puts a payload into the store unless it is there already; answers its reference.
  BlobRef upload(const std::string& bytes, std::set<std::string>& blobs) {
    // The reference is the SHA-256 and size, and each hash is uploaded at most once per run.
    BlobRef ref{sha256Hex(bytes), bytes.size()};
    if (blobs.count(ref.sha256) == 0) {
      check(store_.put("blobs/" + ref.sha256, bytes));
      blobs.insert(ref.sha256);
    }
    return ref;
  }

  void movePayload(Payload& payload, std::set<std::string>& blobs) {
    // A payload over kMaxInlineBytes goes to blobs/, and the batch carries only its reference.
    if (payload.present && payload.bytes.size() > kMaxInlineBytes) {
      payload.blob = upload(payload.bytes, blobs);
      payload.bytes.clear();
    }
  }

  // The change to send for a marked record: its fields, or a tombstone when it is gone.
  std::optional<Change> readChange(const Pending& p, std::set<std::string>& blobs) {
    Change c;
    c.kind = p.kind;
    c.uid = p.uid;
    c.hlc = p.hlc;
    bool found = false;
    bool temporary = false;
    db_.read([&](Connection& conn) {
      if (p.kind == Kind::Card) {
        auto s = conn.prepare(
            "SELECT a.uid, t.uid, c.content, c.format, c.hotkey, c.description, c.extra_text,"
            " c.source_url, c.color, c.sort, c.status, c.tag_sort, c.create_time, c.update_time,"
            " c.notify_time, d.data IS NOT NULL, d.data FROM cards c"
            " LEFT JOIN apps a ON a.id = c.app_id LEFT JOIN tags t ON t.id = c.tag_id"
            " LEFT JOIN card_data d ON d.card_id = c.id WHERE c.uid = ?1");
        s.bind(1, std::string_view(p.uid));
        if (!s.step()) return;
        found = true;
        CardFields& f = c.card;
        f.app = s.getOptText(0);
        f.tag = s.getOptText(1);
        f.content = s.getText(2);
        f.format = s.getText(3);
        f.hotkey = s.getOptText(4);
        f.description = s.getOptText(5);
        f.extraText = s.getOptText(6);
        f.sourceUrl = s.getOptText(7);
        f.color = static_cast<std::uint32_t>(s.getInt(8));
        f.sort = s.getInt(9);
        f.status = s.getInt(10);
        // Status -3 marks a temporary card. It is never sent, and its mark is cleared as dropped.
        temporary = f.status == -3;
        f.tagSort = s.getInt(11);
        f.createTime = s.getInt(12);
        f.updateTime = s.getOptInt(13);
        f.notifyTime = s.getOptInt(14);
        // Presence is read apart from the bytes, so NULL and an empty blob stay distinct.
        f.data.present = s.getInt(15) != 0;
        f.data.bytes = s.getBlob(16);
      } else if (p.kind == Kind::Tag) {
        auto s = conn.prepare(
            "SELECT t.name, t.extra_text, p.uid, t.color, t.sort, t.status, t.create_time,"
            " t.update_time FROM tags t LEFT JOIN tags p ON p.id = t.parent_id WHERE t.uid = ?1");
        s.bind(1, std::string_view(p.uid));
        if (!s.step()) return;
        found = true;
        TagFields& f = c.tag;
        f.name = s.getText(0);
        f.extraText = s.getOptText(1);
        f.parent = s.getOptText(2);
        f.color = static_cast<std::uint32_t>(s.getInt(3));
        f.sort = s.getInt(4);
        f.status = s.getInt(5);
        f.createTime = s.getInt(6);
        f.updateTime = s.getOptInt(7);
      } else {
        auto s = conn.prepare(
            "SELECT name, path, icon IS NOT NULL, icon, status, create_time, update_time"
            " FROM apps WHERE uid = ?1");
        s.bind(1, std::string_view(p.uid));
        if (!s.step()) return;
        found = true;
        AppFields& f = c.app;
        f.name = s.getText(0);
        f.path = s.getOptText(1);
        f.icon.present = s.getInt(2) != 0;
        f.icon.bytes = s.getBlob(3);
        f.status = s.getInt(4);
        f.createTime = s.getInt(5);
        f.updateTime = s.getOptInt(6);
      }
    });
    if (temporary) return std::nullopt;
    // A record no longer present is sent as a tombstone carrying its kind, uid and clock.
    if (!found) {
      c.deleted = true;
      return c;
    }
    if (c.kind == Kind::Card) {
      CardFields& f = c.card;
      // A format ending in "&" marks a card whose payload is a file key.
      const bool fileCard = !f.format.empty() && f.format.back() == '&';
      if (fileCard && f.data.bytes.size() == 16) {
        const std::string name =
            upperHex(reinterpret_cast<const std::uint8_t*>(f.data.bytes.data()), 16);
        // A missing payload file is not fatal: the card still syncs, without its file.
        if (auto bytes = readFile(cards_ / name)) f.file = upload(*bytes, blobs);
      } else if (fileCard) {
        f.format.pop_back();  // a key that is not one: send the card as a plain one
      }
      // Run after the file upload, so large inline data still moves to a blob.
      movePayload(f.data, blobs);
    } else if (c.kind == Kind::App) {
      movePayload(c.app.icon, blobs);
    }
    return c;
  }

  Database& db_;
  RemoteStore& store_;
  const RunHooks& hooks_;
  fs::path cards_;
  std::string device_;
};

}  // namespace

bool runSync(Database& db, const std::string& address, const std::string& user,
             const std::string& password, const RunHooks& hooks) {
  std::string why;
  // A store that cannot be opened is reported as ServiceError.
  std::unique_ptr<RemoteStore> store = openRemoteStore(address, user, password, &why);
  if (!store) {
    hooks.failed("ServiceError");
    return false;
  }
  return Run(db, *store, hooks).execute();
}

}  // namespace velmora::sync
