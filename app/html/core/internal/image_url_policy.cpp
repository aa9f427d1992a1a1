/*
 * Turns a file: URL into a local path and decides whether that path lies in a configured cards
 * folder. localFileUrlPath strips the scheme, query and fragment, accepts only an empty or
 * "localhost" host, percent-decodes and rejects UNC forms; cardsFolderFilePath then canonicalizes
 * both paths and compares them component by component with isInside.
 */
#include "html/core/internal/image_url_policy.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace velmora::html {

namespace {

// Returns -1 for any non-hex character, which makes percentDecode give up.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// None when an escape is broken or decodes to a NUL.
std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // An escape needs two more characters: in "a%4", i is 1 and i + 2 is 3, the size, so none.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For example "%41" gives 4 * 16 + 1 = 65, 'A'.
    const char c = char(hi * 16 + lo);
    if (c == '\0') return std::nullopt;
    out += c;
    i += 2;
  }
  return out;
}

// Accepts "C:", "C:/x" and "C|/x", but not "C:x".
bool isDriveStart(std::string_view p) {
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) &&
         (p[1] == ':' || p[1] == '|') && (p.size() == 2 || p[2] == '/');
}

std::filesystem::path utf8Path(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

// The generic form, so components compare with '/' separators.
std::string lowered(const std::filesystem::path& p) {
  const std::u8string u8 = p.generic_u8string();
  std::string s(u8.begin(), u8.end());
#ifdef _WIN32
  // Windows paths compare without regard to ASCII case.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
#endif
  return s;
}

// True when `path` is `folder` or lies below it (both absolute and normal).
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the trailing separator of "C:/cards/"
    if (p == path.end() || lowered(*p) != lowered(*f)) return false;
  }
  return p != path.end();
}

}  // namespace

std::optional<std::string> localFileUrlPath(std::string_view url) {
  constexpr std::string_view kScheme = "file:";
  if (url.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    // The scheme matches in any case: "FILE:" passes too.
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = url.substr(kScheme.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  // Backslashes are separators to Windows; read them as such before looking for a host.
  std::string text(rest);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  // With "//localhost/C:/x" the host is "localhost" and text becomes "/C:/x"; "///C:/x" has an
  // empty host and gives the same.
  if (text.rfind("//", 0) == 0) {
    const std::size_t slash = text.find('/', 2);
    const std::string host = text.substr(2, slash == std::string::npos ? slash : slash - 2);
    std::string lower;
    for (char c : host) lower += char(std::tolower(static_cast<unsigned char>(c)));
    // Any host but this machine is a network path.
    if (!host.empty() && lower != "localhost") return std::nullopt;
    text = slash == std::string::npos ? std::string() : text.substr(slash);
  }
  // Decoded only after the host is split off, so the check below is what catches an escaped "//".
  auto decoded = percentDecode(text);
  if (!decoded) return std::nullopt;
  std::string path = *decoded;
  // A "%5C" decodes to a backslash, so separators are normalized again.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // "//host/share" and "file:////host" are UNC paths, also when escaped.
  if (path.rfind("//", 0) == 0) return std::nullopt;
  // "/C:/x" loses its leading slash and becomes "C:/x".
  if (path.size() >= 3 && path[0] == '/' && isDriveStart(std::string_view(path).substr(1))) {
    path.erase(0, 1);
  }
  if (isDriveStart(path)) path[1] = ':';
  if (path.empty()) return std::nullopt;
  return path;
}

std::optional<std::string> cardsFolderFilePath(std::string_view url,
                                               const std::optional<std::string>& cardsFolder) {
  if (!cardsFolder || cardsFolder->empty()) return std::nullopt;
  auto path = localFileUrlPath(url);
  if (!path) return std::nullopt;
  std::error_code ec;
  // Both sides go through weakly_canonical, so ".." and symlinks resolve before the containment
  // check; an error or a relative result rejects the URL.
  const std::filesystem::path folder =
      std::filesystem::weakly_canonical(utf8Path(*cardsFolder), ec);
  if (ec || !folder.is_absolute()) return std::nullopt;
  const std::filesystem::path target = std::filesystem::weakly_canonical(utf8Path(*path), ec);
  if (ec || !target.is_absolute()) return std::nullopt;
  if (!isInside(target, folder)) return std::nullopt;
  // The canonical target is returned, not the path the URL spelled.
  const std::u8string u8 = target.u8string();
  return std::string(u8.begin(), u8.end());
}

}  // namespace velmora::html
