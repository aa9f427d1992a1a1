// UTF-8 text to filesystem paths and back. The C interface speaks UTF-8; on Windows a plain
// std::string would be read in the ANSI code page.
#pragma once

#include <filesystem>
#include <string>

namespace velmora::update {

inline std::filesystem::path pathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string pathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace velmora::update
