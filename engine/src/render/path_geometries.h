// The path geometries of a view, kept across frames for paths drawn again unchanged (icons): each
// path geometry Wine's Direct2D builds keeps some of its heap after it is let go (the panel's
// standing frame lost about 1 KB a frame to its icons), so a path drawn again is built once more
// and then kept.
#pragma once

#include <d2d1.h>

#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/painting/platform_table.h"

namespace velmora::engine::render {

class PathGeometries {
 public:
  explicit PathGeometries(ID2D1Factory* factory) : factory_(factory) {}
  ~PathGeometries();
  PathGeometries(const PathGeometries&) = delete;
  PathGeometries& operator=(const PathGeometries&) = delete;

  // The geometry of `path`, its figures filled or hollow; null when it cannot be made. The
  // caller releases it. Made once for a path kept here; paths too large to keep are made anew.
  ID2D1PathGeometry* geometry(const vui_path& path, bool hollow);

  size_t kept() const { return order_.size(); }
  uint64_t built() const { return built_; }

  static constexpr size_t kMostKept = 128;
  static constexpr size_t kMostSeen = 4096;
  static constexpr int32_t kMostKeptPoints = 1024;

 private:
  struct Entry {
    uint64_t hash;
    std::vector<uint8_t> verbs;
    std::vector<vui_point> points;
    int32_t fillRule;
    bool hollow;
    ID2D1PathGeometry* geometry;
  };
  ID2D1PathGeometry* build(const vui_path& path, bool hollow);

  ID2D1Factory* factory_;
  std::list<Entry> order_;  // the most recently drawn first
  std::unordered_multimap<uint64_t, std::list<Entry>::iterator> byHash_;
  std::unordered_set<uint64_t> seen_;  // paths drawn once, by their hash
  uint64_t built_ = 0;
};

}  // namespace velmora::engine::render
