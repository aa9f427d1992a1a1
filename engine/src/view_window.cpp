/*
 * Owns the engine instance's popup view window and its Direct2D drawing. create registers the
 * class once, makes the window and stores the EngineCore in its user data, where windowProc finds
 * it and routes messages to handle. Painting begins a FrameTarget at the client size, clears it to
 * the background colour, lets the platform draw and ends into a device context. Drain messages and
 * timers go to the TaskQueue, and the rest to the platform.
 */
#include "view_window.h"

#include <d2d1.h>

#include <cstdio>

#include <memory>

#include "engine_core.h"
#include "velmora/engine/trace.h"

namespace velmora::engine {
namespace {

// The module holding this function, found from its address without taking a reference, so the
// class and the window use the same HINSTANCE.
HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

}  // namespace

bool ViewWindow::ensureClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  const HINSTANCE instance = thisModule();
  // An existing class is reused, and losing a race to another registration still counts as
  // success.
  if (GetClassInfoExW(instance, ViewWindow::kClassName, &wc)) return true;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &ViewWindow::windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = ViewWindow::kClassName;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

namespace {

// Splits 0xAARRGGBB into 0..1 floats; for example 0x80FF0000 is red with alpha 128/255, about 0.5.
D2D1_COLOR_F toColor(uint32_t argb) {
  return D2D1::ColorF(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(argb & 0xFF) / 255.0f,
                      static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

}  // namespace

ViewWindow::~ViewWindow() {
  destroy();
  if (factory_ != nullptr) factory_->Release();
}

bool ViewWindow::create(int width, int height, EngineCore* owner) {
  if (!ensureClass()) return false;
  if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &factory_))) {
    factory_ = nullptr;
    return false;
  }
  hwnd_ = CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height,
                          nullptr, nullptr, thisModule(), nullptr);
  if (hwnd_ == nullptr) return false;
  // The owner is stored only after creation, so messages sent during CreateWindowExW find no
  // instance and go to DefWindowProcW.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return true;
}

void ViewWindow::destroy() {
  releaseTarget();
  if (hwnd_ == nullptr) return;
  const HWND hwnd = hwnd_;
  hwnd_ = nullptr;
  // Detach first: the destruction messages then find no instance to call into.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

void ViewWindow::setBackground(uint32_t argb) {
  argb_ = argb;
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ViewWindow::redraw() {
  // RDW_UPDATENOW paints before returning instead of waiting for the message loop.
  if (hwnd_ != nullptr) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void ViewWindow::releaseTarget() {
  if (target_ != nullptr) target_->release();
}

void ViewWindow::paint(EngineCore& owner) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd_, &ps);
  paintInto(owner, dc);
  EndPaint(hwnd_, &ps);
}

void ViewWindow::paintInto(EngineCore& owner, HDC dc) {
  trace::mark("engine: paint");
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // The frame is drawn offscreen and copied through the window's device context, so it shows
  // wherever GDI output shows (child windows, printing the window) without a swap chain per view.
  if (target_ == nullptr && factory_ != nullptr) target_ = std::make_unique<FrameTarget>(factory_);
  if (target_ == nullptr) return;
  bool created = false;
  // begin sets created when it made a new render target, and the services then hear of it through
  // newTarget before anything is drawn.
  ID2D1RenderTarget* target = target_->begin(rc.right - rc.left, rc.bottom - rc.top, &created);
  if (target == nullptr) return;
  if (created) {
    trace::mark("engine: render target created");
    if (owner.platform() != nullptr) owner.platform()->services().newTarget();
  }
  if (trace::enabled()) {
    char what[96];
    std::snprintf(what, sizeof what, "engine: draw begun, %ldx%ld", rc.right - rc.left,
                  rc.bottom - rc.top);
    trace::mark(what);
  }
  // Clearing first means the background colour shows even when the platform draws nothing.
  target->Clear(toColor(argb_));
  trace::mark("engine: cleared");
  if (owner.platform() != nullptr) owner.platform()->paintFrame(target);
  trace::mark("engine: frame drawn, ending the draw");
  target_->end(dc);
  trace::mark("engine: draw ended");
}

LRESULT CALLBACK ViewWindow::windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* owner = reinterpret_cast<EngineCore*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  // A delivery may end the instance (the host deletes its window from a handler): keep it alive
  // until this message is done.
  std::shared_ptr<EngineCore> keep = owner->weak_from_this().lock();
  if (!keep) return DefWindowProcW(hwnd, message, wparam, lparam);
  return keep->view().handle(*keep, message, wparam, lparam);
}

LRESULT ViewWindow::handle(EngineCore& owner, UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND hwnd = hwnd_;
  switch (message) {
    case TaskQueue::kDrainMessage:
      owner.tasks().drain();
      return 0;
    case WM_TIMER:
      owner.tasks().onTimer(wparam);
      return 0;
    case WM_PAINT:
      paint(owner);
      return 0;
    case WM_PRINTCLIENT:
      // WM_PRINTCLIENT brings its own device context in wparam, so BeginPaint is not used.
      paintInto(owner, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased; the full clear in paintInto covers it instead.
      return 1;
    case WM_MOUSEACTIVATE:
      // A click into the view gives the keyboard focus to the view, like any child control.
      SetFocus(hwnd);
      return MA_ACTIVATE;
    // The target, the handle and the user data are dropped before the owner is told, so nothing
    // dispatches to the instance afterwards.
    case WM_NCDESTROY:
      releaseTarget();
      hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      owner.onViewDestroyed();
      return DefWindowProcW(hwnd, message, wparam, lparam);
    default: {
      LRESULT result = 0;
      // Input and metrics go to the platform when there is one; anything it leaves unconsumed gets
      // default handling.
      if (owner.platform() != nullptr &&
          owner.platform()->handleMessage(message, wparam, lparam, &result)) {
        return result;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
  }
}

}  // namespace velmora::engine
