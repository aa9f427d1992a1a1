/*
 * Caches Direct2D path geometries keyed by a hash of the fill rule, the hollow flag, the verbs and
 * the point bit patterns. Entries sit in a list with the most recently drawn first, and a hash
 * multimap points into that list. geometry() rejects malformed input and sends paths over the
 * point limit straight to build(). On an exact match it returns the kept geometry with an added
 * reference. Otherwise it keeps a path only the second time its hash is seen, and evicts the least
 * recently drawn entry when the list is full. build() feeds the verb and point arrays through a
 * geometry sink.
 */
#include "path_geometries.h"

#include <algorithm>
#include <cstring>

#include "ui/foundation/hash_mix.h"

namespace velmora::engine::render {
namespace {

// Points are hashed by their float bit patterns, copied with memcpy, and each x and y are packed
// into one 64-bit value. Equal hashes are still confirmed by same(), because different paths can
// collide.
uint64_t hashOf(const vui_path& path, bool hollow) {
  std::size_t h = static_cast<std::size_t>(path.fill_rule);
  ui::mix_hash(h, hollow ? 1 : 0);
  for (int32_t i = 0; i < path.verb_count; ++i) ui::mix_hash(h, path.verbs[i]);
  for (int32_t i = 0; i < path.point_count; ++i) {
    uint32_t x, y;
    std::memcpy(&x, &path.points[i].x, sizeof x);
    std::memcpy(&y, &path.points[i].y, sizeof y);
    ui::mix_hash(h, static_cast<std::size_t>(static_cast<uint64_t>(x) << 32 | y));
  }
  return h;
}

// An exact match against a kept entry: the fill rule, the hollow flag and both counts must agree,
// then every verb and every point coordinate is compared with float ==.
bool same(const vui_path& path, bool hollow, const auto& e) {
  return e.fillRule == path.fill_rule && e.hollow == hollow &&
         e.verbs.size() == static_cast<size_t>(path.verb_count) &&
         e.points.size() == static_cast<size_t>(path.point_count) &&
         std::equal(e.verbs.begin(), e.verbs.end(), path.verbs) &&
         std::equal(
             e.points.begin(), e.points.end(), path.points,
             [](const vui_point& a, const vui_point& b) { return a.x == b.x && a.y == b.y; });
}

}  // namespace

// Each kept entry owns one reference to its geometry. Geometries handed out to callers carry their
// own references.
PathGeometries::~PathGeometries() {
  for (Entry& e : order_) e.geometry->Release();
}

ID2D1PathGeometry* PathGeometries::geometry(const vui_path& path, bool hollow) {
  if (path.verbs == nullptr || path.verb_count < 0 || path.point_count < 0 ||
      (path.points == nullptr && path.point_count > 0)) {
    return nullptr;
  }
  // A path over kMostKeptPoints (1024) is never hashed or remembered, so it is built again on
  // every call.
  if (path.point_count > kMostKeptPoints) return build(path, hollow);
  const uint64_t hash = hashOf(path, hollow);
  // Several entries can share one hash. The first exact match is moved to the front, and splice
  // keeps the list iterators stored in byHash_ valid. The caller then gets its own reference.
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (!same(path, hollow, *it->second)) continue;
    order_.splice(order_.begin(), order_, it->second);
    order_.front().geometry->AddRef();
    return order_.front().geometry;
  }
  // A path is kept from its second sighting: one that moves with an animation is another path
  // every frame and would only crowd out those that stay.
  if (seen_.insert(hash).second) {
    // Once the set passes kMostSeen (4096) hashes it is wiped whole, so a path seen only before
    // the wipe counts as new again.
    if (seen_.size() > kMostSeen) seen_.clear();
    return build(path, hollow);
  }
  ID2D1PathGeometry* g = build(path, hollow);
  if (g == nullptr) return nullptr;
  // At kMostKept (128) entries the back entry, the least recently drawn, is dropped. Its byHash_
  // slot is found among the slots sharing its hash by comparing the stored iterator with the last
  // list position.
  if (order_.size() >= kMostKept) {
    Entry& oldest = order_.back();
    const auto [from, to] = byHash_.equal_range(oldest.hash);
    for (auto it = from; it != to; ++it) {
      if (it->second == std::prev(order_.end())) {
        byHash_.erase(it);
        break;
      }
    }
    oldest.geometry->Release();
    order_.pop_back();
  }
  // The verbs and points are copied into the entry, so later matches never read the caller's
  // arrays.
  order_.push_front({hash, std::vector<uint8_t>(path.verbs, path.verbs + path.verb_count),
                     std::vector<vui_point>(path.points, path.points + path.point_count),
                     path.fill_rule, hollow, g});
  byHash_.emplace(hash, order_.begin());
  // Two references leave this call: the entry keeps the one build() returned, and this one goes to
  // the caller.
  g->AddRef();
  return g;
}

