// The drawing factories of one view (Direct2D, DirectWrite, WIC) and the font choice rules they
// share: which family a style asks for and which families fill in for missing glyphs.
#pragma once

#include <d2d1.h>
#include <dwrite_2.h>
#include <wincodec.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "path_geometries.h"

namespace velmora::engine::render {

// Releases a COM pointer and clears it.
template <typename T>
void releaseCom(T*& p) {
  if (p != nullptr) {
    p->Release();
    p = nullptr;
  }
}

class RenderServices {
 public:
  // Shares the view's Direct2D factory: geometries must come from the factory of the target.
  explicit RenderServices(ID2D1Factory* d2d);
  ~RenderServices();
  RenderServices(const RenderServices&) = delete;
  RenderServices& operator=(const RenderServices&) = delete;

  ID2D1Factory* d2d() const { return d2d_; }
  PathGeometries& paths() { return paths_; }
  IDWriteFactory* dwrite() const { return dwrite_; }
  // Null when the imaging component cannot be created (images then fail with UNSUPPORTED).
  IWICImagingFactory* wic();
  // The fallback used by every paragraph: our family list before the system's; null when this
  // DirectWrite has no fallback builder.
  IDWriteFontFallback* fallback() const { return fallback_; }

  // The first of `wanted` that is installed, else the first installed family of the default list.
  std::wstring resolveFamily(const std::vector<std::wstring>& wanted);

  // Lays out a short Latin and Chinese text in the default family and lets it go: DirectWrite
  // opens and reads the font files it needs on their first use, which a page's first frame then
  // no longer waits for. Cheap in memory (the font files' pages and their faces).
  void warmText();

  // Bumped whenever the render target is re-created, so that target resources made for an older
  // one (brushes, bitmaps) are re-made.
  uint64_t targetGeneration() const { return targetGeneration_; }
  void newTarget() { ++targetGeneration_; }

  // The families tried, in order, when a style names none or none of its own is installed.
  static const std::vector<std::wstring>& defaultFamilies();

  // What laying out text has cost since the last take, for the trace of a frame.
  struct TextWork {
    uint32_t paragraphs = 0;   // paragraphs laid out
    uint32_t layouts = 0;      // DirectWrite text layouts made for them
    int64_t counterTicks = 0;  // performance counter ticks spent laying them out
  };
  TextWork& textWork() { return textWork_; }
  TextWork takeTextWork() { return std::exchange(textWork_, TextWork{}); }

 private:
  bool installed(const std::wstring& family);
  void buildFallback();

  ID2D1Factory* d2d_ = nullptr;
  IDWriteFactory* dwrite_ = nullptr;
  IDWriteFontCollection* fonts_ = nullptr;
  IDWriteFontFallback* fallback_ = nullptr;
  IWICImagingFactory* wic_ = nullptr;
  bool comInitialized_ = false;
  bool wicTried_ = false;
  uint64_t targetGeneration_ = 1;
  TextWork textWork_;
  PathGeometries paths_{d2d_};
};

}  // namespace velmora::engine::render
