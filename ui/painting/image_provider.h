// Where an image comes from: bytes in memory, a file, or a named asset of the engine's asset
// folder. A provider has a cache key; the instance's ImageCache decodes each key once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/painting/image.h"

namespace velmora::ui {

class Platform;

struct ImageResult {
  ImagePtr image;  // null on failure
  int error = 0;   // vui_result of the failed step
};

// Decodes an encoded image held in memory, at a target size (0: natural).
ImageResult decode_image_bytes(const Platform& platform, const std::uint8_t* data, std::size_t size,
                               int target_width, int target_height);

class ImageProvider {
 public:
  virtual ~ImageProvider() = default;
  // Identifies the encoded source (with the decode size) in the cache.
  virtual std::string cache_key() const = 0;
  virtual ImageResult load(const Platform& platform) const = 0;
  // Reads the pixel size from the header only; false when unreadable.
  virtual bool read_size(const Platform& platform, int& width, int& height) const = 0;
  bool operator==(const ImageProvider& o) const { return cache_key() == o.cache_key(); }

  int target_width = 0;  // decode at this width (0: natural)
  int target_height = 0;
};

class MemoryImage : public ImageProvider {
 public:
  explicit MemoryImage(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
      : bytes_(std::move(bytes)) {}
  std::string cache_key() const override;
  ImageResult load(const Platform& platform) const override;
  bool read_size(const Platform& platform, int& width, int& height) const override;

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

class FileImage : public ImageProvider {
 public:
  explicit FileImage(std::string path) : path_(std::move(path)) {}
  std::string cache_key() const override;
  ImageResult load(const Platform& platform) const override;
  bool read_size(const Platform& platform, int& width, int& height) const override;
  const std::string& path() const { return path_; }
  // The file actually read (an asset's path under the asset folder).
  std::string file_path(const Platform& platform) const { return resolved_path(platform); }

 protected:
  virtual std::string resolved_path(const Platform&) const { return path_; }

 private:
  std::string path_;
};

// An asset under the engine's asset folder; with a package, under "packages/<package>/".
class AssetImage : public FileImage {
 public:
  explicit AssetImage(std::string name, std::string package = {})
      : FileImage(package.empty() ? name : "packages/" + package + "/" + name) {}
  std::string cache_key() const override { return "asset:" + FileImage::cache_key(); }

 protected:
  std::string resolved_path(const Platform& platform) const override;
};

}  // namespace velmora::ui
