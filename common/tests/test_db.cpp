/*
 * Gives each test a database file named pasteboard.db in a fresh temporary folder. The constructor
 * opens it through open_database and throws when that returns 0. close releases the handle once,
 * and the destructor closes it and then deletes the whole folder.
 */
#include "test_db.h"

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>

#include "velmora/common.h"

std::filesystem::path makeTempFolder() {
  std::random_device random;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto folder =
        base / ("velmora-common-" + std::to_string(random()) + "-" + std::to_string(attempt));
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("no temporary folder");
}

TestDb::TestDb() : folder_(makeTempFolder()), path_((folder_ / "pasteboard.db").string()) {
  handle_ = open_database(path_.c_str());
  if (handle_ == 0) throw std::runtime_error("open_database failed for " + path_);
}

TestDb::~TestDb() {
  close();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TestDb::close() {
  if (handle_) close_database(handle_);
  handle_ = 0;
}
