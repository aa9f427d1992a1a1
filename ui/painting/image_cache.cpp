/*
 * Keeps provider results in a map keyed by cache key, alongside a list of keys ordered by last
 * use. Each entry stores its position in that list, so a hit moves it to the front in constant
 * time. resolve and find refresh an entry, and put inserts and then trims from the back.
 */
#include "ui/painting/image_cache.h"

namespace velmora::ui {

ImageResult ImageCache::resolve(const ImageProvider& provider) {
  std::string key = provider.cache_key();
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.result;
  }
  ImageResult r = provider.load(platform_);
  put(key, r);
  return r;
}

std::optional<ImageResult> ImageCache::find(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  lru_.splice(lru_.begin(), lru_, it->second.lru);
  return it->second.result;
}

void ImageCache::put(const std::string& key, ImageResult result) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.result = std::move(result);
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return;
  }
  lru_.push_front(key);
  auto& e = entries_[key];
  e.result = std::move(result);
  e.lru = lru_.begin();
  // The entry just added is never evicted here, so with a bound of 0 the cache still keeps one
  // entry.
  while (entries_.size() > max_entries_ && lru_.size() > 1) {
    entries_.erase(lru_.back());
    lru_.pop_back();
  }
}

void ImageCache::evict(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  lru_.erase(it->second.lru);
  entries_.erase(it);
}

void ImageCache::clear() {
  entries_.clear();
  lru_.clear();
}

}  // namespace velmora::ui
