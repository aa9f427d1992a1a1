// Decoded images of one UI instance, by provider key, with a bound on how many are kept.
// Failed loads are kept too so a broken source is not decoded again every frame.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "ui/painting/image_provider.h"

namespace velmora::ui {

class ImageCache {
 public:
  explicit ImageCache(const Platform& platform, std::size_t max_entries = 200)
      : platform_(platform), max_entries_(max_entries) {}

  ImageResult resolve(const ImageProvider& provider);
  void evict(const std::string& key);
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    ImageResult result;
    std::list<std::string>::iterator lru;
  };
  const Platform& platform_;
  std::size_t max_entries_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> lru_;  // most recent first
};

}  // namespace velmora::ui
