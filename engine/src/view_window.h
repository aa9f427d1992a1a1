// The view: the native child window an engine instance paints into with Direct2D. Its window
// procedure also drains the instance's run queue, so every delivery happens on the thread and
// inside the message loop that own the view.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "frame_target.h"

struct ID2D1Factory;

namespace velmora::engine {

class EngineCore;

class ViewWindow {
 public:
  static constexpr wchar_t kClassName[] = L"VELMORA_ENGINE_VIEW";

  ViewWindow() = default;
  ~ViewWindow();
  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;

  // A hidden pop-up window until the host makes it the child of its own window.
  bool create(int width, int height, EngineCore* owner);
  void destroy();
  HWND hwnd() const { return hwnd_; }
  ID2D1Factory* factory() const { return factory_; }

  void setBackground(uint32_t argb);
  uint32_t background() const { return argb_; }
  // Paints now.
  void redraw();

 private:
  static bool ensureClass();
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(EngineCore& owner, UINT message, WPARAM wparam, LPARAM lparam);
  void paint(EngineCore& owner);
  void paintInto(EngineCore& owner, HDC dc);
  void releaseTarget();

  HWND hwnd_ = nullptr;
  ID2D1Factory* factory_ = nullptr;
  std::unique_ptr<FrameTarget> target_;
  uint32_t argb_ = 0xFFFFFFFF;
};

}  // namespace velmora::engine
