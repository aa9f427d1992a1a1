#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

namespace velmora::app {

// A set of texts that iterates in insertion order (id sets, filter sets).
class OrderedSet {
 public:
  OrderedSet() = default;
  OrderedSet(std::initializer_list<std::string> items) {
    for (const auto& i : items) insert(i);
  }

  // False when the text was already there.
  bool insert(const std::string& item) {
    if (!index_.insert(item).second) return false;
    items_.push_back(item);
    return true;
  }
  // False when the text was not there.
  bool erase(const std::string& item) {
    if (index_.erase(item) == 0) return false;
    items_.erase(std::find(items_.begin(), items_.end(), item));
    return true;
  }
  bool contains(const std::string& item) const { return index_.count(item) != 0; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::vector<std::string>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  friend bool operator==(const OrderedSet& a, const OrderedSet& b) { return a.items_ == b.items_; }

 private:
  std::vector<std::string> items_;
  std::unordered_set<std::string> index_;
};

}  // namespace velmora::app
