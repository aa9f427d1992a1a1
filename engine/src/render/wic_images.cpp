/*
 * Decodes images for the UI platform table with WIC. Bytes or a file path become a decoder, and
 * its first frame is scaled when a target size asks for it. The frame is then converted to
 * premultiplied 32-bit BGRA and copied into a heap vui_image that imageFree deletes. The size
 * queries open the same decoders but read only the first frame's dimensions. bitmapFor turns an
 * image's pixels into a Direct2D bitmap, cached on the image and rebuilt when the services report
 * a different target generation.
 */
#include "wic_images.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "../utf8.h"
#include "view_platform.h"

// Releases the cached Direct2D bitmap; the pixel vector frees itself.
vui_image::~vui_image() {
  velmora::engine::render::releaseCom(bitmap);
}

namespace velmora::engine::render {
namespace {

// Larger images are refused rather than allocated: 16k x 16k pixels is already 1 GiB.
constexpr int64_t kMaxPixels = 16384LL * 16384LL;

// Wraps the caller's buffer in a WIC stream, so the bytes must stay valid while the decoder reads
// them; on failure both out-pointers are still left for the caller to release.
vui_result decoderFromBytes(IWICImagingFactory* wic, const uint8_t* bytes, size_t length,
                            IWICStream** stream, IWICBitmapDecoder** decoder) {
  // The stream takes a DWORD length, so a buffer longer than a DWORD can express is refused rather
  // than truncated.
  if (length > std::numeric_limits<DWORD>::max()) return VUI_ERR_INVALID_ARGUMENT;
  if (FAILED(wic->CreateStream(stream))) return VUI_ERR_NO_MEMORY;
  if (FAILED(
          (*stream)->InitializeFromMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(length)))) {
    return VUI_ERR_DECODE;
  }
  if (FAILED(wic->CreateDecoderFromStream(*stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                          decoder))) {
    return VUI_ERR_DECODE;
  }
  return VUI_OK;
}

// Opens a decoder on a UTF-8 path of `length` bytes; a missing path or a directory is reported as
// VUI_ERR_IO before WIC is asked, keeping it apart from a file WIC cannot read.
vui_result decoderFromFile(IWICImagingFactory* wic, const char* path, size_t length,
                           IWICBitmapDecoder** decoder) {
  if (path == nullptr || length == 0) return VUI_ERR_INVALID_ARGUMENT;
  const std::wstring wide = widen(std::string_view(path, length));
  // Empty also covers invalid UTF-8, because widen returns empty then; an embedded NUL would
  // silently cut the path when it is passed as a C string.
  if (wide.empty() || wide.find(L'\0') != std::wstring::npos) return VUI_ERR_INVALID_ARGUMENT;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return VUI_ERR_IO;
  }
  const HRESULT hr = wic->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, decoder);
  if (FAILED(hr)) {
    // Access and sharing failures are I/O errors; every other WIC failure counts as data the
    // decoder could not read.
    return hr == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) ||
                   hr == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION)
               ? VUI_ERR_IO
               : VUI_ERR_DECODE;
  }
  return VUI_OK;
}

// Reads only the first frame's size, and a zero side is a decode error; a null width or height
// pointer is simply skipped.
vui_result frameSize(IWICBitmapDecoder* decoder, int32_t* width, int32_t* height) {
  IWICBitmapFrameDecode* frame = nullptr;
  if (FAILED(decoder->GetFrame(0, &frame))) return VUI_ERR_DECODE;
  UINT w = 0, h = 0;
  const HRESULT hr = frame->GetSize(&w, &h);
  frame->Release();
  if (FAILED(hr) || w == 0 || h == 0) return VUI_ERR_DECODE;
  if (width != nullptr) *width = static_cast<int32_t>(w);
  if (height != nullptr) *height = static_cast<int32_t>(h);
  return VUI_OK;
}

