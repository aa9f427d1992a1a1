/*
 * Builds SQLite card histories of a given size for benchmarks and reuses them. generateHistory
 * reuses a database file named after the card count. Otherwise it builds the file through fill
 * under a .partial name and renames it when done. It then records the uid of the tag holding the
 * most cards. fill lets the library create the schema and tags, then bulk-inserts apps, cards and
 * image data over a raw SQLite connection. openedHistory keeps one generated and opened history
 * per card count for the rest of the process.
 */
#include "history_generator.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

#include "gram_tokenizer.h"
#include "velmora/common.h"

namespace {

// makeWords draws this many Latin words, then appends ten CJK words.
constexpr int kVocabulary = 5000;
// Each root gets kSubTagsPerRoot child tags, but only root tags are ever assigned to cards.
constexpr int kRootTags = 20;
constexpr int kSubTagsPerRoot = 2;

std::vector<std::string> makeWords() {
  // A fixed seed makes every run build the same vocabulary.
  std::mt19937 random(7);
  std::vector<std::string> words;
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < kVocabulary; ++i) {
    std::string word;
    // Word lengths run from 4 to 9 letters.
    int length = 4 + static_cast<int>(random() % 6);
    for (int k = 0; k < length; ++k) word += letters[random() % 26];
    words.push_back(word);
  }
  // Some Chinese words: short keywords in CJK text need the scan path.
  const char* cjk[] = {"剪贴板", "管理", "文本", "图片", "文件夹",
                       "快捷键", "同步", "标签", "搜索", "历史"};
  for (const char* w : cjk) words.push_back(w);
  return words;
}

// The signature, header and end of a PNG of that size: what the image cards carry (the sizes are
// what the views read first; the pixels are not decoded by the headless backend).
std::string pngHeader(uint32_t width, uint32_t height) {
  // Appends v as four big-endian bytes.
  auto be32 = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
  };
  std::string png("\x89PNG\r\n\x1a\n", 8);
  be32(png, 13);
  png += "IHDR";
  be32(png, width);
  be32(png, height);
  png += std::string("\x08\x06\x00\x00\x00", 5);
  be32(png, 0);  // CRC, not checked by the readers
  be32(png, 0);
  png += "IEND";
  be32(png, 0xAE426082);
  return png;
}

// Throws with SQLite's message on any result other than OK, DONE or ROW.
void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

std::string queryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db, sql);
  std::string out;
  // Returns the first column of the first row, or an empty string when there is no row or the
  // value is NULL.
  if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return out;
}

