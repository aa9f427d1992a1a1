/*
 * Turns an SvgSource into document text. A string is returned as is, and a file is read whole
 * after a size check. An asset is read as a file under the platform's asset directory. Failures
 * return nullopt with a message in error.
 */
#include "ui/svg/svg_source.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "ui/painting/platform.h"

namespace velmora::ui::svg {

namespace {

// Larger files are not pictures this program shows.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

std::optional<std::string> read_file(const std::string& utf8_path, std::string& error) {
  // From UTF-8, so a path with non-ASCII names opens on Windows too.
  std::filesystem::path path(std::u8string(utf8_path.begin(), utf8_path.end()));
  std::error_code ec;
  // The error_code overload reports a missing file instead of throwing. The size is checked before
  // opening, so files over 16u << 20 = 16,777,216 bytes are never read.
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read " + utf8_path + ": " + ec.message();
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    error = utf8_path + " is too large (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + utf8_path;
    return std::nullopt;
  }
  // Reads every byte in binary mode, with no newline translation.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::optional<std::string> SvgSource::read(const Platform* platform, std::string& error) const {
  switch (kind) {
    case Kind::kString:
      return value;
    case Kind::kFile:
      return read_file(value, error);
    case Kind::kAsset: {
      if (!platform) {
        error = "no platform to find the asset folder";
        return std::nullopt;
      }
      std::string dir = platform->asset_directory();
      // Adds a separator when needed: "res" and "assets/icon.svg" give "res/assets/icon.svg". With
      // an empty directory, the name is used as a relative path.
      if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
      return read_file(dir + value, error);
    }
  }
  // Reached only for a kind outside the enum; error is left untouched.
  return std::nullopt;
}

std::string SvgSource::describe() const {
  switch (kind) {
    case Kind::kString:
      return "string of " + std::to_string(value.size()) + " bytes";
    case Kind::kFile:
      return "file " + value;
    case Kind::kAsset:
      return "asset " + value;
  }
  return {};
}

}  // namespace velmora::ui::svg
