/*
 * Lowers text for case-insensitive matching without losing positions. lowerCodePoint tries ASCII
 * first, then the shift blocks, the one-off pairs, the alternating runs and last the list of
 * capitals followed by their small letter. It returns the first hit, or the code point unchanged.
 * lowerForMatching decodes UTF-8 step by step and copies malformed bytes through untouched. For
 * every output byte it records the input offset that byte came from, plus one closing entry for
 * the input's end.
 */
#include "ext/case_fold.h"

#include "ext/utf8_text.h"

namespace velmora::app {
namespace {

// Upper and lower case alternate in these ranges: the even (or, with `odd`, the odd) code point
// is the capital and the next one its small letter.
struct PairRange {
  char32_t first, last;
  bool odd;
};

constexpr PairRange kPairs[] = {
    {0x0100, 0x012F, false}, {0x0132, 0x0137, false}, {0x0139, 0x0148, true},
    {0x014A, 0x0177, false}, {0x0179, 0x017E, true},  {0x01CD, 0x01DC, true},
    {0x01DE, 0x01EF, false}, {0x01F8, 0x021F, false}, {0x0222, 0x0233, false},
    {0x0246, 0x024F, false}, {0x0370, 0x0373, false}, {0x03D8, 0x03EF, false},
    {0x0460, 0x0481, false}, {0x048A, 0x04BF, false}, {0x04C1, 0x04CE, true},
    {0x04D0, 0x052F, false}, {0x1E00, 0x1E95, false}, {0x1EA0, 0x1EFF, false},
    {0x2C80, 0x2CE3, false}, {0xA640, 0xA66D, false}, {0xA680, 0xA69B, false},
    {0xA722, 0xA72F, false}, {0xA732, 0xA76F, false}, {0xA77E, 0xA787, false},
    {0xA790, 0xA793, false}, {0xA796, 0xA7A9, false},
};

// Whole blocks of capitals whose small letters stand a fixed distance further on.
struct ShiftRange {
  char32_t first, last;
  // Signed, so a negative shift moves to lower code points: 0x1F08 with -8 gives 0x1F00.
  int32_t shift;
};

constexpr ShiftRange kShifts[] = {
    {0x0041, 0x005A, 32},   {0x00C0, 0x00D6, 32},   {0x00D8, 0x00DE, 32},   {0x0388, 0x038A, 37},
    {0x038E, 0x038F, 63},   {0x0391, 0x03A1, 32},   {0x03A3, 0x03AB, 32},   {0x0400, 0x040F, 80},
    {0x0410, 0x042F, 32},   {0x0531, 0x0556, 48},   {0x10A0, 0x10C5, 7264}, {0x13A0, 0x13EF, 38864},
    {0x1F08, 0x1F0F, -8},   {0x1F18, 0x1F1D, -8},   {0x1F28, 0x1F2F, -8},   {0x1F38, 0x1F3F, -8},
    {0x1F48, 0x1F4D, -8},   {0x1F68, 0x1F6F, -8},   {0x1FB8, 0x1FB9, -8},   {0x1FD8, 0x1FD9, -8},
    {0x1FE8, 0x1FE9, -8},   {0x2160, 0x216F, 16},   {0x24B6, 0x24CF, 26},   {0x2C00, 0x2C2F, 48},
    {0xFF21, 0xFF3A, 32},   {0x10400, 0x10427, 40}, {0x104B0, 0x104D3, 40}, {0x10C80, 0x10CB2, 64},
    {0x118A0, 0x118BF, 32}, {0x1E900, 0x1E921, 34},
};

// One-off capitals whose small letter follows no range rule.
struct Single {
  char32_t upper, lower;
};

constexpr Single kSingles[] = {
    {0x0130, 0x0069}, {0x0178, 0x00FF}, {0x0181, 0x0253}, {0x0186, 0x0254}, {0x0189, 0x0256},
    {0x018A, 0x0257}, {0x018E, 0x01DD}, {0x018F, 0x0259}, {0x0190, 0x025B}, {0x0193, 0x0260},
    {0x0194, 0x0263}, {0x0196, 0x0269}, {0x0197, 0x0268}, {0x019C, 0x026F}, {0x019D, 0x0272},
    {0x019F, 0x0275}, {0x01A9, 0x0283}, {0x01AE, 0x0288}, {0x01B1, 0x028A}, {0x01B2, 0x028B},
    {0x01B7, 0x0292}, {0x01C4, 0x01C6}, {0x01C7, 0x01C9}, {0x01CA, 0x01CC}, {0x01F1, 0x01F3},
    {0x0386, 0x03AC}, {0x038C, 0x03CC}, {0x037F, 0x03F3}, {0x04C0, 0x04CF}, {0x1E9E, 0x00DF},
    {0x1F59, 0x1F51}, {0x1F5B, 0x1F53}, {0x1F5D, 0x1F55}, {0x1F5F, 0x1F57}, {0x2126, 0x03C9},
    {0x212A, 0x006B}, {0x212B, 0x00E5}, {0x2132, 0x214E}, {0x2183, 0x2184}, {0x2C60, 0x2C61},
    {0x2C62, 0x026B}, {0x2C63, 0x1D7D}, {0x2C64, 0x027D}, {0x2C67, 0x2C68}, {0x2C69, 0x2C6A},
    {0x2C6B, 0x2C6C}, {0x2C6D, 0x0251}, {0x2C6E, 0x0271}, {0x2C6F, 0x0250}, {0x2C72, 0x2C73},
    {0x2C75, 0x2C76}, {0x2C7E, 0x023F}, {0x2C7F, 0x0240}, {0xA779, 0xA77A}, {0xA77B, 0xA77C},
    {0xA77D, 0x1D79}, {0xA78B, 0xA78C}, {0xA78D, 0x0265},
};

// Two- and three-way pairs of Latin Extended-B that do not alternate in a run.
constexpr char32_t kNextIsSmall[] = {0x0182, 0x0184, 0x0187, 0x018B, 0x0191, 0x0198, 0x01A0,
                                     0x01A2, 0x01A4, 0x01A7, 0x01AC, 0x01AF, 0x01B3, 0x01B5,
                                     0x01B8, 0x01BC, 0x01C5, 0x01C8, 0x01CB, 0x01F2, 0x01F4,
                                     0x023B, 0x0241, 0x0376, 0x03F7, 0x03FA};

// Reads one code point; a malformed byte answers false and leaves `size` at 1.
bool decode(std::string_view s, size_t at, char32_t& cp, size_t& size) {
  // Bytes go through unsigned char, so comparisons such as >= 0xC2 work whatever the signedness of
  // char.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(at);
  size = 1;
  if (b0 < 0x80) {
    cp = b0;
    return true;
  }
  size_t extra = 0;
  char32_t min = 0;
  // Leads 0xC0, 0xC1 and anything above 0xF4 fall to the else branch, since they can only start
  // overlong or out-of-range sequences.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // A sequence cut off by the end is malformed: for a two-byte lead at the last index, at + 1
  // equals the size.
  if (at + extra >= s.size()) return false;
  for (size_t k = 1; k <= extra; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(at + k) & 0x3F);
  }
  // Rejects overlong forms, values past 0x10FFFF and surrogates; size still holds 1, so the caller
  // steps over one byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  size = extra + 1;
  return true;
}

}  // namespace

