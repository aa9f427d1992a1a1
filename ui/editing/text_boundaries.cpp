/*
 * Scans UTF-8 text byte by byte to find caret stops, word runs, hard line ends and unit counts.
 * Every public function first snaps its offset onto a caret position and steps with previous and
 * next, which treat CR LF as one step. Word moves classify each code point as space, word,
 * punctuation or break and walk over runs of one kind. Malformed bytes count as one-byte code
 * points, so scanning always advances.
 */
#include "ui/editing/text_boundaries.h"

#include <algorithm>

namespace velmora::ui::text_boundary {

namespace {

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of the code point starting at `i` (1 for a stray byte).
int cp_length(std::string_view t, int i) {
  const auto c = static_cast<unsigned char>(t[std::size_t(i)]);
  // The expected length is read from the lead byte. Any other byte, including a stray continuation
  // byte, counts as 1.
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  int k = 1;
  // A truncated sequence counts only the continuation bytes actually present.
  while (k < n && i + k < int(t.size()) &&
         is_continuation(static_cast<unsigned char>(t[std::size_t(i + k)])))
    ++k;
  return k;
}

char32_t decode(std::string_view t, int i) {
  const auto c = static_cast<unsigned char>(t[std::size_t(i)]);
  int n = cp_length(t, i);
  if (n == 1) return c;
  // The mask keeps the lead byte's payload: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4. For
  // example, 0xC3 0xA9 gives (0x03 << 6) | 0x29, which is 0xE9.
  char32_t cp = c & (0x7F >> n);
  for (int k = 1; k < n; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(t[std::size_t(i + k)]) & 0x3F);
  return cp;
}

// The start of the code point that contains byte `i`.
int cp_start(std::string_view t, int i) {
  int j = i;
  while (j > 0 && i - j < 3 && is_continuation(static_cast<unsigned char>(t[std::size_t(j)]))) --j;
  // If the sequence found does not reach byte i, byte i is a stray byte and is its own start.
  return j + cp_length(t, j) > i ? j : i;
}

enum class Kind { kSpace, kWord, kPunct, kBreak };

Kind kind_of(char32_t c) {
  if (c == '\n' || c == '\r') return Kind::kBreak;
  if (c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0) return Kind::kSpace;
  if (c < 0x80) {
    bool alnum =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return alnum ? Kind::kWord : Kind::kPunct;
  }
  // CJK and full-width punctuation count as punctuation so words end there.
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF0F) ||
      (c >= 0xFF1A && c <= 0xFF20) || (c >= 0x2000 && c <= 0x206F))
    return Kind::kPunct;
  // Any other non-ASCII code point counts as a letter.
  return Kind::kWord;
}

Kind kind_before(std::string_view t, int offset) {
  return kind_of(decode(t, previous(t, offset)));
}
Kind kind_after(std::string_view t, int offset) {
  return kind_of(decode(t, offset));
}

}  // namespace

int snap(std::string_view t, int offset) {
  offset = std::clamp(offset, 0, int(t.size()));
  if (offset == int(t.size()) || offset == 0) return offset;
  offset = cp_start(t, offset);
  // An offset between CR and LF moves back before the CR.
  if (offset > 0 && t[std::size_t(offset)] == '\n' && t[std::size_t(offset - 1)] == '\r') --offset;
  return offset;
}

int previous(std::string_view t, int offset) {
  offset = snap(t, offset);
  if (offset <= 0) return 0;
  int p = cp_start(t, offset - 1);
  if (p > 0 && t[std::size_t(p)] == '\n' && t[std::size_t(p - 1)] == '\r') --p;
  return p;
}

int next(std::string_view t, int offset) {
  offset = snap(t, offset);
  if (offset >= int(t.size())) return int(t.size());
  if (t[std::size_t(offset)] == '\r' && offset + 1 < int(t.size()) &&
      t[std::size_t(offset + 1)] == '\n')
    return offset + 2;
  return offset + cp_length(t, offset);
}

int previous_word(std::string_view t, int offset) {
  offset = snap(t, offset);
  while (offset > 0 && kind_before(t, offset) == Kind::kSpace) offset = previous(t, offset);
  if (offset == 0) return 0;
  Kind k = kind_before(t, offset);
  // A line break is a word of its own and is stepped over in one move.
  if (k == Kind::kBreak) return previous(t, offset);
  while (offset > 0 && kind_before(t, offset) == k) offset = previous(t, offset);
  return offset;
}

int next_word(std::string_view t, int offset) {
  offset = snap(t, offset);
  const int n = int(t.size());
  if (offset >= n) return n;
  Kind k = kind_after(t, offset);
  if (k == Kind::kBreak) return next(t, offset);
  if (k != Kind::kSpace) {
    while (offset < n && kind_after(t, offset) == k) offset = next(t, offset);
  }
  while (offset < n && kind_after(t, offset) == Kind::kSpace) offset = next(t, offset);
  return offset;
}

std::pair<int, int> word_at(std::string_view t, int offset) {
  offset = snap(t, offset);
  const int n = int(t.size());
  if (n == 0) return {0, 0};
  bool after = offset < n && kind_after(t, offset) != Kind::kBreak;
  // An offset at the start of the text or just after a break, with no run after it, gives an empty
  // range.
  if (!after && (offset == 0 || kind_before(t, offset) == Kind::kBreak)) return {offset, offset};
  Kind k = after ? kind_after(t, offset) : kind_before(t, offset);
  int a = offset, b = offset;
  if (!after) a = previous(t, offset);
  while (a > 0 && kind_before(t, a) == k) a = previous(t, a);
  while (b < n && kind_after(t, b) == k) b = next(t, b);
  return {a, b};
}

int line_start(std::string_view t, int offset) {
  offset = snap(t, offset);
  while (offset > 0 && t[std::size_t(offset - 1)] != '\n' && t[std::size_t(offset - 1)] != '\r')
    --offset;
  return offset;
}

int line_end(std::string_view t, int offset) {
  offset = snap(t, offset);
  // The loop stops at either CR or LF, so the end lies before the whole break.
  while (offset < int(t.size()) && t[std::size_t(offset)] != '\n' && t[std::size_t(offset)] != '\r')
    ++offset;
  return offset;
}

int code_points(std::string_view t) {
  int n = 0;
  for (int i = 0; i < int(t.size()); i += cp_length(t, i)) ++n;
  return n;
}

int advance_code_points(std::string_view t, int count) {
  int i = 0;
  for (; i < int(t.size()) && count > 0; --count) i += cp_length(t, i);
  return i;
}

int utf16_length(std::string_view t, int offset) {
  offset = std::clamp(offset, 0, int(t.size()));
  int units = 0;
  // Code points at U+10000 and above take a surrogate pair, which is two units.
  for (int i = 0; i < offset; i += cp_length(t, i)) units += decode(t, i) >= 0x10000 ? 2 : 1;
  return units;
}

int from_utf16(std::string_view t, int units) {
  int i = 0;
  while (i < int(t.size())) {
    int u = decode(t, i) >= 0x10000 ? 2 : 1;
    // A count landing inside a pair stops before it. For example, units 1 on a four-byte emoji
    // gives byte 0.
    if (units < u) break;
    units -= u;
    i += cp_length(t, i);
  }
  return i;
}

}  // namespace velmora::ui::text_boundary
