// The instance's view of the installed font families (DirectWrite system collection).
#pragma once

struct IDWriteFactory;
struct IDWriteFontCollection;

namespace velmora::engine {

class SystemFonts {
 public:
  SystemFonts() = default;
  ~SystemFonts();
  SystemFonts(const SystemFonts&) = delete;
  SystemFonts& operator=(const SystemFonts&) = delete;

  // The current collection, created on first use; null when DirectWrite is unavailable.
  IDWriteFontCollection* collection();
  // Forgets the cached collection and asks DirectWrite for a fresh one, so fonts installed or
  // removed since are seen. Answers whether a new collection was obtained.
  bool reload();

 private:
  bool ensureFactory();

  IDWriteFactory* factory_ = nullptr;
  IDWriteFontCollection* collection_ = nullptr;
};

}  // namespace velmora::engine
