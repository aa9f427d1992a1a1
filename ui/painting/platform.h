// The C++ face of the UI platform table for one instance: checks the table once and hands out
// its parts. Owned by the UI instance; everything that needs the platform holds a reference.
#pragma once

#include <string>

#include "ui/painting/platform_table.h"

namespace velmora::ui {

class Platform {
 public:
  // The table must outlive this object. Throws UiError when the table is incomplete or of a
  // different major version.
  explicit Platform(const vui_platform* table);

  const vui_platform& table() const { return *t_; }
  void* ctx() const { return t_->ctx; }
  const vui_text_api& text() const { return *t_->text; }
  const vui_image_api& image() const { return *t_->image; }
  const vui_canvas_api& canvas() const { return *t_->canvas; }
  const vui_window_api& window() const { return *t_->window; }
  const vui_scheduler_api& scheduler() const { return *t_->scheduler; }
  const vui_messenger_api* messenger() const { return t_->messenger; }

  vui_window_metrics metrics() const;
  std::string asset_directory() const;
  std::int64_t now_us() const { return t_->scheduler->now_us(t_->ctx); }

 private:
  const vui_platform* t_;
};

}  // namespace velmora::ui
