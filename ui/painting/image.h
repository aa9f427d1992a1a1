// A decoded image owned through the platform table; shared so caches and boxes can hold it.
#pragma once

#include <memory>

#include "ui/painting/platform_table.h"

namespace velmora::ui {

class Image {
 public:
  Image(const vui_image_api* api, vui_image* handle) : api_(api), h_(handle) {}
  ~Image() {
    if (h_) api_->image_free(h_);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  int width() const { return api_->image_width(h_); }
  int height() const { return api_->image_height(h_); }
  const vui_image* handle() const { return h_; }

 private:
  const vui_image_api* api_;
  vui_image* h_;
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace velmora::ui
