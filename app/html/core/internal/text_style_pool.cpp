#include "html/core/internal/text_style_pool.h"

#include <functional>
#include <string>

namespace velmora::html {

namespace {

void mix(std::size_t& h, std::size_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

template <typename T>
void mixOptional(std::size_t& h, const std::optional<T>& v, std::size_t (*of)(const T&)) {
  mix(h, v ? of(*v) + 1 : 0);
}

std::size_t ofDouble(const double& d) {
  return std::hash<double>{}(d);
}

// Hashes the fields that usually differ; equal styles hash equal, which is all the pool needs.
std::size_t hashOf(const ui::TextStyle& s) {
  std::size_t h = 0;
  mixOptional<ui::Color>(h, s.color, [](const ui::Color& c) { return std::size_t(c.argb); });
  mixOptional<double>(h, s.font_size, ofDouble);
  mixOptional<ui::FontWeight>(h, s.font_weight,
                              [](const ui::FontWeight& w) { return std::size_t(w.value); });
  mixOptional<ui::FontStyle>(h, s.font_style,
                             [](const ui::FontStyle& f) { return std::size_t(f); });
  mixOptional<std::vector<std::string>>(h, s.font_family, [](const std::vector<std::string>& f) {
    std::size_t v = f.size();
    for (const auto& name : f) mix(v, std::hash<std::string>{}(name));
    return v;
  });
  mixOptional<double>(h, s.height, ofDouble);
  mixOptional<ui::TextDecoration>(h, s.decoration,
                                  [](const ui::TextDecoration& d) { return std::size_t(d.bits); });
  mixOptional<ui::Color>(h, s.background_color,
                         [](const ui::Color& c) { return std::size_t(c.argb); });
  return h;
}

}  // namespace

std::shared_ptr<const ui::TextStyle> TextStylePool::shared(const ui::TextStyle& style) {
  auto& bucket = byHash_[hashOf(style)];
  for (const auto& s : bucket) {
    if (*s == style) return s;
  }
  // A style that never equals itself (a NaN) would grow its bucket without end.
  if (bucket.size() >= 8) return std::make_shared<const ui::TextStyle>(style);
  bucket.push_back(std::make_shared<const ui::TextStyle>(style));
  return bucket.back();
}

}  // namespace velmora::html