// Decodes the first frame into a new vui_image at the target size; *out is written only on
// success.
vui_result decodeFrame(IWICImagingFactory* wic, IWICBitmapDecoder* decoder, int32_t targetWidth,
                       int32_t targetHeight, vui_image** out) {
  IWICBitmapFrameDecode* frame = nullptr;
  if (FAILED(decoder->GetFrame(0, &frame))) return VUI_ERR_DECODE;
  UINT w = 0, h = 0;
  if (FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0) {
    frame->Release();
    return VUI_ERR_DECODE;
  }
  // The target size keeps the ratio when only one side is given.
  UINT tw = w, th = h;
  // A zero or negative side counts as not given, so with neither side given the native size is
  // kept.
  if (targetWidth > 0 && targetHeight > 0) {
    tw = static_cast<UINT>(targetWidth);
    th = static_cast<UINT>(targetHeight);
  } else if (targetWidth > 0) {
    tw = static_cast<UINT>(targetWidth);
    // Example: a 400x300 image with targetWidth 200 gives th = lround(300 * 200 / 400) = 150; the
    // max keeps a very thin result at least 1 pixel high.
    th = std::max<UINT>(1, static_cast<UINT>(std::lround(double(h) * tw / w)));
  } else if (targetHeight > 0) {
    th = static_cast<UINT>(targetHeight);
    tw = std::max<UINT>(1, static_cast<UINT>(std::lround(double(w) * th / h)));
  }
  // The product is taken in 64 bits so two large sides cannot wrap; over kMaxPixels the call fails
  // as out of memory before any scaler or pixel buffer exists.
  if (static_cast<int64_t>(tw) * th > kMaxPixels) {
    frame->Release();
    return VUI_ERR_NO_MEMORY;
  }
  IWICBitmapSource* source = frame;
  IWICBitmapScaler* scaler = nullptr;
  // The scaler is added only when the size changes, and source then points at it; the frame stays
  // held as the scaler's input until cleanup.
  if (tw != w || th != h) {
    if (FAILED(wic->CreateBitmapScaler(&scaler)) ||
        FAILED(scaler->Initialize(frame, tw, th, WICBitmapInterpolationModeFant))) {
      releaseCom(scaler);
      frame->Release();
      return VUI_ERR_DECODE;
    }
    source = scaler;
  }
  IWICFormatConverter* converter = nullptr;
  vui_result rc = VUI_OK;
  // Whatever the source format, the converter yields 32bpp premultiplied BGRA, the layout
  // bitmapFor passes to Direct2D.
  if (FAILED(wic->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0, WICBitmapPaletteTypeCustom))) {
    rc = VUI_ERR_DECODE;
  }
  // The nothrow form turns a failed allocation into VUI_ERR_NO_MEMORY instead of an exception.
  auto* image = rc == VUI_OK ? new (std::nothrow) vui_image() : nullptr;
  if (rc == VUI_OK && image == nullptr) rc = VUI_ERR_NO_MEMORY;
  if (rc == VUI_OK) {
    image->width = static_cast<int32_t>(tw);
    image->height = static_cast<int32_t>(th);
    image->pixels.resize(static_cast<size_t>(tw) * th * 4);
    // The stride is tw * 4, so rows are packed with no padding; the null rectangle copies the
    // whole image in one call.
    if (FAILED(converter->CopyPixels(nullptr, tw * 4, static_cast<UINT>(image->pixels.size()),
                                     image->pixels.data()))) {
      delete image;
      image = nullptr;
      rc = VUI_ERR_DECODE;
    }
  }
  // Cleanup is shared by success and failure; the converter and scaler are null here when they
  // were never created.
  releaseCom(converter);
  releaseCom(scaler);
  frame->Release();
  if (rc == VUI_OK) *out = image;
  return rc;
}

// After the argument checks, *out is cleared, so every later failure leaves it null.
vui_result decodeBytes(void* ctx, const uint8_t* bytes, size_t length, int32_t targetWidth,
                       int32_t targetHeight, vui_image** out) {
  if (ctx == nullptr || out == nullptr || bytes == nullptr || length == 0) {
    return VUI_ERR_INVALID_ARGUMENT;
  }
  *out = nullptr;
  IWICImagingFactory* wic = servicesOf(ctx).wic();
  // Without a WIC factory in the services, decoding is reported as unsupported.
  if (wic == nullptr) return VUI_ERR_UNSUPPORTED;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  vui_result rc = decoderFromBytes(wic, bytes, length, &stream, &decoder);
  if (rc == VUI_OK) rc = decodeFrame(wic, decoder, targetWidth, targetHeight, out);
  // The decoder is released before the stream it reads from.
  releaseCom(decoder);
  releaseCom(stream);
  return rc;
}

