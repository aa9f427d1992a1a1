// A fresh database file in its own temporary folder, removed afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class TestDb {
 public:
  TestDb();
  ~TestDb();
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  uint64_t handle() const { return handle_; }
  const std::string& path() const { return path_; }
  const std::filesystem::path& folder() const { return folder_; }
  // Closes the handle (the destructor then closes nothing).
  void close();

 private:
  std::filesystem::path folder_;
  std::string path_;
  uint64_t handle_ = 0;
};

// A unique empty folder under the system's temporary folder.
std::filesystem::path makeTempFolder();
