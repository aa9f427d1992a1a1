#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "velmora/common.h"

namespace velmora::app::testing {

// A fresh database file in a folder of its own, opened as the host opens it, so that the
// binding's open_database(null) finds it; closed and removed at the end.
class TempDatabase {
 public:
  TempDatabase() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-app-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    handle_ = ::open_database((dir_ / "pasteboard.db").string().c_str());
  }
  ~TempDatabase() {
    if (handle_) ::close_database(handle_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;

  uint64_t handle() const { return handle_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  uint64_t handle_ = 0;
};

}  // namespace velmora::app::testing
