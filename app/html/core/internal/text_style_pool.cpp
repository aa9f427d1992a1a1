#include "html/core/internal/text_style_pool.h"

#include "html/core/data/text_style_hash.h"

namespace velmora::html {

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
