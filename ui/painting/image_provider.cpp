/*
 * Implements the three image sources over the platform table's image functions. Memory bytes and
 * files are decoded or header-read through that table, and an asset is a file whose path is placed
 * under the platform's asset directory. Every cache key carries the decode size, and each
 * successful load wraps the table handle in an Image, which frees it.
 */
#include "ui/painting/image_provider.h"

#include <cstdio>

#include "ui/painting/platform.h"

namespace velmora::ui {

namespace {
// Appends the decode size, for example "@0x0" for natural size, so one source decoded at two sizes
// gets two cache entries.
std::string size_suffix(const ImageProvider& p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "@%dx%d", p.target_width, p.target_height);
  return buf;
}
}  // namespace

std::string MemoryImage::cache_key() const {
  // Identity of the byte buffer: equal bytes in two buffers decode twice, which is harmless.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(bytes_.get()));
  return std::string("memory:") + buf + size_suffix(*this);
}

ImageResult decode_image_bytes(const Platform& platform, const std::uint8_t* data, std::size_t size,
                               int target_width, int target_height) {
  if (!data || size == 0) return {nullptr, VUI_ERR_INVALID_ARGUMENT};
  vui_image* h = nullptr;
  const auto& api = platform.image();
  vui_result rc = api.decode_bytes(platform.ctx(), data, size, target_width, target_height, &h);
  // A success code with no handle is still reported as a decode failure, so a null image from this
  // function always comes with an error code.
  if (rc != VUI_OK || !h) return {nullptr, rc != VUI_OK ? rc : VUI_ERR_DECODE};
  return {std::make_shared<Image>(&api, h), VUI_OK};
}

ImageResult MemoryImage::load(const Platform& platform) const {
  if (!bytes_) return {nullptr, VUI_ERR_INVALID_ARGUMENT};
  return decode_image_bytes(platform, bytes_->data(), bytes_->size(), target_width, target_height);
}

bool MemoryImage::read_size(const Platform& platform, int& width, int& height) const {
  if (!bytes_ || bytes_->empty()) return false;
  int32_t w = 0, h = 0;
  if (platform.image().size_from_bytes(platform.ctx(), bytes_->data(), bytes_->size(), &w, &h) !=
      VUI_OK) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

std::string FileImage::cache_key() const {
  return "file:" + path_ + size_suffix(*this);
}

ImageResult FileImage::load(const Platform& platform) const {
  std::string p = resolved_path(platform);
  vui_image* h = nullptr;
  const auto& api = platform.image();
  vui_result rc =
      api.decode_file(platform.ctx(), p.data(), p.size(), target_width, target_height, &h);
  if (rc != VUI_OK || !h) return {nullptr, rc != VUI_OK ? rc : VUI_ERR_DECODE};
  return {std::make_shared<Image>(&api, h), VUI_OK};
}

bool FileImage::read_size(const Platform& platform, int& width, int& height) const {
  std::string p = resolved_path(platform);
  int32_t w = 0, h = 0;
  if (platform.image().size_from_file(platform.ctx(), p.data(), p.size(), &w, &h) != VUI_OK)
    return false;
  width = w;
  height = h;
  return true;
}

// Adds a separator only when the directory lacks one: "assets" and "icons/a.png" give
// "assets/icons/a.png", and an empty directory leaves the path as it is.
std::string AssetImage::resolved_path(const Platform& platform) const {
  std::string dir = platform.asset_directory();
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + path();
}

}  // namespace velmora::ui
