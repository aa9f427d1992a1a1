/*
 * Converts between UTF-16 and UTF-8 one code point at a time, and writes byte buffers as hex text.
 * convertUtf16 drives both UTF-16-to-UTF-8 entry points: its replace flag chooses between putting
 * in U+FFFD and giving up. utf8ToUtf16String checks each UTF-8 sequence against leadOf's table of
 * lengths and second-byte ranges. Every conversion first cuts its input at the first NUL. On
 * Windows, the wchar_t overloads reinterpret the same 16-bit units and reuse the char16_t paths,
 * and strictUtf8ToUtf16 checks well-formedness by converting the result back.
 */
#include "text_util.h"

#include <cwchar>
#include <optional>

namespace velmora::host {
namespace {

bool isHighSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Emits 1 to 4 bytes, chosen by the code point's range. Callers pass only scalar values or U+FFFD,
// never a surrogate. Example: U+1F600 gives F0 9F 98 80.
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

std::u16string_view untilNul(std::u16string_view text) {
  const size_t nul = text.find(u'\0');
  return nul == std::u16string_view::npos ? text : text.substr(0, nul);
}

constexpr char32_t kReplacement = 0xFFFD;

// Every unit that is not part of a well-formed pair becomes U+FFFD when `replace` is set;
// otherwise the first one ends the conversion with no result.
std::optional<std::string> convertUtf16(std::u16string_view text, bool replace) {
  text = untilNul(text);
  std::string out;
  // Each UTF-16 unit yields at most three bytes, and a pair of two units yields four, so this
  // reserve covers the whole result.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    // A high surrogate joins only when a low one follows it. Example: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600, and i skips past the low unit.
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      const char32_t low = text[++i];
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      if (!replace) return std::nullopt;
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

// The bytes a well-formed sequence of this lead byte has, and the range its second byte must lie
// in (which rules out overlong forms, encoded surrogates and values beyond U+10FFFF); 0 for a
// byte that starts no sequence.
struct Lead {
  size_t length;
  unsigned char low, high;
};
Lead leadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view text) {
  return *convertUtf16(text, true);
}

std::optional<std::string> strictUtf16ToUtf8(std::u16string_view text) {
  return convertUtf16(text, false);
}

std::u16string utf8ToUtf16String(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    const Lead form = leadOf(lead);
    // An ill-formed sequence gives one U+FFFD for its longest start that could have been
    // well formed (at least its first byte), and the conversion goes on after it.
    size_t used = 1;
    bool complete = form.length > 0;
    // Keeps the lead byte's payload bits. Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    char32_t cp = form.length == 2 ? lead & 0x1F : form.length == 3 ? lead & 0x0F : lead & 0x07;
    // used counts the bytes accepted so far and grows only after a byte passes. For E2 82 41 it
    // stops at 2, so one U+FFFD replaces E2 82 and 41 is read again as 'A'. A byte missing at the
    // end reads as 0, which is never in range.
    for (size_t k = 1; complete && k < form.length; ++k, ++used) {
      const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
      const unsigned char low = k == 1 ? form.low : 0x80;
      const unsigned char high = k == 1 ? form.high : 0xBF;
      if (next < low || next > high) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    i += used;
    if (!complete) {
      out.push_back(static_cast<char16_t>(kReplacement));
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string clipboardTextToUtf8(const char16_t* text, size_t byteSize) {
  if (text == nullptr) return {};
  // The division drops an odd trailing byte. The view may still hold a NUL, and untilNul stops
  // there.
  return utf16ToUtf8(std::u16string_view(text, byteSize / sizeof(char16_t)));
}

std::string bytesToHex(const uint8_t* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  if (bytes == nullptr) return out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // High nibble first, so byte 0x3C becomes "3C".
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::string utf16ToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  return utf16ToUtf8(std::wstring_view(text));
}

std::optional<std::string> strictUtf16ToUtf8(const wchar_t* text) {
  if (text == nullptr) return std::string();
  return strictUtf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text), std::wcslen(text)));
}

std::string utf16ToUtf8(std::wstring_view text) {
  return utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring utf8ToUtf16(std::string_view text) {
  const std::u16string converted = utf8ToUtf16String(text);
  return std::wstring(reinterpret_cast<const wchar_t*>(converted.data()), converted.size());
}

std::optional<std::wstring> strictUtf8ToUtf16(std::string_view text) {
  const size_t nul = text.find('\0');
  // The cut is needed here too. utf8ToUtf16 stops at the NUL, so comparing its round trip with the
  // uncut text would report any text with an embedded NUL as ill-formed.
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  std::wstring wide = utf8ToUtf16(text);
  // Well formed exactly when the text comes back unchanged: every bad part became U+FFFD.
  if (utf16ToUtf8(std::wstring_view(wide)) != text) return std::nullopt;
  return wide;
}

std::string clipboardTextToUtf8(const wchar_t* text, size_t byteSize) {
  return clipboardTextToUtf8(reinterpret_cast<const char16_t*>(text), byteSize);
}
#endif

}  // namespace velmora::host
