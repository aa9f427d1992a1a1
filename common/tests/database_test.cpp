// Opening, reopening, closing and handle checks.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "test_db.h"
#include "velmora/common.h"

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
  EXPECT_NE(open_database(nullptr), handle);
  std::filesystem::remove_all(folder);
}

TEST(Database, UnopenablePathGivesZero) {
  auto folder = makeTempFolder();
  auto path = (folder / "missing-folder" / "x.db").string();
  EXPECT_EQ(open_database(path.c_str()), 0u);
  std::filesystem::remove_all(folder);
}
