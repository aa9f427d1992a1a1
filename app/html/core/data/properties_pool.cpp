#include "html/core/data/properties_pool.h"

namespace velmora::html {

PropertiesPtr PropertiesPool::share(InheritedProperties&& p) {
  const std::size_t h = p.hash();
  if (auto found = byHash_.find(h); found != byHash_.end()) {
    for (const auto& q : found->second) {
      if (*q == p) return q;
    }
  }
  auto made = std::make_shared<const InheritedProperties>(std::move(p));
  if (entries_ >= kMaxEntries) {
    byHash_.clear();
    entries_ = 0;
  }
  auto& bucket = byHash_[h];
  if (bucket.size() < kMaxBucket) {
    bucket.push_back(made);
    ++entries_;
  }
  return made;
}

}  // namespace velmora::html
