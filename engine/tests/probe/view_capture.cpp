/*
 * Captures pixels of a view or of a screen area into a Screenshot, compares colours channel by
 * channel, and writes images with WIC. Both capture functions share paintedPicture, which makes a
 * top-down 32-bit DIB section, lets a callback draw into it, copies the bits out and forces alpha
 * to opaque. encodeImage is the general WIC writer; savePng calls it with the PNG container and a
 * path in outputFolder.
 */
#include "view_capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "probe_fixture.h"
#include "view_window.h"

namespace velmora::probe {

int Screenshot::count(const std::function<bool(uint32_t)>& match) const {
  int n = 0;
  // Adds up the bool results as 0 or 1.
  for (uint32_t p : pixels) n += match(p);
  return n;
}

namespace {

// A width x height picture of what `paint` draws into a memory bitmap, fully opaque.
Screenshot paintedPicture(int width, int height,
                          const std::function<void(HDC dc, HDC screen)>& paint) {
  Screenshot s;
  s.width = std::max(0, width);
  s.height = std::max(0, height);
  // A zero or negative size returns an empty picture without creating any GDI objects.
  if (s.width == 0 || s.height == 0) return s;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = s.width;
  // A negative height makes the DIB top-down, so row 0 is the top row, as Screenshot expects.
  bi.bmiHeader.biHeight = -s.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // If this fails, bits stays null and pixels is left empty.
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  paint(dc, screen);
  // Flushes batched GDI drawing so that the bits are complete before they are read.
  GdiFlush();
  const auto* px = static_cast<const uint32_t*>(bits);
  if (px != nullptr) s.pixels.assign(px, px + static_cast<size_t>(s.width) * s.height);
  // GDI drawing does not set the alpha byte reliably, so it is forced to 0xFF for comparisons and
  // PNG output.
  for (auto& p : s.pixels) p |= 0xFF000000u;
  // The original bitmap goes back into the DC before the DIB is deleted, because a bitmap should
  // not be deleted while it is selected.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return s;
}

}  // namespace

Screenshot capture(HWND view) {
  RECT rc;
  GetClientRect(view, &rc);
  // The client rectangle starts at 0,0, so right and bottom are the width and height. The picture
  // shows only what the view paints in answer to WM_PRINTCLIENT.
  return paintedPicture(rc.right, rc.bottom, [view](HDC dc, HDC) {
    SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
}

Screenshot captureScreen(const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  return paintedPicture(width, height, [&](HDC dc, HDC screen) {
    // Copies from the screen DC, so the picture shows whatever window is on top in that area.
    BitBlt(dc, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  });
}

bool similar(uint32_t a, uint32_t b, int tolerance) {
  // Shifts 0, 8 and 16 give blue, green and red; alpha is ignored. For example, 0xFF102030 against
  // 0xFF16201A gives red 6 and green 0, which pass, but blue 22, which fails with tolerance 6.
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

int countColor(const Screenshot& s, uint32_t color, int tolerance) {
  return s.count([&](uint32_t p) { return similar(p, color, tolerance); });
}

bool encodeImage(IWICImagingFactory* wic, const GUID& container, const std::wstring& path,
                 const std::vector<uint32_t>& pixels, UINT width, UINT height) {
  IWICBitmap* bitmap = nullptr;
  // Wraps the caller's pixels with a stride of width*4 bytes, which assumes pixels holds at least
  // width*height entries.
  if (FAILED(wic->CreateBitmapFromMemory(
          width, height, GUID_WICPixelFormat32bppBGRA, width * 4,
          static_cast<UINT>(pixels.size() * 4),
          reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels.data())), &bitmap))) {
    return false;
  }
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  // Every step runs only if the one before it succeeded, so the first failure skips the rest.
  bool ok = SUCCEEDED(wic->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
            SUCCEEDED(wic->CreateEncoder(container, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
            SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(width, height));
  if (ok) {
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    ok = SUCCEEDED(frame->SetPixelFormat(&format));
    // SetPixelFormat may replace the requested format with one the codec supports. In that case a
    // 256-entry palette is built from the bitmap and the pixels are converted to that format.
    if (ok && format != GUID_WICPixelFormat32bppBGRA) {
      IWICFormatConverter* conv = nullptr;
      IWICPalette* palette = nullptr;
      ok = SUCCEEDED(wic->CreatePalette(&palette)) &&
           SUCCEEDED(palette->InitializeFromBitmap(bitmap, 256, FALSE)) &&
           SUCCEEDED(frame->SetPalette(palette)) && SUCCEEDED(wic->CreateFormatConverter(&conv)) &&
           SUCCEEDED(conv->Initialize(bitmap, format, WICBitmapDitherTypeNone, palette, 0,
                                      WICBitmapPaletteTypeCustom)) &&
           SUCCEEDED(frame->WriteSource(conv, nullptr));
      if (conv) conv->Release();
      if (palette) palette->Release();
    } else if (ok) {
      ok = SUCCEEDED(frame->WriteSource(bitmap, nullptr));
    }
    // The frame must be committed before the encoder.
    ok = ok && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  // Releases whatever was created; entries still null are skipped.
  for (IUnknown* u : std::initializer_list<IUnknown*>{frame, encoder, stream, bitmap}) {
    if (u) u->Release();
  }
  return ok;
}

std::string outputFolder() {
  const std::string dir = programFolder() + "test-output";
  // The return value is ignored, so a folder that already exists is fine.
  CreateDirectoryW(wide(dir).c_str(), nullptr);
  return dir;
}

bool savePng(const Screenshot& s, const std::string& name) {
  // COM must be initialised on this thread before CoCreateInstance; a repeated call on the same
  // thread is accepted.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* wic = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&wic)))) {
    return false;
  }
  const std::string path = outputFolder() + "\\" + name;
  const bool ok = encodeImage(wic, GUID_ContainerFormatPng, wide(path), s.pixels,
                              static_cast<UINT>(s.width), static_cast<UINT>(s.height));
  wic->Release();
  // The path is printed whether or not the file was written.
  std::printf("screenshot: %s%s\n", path.c_str(), ok ? "" : " (not written)");
  return ok;
}

}  // namespace velmora::probe
