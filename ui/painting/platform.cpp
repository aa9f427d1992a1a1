/*
 * Checks a UI platform table once when constructed, then reads window metrics and the asset folder
 * through it, setting defaults first and copying the sink's text into a returned string.
 */
#include "ui/painting/platform.h"

#include "ui/foundation/ui_error.h"

namespace velmora::ui {

Platform::Platform(const vui_platform* table) : t_(table) {
  // struct_size is tested first, so the fields beyond it are read only when the table holds them.
  if (!t_ || t_->struct_size < sizeof(vui_platform) || t_->version != VUI_PLATFORM_VERSION) {
    throw UiError("UI platform table missing or of another version");
  }
  if (!t_->text || !t_->image || !t_->canvas || !t_->window || !t_->scheduler) {
    throw UiError("UI platform table lacks a required part");
  }
}

vui_window_metrics Platform::metrics() const {
  vui_window_metrics m{};
  m.struct_size = sizeof m;
  // These defaults stand wherever get_metrics leaves a field unwritten.
  m.device_pixel_ratio = 1;
  m.text_scale = 1;
  t_->window->get_metrics(t_->ctx, &m);
  return m;
}

std::string Platform::asset_directory() const {
  std::string out;
  // The sink runs inside the call, so the lambda may write through the pointer to the local `out`.
  t_->window->get_asset_directory(
      t_->ctx,
      [](void* user, const char* s, size_t n) { static_cast<std::string*>(user)->assign(s, n); },
      &out);
  return out;
}

}  // namespace velmora::ui
