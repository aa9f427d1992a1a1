// Where the rows of the cards listed last are, by card id. Asked about the same cards again (their
// tags, right after a page), a call goes to the row at once instead of through the id index,
// whose pages for random ids are mostly cold in a large history. A hint is only a guess: the row
// it names is checked to carry the id before it is used, so a slot taken over by another id or a
// row reused by another card costs only the lookup it would have cost anyway.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::common {

class RowHints {
 public:
  static constexpr size_t kSlots = 4096;  // two strips' worth of pages; 64 KB

  void remember(std::string_view id, int64_t rowid);
  std::optional<int64_t> find(std::string_view id) const;

 private:
  struct Slot {
    uint64_t hash = 0;
    int64_t rowid = 0;  // 0: empty (row ids start at 1)
  };
  mutable std::mutex mutex_;
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);  // by hash
};

}  // namespace velmora::common
