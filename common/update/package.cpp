/*
 * Unpacks a ustar archive one 512-byte header at a time. Each header's checksum, magic, size and
 * type are checked, and its name (prefix joined with name) is vetted by isSafeEntryName. File data
 * is then streamed out in 64 KiB pieces, and the padding up to the next 512-byte boundary is
 * skipped. Reading stops at the first all-zero block, which must be present, and an archive with
 * no regular file is refused. Any failure returns at once through refuse, leaving whatever was
 * already written.
 */
#include "package.h"

#include <array>
#include <fstream>
#include <system_error>

#include "utf8_path.h"

namespace velmora::update {
namespace fs = std::filesystem;

// Empty components from doubled or trailing slashes are allowed. The result is true only if some
// component is neither empty nor ".", so "", "." and "./" are refused.
bool isSafeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  std::size_t start = 0;
  bool any = false;
  // The <= lets the loop visit the last component; start then becomes size + 1, which ends the
  // loop.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return false;
    // A colon is refused in every component, which also rules out drive names such as "C:".
    for (unsigned char c : part)
      if (c < 0x20 || c == '\\' || c == ':' || c == 0x7F) return false;
    // Windows drops trailing dots and blanks, so "..." or ".. " would mean "..".
    if (!part.empty() && part != "." && (part.back() == '.' || part.back() == ' ')) return false;
    if (!part.empty() && part != ".") any = true;
    start = end + 1;
  }
  return any;
}

namespace {

// Stops at the first NUL or at the field's width, because a ustar field that fills its width has
// no terminator.
std::string field(const char* data, std::size_t size) {
  std::size_t length = 0;
  while (length < size && data[length] != '\0') ++length;
  return std::string(data, length);
}

// Leading blanks are skipped, and the check before each shift refuses values that would overflow
// 64 bits. Only blanks or NULs may follow the digits, and at least one digit is needed. For
// example, " 0000012" followed by a NUL gives 10, and an all-blank field fails.
bool octal(const char* data, std::size_t size, std::uint64_t& out) {
  out = 0;
  std::size_t i = 0;
  while (i < size && data[i] == ' ') ++i;
  bool digits = false;
  for (; i < size && data[i] >= '0' && data[i] <= '7'; ++i) {
    if (out > (UINT64_MAX >> 3)) return false;
    out = (out << 3) | static_cast<std::uint64_t>(data[i] - '0');
    digits = true;
  }
  for (; i < size; ++i)
    if (data[i] != ' ' && data[i] != '\0') return false;
  return digits;
}

// The sum covers all 512 bytes as unsigned values, with the 8-byte checksum field itself counted
// as blanks.
bool checksumMatches(const std::array<char, 512>& header) {
  std::uint64_t stored = 0;
  if (!octal(header.data() + 148, 8, stored)) return false;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < header.size(); ++i)
    sum += (i >= 148 && i < 156) ? static_cast<unsigned char>(' ')
                                 : static_cast<unsigned char>(header[i]);
  return sum == stored;
}

bool refuse(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

}  // namespace

bool unpackPackage(const fs::path& archive, const fs::path& destination, std::string* error) {
  std::ifstream in(archive, std::ios::binary);
  if (!in) return refuse(error, "cannot open package");
  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) return refuse(error, "cannot create " + pathToUtf8(destination));

  std::array<char, 512> header{};
  bool ended = false;
  std::uint64_t files = 0;
  // A short final read leaves ended false, so a truncated archive is refused after the loop.
  while (in.read(header.data(), header.size())) {
    bool zero = true;
    for (char c : header) zero = zero && c == '\0';
    if (zero) {
      ended = true;
      break;
    }
    if (!checksumMatches(header)) return refuse(error, "damaged header");
    // The magic is compared up to its first NUL, so the form "ustar " with a trailing blank does
    // not match.
    if (field(header.data() + 257, 6) != "ustar") return refuse(error, "not a ustar archive");
    std::string name = field(header.data(), 100);
    const std::string prefix = field(header.data() + 345, 155);
    if (!prefix.empty()) name = prefix + "/" + name;
    std::uint64_t size = 0;
    if (!octal(header.data() + 124, 12, size)) return refuse(error, "bad size of " + name);
    const char type = header[156];
    // Only regular files ('0' or NUL) and folders ('5') pass; links and extension headers such as
    // long-name records are refused.
    if (type != '0' && type != '\0' && type != '5')
      return refuse(error, "refused entry type of " + name);
    // "./" is the archive's own top folder (what "tar -C folder ." writes): nothing to make.
    if (type == '5' && name.find_first_not_of("./") == std::string::npos &&
        name.find("..") == std::string::npos)
      continue;
    if (!isSafeEntryName(name)) return refuse(error, "refused entry name " + name);
    const fs::path place = destination / pathFromUtf8(name);

    if (type == '5') {
      fs::create_directories(place, ec);
      if (ec) return refuse(error, "cannot create folder " + name);
      continue;
    }
    if (name.back() == '/') return refuse(error, "file entry named like a folder " + name);
    fs::create_directories(place.parent_path(), ec);
    if (ec) return refuse(error, "cannot create folder for " + name);
    // An existing place, including one written earlier from this same archive, is refused rather
    // than overwritten.
    if (fs::exists(fs::symlink_status(place))) return refuse(error, "duplicate entry " + name);
    std::ofstream out(place, std::ios::binary | std::ios::trunc);
    if (!out) return refuse(error, "cannot write " + name);
    std::uint64_t left = size;
    char buffer[65536];
    while (left != 0) {
      const std::size_t piece =
          left < sizeof(buffer) ? static_cast<std::size_t>(left) : sizeof(buffer);
      if (!in.read(buffer, static_cast<std::streamsize>(piece)))
        return refuse(error, "archive ends inside " + name);
      out.write(buffer, static_cast<std::streamsize>(piece));
      left -= piece;
    }
    if (!out.flush()) return refuse(error, "cannot write " + name);
    // A size of 1000 leaves 24 padding bytes to skip; a size of 1024 leaves none.
    const std::uint64_t padding = (512 - size % 512) % 512;
    if (padding != 0 && in.ignore(static_cast<std::streamsize>(padding)).gcount() !=
                            static_cast<std::streamsize>(padding))
      return refuse(error, "archive ends inside " + name);
    ++files;
  }
  if (!ended) return refuse(error, "archive without end marker");
  if (files == 0) return refuse(error, "package without files");
  return true;
}

}  // namespace velmora::update
