/*
 * Reads width and height straight from the fixed header fields of each format that the signature
 * checks recognise, using byte-order helpers for big- and little-endian fields. JPEG alone needs a
 * walk over its segments to reach the frame header. Every size passes through checked, so callers
 * get either a positive size within bounds or nothing.
 */
#include "ui/painting/image_size.h"

#include <cstring>

namespace velmora::ui {

namespace {
std::uint32_t be16(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 8 | p[1];
}
std::uint32_t be32(const std::uint8_t* p) {
  return be16(p) << 16 | be16(p + 2);
}
std::uint32_t le16(const std::uint8_t* p) {
  return std::uint32_t(p[1]) << 8 | p[0];
}
std::uint32_t le24(const std::uint8_t* p) {
  return le16(p) | std::uint32_t(p[2]) << 16;
}
std::uint32_t le32(const std::uint8_t* p) {
  return le16(p) | le16(p + 2) << 16;
}

// Rejects zero, negative values and sides above 1 << 24, so the int conversion cannot overflow.
std::optional<ImageSize> checked(std::int64_t w, std::int64_t h) {
  if (w <= 0 || h <= 0 || w > 1 << 24 || h > 1 << 24) return std::nullopt;
  return ImageSize{int(w), int(h)};
}

std::optional<ImageSize> jpeg(const std::uint8_t* b, std::size_t n) {
  std::size_t i = 2;
  // Each step needs the marker and its length bytes. Segments run back to back, and any byte other
  // than 0xFF where a marker should be ends the walk.
  while (i + 4 <= n) {
    if (b[i] != 0xFF) return std::nullopt;
    std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone with no length field, so only their two bytes are skipped.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    std::uint32_t len = be16(b + i + 2);
    if (len < 2) return std::nullopt;
    bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (i + 9 > n) return std::nullopt;
      // Height is stored before width, and both are big-endian.
      return checked(be16(b + i + 7), be16(b + i + 5));
    }
    // The length counts its own two bytes but not the marker's two, hence 2 + len.
    i += 2 + len;
  }
  return std::nullopt;
}
}  // namespace

std::optional<ImageSize> read_image_size(const std::uint8_t* b, std::size_t n) {
  if (!b) return std::nullopt;
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n >= 24 && std::memcmp(b, kPng, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
    return checked(be32(b + 16), be32(b + 20));
  }
  if (n >= 10 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)) {
    return checked(le16(b + 6), le16(b + 8));
  }
  if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
    // A negative height is read as its absolute value.
    std::int32_t w = std::int32_t(le32(b + 18)), h = std::int32_t(le32(b + 22));
    return checked(w, h < 0 ? -std::int64_t(h) : h);
  }
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) return jpeg(b, n);
  if (n >= 30 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0) {
    const std::uint8_t* c = b + 12;
    if (std::memcmp(c, "VP8 ", 4) == 0 && b[23] == 0x9D && b[24] == 0x01 && b[25] == 0x2A) {
      return checked(le16(b + 26) & 0x3FFF, le16(b + 28) & 0x3FFF);
    }
    if (std::memcmp(c, "VP8L", 4) == 0 && b[20] == 0x2F) {
      std::uint32_t bits = le32(b + 21);
      // These fields hold the size less one, so one is added.
      return checked((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (std::memcmp(c, "VP8X", 4) == 0) return checked(le24(b + 24) + 1, le24(b + 27) + 1);
  }
  return std::nullopt;
}

}  // namespace velmora::ui
