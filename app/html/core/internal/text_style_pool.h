// One shared copy of each distinct text style the spans of a document use: a highlighted
// listing has a span per token but only a handful of styles.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/painting/text_style.h"

namespace velmora::html {

class TextStylePool {
 public:
  // The pool's copy of a style equal to `style`, made on first use.
  std::shared_ptr<const ui::TextStyle> shared(const ui::TextStyle& style);
  void clear() { byHash_.clear(); }

 private:
  std::unordered_map<std::size_t, std::vector<std::shared_ptr<const ui::TextStyle>>> byHash_;
};

}  // namespace velmora::html
