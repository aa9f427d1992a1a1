// Turns the view window's input messages into the platform table's pointer, key, IME and focus
// events for the program.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/painting/platform_table.h"

namespace velmora::engine::render {

// Where translated events go.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void onPointer(const vui_pointer_event& e) = 0;
  virtual bool onKey(const vui_key_event& e) = 0;  // true: handled
  virtual void onIme(const vui_ime_event& e) = 0;
  virtual void onFocus(bool focused) = 0;
  virtual float devicePixelRatio() const = 0;
  virtual int64_t nowUs() const = 0;
  virtual bool textInputActive() const = 0;
};

class InputTranslator {
 public:
  explicit InputTranslator(InputSink& sink) : sink_(sink) {}

  // Handles one message of the view window; answers true with *result set when it is consumed.
  bool handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

 private:
  void pointer(HWND hwnd, int32_t phase, POINT px, float scrollX = 0, float scrollY = 0);
  bool mouseButton(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  bool key(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void composition(HWND hwnd, LPARAM lparam);

  InputSink& sink_;
  uint32_t buttons_ = 0;
  bool tracking_ = false;  // asked for WM_MOUSELEAVE
  bool composing_ = false;
  std::string keyText_;  // keeps the text of the key event alive during its call
};

}  // namespace velmora::engine::render
