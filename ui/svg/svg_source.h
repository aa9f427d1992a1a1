// Where an SVG picture comes from: its text, a file, or an asset of the engine's asset folder
// (a name such as "assets/icon.svg").
#pragma once

#include <optional>
#include <string>

namespace velmora::ui {
class Platform;
}

namespace velmora::ui::svg {

struct SvgSource {
  enum class Kind { kString, kFile, kAsset };
  Kind kind = Kind::kString;
  std::string value;  // the text, the path (UTF-8) or the asset name

  static SvgSource string(std::string text) { return {Kind::kString, std::move(text)}; }
  static SvgSource file(std::string path) { return {Kind::kFile, std::move(path)}; }
  static SvgSource asset(std::string name) { return {Kind::kAsset, std::move(name)}; }
  bool operator==(const SvgSource&) const = default;

  // The document's text; nothing with `error` set when it cannot be read. Assets need the
  // platform (for the asset folder).
  std::optional<std::string> read(const Platform* platform, std::string& error) const;
  // "asset assets/icon.svg", "file C:\x.svg", "string of 120 bytes": for messages.
  std::string describe() const;
};

}  // namespace velmora::ui::svg
