/*
 * Holds one view's drawing factories. It takes a reference on the Direct2D factory it is given,
 * initializes COM on the thread, creates a shared DirectWrite factory with the system font
 * collection, and builds a font fallback from it. The WIC factory is created only on first
 * request. Family choice checks the wanted names, then the default list, against the system
 * collection. The destructor releases in the reverse order of creation and undoes COM only when
 * this object's initialization succeeded.
 */
#include "render_services.h"

#include <objbase.h>

#include <iterator>

namespace velmora::engine::render {

// A function-local static built on the first call. Its order is the preference order used by
// resolveFamily and by the fallback's family lists.
const std::vector<std::wstring>& RenderServices::defaultFamilies() {
  // The Windows families first; the others are what a Wine install has from the distribution.
  static const std::vector<std::wstring> families = {
      L"Microsoft YaHei",  L"Segoe UI",          L"DejaVu Sans", L"Noto Sans", L"Noto Sans CJK SC",
      L"Noto Sans CJK JP", L"Noto Serif CJK SC", L"Tahoma",      L"Arial"};
  return families;
}

RenderServices::RenderServices(ID2D1Factory* d2d) : d2d_(d2d) {
  if (d2d_ != nullptr) d2d_->AddRef();
  // S_FALSE, returned when COM is already initialized on this thread, also counts as success, so
  // every success is paired with CoUninitialize in the destructor. A failure such as
  // RPC_E_CHANGED_MODE leaves COM as it was.
  const HRESULT co = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  comInitialized_ = SUCCEEDED(co);
  // Without a DirectWrite factory, no font collection or fallback is made and warmText returns at
  // once.
  if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                 reinterpret_cast<IUnknown**>(&dwrite_)))) {
    dwrite_ = nullptr;
  }
  if (dwrite_ != nullptr && FAILED(dwrite_->GetSystemFontCollection(&fonts_, FALSE))) {
    fonts_ = nullptr;
  }
  buildFallback();
}

RenderServices::~RenderServices() {
  releaseCom(wic_);
  releaseCom(fallback_);
  releaseCom(fonts_);
  releaseCom(dwrite_);
  releaseCom(d2d_);
  if (comInitialized_) CoUninitialize();
}

// Creation is attempted only once. After a failure wicTried_ stays set, and every later call
// returns null without trying again.
IWICImagingFactory* RenderServices::wic() {
  if (!wicTried_) {
    wicTried_ = true;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&wic_)))) {
      wic_ = nullptr;
    }
  }
  return wic_;
}

// A failed lookup counts as not installed, the same as a family that is not found.
bool RenderServices::installed(const std::wstring& family) {
  if (fonts_ == nullptr) return false;
  UINT32 index = 0;
  BOOL exists = FALSE;
  return SUCCEEDED(fonts_->FindFamilyName(family.c_str(), &index, &exists)) && exists;
}

std::wstring RenderServices::resolveFamily(const std::vector<std::wstring>& wanted) {
  for (const auto& f : wanted) {
    if (installed(f)) return f;
  }
  for (const auto& f : defaultFamilies()) {
    if (installed(f)) return f;
  }
  // When nothing is installed, a name is still returned: the first wanted one, or the first
  // default when none was asked for.
  return wanted.empty() ? defaultFamilies().front() : wanted.front();
}

void RenderServices::warmText() {
  if (dwrite_ == nullptr) return;
  // With an empty wanted list, resolveFamily goes straight to the first installed default family.
  const std::wstring family = resolveFamily({});
  IDWriteTextFormat* format = nullptr;
  if (FAILED(dwrite_->CreateTextFormat(family.c_str(), nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                       DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 14.0f,
                                       L"en-us", &format))) {
    return;
  }
  static constexpr wchar_t kText[] = L"Velmora 0123 \u526a\u8d34\u677f";
  IDWriteTextLayout* layout = nullptr;
  if (SUCCEEDED(dwrite_->CreateTextLayout(kText, static_cast<UINT32>(std::size(kText) - 1), format,
                                          400.0f, 100.0f, &layout))) {
    IDWriteTextLayout2* l2 = nullptr;
    // The fallback is set the same way makeLayout sets it, so the fonts it picks for this text are
    // opened as well.
    if (fallback_ != nullptr && SUCCEEDED(layout->QueryInterface(__uuidof(IDWriteTextLayout2),
                                                                 reinterpret_cast<void**>(&l2)))) {
      l2->SetFontFallback(fallback_);
      l2->Release();
    }
    DWRITE_TEXT_METRICS metrics{};
    // GetMetrics forces the layout to be computed, and that is what opens the fonts. The metrics
    // themselves are discarded.
    layout->GetMetrics(&metrics);
    layout->Release();
  }
  format->Release();
}

// This needs IDWriteFactory2. When that interface is missing, fallback_ stays null and makeLayout
// leaves each layout on DirectWrite's own fallback.
void RenderServices::buildFallback() {
  if (dwrite_ == nullptr) return;
  IDWriteFactory2* f2 = nullptr;
  if (FAILED(dwrite_->QueryInterface(__uuidof(IDWriteFactory2), reinterpret_cast<void**>(&f2)))) {
    return;
  }
  IDWriteFontFallbackBuilder* builder = nullptr;
  if (SUCCEEDED(f2->CreateFontFallbackBuilder(&builder))) {
    // Han, kana, Hangul and the full-width forms go to the CJK families first so that Chinese
    // text never lands in a Latin font's missing-glyph boxes.
    static const DWRITE_UNICODE_RANGE cjk[] = {
        {0x2E80, 0x2FFF}, {0x3000, 0x30FF}, {0x3100, 0x31FF}, {0x3200, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF}, {0x20000, 0x2FA1F}};
    std::vector<std::wstring> cjkFamilies;
    std::vector<std::wstring> allFamilies;
    for (const auto& f : defaultFamilies()) {
      if (!installed(f)) continue;
      allFamilies.push_back(f);
      // The CJK list holds the first default family and any installed family whose name contains
      // CJK, in default-list order.
      if (f == L"Microsoft YaHei" || f.find(L"CJK") != std::wstring::npos) {
        cjkFamilies.push_back(f);
      }
    }
    // A family list with nothing installed adds no mapping. The CJK ranges are added first, then
    // every code point for all installed defaults, and the system's own mappings come last.
    auto add = [&](const DWRITE_UNICODE_RANGE* ranges, UINT32 count,
                   const std::vector<std::wstring>& families) {
      if (families.empty()) return;
      std::vector<const WCHAR*> names;
      for (const auto& f : families) names.push_back(f.c_str());
      // A scale of 1.0 and null locale, base family and collection make each mapping search the
      // system font collection.
      builder->AddMapping(ranges, count, names.data(), static_cast<UINT32>(names.size()), nullptr,
                          nullptr, nullptr, 1.0f);
    };
    add(cjk, sizeof(cjk) / sizeof(cjk[0]), cjkFamilies);
    static const DWRITE_UNICODE_RANGE everything[] = {{0x0, 0x10FFFF}};
    add(everything, 1, allFamilies);
    IDWriteFontFallback* system = nullptr;
    if (SUCCEEDED(f2->GetSystemFontFallback(&system))) {
      builder->AddMappings(system);
      system->Release();
    }
    if (FAILED(builder->CreateFontFallback(&fallback_))) fallback_ = nullptr;
    builder->Release();
  }
  f2->Release();
}

}  // namespace velmora::engine::render
