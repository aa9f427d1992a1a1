// Reads an encoded image's pixel size from its header (PNG, JPEG, GIF, BMP, WebP) without
// decoding it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmora::ui {

struct ImageSize {
  int width = 0, height = 0;
};

std::optional<ImageSize> read_image_size(const std::uint8_t* bytes, std::size_t length);

}  // namespace velmora::ui