ID2D1PathGeometry* PathGeometries::build(const vui_path& path, bool hollow) {
  ID2D1PathGeometry* g = nullptr;
  if (factory_ == nullptr || FAILED(factory_->CreatePathGeometry(&g))) return nullptr;
  ID2D1GeometrySink* sink = nullptr;
  if (FAILED(g->Open(&sink))) {
    g->Release();
    return nullptr;
  }
  // built_ counts only geometries whose sink opened.
  ++built_;
  sink->SetFillMode(path.fill_rule == VUI_FILL_EVENODD ? D2D1_FILL_MODE_ALTERNATE
                                                       : D2D1_FILL_MODE_WINDING);
  const D2D1_FIGURE_BEGIN begin = hollow ? D2D1_FIGURE_BEGIN_HOLLOW : D2D1_FIGURE_BEGIN_FILLED;
  // pi walks the points in step with the verbs: MOVE and LINE take one point, QUAD two, CUBIC
  // three. A verb whose points would run past point_count, a segment with no open figure, and an
  // unknown verb are all skipped without using points. For example, verbs MOVE, LINE, CLOSE with
  // points p0 and p1 give one closed figure from p0 to p1.
  int32_t pi = 0;
  bool open = false;
  auto pt = [&](int32_t i) { return D2D1::Point2F(path.points[i].x, path.points[i].y); };
  auto has = [&](int32_t n) { return path.points != nullptr && pi + n <= path.point_count; };
  for (int32_t v = 0; v < path.verb_count; ++v) {
    switch (path.verbs[v]) {
      case VUI_PATH_MOVE:
        if (!has(1)) break;
        // A MOVE while a figure is still open ends that figure open. The end of the verb list does
        // the same below.
        if (open) sink->EndFigure(D2D1_FIGURE_END_OPEN);
        sink->BeginFigure(pt(pi), begin);
        open = true;
        pi += 1;
        break;
      case VUI_PATH_LINE:
        if (!has(1) || !open) break;
        sink->AddLine(pt(pi));
        pi += 1;
        break;
      case VUI_PATH_QUAD:
        if (!has(2) || !open) break;
        sink->AddQuadraticBezier(D2D1::QuadraticBezierSegment(pt(pi), pt(pi + 1)));
        pi += 2;
        break;
      case VUI_PATH_CUBIC:
        if (!has(3) || !open) break;
        sink->AddBezier(D2D1::BezierSegment(pt(pi), pt(pi + 1), pt(pi + 2)));
        pi += 3;
        break;
      case VUI_PATH_CLOSE:
        if (open) sink->EndFigure(D2D1_FIGURE_END_CLOSED);
        open = false;
        break;
      default:
        break;
    }
  }
  if (open) sink->EndFigure(D2D1_FIGURE_END_OPEN);
  sink->Close();
  sink->Release();
  return g;
}

}  // namespace velmora::engine::render