void fill(const std::string& path, uint32_t cards, const std::vector<std::string>& words) {
  // The library creates the file with its schema; the bulk rows then go in through SQLite
  // directly, in one transaction with prepared statements (the library's triggers keep the
  // search index and the counters).
  uint64_t handle = open_database(path.c_str());
  if (!handle) throw std::runtime_error("cannot create " + path);
  std::vector<std::string> tags;
  for (int r = 0; r < kRootTags; ++r) {
    std::string root;
    // The callback copies the new tag's id into root through the context pointer.
    insert_tag(handle, ("tag " + std::to_string(r)).c_str(), nullptr, 0xFF2196F3, nullptr, nullptr,
               nullptr, &root,
               [](const TagRecord* t, void* c) { *static_cast<std::string*>(c) = t->id; });
    tags.push_back(root);
    for (int s = 0; s < kSubTagsPerRoot; ++s)
      insert_tag(handle, ("sub " + std::to_string(s)).c_str(), nullptr, 0, root.c_str(), nullptr,
                 nullptr, nullptr, nullptr);
  }
  // Closed before the raw connection opens the same file.
  close_database(handle);

  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db, "open");
  // Registered on the raw connection as well, so the search tables maintained by the library's
  // triggers can tokenize the inserts made here.
  check(velmora::common::registerGramTokenizer(db), db, "tokenizer");
  // Journaling and syncing are off and the cache is about 1 GB, since negative sizes are in KiB.
  // All rows then go in one transaction.
  check(sqlite3_exec(db,
                     "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                     " PRAGMA cache_size=-1000000; BEGIN",
                     nullptr, nullptr, nullptr),
        db, "begin");
  const char* apps[] = {"Notepad", "Mail", "Browser", "Terminal", "Editor", "Chat"};
  for (int i = 0; i < 6; ++i) {
    std::string sql = std::string("INSERT INTO apps(uid, name, create_time) VALUES(") +
                      "lower(hex(randomblob(16))), '" + apps[i] + "', 0)";
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "app");
  }
  sqlite3_stmt* card = nullptr;
  // ?6 is create_time and ?7 is tag_sort. The tag is found by uid, so a NULL ?5 leaves tag_id
  // NULL.
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO cards(uid, app_id, content, format, sort, status, tag_id,"
                           " tag_sort, create_time) VALUES(lower(hex(randomblob(16))), ?1, ?2, ?3,"
                           " ?4, 0, (SELECT id FROM tags WHERE uid = ?5), ?7, ?6)",
                           -1, &card, nullptr),
        db, "prepare card");
  sqlite3_stmt* data = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO card_data(card_id, data) VALUES(?1, ?2)", -1, &data,
                           nullptr),
        db, "prepare data");
  std::mt19937 random(42);
  // Every image card stores the same header blob for a 3840 by 2160 image.
  const std::string png = pngHeader(3840, 2160);
  int64_t start_ms = 1700000000000;
  for (uint32_t i = 0; i < cards; ++i) {
    std::string words_text;
    int count = 4 + static_cast<int>(random() % 9);
    for (int k = 0; k < count; ++k) {
      if (k) words_text += ' ';
      words_text += words[random() % words.size()];
    }
    // Of 20 values, 0–13 give plain text, 14–15 HTML, 16–17 PNG, 18 a .txt path and 19 a folder
    // path.
    uint32_t kind = random() % 20;
    const char* format = kind < 14   ? "text/plain"
                         : kind < 16 ? "text/html"
                         : kind < 18 ? "image/png"
                         : kind < 19 ? "file/txt"
                                     : "dir/";
    // Contents as the host stores them: HTML markup, a path for a file or folder.
    std::string content;
    if (kind < 14) {
      content = words_text;
    } else if (kind < 16) {
      content = "<p>" + words_text + " <b>" + words[random() % words.size()] + "</b></p>";
    } else if (kind >= 18) {
      // File and folder paths end in the card's first word; only kind 18 adds .txt.
      content = "C:\\Users\\user\\Documents\\" + words_text.substr(0, words_text.find(' '));
      if (kind == 18) content += ".txt";
    } else {
      content = words_text;
    }
    // Tags: about a third of the cards, the first tag taking the largest share.
    std::string tag;
    // 10% of cards go to the first root tag and 23% to a random root. That gives tags[0] about
    // 11.15% of all cards and every other root about 1.15%.
    uint32_t t = random() % 100;
    if (t < 10)
      tag = tags[0];
    else if (t < 33)
      tag = tags[random() % tags.size()];
    // Picks ids 1 to 6, the rowids the six apps above receive in the new table.
    sqlite3_bind_int64(card, 1, 1 + random() % 6);
    sqlite3_bind_text(card, 2, content.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(card, 3, format, -1, SQLITE_STATIC);
    sqlite3_bind_int64(card, 4, i + 1);
    // Bound on every card, because reset keeps the previous card's bindings.
    if (tag.empty())
      sqlite3_bind_null(card, 5);
    else
      sqlite3_bind_text(card, 5, tag.c_str(), -1, SQLITE_TRANSIENT);
    // Consecutive cards are one second apart, starting at start_ms.
    sqlite3_bind_int64(card, 6, start_ms + int64_t(i) * 1000);
    sqlite3_bind_int64(card, 7, tag.empty() ? 0 : i + 1);
    check(sqlite3_step(card), db, "insert card");
    // Reset lets the same prepared statement run for the next card.
    sqlite3_reset(card);
    if (kind >= 16 && kind < 18) {
      // The data row refers to the card inserted just before it.
      sqlite3_bind_int64(data, 1, sqlite3_last_insert_rowid(db));
      // SQLITE_STATIC works here because png outlives the statement, so SQLite does not copy the
      // blob.
      sqlite3_bind_blob(data, 2, png.data(), static_cast<int>(png.size()), SQLITE_STATIC);
      check(sqlite3_step(data), db, "insert data");
      sqlite3_reset(data);
    }
  }
  sqlite3_finalize(card);
  sqlite3_finalize(data);
  // Commits, merges the segments of both full-text indexes, then switches the file to WAL.
  check(sqlite3_exec(db,
                     "COMMIT; INSERT INTO cards_fts(cards_fts) VALUES('optimize');"
                     " INSERT INTO cards_grams(cards_grams) VALUES('optimize');"
                     " PRAGMA journal_mode=WAL",
                     nullptr, nullptr, nullptr),
        db, "commit");
  sqlite3_close(db);
}

}  // namespace

History generateHistory(const std::string& folder, uint32_t cards) {
  std::filesystem::create_directories(folder);
  History history;
  history.words = makeWords();
  history.path = folder + "/cards-" + std::to_string(cards) + ".db";
  if (!std::filesystem::exists(history.path)) {
    auto started = std::chrono::steady_clock::now();
    // The file is built under a temporary name and renamed only when finished, so an interrupted
    // run never leaves a half-filled file under the final path. Leftovers of such a run, its WAL
    // and shared-memory files included, are removed first.
    std::string partial = history.path + ".partial";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(partial + suffix);
    fill(partial, cards, history.words);
    std::filesystem::rename(partial, history.path);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    std::fprintf(stderr, "generated %u cards in %.1f s: %s\n", cards, seconds.count(),
                 history.path.c_str());
  }
  sqlite3* db = nullptr;
  sqlite3_open(history.path.c_str(), &db);
  // Left empty when no card carries a tag.
  history.busiest_tag =
      queryText(db,
                "SELECT t.uid FROM tags t JOIN cards c ON c.tag_id = t.id GROUP BY t.id"
                " ORDER BY count(*) DESC LIMIT 1");
  sqlite3_close(db);
  return history;
}

OpenedHistory& openedHistory(const std::string& folder, uint32_t cards) {
  // One entry per card count, kept for the whole process. The folder only matters on the first
  // call for each count.
  static std::map<uint32_t, std::unique_ptr<OpenedHistory>> cache;
  auto& slot = cache[cards];
  if (!slot) {
    slot = std::make_unique<OpenedHistory>();
    slot->history = generateHistory(folder, cards);
    slot->handle = open_database(slot->history.path.c_str());
  }
  return *slot;
}
