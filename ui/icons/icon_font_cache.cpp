/*
 * from_file turns read_file into a Loader, and standard_font runs that loader at most once,
 * parsing the bytes and recording and logging any failure. outline memoizes by family and code
 * point: made outlines go into outlines_ and failures into missing_, so each failing icon is
 * logged once. The key owns a copy of the family text.
 */
#include "ui/icons/icon_font_cache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ui/icons/app_icon_font.h"

namespace velmora::ui {

std::shared_ptr<IconFontCache> IconFontCache::from_file(std::string path, Logger logger) {
  // The path is moved into the lambda; the file is only read when standard_font first runs the
  // loader.
  return std::make_shared<IconFontCache>(
      [path = std::move(path)](std::string& error) { return read_file(path, error); },
      std::move(logger));
}

std::optional<std::vector<std::uint8_t>> IconFontCache::read_file(const std::string& path,
                                                                  std::string& error,
                                                                  std::size_t max_bytes) {
  // The path is UTF-8 on every platform.
  const std::filesystem::path file(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  // Binary mode, so no bytes are translated on the way in.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  // tellg reports -1 on failure, which the check below rejects; the default limit is 16u << 20,
  // that is 16,777,216 bytes.
  const std::streamoff size = in.tellg();
  if (size < 0 || std::uint64_t(size) > max_bytes) {
    error = "unexpected size of " + path;
    return std::nullopt;
  }
  in.seekg(0, std::ios::beg);
  // An empty file gives an empty vector without a read, and the parser decides about it.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return bytes;
}

const TrueTypeFont* IconFontCache::standard_font() {
  if (!tried_) {
    // Set before loading, so a failed load is neither retried nor logged twice; later calls just
    // return null.
    tried_ = true;
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (loader_) {
      bytes = loader_(error);
    } else {
      error = "no source for the icon font";
    }
    if (bytes) font_ = TrueTypeFont::parse(std::move(*bytes), error);
    if (!font_) {
      // A failure that left no message still gets one, so load_error never reads empty after a
      // failure.
      load_error_ = error.empty() ? "unknown error" : error;
      logger_.warning("standard icon font unavailable, its icons are not drawn: " + load_error_);
    }
  }
  return font_.get();
}

std::shared_ptr<const IconOutline> IconFontCache::outline(const IconData& icon) {
  std::pair<std::string, std::uint32_t> key{std::string(icon.family), icon.code_point};
  if (auto it = outlines_.find(key); it != outlines_.end()) return it->second;
  // A remembered failure returns at once, without logging again.
  if (missing_.count(key)) return nullptr;

  std::shared_ptr<const IconOutline> made;
  if (icon.family == kAppIconFamily) {
    if (auto o = app_icon_outline(icon.code_point)) {
      made = std::make_shared<const IconOutline>(std::move(*o));
    }
  } else if (icon.family == kMaterialIconsFamily) {
    const TrueTypeFont* font = standard_font();
    // This case is not put into missing_; each later request checks standard_font again, which
    // returns null at once.
    if (!font) return nullptr;  // already logged
    IconOutline o;
    std::string error;
    if (font->icon_outline(icon.code_point, o, error)) {
      made = std::make_shared<const IconOutline>(std::move(o));
    } else {
      char cp[16];
      // Sixteen bytes hold "0x", up to eight hex digits and the terminator.
      std::snprintf(cp, sizeof cp, "0x%X", static_cast<unsigned>(icon.code_point));
      logger_.warning(std::string("icon ") + cp + " not drawn: " + error);
    }
  } else {
    // An unknown family is also remembered as missing, so it is warned about once.
    logger_.warning("unknown icon font family " + key.first);
  }
  if (!made) {
    missing_.insert(std::move(key));
    return nullptr;
  }
  // The map and the caller share the same outline, so later requests return this very object.
  outlines_.emplace(std::move(key), made);
  return made;
}

}  // namespace velmora::ui
