// The Direct2D target a view's frames are drawn on: a GDI-compatible texture of the view's size on
// a Direct3D device of our own, copied into the window's device context after each frame.
//
// Why not a DC render target: Wine's Direct3D carves the buffers of every draw call (vertices,
// constants) out of 64 MB blocks and takes a buffer's space back only once a swap chain has been
// presented on the device after it. A DC target never presents, so each frame's buffers stayed
// taken and every few hundred frames another 64 MB block was allocated and kept. Here a 1×1 swap
// chain of a hidden window is presented after each frame: nothing shows, and the space comes back.
#pragma once

#include <windows.h>

#include <cstdint>

struct ID2D1Factory;
struct ID2D1RenderTarget;
struct ID2D1DeviceContext;
struct ID2D1Bitmap1;
struct ID3D11Device;
struct IDXGISurface1;
struct IDXGISwapChain;

namespace velmora::engine {

class FrameTarget {
 public:
  explicit FrameTarget(ID2D1Factory* factory) : factory_(factory) {}
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Begins a frame of `width`×`height` pixels; null when no target can be had. `created` is set
  // when the device was made anew (what was made for the old one does not draw on it).
  ID2D1RenderTarget* begin(int width, int height, bool* created);
  // Ends the frame begun last and copies it into `dc` at its top left corner. A lost device is let
  // go of and made again by the next begin.
  void end(HDC dc);
  // Lets go of everything.
  void release();

 private:
  bool createDevice();
  bool createSurface(int width, int height);
  void releaseSurface();

  ID2D1Factory* factory_;
  ID3D11Device* d3d_ = nullptr;
  ID2D1DeviceContext* context_ = nullptr;
  IDXGISwapChain* retire_ = nullptr;  // the hidden 1×1 swap chain presented after each frame
  HWND retireWindow_ = nullptr;
  IDXGISurface1* surface_ = nullptr;
  ID2D1Bitmap1* bitmap_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace velmora::engine
