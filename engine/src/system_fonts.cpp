/*
 * Lazily creates an isolated DirectWrite factory and caches its system font collection. reload
 * swaps in a freshly checked collection and keeps the old one if that fails.
 */
#include "system_fonts.h"

#include <windows.h>

#include <dwrite.h>

namespace velmora::engine {

SystemFonts::~SystemFonts() {
  if (collection_ != nullptr) collection_->Release();
  if (factory_ != nullptr) factory_->Release();
}

bool SystemFonts::ensureFactory() {
  if (factory_ != nullptr) return true;
  // An isolated factory: the cache of one instance never leaks into another's.
  if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_ISOLATED, __uuidof(IDWriteFactory),
                                 reinterpret_cast<IUnknown**>(&factory_)))) {
    factory_ = nullptr;
    return false;
  }
  return true;
}

IDWriteFontCollection* SystemFonts::collection() {
  if (collection_ == nullptr && ensureFactory()) {
    // FALSE: the first collection does not ask DirectWrite to check for font changes.
    if (FAILED(factory_->GetSystemFontCollection(&collection_, FALSE))) collection_ = nullptr;
  }
  return collection_;
}

bool SystemFonts::reload() {
  if (!ensureFactory()) return false;
  IDWriteFontCollection* fresh = nullptr;
  // TRUE makes DirectWrite check for installed or removed fonts; the old collection survives any
  // failure.
  if (FAILED(factory_->GetSystemFontCollection(&fresh, TRUE)) || fresh == nullptr) return false;
  if (collection_ != nullptr) collection_->Release();
  collection_ = fresh;
  return true;
}

}  // namespace velmora::engine
