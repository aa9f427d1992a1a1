/*
 * Opens files named by UTF-8 text. utf8Path builds the path from a u8string, and readWholeFile
 * reads the whole file in binary mode.
 */
#include "ext/local_file.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace velmora::app {

std::filesystem::path utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::optional<ByteBuffer> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  // Reaching end of file does not set badbit, so only a read error lands here.
  if (in.bad()) return std::nullopt;
  return ByteBuffer(std::move(bytes));
}

}  // namespace velmora::app