vui_result decodeFile(void* ctx, const char* path, size_t length, int32_t targetWidth,
                      int32_t targetHeight, vui_image** out) {
  // The path and its length are checked by decoderFromFile.
  if (ctx == nullptr || out == nullptr) return VUI_ERR_INVALID_ARGUMENT;
  *out = nullptr;
  IWICImagingFactory* wic = servicesOf(ctx).wic();
  if (wic == nullptr) return VUI_ERR_UNSUPPORTED;
  IWICBitmapDecoder* decoder = nullptr;
  vui_result rc = decoderFromFile(wic, path, length, &decoder);
  if (rc == VUI_OK) rc = decodeFrame(wic, decoder, targetWidth, targetHeight, out);
  releaseCom(decoder);
  return rc;
}

vui_result sizeFromBytes(void* ctx, const uint8_t* bytes, size_t length, int32_t* width,
                         int32_t* height) {
  // No out-pointer is cleared here; on failure width and height keep whatever they held.
  if (ctx == nullptr || bytes == nullptr || length == 0) return VUI_ERR_INVALID_ARGUMENT;
  IWICImagingFactory* wic = servicesOf(ctx).wic();
  if (wic == nullptr) return VUI_ERR_UNSUPPORTED;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  vui_result rc = decoderFromBytes(wic, bytes, length, &stream, &decoder);
  if (rc == VUI_OK) rc = frameSize(decoder, width, height);
  releaseCom(decoder);
  releaseCom(stream);
  return rc;
}

vui_result sizeFromFile(void* ctx, const char* path, size_t length, int32_t* width,
                        int32_t* height) {
  if (ctx == nullptr) return VUI_ERR_INVALID_ARGUMENT;
  IWICImagingFactory* wic = servicesOf(ctx).wic();
  if (wic == nullptr) return VUI_ERR_UNSUPPORTED;
  IWICBitmapDecoder* decoder = nullptr;
  vui_result rc = decoderFromFile(wic, path, length, &decoder);
  if (rc == VUI_OK) rc = frameSize(decoder, width, height);
  releaseCom(decoder);
  return rc;
}

// A null image reads as 0 by 0.
int32_t imageWidth(const vui_image* image) {
  return image != nullptr ? image->width : 0;
}
int32_t imageHeight(const vui_image* image) {
  return image != nullptr ? image->height : 0;
}
void imageFree(vui_image* image) {
  // Deleting also releases the image's cached bitmap through its destructor.
  delete image;
}

}  // namespace

const vui_image_api* imageApi() {
  // One table shared by every caller and built on first use; its first field holds the table's own
  // size.
  static const vui_image_api api = {sizeof(vui_image_api), &decodeBytes,  &decodeFile,
                                    &sizeFromBytes,        &sizeFromFile, &imageWidth,
                                    &imageHeight,          &imageFree};
  return &api;
}

ID2D1Bitmap* bitmapFor(const vui_image& cimage, ID2D1RenderTarget* target,
                       RenderServices& services) {
  // Only the cache fields change here: the bitmap and its generation, never the pixels or the
  // size.
  auto& image = const_cast<vui_image&>(cimage);  // the bitmap is a cache of the pixels
  // A bitmap made for an earlier target generation is not reused; it is released below and created
  // again on `target`.
  if (image.bitmap != nullptr && image.bitmapGeneration == services.targetGeneration()) {
    return image.bitmap;
  }
  releaseCom(image.bitmap);
  // An empty image yields null, and its stale bitmap has already been released.
  if (image.width <= 0 || image.height <= 0) return nullptr;
  const D2D1_BITMAP_PROPERTIES props = D2D1::BitmapProperties(
      D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
  // The pitch is width * 4, matching the packed premultiplied BGRA rows that decodeFrame writes.
  if (FAILED(target->CreateBitmap(
          D2D1::SizeU(static_cast<UINT32>(image.width), static_cast<UINT32>(image.height)),
          image.pixels.data(), static_cast<UINT32>(image.width) * 4, props, &image.bitmap))) {
    image.bitmap = nullptr;
    return nullptr;
  }
  // Stamping the generation lets later calls made while the generation is unchanged reuse this
  // bitmap.
  image.bitmapGeneration = services.targetGeneration();
  return image.bitmap;
}

}  // namespace velmora::engine::render
