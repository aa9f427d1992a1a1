// Images of the UI platform table: decoded with WIC into premultiplied BGRA pixels, turned into a
// Direct2D bitmap for the render target that draws them.
#pragma once

#include <d2d1.h>

#include <cstdint>
#include <vector>

#include "render_services.h"
#include "ui/painting/platform_table.h"

struct vui_image {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // premultiplied BGRA, rows of width * 4 bytes
  ID2D1Bitmap* bitmap = nullptr;
  uint64_t bitmapGeneration = 0;
  ~vui_image();
};

namespace velmora::engine::render {

const vui_image_api* imageApi();
// The image as a bitmap of `target` (made on first use per target); null on failure.
ID2D1Bitmap* bitmapFor(const vui_image& image, ID2D1RenderTarget* target, RenderServices& services);

}  // namespace velmora::engine::render
