// Where the rows of the cards listed last are, by card id. Asked about the same cards again (their
// tags, right after a page), a call goes to the row at once instead of through the id index,
// whose pages for random ids are mostly cold in a large history. A hint is only a guess: the row
// it names is checked to carry the id before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace velmora::common {

class RowHints {
 public:
  static constexpr size_t kCapacity = 4096;  // two strips' worth of pages

  void remember(const std::string& id, int64_t rowid);
  std::optional<int64_t> find(const std::string& id) const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, int64_t> rows_;
  std::deque<std::string> order_;  // oldest first
};

}  // namespace velmora::common
