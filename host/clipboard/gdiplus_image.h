#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Bitmap conversions of the clipboard through the system's image codecs.
namespace velmora::host::clipboard {

// The bitmap encoded as PNG; empty when encoding fails. The bitmap stays the caller's.
std::vector<uint8_t> encodeBitmapAsPng(HBITMAP bitmap);

// The encoded image (PNG, JPEG, GIF, BMP, TIFF...) drawn into a new screen-compatible bitmap of
// its size; null when it cannot be decoded. The caller owns the bitmap.
HBITMAP decodeToScreenBitmap(const uint8_t* data, size_t size);

}  // namespace velmora::host::clipboard
