// Opening, reopening, closing and handle checks.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "test_db.h"
#include "velmora/common.h"

// These tests cover handles and the file lifecycle: opening gives a nonzero handle, a null path
// answers the latest handle still open, and closed or unknown handles give COMMON_ERR_HANDLE. A
// helper reads and sets the SQLite user_version directly to check that files are stamped version
// 2. It also checks that a version 1 file gets its short keyword index rebuilt and that a newer
// file is refused. The last tests share one file between two handles and between threads that
// open, close and list at once.
TEST(Database, OpenGivesHandleAndNullPathFindsIt) {
  TestDb db;
  EXPECT_NE(db.handle(), 0u);
  EXPECT_EQ(open_database(nullptr), db.handle());
}

TEST(Database, ClosedAndUnknownHandlesFail) {
  auto folder = makeTempFolder();
  auto path = (folder / "a.db").string();
  uint64_t handle = open_database(path.c_str());
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(close_database(handle), COMMON_OK);
  EXPECT_EQ(close_database(handle), COMMON_ERR_HANDLE);
  EXPECT_EQ(close_database(0), COMMON_ERR_HANDLE);
  EXPECT_EQ(close_database(987654321), COMMON_ERR_HANDLE);
  // Once the only handle is closed, a null path no longer yields it.
  EXPECT_NE(open_database(nullptr), handle);
  std::filesystem::remove_all(folder);
}

TEST(Database, UnopenablePathGivesZero) {
  auto folder = makeTempFolder();
  auto path = (folder / "missing-folder" / "x.db").string();
  // The parent folder does not exist, so the open fails and gives 0.
  EXPECT_EQ(open_database(path.c_str()), 0u);
  std::filesystem::remove_all(folder);
}

#include <sqlite3.h>

#include "gram_tokenizer.h"

namespace {

int userVersion(const std::string& path, int set_to = -1) {
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  if (set_to >= 0)
    sqlite3_exec(raw, ("PRAGMA user_version = " + std::to_string(set_to)).c_str(), nullptr, nullptr,
                 nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &stmt, nullptr);
  int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  return version;
}

}  // namespace

TEST(Database, DataSurvivesReopeningAndSchemaIsVersioned) {
  TestDb db;
  auto id = insertText(db.handle(), "kept across opens");
  db.close();
  EXPECT_EQ(userVersion(db.path()), 2);
  uint64_t again = open_database(db.path().c_str());
  ASSERT_NE(again, 0u);
  auto card = cardById(again, id);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->content, "kept across opens");
  EXPECT_EQ(userVersion(db.path()), 2);  // opening a current file runs no step again
  close_database(again);
}

// A file of the first version has no index for short keywords: opening it builds one over the
// cards it already holds.
TEST(Database, UpgradeIndexesOldCardsForShortKeywords) {
  TestDb db;
  insertText(db.handle(), "older 剪贴板 card");
  db.close();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.path().c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(velmora::common::registerGramTokenizer(raw), SQLITE_OK);
  // Dropping the gram table and its three triggers and stamping version 1 turns the file back into
  // the first version, so the next open must rebuild them from the stored card.
  ASSERT_EQ(sqlite3_exec(raw,
                         "DROP TRIGGER cards_grams_insert; DROP TRIGGER cards_grams_delete;"
                         " DROP TRIGGER cards_grams_update; DROP TABLE cards_grams;"
                         " PRAGMA user_version = 1",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  uint64_t again = open_database(db.path().c_str());
  ASSERT_NE(again, 0u);
  EXPECT_EQ(userVersion(db.path()), 2);
  // Each keyword is one or two characters long; "D" matches only if case is ignored, and "r " only
  // if its space counts.
  for (const char* keyword : {"剪贴", "D", "r "}) {
    Filter f;
    f.keyword = keyword;
    auto page = listCards(again, &f, 20, 0);
    SCOPED_TRACE(keyword);
    EXPECT_EQ(page.total, 1u);
    EXPECT_EQ(page.items.size(), 1u);
  }
  close_database(again);
}

TEST(Database, FileOfANewerVersionIsRefused) {
  TestDb db;
  db.close();
  // Version 99 is read back before opening, so the refusal below comes from the version check.
  EXPECT_EQ(userVersion(db.path(), 99), 99);
  EXPECT_EQ(open_database(db.path().c_str()), 0u);
}

TEST(Database, TwoHandlesOnOneFileSeeEachOthersCards) {
  TestDb db;
  uint64_t second = open_database(db.path().c_str());
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, db.handle());
  // The null path answers the second handle while it is open, and the first again once the second
  // is closed.
  EXPECT_EQ(open_database(nullptr), second);  // the latest open handle
  auto id = insertText(db.handle(), "from the first");
  EXPECT_TRUE(cardById(second, id));
  close_database(second);
  EXPECT_EQ(open_database(nullptr), db.handle());
}

TEST(Database, ConcurrentOpenAndCloseNeverCrash) {
  TestDb db;
  insertText(db.handle(), "x");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        if (t == 0) {
          uint64_t h = open_database(db.path().c_str());
          close_database(h);
        } else {
          uint64_t h = open_database(nullptr);
          int32_t rc = list_card(h, nullptr, 20, 0, nullptr, nullptr);
          // Thread 0 keeps closing handles, so a handle fetched here may be gone before the
          // listing; COMMON_ERR_HANDLE is then the only other result allowed.
          EXPECT_TRUE(rc == COMMON_OK || rc == COMMON_ERR_HANDLE);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
}
