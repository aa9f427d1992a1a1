#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/byte_buffer.h"
#include "velmora/common.h"

namespace velmora::app {

// Encoded image bytes and the size they are drawn at once decoded.
struct EncodedImage {
  ByteBuffer bytes;
  int width = 0;
  int height = 0;
  friend bool operator==(const EncodedImage&, const EncodedImage&) = default;
};

// A source application: its icon and status (negative: removed).
class AppModel {
 public:
  static constexpr int kIconSize = 200;

  AppModel(std::string id, std::optional<EncodedImage> icon, int64_t status)
      : id_(std::move(id)), icon_(std::move(icon)), status_(status) {}
  static AppModel fromRecord(const AppRecord& record);

  const std::string& id() const { return id_; }
  const std::optional<EncodedImage>& icon() const { return icon_; }
  int64_t status() const { return status_; }

  friend bool operator==(const AppModel&, const AppModel&) = default;

 private:
  std::string id_;
  std::optional<EncodedImage> icon_;
  int64_t status_;
};

}  // namespace velmora::app
