/*
 * Draws each frame through a Direct2D device context into a GDI-compatible BGRA texture on a
 * Direct3D device of its own, then copies the texture into the window's DC. begin creates the
 * device lazily and creates the surface again whenever the size changes. end finishes drawing,
 * copies the pixels and presents the hidden 1×1 swap chain. release tears everything down: target
 * bitmap and surface first, then context, swap chain, device and the hidden window.
 */
#include "frame_target.h"

#include <d2d1_1.h>
#include <d3d11.h>
#include <dxgi1_2.h>

#include <initializer_list>

namespace velmora::engine {
namespace {

// The pointer is nulled after release, so releasing twice, or something never made, does nothing.
template <typename T>
void release(T*& p) {
  if (p != nullptr) {
    p->Release();
    p = nullptr;
  }
}

}  // namespace

FrameTarget::~FrameTarget() {
  release();
}

void FrameTarget::releaseSurface() {
  // The context drops its target first, so it holds no reference to the bitmap being released.
  if (context_ != nullptr) context_->SetTarget(nullptr);
  velmora::engine::release(bitmap_);
  velmora::engine::release(surface_);
  // A zero size makes the next begin create the surface again whatever size it asks for.
  width_ = height_ = 0;
}

void FrameTarget::release() {
  releaseSurface();
  velmora::engine::release(context_);
  velmora::engine::release(retire_);
  velmora::engine::release(d3d_);
  if (retireWindow_ != nullptr) {
    DestroyWindow(retireWindow_);
    retireWindow_ = nullptr;
  }
}

bool FrameTarget::createDevice() {
  ID2D1Factory1* factory1 = nullptr;
  // Without a factory that offers ID2D1Factory1 no device is made, and begin returns null every
  // frame.
  if (factory_ == nullptr || FAILED(factory_->QueryInterface(
                                 __uuidof(ID2D1Factory1), reinterpret_cast<void**>(&factory1)))) {
    return false;
  }
  IDXGIDevice* dxgi = nullptr;
  ID2D1Device* device = nullptr;
  // Where no graphics driver takes the device, Direct3D's software rasteriser does.
  bool ok = false;
  // BGRA support is required for Direct2D to draw on the Direct3D device.
  for (const D3D_DRIVER_TYPE type : {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP}) {
    if (SUCCEEDED(D3D11CreateDevice(nullptr, type, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                                    nullptr, 0, D3D11_SDK_VERSION, &d3d_, nullptr, nullptr))) {
      ok = true;
      break;
    }
  }
  // The && chain stops at the first failing step and leaves ok false. The local device and factory
  // references are dropped either way, because context_ keeps what it needs.
  ok = ok &&
       SUCCEEDED(d3d_->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgi))) &&
       SUCCEEDED(factory1->CreateDevice(dxgi, &device)) &&
       SUCCEEDED(device->CreateDeviceContext(D2D1_DEVICE_CONTEXT_OPTIONS_NONE, &context_));
  velmora::engine::release(device);
  velmora::engine::release(factory1);
  if (ok) {
    // The retiring swap chain: on a hidden pop-up that is never shown.
    retireWindow_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    nullptr, nullptr);
    IDXGIAdapter* adapter = nullptr;
    IDXGIFactory* dxgiFactory = nullptr;
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.Width = 1;
    desc.BufferDesc.Height = 1;
    desc.BufferDesc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = retireWindow_;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    // Without it the frames still draw; only the buffer space is not taken back.
    if (retireWindow_ != nullptr && SUCCEEDED(dxgi->GetAdapter(&adapter)) &&
        SUCCEEDED(
            adapter->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&dxgiFactory)))) {
      if (FAILED(dxgiFactory->CreateSwapChain(d3d_, &desc, &retire_))) retire_ = nullptr;
    }
    velmora::engine::release(dxgiFactory);
    velmora::engine::release(adapter);
  }
  velmora::engine::release(dxgi);
  // On failure everything made so far is let go of, so context_ stays null and the next begin
  // tries again.
  if (!ok) release();
  return ok;
}

bool FrameTarget::createSurface(int width, int height) {
  releaseSurface();
  D3D11_TEXTURE2D_DESC desc{};
  desc.Width = static_cast<UINT>(width);
  desc.Height = static_cast<UINT>(height);
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
  desc.SampleDesc.Count = 1;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
  // GDI compatibility is what lets end take a DC from the surface.
  desc.MiscFlags = D3D11_RESOURCE_MISC_GDI_COMPATIBLE;
  ID3D11Texture2D* texture = nullptr;
  if (FAILED(d3d_->CreateTexture2D(&desc, nullptr, &texture))) return false;
  const bool surfaced = SUCCEEDED(
      texture->QueryInterface(__uuidof(IDXGISurface1), reinterpret_cast<void**>(&surface_)));
  texture->Release();
  if (!surfaced) return false;
  // The bitmap is only a target and is never drawn from. Alpha is ignored because the pixels go to
  // an opaque window.
  const D2D1_BITMAP_PROPERTIES1 props = D2D1::BitmapProperties1(
      D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_CANNOT_DRAW |
          D2D1_BITMAP_OPTIONS_GDI_COMPATIBLE,
      D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE));
  if (FAILED(context_->CreateBitmapFromDxgiSurface(surface_, &props, &bitmap_))) {
    releaseSurface();
    return false;
  }
  context_->SetTarget(bitmap_);
  width_ = width;
  height_ = height;
  return true;
}

ID2D1RenderTarget* FrameTarget::begin(int width, int height, bool* created) {
  *created = false;
  // A zero or negative size gives no frame, with created left false.
  if (width <= 0 || height <= 0) return nullptr;
  if (context_ == nullptr) {
    if (!createDevice()) return nullptr;
    *created = true;
  }
  // The surface is made again only on a size change: 800×600 twice reuses it, while 801×600
  // replaces it.
  if ((width != width_ || height != height_) && !createSurface(width, height)) return nullptr;
  context_->BeginDraw();
  return context_;
}

void FrameTarget::end(HDC dc) {
  if (context_ == nullptr) return;
  const HRESULT drawn = context_->EndDraw();
  // A lost device drops everything, so the next begin makes a new device and reports created.
  if (drawn == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
    release();
    return;
  }
  HDC frame = nullptr;
  // Pixels are copied only after a successful draw. GetDC(FALSE) keeps the surface's contents.
  if (SUCCEEDED(drawn) && SUCCEEDED(surface_->GetDC(FALSE, &frame))) {
    BitBlt(dc, 0, 0, width_, height_, frame, 0, 0, SRCCOPY);
    surface_->ReleaseDC(nullptr);
  }
  // Presenting happens after every frame, even when drawing or copying failed.
  if (retire_ != nullptr) retire_->Present(0, 0);
}

}  // namespace velmora::engine
