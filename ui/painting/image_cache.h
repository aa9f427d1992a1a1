// Decoded images of one UI instance, by provider key, with a bound on how many are kept.
// Failed loads are kept too so a broken source is not decoded again every frame.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "ui/painting/image_provider.h"

namespace velmora::ui {

class ImageCache {
 public:
  explicit ImageCache(const Platform& platform, std::size_t max_entries = 200)
      : platform_(platform), max_entries_(max_entries) {}

  ImageResult resolve(const ImageProvider& provider);
  // The kept result for a key, without loading (none when not kept).
  std::optional<ImageResult> find(const std::string& key);
  // Keeps a result loaded elsewhere (bytes read in the background, say).
  void put(const std::string& key, ImageResult result);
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