char32_t lowerCodePoint(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  // Tables are searched in this order and the first match wins, so a code point covered by an
  // earlier table never reaches a later one.
  for (const ShiftRange& r : kShifts) {
    if (cp >= r.first && cp <= r.last) return static_cast<char32_t>(int32_t(cp) + r.shift);
  }
  for (const Single& s : kSingles) {
    if (cp == s.upper) return s.lower;
  }
  for (const PairRange& r : kPairs) {
    if (cp >= r.first && cp <= r.last) {
      // A code point is the capital when its parity matches the flag: in {0x0139, 0x0148, true},
      // 0x0139 becomes 0x013A, while 0x013A stays as it is.
      const bool capital = ((cp & 1) == 1) == r.odd;
      return capital && cp < r.last ? cp + 1 : cp;
    }
  }
  for (char32_t c : kNextIsSmall) {
    if (cp == c) return cp + 1;
  }
  return cp;
}

LoweredText lowerForMatching(std::string_view text) {
  LoweredText out;
  out.text.reserve(text.size());
  // One entry per output byte, plus the closing one.
  out.origin.reserve(text.size() + 1);
  size_t at = 0;
  while (at < text.size()) {
    char32_t cp = 0;
    size_t size = 1;
    const size_t before = out.text.size();
    // A malformed byte is copied as is, and the loop advances by one.
    if (decode(text, at, cp, size)) {
      appendUtf8(out.text, lowerCodePoint(cp));
    } else {
      out.text.push_back(text[at]);
    }
    // Every byte appended for this code point points back to its start: lowering 0x212A, three
    // input bytes at offset 4, to the one-byte 0x006B adds a single entry 4.
    out.origin.insert(out.origin.end(), out.text.size() - before, at);
    at += size;
  }
  // Maps the end of the lowered text to the end of the input, so a match that ends at the last
  // byte still has an origin.
  out.origin.push_back(text.size());
  return out;
}

}  // namespace velmora::app
