/*
 * Reads a WebDAV multistatus answer with a small tag scanner instead of a full XML parser, and
 * converts between URL texts and decoded paths. nextTag moves from an offset to the next element
 * tag and reports its local name without any namespace prefix. davEntryNames drives nextTag
 * through the body and keeps the href text of each response. When the response closes, urlPath
 * turns that href into a decoded path, and its last segment becomes an entry name. encodeUrlPath
 * does the reverse on the path part of a URL.
 */
#include "webdav_listing.h"

#include <cctype>
#include <string_view>

namespace velmora::sync {
namespace {

// Gives the value 0-15 of one hex digit in either case, or -1 for any other character; callers use
// the -1 to leave a malformed "%" escape as it is.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One tag of the text: its local name (prefix dropped), whether it closes, and where it ends.
struct Tag {
  std::string local;
  bool closing = false;
  bool selfClosing = false;
  // Offset of the '<'; davEntryNames uses it as the end of the text that comes before this tag.
  std::size_t begin = 0;
  std::size_t end = 0;  // one past '>'
};

// Finds the first tag at or after `from` by a plain search for '<' and then the next '>'. Returns
// false when either one is missing, and on false `tag` keeps its old values.
bool nextTag(const std::string& xml, std::size_t from, Tag& tag) {
  for (;;) {
    const std::size_t open = xml.find('<', from);
    if (open == std::string::npos) return false;
    const std::size_t close = xml.find('>', open);
    if (close == std::string::npos) return false;
    std::size_t i = open + 1;
    // Tags starting with "<?" or "<!" (the XML declaration, comments, doctype) are skipped by
    // searching again after their '>'.
    if (i < close && (xml[i] == '?' || xml[i] == '!')) {
      from = close + 1;
      continue;
    }
    tag.closing = i < close && xml[i] == '/';
    if (tag.closing) ++i;
    std::size_t nameEnd = i;
    // The name stops at whitespace, '/' or '>'. So "<d:href>" gives "d:href" and
    // "<D:resourcetype/>" gives "D:resourcetype".
    while (nameEnd < close && !std::isspace(static_cast<unsigned char>(xml[nameEnd])) &&
           xml[nameEnd] != '/')
      ++nameEnd;
    std::string name = xml.substr(i, nameEnd - i);
    const std::size_t colon = name.find(':');
    // Everything up to and including the first ':' is dropped, so "d:href" and "D:href" both
    // become "href".
    tag.local = colon == std::string::npos ? name : name.substr(colon + 1);
    tag.selfClosing = close > open && xml[close - 1] == '/';
    tag.begin = open;
    tag.end = close + 1;
    return true;
  }
}

// Removes trailing slashes but always keeps the first character; "/a/b//" becomes "/a/b". A lone
// "/" becomes "", so the server root and an empty path compare equal.
std::string trimSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/") return "";
  return path;
}

}  // namespace

// Each "%XX" with two hex digits becomes that one byte, for example "%20" becomes a space. A '%'
// without two hex digits after it is copied unchanged. '+' is not turned into a space.
std::string percentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string urlPath(const std::string& url) {
  std::string path = url;
  const std::size_t scheme = url.find("://");
  if (scheme != std::string::npos) {
    const std::size_t slash = url.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : url.substr(slash);
  }
  const std::size_t query = path.find_first_of("?#");
  if (query != std::string::npos) path.resize(query);
  return trimSlashes(percentDecode(path));
}

std::string encodeUrlPath(std::string url) {
  const std::size_t scheme = url.find("://");
  const std::size_t start = scheme == std::string::npos ? 0 : url.find('/', scheme + 3);
  if (start == std::string::npos) return url;
  static const char* kHex = "0123456789ABCDEF";
  std::string out = url.substr(0, start);
  for (std::size_t i = start; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    const bool keep =
        std::isalnum(c) ||
        std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
    const bool escape =
        c == '%' && i + 2 < url.size() && hexValue(url[i + 1]) >= 0 && hexValue(url[i + 2]) >= 0;
    if (keep || escape) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High nibble first, then low nibble: a space (0x20) becomes "%20" and the byte 0xC3 becomes
      // "%C3".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Example with folderPath "/dav/notes" and hrefs "/dav/notes/", "/dav/notes/sub/" and
// "/dav/notes/a%20b.txt": the result is {"sub", "a b.txt"}, in document order. The first href is
// the folder itself once trailing slashes are trimmed.
std::vector<std::string> davEntryNames(const std::string& xml, const std::string& folderPath) {
  std::vector<std::string> names;
  const std::string self = trimSlashes(folderPath);
  Tag tag;
  std::size_t at = 0;
  bool inResponse = false;
  std::string href;
  while (nextTag(xml, at, tag)) {
    at = tag.end;
    if (tag.local == "response") {
      // Clearing href here means a response without an href gives an empty path and is skipped.
      if (!tag.closing && !tag.selfClosing) {
        inResponse = true;
        href.clear();
      } else if (tag.closing && inResponse) {
        inResponse = false;
        const std::string path = urlPath(href);
        if (path == self || path.empty()) continue;
        const std::size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!name.empty()) names.push_back(name);
      }
    } else if (tag.local == "href" && !tag.closing && !tag.selfClosing && inResponse) {
      Tag end;
      // The href text is everything up to the next tag. If no tag follows, parsing stops and the
      // names found so far are returned.
      if (!nextTag(xml, tag.end, end)) break;
      href = xml.substr(tag.end, end.begin - tag.end);
      // Entities that may appear in an href.
      std::string decoded;
      // Only "&amp;" is decoded; any other entity reference stays in the href as written.
      for (std::size_t i = 0; i < href.size(); ++i) {
        if (href.compare(i, 5, "&amp;") == 0) {
          decoded += '&';
          i += 4;
        } else {
          decoded += href[i];
        }
      }
      href = decoded;
      // Parsing goes on after the tag that ends the href, so that tag is not looked at again.
      at = end.end;
    }
  }
  return names;
}

}  // namespace velmora::sync
