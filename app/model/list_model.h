#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::app {

// One page of results: `offset` and `size` (together the start of the next page), `count` (all the
// query matched) and the items.
template <typename T>
class ListModel {
 public:
  struct Changes {
    std::optional<int64_t> count;
    std::optional<std::vector<T>> items;
    std::optional<int64_t> offset;
    std::optional<int64_t> size;
  };

  ListModel() = default;
  ListModel(int64_t offset, int64_t size, int64_t count, std::vector<T> items)
      : offset_(offset), size_(size), count_(count), items_(std::move(items)) {}

  // No items and every number 0.
  static const ListModel& empty() {
    static const ListModel kEmpty;
    return kEmpty;
  }

  ListModel copy(Changes c) const {
    return ListModel(c.offset.value_or(offset_), c.size.value_or(size_), c.count.value_or(count_),
                     c.items ? std::move(*c.items) : items_);
  }

  int64_t offset() const { return offset_; }
  int64_t size() const { return size_; }
  int64_t count() const { return count_; }
  const std::vector<T>& items() const { return items_; }

  friend bool operator==(const ListModel&, const ListModel&) = default;

 private:
  int64_t offset_ = 0;
  int64_t size_ = 0;
  int64_t count_ = 0;
  std::vector<T> items_;
};

}  // namespace velmora::app
