/*
 * Converts between GDI bitmaps and encoded image bytes with GDI+. Encoding wraps the caller's
 * bitmap in a GDI+ bitmap, saves it as PNG into a stream on a growable global block, and copies
 * the stream's bytes out. Decoding copies the bytes into a movable global block, loads an image
 * from a stream on it and draws that into a new bitmap. Each public function holds its own
 * GdiplusSession, and every GDI+ object is declared after it, so each is destroyed before
 * GdiplusShutdown runs.
 */
#include "clipboard/gdiplus_image.h"

#include <objidl.h>
// GDI+ expects min and max in scope.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstring>
#include <memory>

namespace velmora::host::clipboard {
namespace {

// GDI+ is started for each conversion: conversions are rare (one per capture or paste) and this
// keeps the library free of process-wide state.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    // When startup fails ok_ stays false, so the destructor never shuts down a session that was
    // not started.
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

struct StreamRelease {
  void operator()(IStream* stream) const { stream->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, StreamRelease>;

bool pngEncoderClsid(CLSID& clsid) {
  UINT count = 0;
  UINT bytes = 0;
  // The encoder list and the strings its entries point to share one buffer of `bytes` bytes, which
  // is why it is sized by bytes rather than by count entries.
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<uint8_t> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType != nullptr && wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<uint8_t> encodeBitmapAsPng(HBITMAP bitmap) {
  GdiplusSession session;
  CLSID png{};
  if (bitmap == nullptr || !session.ok() || !pngEncoderClsid(png)) return {};
  IStream* raw = nullptr;
  // A null block makes the stream allocate its own, and TRUE frees it with the stream, so `memory`
  // below is only valid while `stream` lives.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &raw))) return {};
  StreamPtr stream(raw);
  {
    Gdiplus::Bitmap image(bitmap, nullptr);
    if (image.GetLastStatus() != Gdiplus::Ok ||
        image.Save(stream.get(), &png, nullptr) != Gdiplus::Ok) {
      return {};
    }
  }
  HGLOBAL memory = nullptr;
  if (FAILED(GetHGlobalFromStream(stream.get(), &memory))) return {};
  STATSTG stat{};
  // The block can be larger than what was written, so the copy takes the stream's own size and is
  // checked to stay inside the block.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart == 0 ||
      stat.cbSize.QuadPart > GlobalSize(memory)) {
    return {};
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  const void* locked = GlobalLock(memory);
  if (locked == nullptr) return {};
  std::memcpy(bytes.data(), locked, bytes.size());
  GlobalUnlock(memory);
  return bytes;
}

HBITMAP decodeToScreenBitmap(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  GdiplusSession session;
  if (!session.ok()) return nullptr;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return nullptr;
  void* locked = GlobalLock(memory);
  if (locked == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(locked, data, size);
  GlobalUnlock(memory);
  IStream* raw = nullptr;
  // Once TRUE hands the block to the stream, releasing the stream frees it, so later failures need
  // no GlobalFree.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &raw))) {
    GlobalFree(memory);
    return nullptr;
  }
  StreamPtr stream(raw);
  Gdiplus::Bitmap image(stream.get());
  if (image.GetLastStatus() != Gdiplus::Ok) return nullptr;
  const int width = static_cast<int>(image.GetWidth());
  const int height = static_cast<int>(image.GetHeight());
  if (width <= 0 || height <= 0) return nullptr;

  // The bitmap is made compatible with the screen, not the memory DC, whose initial bitmap is
  // one-pixel monochrome.
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC drawing = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (bitmap == nullptr || drawing == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (drawing != nullptr) DeleteDC(drawing);
    return nullptr;
  }
  HGDIOBJ previous = SelectObject(drawing, bitmap);
  bool drawn = false;
  {
    Gdiplus::Graphics graphics(drawing);
    drawn = graphics.DrawImage(&image, 0, 0, width, height) == Gdiplus::Ok;
  }
  // The old object goes back before DeleteDC so the new bitmap is no longer selected into a DC
  // when it is returned or deleted.
  SelectObject(drawing, previous);
  DeleteDC(drawing);
  if (!drawn) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace velmora::host::clipboard
