#include "html/core/data/text_style_hash.h"

#include <bit>
#include <cstdint>

#include "ui/foundation/hash_mix.h"

namespace velmora::html {
namespace {

using ui::mix_hash;

template <typename T>
void mixOptional(std::size_t& h, const std::optional<T>& v, std::size_t (*of)(const T&)) {
  mix_hash(h, v ? of(*v) + 1 : 0);
}

// The bits themselves, with both zeros alike (they compare equal): no call per field.
std::size_t ofDouble(const double& d) {
  return d == 0 ? 0 : std::size_t(std::bit_cast<std::uint64_t>(d));
}

// The names' lengths and end bytes: equal lists hash equal, and a list is seldom told apart
// from another of the same shape, so the bytes between are not read at every pooling.
std::size_t ofFamilies(const ui::FontFamilies& f) {
  std::size_t v = f.size();
  for (const auto& name : f) {
    std::size_t n = name.size();
    if (!name.empty()) {
      n = (n << 16) ^ (std::size_t(std::uint8_t(name.front())) << 8) ^
          std::size_t(std::uint8_t(name.back()));
    }
    mix_hash(v, n);
  }
  return v;
}

}  // namespace

std::size_t hashOf(const ui::TextStyle& s) {
  std::size_t h = 0;
  mixOptional<ui::Color>(h, s.color, [](const ui::Color& c) { return std::size_t(c.argb); });
  mixOptional<double>(h, s.font_size, ofDouble);
  mixOptional<ui::FontWeight>(h, s.font_weight,
                              [](const ui::FontWeight& w) { return std::size_t(w.value); });
  mixOptional<ui::FontStyle>(h, s.font_style,
                             [](const ui::FontStyle& f) { return std::size_t(f); });
  mixOptional<ui::FontFamilies>(h, s.font_family, ofFamilies);
  mixOptional<double>(h, s.height, ofDouble);
  mixOptional<ui::TextDecoration>(h, s.decoration,
                                  [](const ui::TextDecoration& d) { return std::size_t(d.bits); });
  mixOptional<ui::Color>(h, s.background_color,
                         [](const ui::Color& c) { return std::size_t(c.argb); });
  return h;
}

}  // namespace velmora::html
