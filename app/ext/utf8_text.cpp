/*
 * Decodes and re-encodes UTF-8 one code point at a time: decodeUtf8 checks a single sequence,
 * nextCodePoint turns a failure into U+FFFD and advances, and the counting, cutting, sanitizing
 * and trimming loops all walk the text through it.
 */
#include "utf8_text.h"

namespace velmora::app {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Always advances pos by at least one byte, which is what lets every loop here terminate.
char32_t nextCodePoint(std::string_view s, size_t& pos) {
  const DecodedCodePoint d = decodeUtf8(s, pos);
  pos += d.size;
  return d.valid ? d.cp : kReplacement;
}

bool isSpace(char32_t cp) {
  return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

}  // namespace

// Reads s[at] without a check, so at must be below s.size().
DecodedCodePoint decodeUtf8(std::string_view s, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) return {b0, 1, true};
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {0, 1, false};
  }
  size_t i = at + 1;
  for (int k = 0; k < extra; ++k, ++i) {
    // The size stops before the offending byte, which is then read again as the start of the next
    // sequence.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return {0, i - at, false};
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // min rejects overlong forms; for example E0 80 80 builds 0, which is below 0x800. The other
  // tests reject values past 0x10FFFF and encoded surrogates.
  const bool valid = cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return {valid ? cp : 0, i - at, valid};
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) appendUtf8(out, nextCodePoint(text, pos));
  return out;
}

int64_t utf16Length(std::string_view text) {
  int64_t units = 0;
  for (size_t pos = 0; pos < text.size();) units += nextCodePoint(text, pos) >= 0x10000 ? 2 : 1;
  return units;
}

std::string utf16Prefix(std::string_view text, int64_t maxUnits) {
  std::string out;
  int64_t units = 0;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = nextCodePoint(text, pos);
    const int width = cp >= 0x10000 ? 2 : 1;
    // Stops rather than skips, so no later, narrower character follows a dropped one; the output
    // is re-encoded, which also sanitizes it.
    if (units + width > maxUnits) break;
    units += width;
    appendUtf8(out, cp);
  }
  return out;
}

std::string_view trimText(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t next = begin;
    if (!isSpace(nextCodePoint(text, next))) break;
    begin = next;
  }
  size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last code point.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    size_t probe = start;
    // Also stops when the last sequence does not end exactly at end, for example a malformed tail,
    // so only whole space characters are cut.
    if (!isSpace(nextCodePoint(text, probe)) || probe != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// Every byte of a multi-byte sequence is 0x80 or above, so none of them falls in A to Z.
std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace velmora::app
