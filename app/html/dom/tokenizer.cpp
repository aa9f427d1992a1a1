#include "html/dom/tokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "html/dom/entities.h"
#include "html/dom/utf8.h"

// Runs of plain bytes are looked over sixteen at a time where SSE2 is sure to be there, and
// eight at a time in a word elsewhere.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_HTML_SCAN_SSE2 1
#else
#define VELMORA_HTML_SCAN_SSE2 0
#endif

namespace velmora::html {
namespace {

bool is_ws(char32_t c) {
  return c == U'\t' || c == U'\n' || c == U'\f' || c == U' ';
}
bool is_upper(char32_t c) {
  return c >= U'A' && c <= U'Z';
}
bool is_lower(char32_t c) {
  return c >= U'a' && c <= U'z';
}
bool is_alpha(char32_t c) {
  return is_upper(c) || is_lower(c);
}
bool is_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool is_alnum(char32_t c) {
  return is_alpha(c) || is_digit(c);
}
bool is_hex(char32_t c) {
  return is_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
char32_t to_lower(char32_t c) {
  return is_upper(c) ? c + 0x20 : c;
}
char32_t hex_value(char32_t c) {
  if (is_digit(c)) return c - U'0';
  return to_lower(c) - U'a' + 10;
}

}  // namespace

namespace {

// The ASCII bytes that a state takes as they are, all alike, so that a run of them is taken at
// once instead of a step per character. Bytes from 0x80 on are marked false: a multi-byte
// sequence is checked on its own.
using PlainBytes = std::array<bool, 256>;

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Whether one of the eight bytes of `word` is `b`.
constexpr std::uint64_t has_byte(std::uint64_t word, char b) {
  const std::uint64_t x = word ^ (kEveryByte * static_cast<unsigned char>(b));
  return (x - kEveryByte) & ~x & kHighBits;
}

// The bytes that end a state's run: the ones it looks at one by one. The run is looked over
// eight bytes at a time, and a byte at a time only in the word that holds its end.
template <char... kStops>
struct Stops {
  static constexpr PlainBytes kPlain = [] {
    PlainBytes p{};
    for (std::size_t b = 0; b < 0x80; ++b) p[b] = true;
    for (char c : {kStops...}) p[static_cast<unsigned char>(c)] = false;
    return p;
  }();
  // The high bit of each byte of the word that is a stop or from 0x80 on. Only the lowest one
  // is sure to be right (a borrow may mark a byte above a stop); it is the one used.
  static std::uint64_t run_ends(std::uint64_t word) {
    return ((word & kHighBits) | ... | has_byte(word, kStops));
  }
#if VELMORA_HTML_SCAN_SSE2
  // The same for sixteen bytes: a bit per byte that is a stop or from 0x80 on.
  static unsigned run_ends(__m128i bytes) {
    __m128i ends = bytes;  // its high bits mark the bytes from 0x80 on
    ((ends = _mm_or_si128(ends, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kStops)))), ...);
    return unsigned(_mm_movemask_epi8(ends));
  }
#endif
};

// A CR always stops a run: the input stream turns it (and CR LF) into LF. NUL stops the data
// run too, so that a run handed out knows whether it holds one.
using DataStops = Stops<'&', '<', '\r', '\0'>;
using RcdataStops = Stops<'&', '<', '\r', '\0'>;
using RawtextStops = Stops<'<', '\r', '\0'>;
using PlaintextStops = Stops<'\r', '\0'>;
using CommentStops = Stops<'<', '-', '\r', '\0'>;
using TagNameStops = Stops<'\t', '\n', '\f', ' ', '/', '>', '\r', '\0'>;
using AttrNameStops = Stops<'\t', '\n', '\f', ' ', '/', '>', '=', '\r', '\0'>;
using DoubleQuotedStops = Stops<'"', '&', '\r', '\0'>;
using SingleQuotedStops = Stops<'\'', '&', '\r', '\0'>;
using UnquotedStops = Stops<'\t', '\n', '\f', ' ', '&', '>', '\r', '\0'>;

constexpr const PlainBytes& kTagNamePlain = TagNameStops::kPlain;
constexpr const PlainBytes& kAttrNamePlain = AttrNameStops::kPlain;
constexpr const PlainBytes& kUnquotedPlain = UnquotedStops::kPlain;

// A name's plain bytes lower-cased, and 0 for the others (NUL is not plain in a name): one
// look-up both tests and lower-cases a byte.
using LowerBytes = std::array<char, 256>;
constexpr LowerBytes lower_plain(const PlainBytes& plain) {
  LowerBytes lower{};
  for (std::size_t b = 0; b < lower.size(); ++b) {
    if (plain[b]) lower[b] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
  }
  return lower;
}
constexpr LowerBytes kTagNameLower = lower_plain(kTagNamePlain);
constexpr LowerBytes kAttrNameLower = lower_plain(kAttrNamePlain);

}  // namespace

using S = Tokenizer::State;

Tokenizer::Tokenizer(std::string_view utf8) : input_(utf8) {}

Tokenizer::Tokenizer(const std::u32string& input) : from_code_points_(true) {
  for (char32_t c : input) append_utf8(code_points_, c);
  input_ = code_points_;
}

char32_t Tokenizer::consume() {
  if (pos_ >= input_.size()) {
    ++pos_;
    last_length_ = 1;
    return kEofChar;
  }
  const auto b = static_cast<unsigned char>(input_[pos_]);
  if (b >= 0x80) return consume_multibyte();
  last_length_ = 1;
  if (b == '\r' && !from_code_points_) {
    if (pos_ + 1 < input_.size() && input_[pos_ + 1] == '\n') last_length_ = 2;
    pos_ += last_length_;
    return U'\n';
  }
  ++pos_;
  return b;
}

char32_t Tokenizer::consume_multibyte() {
  const auto* p = reinterpret_cast<const unsigned char*>(input_.data()) + pos_;
  if (from_code_points_ && p[0] == 0xED && pos_ + 2 < input_.size() && p[1] >= 0xA0 &&
      p[1] <= 0xBF && (p[2] & 0xC0) == 0x80) {
    // A lone surrogate of the code point input, as append_utf8 wrote it.
    last_length_ = 3;
    pos_ += 3;
    return 0xD000 | char32_t(p[1] & 0x3F) << 6 | char32_t(p[2] & 0x3F);
  }
  std::size_t length = 1;
  const char32_t c = decode_utf8_at(input_, pos_, length);
  last_length_ = length;
  pos_ += length;
  return c;
}

template <class Stops>
inline std::size_t Tokenizer::scan() {
  const std::size_t start = pos_;
  const auto* p = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t n = input_.size();
  // A local index: the loop then keeps it in a register instead of storing the member (which
  // the bytes read might alias) on every step.
  std::size_t i = pos_;
  for (;;) {
    bool at_end = false;
#if VELMORA_HTML_SCAN_SSE2
    for (; i + 16 <= n; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      if (const unsigned ends = Stops::run_ends(bytes); ends != 0) {
        i += std::size_t(std::countr_zero(ends));
        at_end = true;
        break;
      }
    }
#endif
    if (!at_end) {
      for (std::uint64_t word; i + sizeof word <= n; i += sizeof word) {
        std::memcpy(&word, p + i, sizeof word);
        if (const std::uint64_t ends = Stops::run_ends(word); ends != 0) {
          // The first byte of the input is the lowest of the word.
          if constexpr (std::endian::native == std::endian::little) {
            i += std::size_t(std::countr_zero(ends)) / 8;
          }
          break;
        }
      }
      while (i < n && Stops::kPlain[p[i]]) ++i;
    }
    if (i >= n || p[i] < 0x80) break;
    // A well-formed sequence reads as the character it encodes, which is written back as the
    // same bytes; anything else takes the careful path.
    const std::size_t length = well_formed_utf8_length(input_, i);
    if (length == 0) break;
    i += length;
  }
  pos_ = i;
  return start;
}

void Tokenizer::append_lower(std::string& out, std::string_view run) {
  // Names are short: a character at a time beats a copy and a second pass.
  for (char c : run) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c);
}

// The words looked for are ASCII, so comparing bytes is comparing characters.
bool Tokenizer::lookahead_ascii_ci(std::u32string_view word) const {
  if (pos_ > input_.size() || input_.size() - pos_ < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (to_lower(static_cast<unsigned char>(input_[pos_ + i])) != to_lower(word[i])) return false;
  }
  return true;
}

bool Tokenizer::lookahead_exact(std::u32string_view word) const {
  if (pos_ > input_.size() || input_.size() - pos_ < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (static_cast<unsigned char>(input_[pos_ + i]) != word[i]) return false;
  }
  return true;
}

void Tokenizer::emit_char(char32_t c) {
  if (c == 0) chars_.may_hold_null = true;
  append_utf8(chars_.data, c);
}

void Tokenizer::emit_chars(std::u32string_view s) {
  for (char32_t c : s) emit_char(c);
}

inline void Tokenizer::reset_current() {
  // Only the fields that a token of this type sets: cheaper than building and assigning a whole
  // new token, or clearing every field, for every tag.
  if (current_.type == TokenType::kStartTag || current_.type == TokenType::kEndTag) {
    current_.name.clear();
    current_.name_id = KnownName::kNone;
    if (!current_.attributes.empty()) drop_attributes();
    current_.self_closing = false;
    current_.type = TokenType::kEof;
    return;
  }
  reset_other();
}

void Tokenizer::reset_other() {
  switch (current_.type) {
    case TokenType::kComment:
      current_.data.clear();
      break;
    case TokenType::kDoctype:
      current_.name.clear();
      current_.has_name = false;
      current_.public_id.reset();
      current_.system_id.reset();
      current_.force_quirks = false;
      break;
    case TokenType::kStartTag:
    case TokenType::kEndTag:
    case TokenType::kCharacters:
    case TokenType::kEof:
      break;
  }
  current_.type = TokenType::kEof;
}

inline void Tokenizer::start_tag(TokenType type) {
  if (current_.type != TokenType::kEof) reset_current();
  current_.type = type;
  name_found_ = false;
  attr_open_ = false;
  if (!attr_names_.empty()) attr_names_.clear();
}

void Tokenizer::skip_spaces() {
  while (pos_ < input_.size() && is_ws(static_cast<unsigned char>(input_[pos_]))) ++pos_;
}

namespace {

// The word of ASCII bytes with their upper-case letters lower-cased, eight at a time: a byte
// from 'A' to 'Z' gets 0x20 added. The bytes are all below 0x80, so no sum carries into the
// next byte.
// The high bit of each byte of the word that is an ASCII letter or digit. The sums are taken
// over the low seven bits of each byte, so none carries into the next byte.
constexpr std::uint64_t alnum_bytes(std::uint64_t word) {
  const std::uint64_t low = word & ~kHighBits;
  const std::uint64_t folded = low | kEveryByte * 0x20;  // letters of either case as lower case
  const std::uint64_t letter =
      (folded + kEveryByte * (0x80 - 'a')) & ~(folded + kEveryByte * (0x7F - 'z'));
  const std::uint64_t digit =
      (low + kEveryByte * (0x80 - '0')) & ~(low + kEveryByte * (0x7F - '9'));
  return (letter | digit) & ~word & kHighBits;
}
static_assert(alnum_bytes(0x2F'30'39'3A'40'41'5A'5Bu) == 0x00'80'80'00'00'80'80'00u);
static_assert(alnum_bytes(0x60'61'7A'7B'C1'E1'F0'5Fu) == 0x00'80'80'00'00'00'00'00u);

// The word with its upper-case ASCII letters lower-cased, given which of its bytes are letters
// or digits: 0x20 sets a letter to lower case, and a digit has it already.
constexpr std::uint64_t lower_alnum_word(std::uint64_t word, std::uint64_t alnum) {
  return word | alnum >> 2;
}
static_assert(lower_alnum_word(0x41'5A'61'31u, 0x80'80'80'80u) == 0x61'7A'61'31u);

}  // namespace

void Tokenizer::take_tag_name() {
  const auto* p = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t n = input_.size();
  if constexpr (std::endian::native == std::endian::little) {
    // The usual tag: a known name of up to eight letters and digits (every such name holds
    // nothing else) read straight from the input, eight bytes at once, with nothing to copy.
    const std::size_t start = pos_;
    if (start + 9 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + start, sizeof word);
      const std::uint64_t alnum = alnum_bytes(word);
      const std::uint64_t others = ~alnum & kHighBits;
      const std::size_t length = others != 0 ? std::size_t(std::countr_zero(others)) / 8 : 8;
      const unsigned char after = p[start + length];
      if (after == '>' || after == '/' || is_ws(after)) {
        const std::uint64_t kept = length < 8 ? (std::uint64_t(1) << (8 * length)) - 1 : ~0ull;
        const KnownName id =
            find_short_known_name(lower_alnum_word(word & kept, alnum & kept), length);
        if (id != KnownName::kNone) {
          pos_ = start + length;
          current_.name_id = id;
          name_found_ = true;
          return;
        }
      }
    }
  }
  take_long_tag_name();
}

void Tokenizer::take_long_tag_name() {
  // Lower-cased as it is copied, through a buffer that holds any usual name; the buffer's first
  // eight bytes, zero behind a shorter name, are the name's lookup word.
  constexpr std::size_t kBuffer = 32;
  char buffer[kBuffer];
  std::memset(buffer, 0, 8);
  std::size_t length = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t n = input_.size();
  const std::size_t end = std::min(n, pos_ + kBuffer);
  std::size_t i = pos_;
  for (; i < end; ++i) {
    const char c = kTagNameLower[p[i]];
    if (c == 0) break;
    buffer[length++] = c;
  }
  pos_ = i;
  // The name is whole when a space, "/" or ">" ends it; anything else may add to it. A whole
  // known name is its index alone.
  if (i < n && (p[i] == '>' || p[i] == '/' || is_ws(p[i]))) {
    std::uint64_t word;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, buffer, sizeof word);
    } else {
      word = known_name_word(std::string_view(buffer, length));
    }
    current_.name_id = find_known_name(std::string_view(buffer, length), word);
    name_found_ = true;
    if (current_.name_id != KnownName::kNone) return;
  }
  current_.name.append(buffer, length);
}

void Tokenizer::take_attribute_name() {
  // Through a buffer too: one append instead of one per character. Letters and digits, which
  // most names hold alone, go in eight at a time (the buffer has room for a last whole word).
  constexpr std::size_t kBuffer = 32;
  char buffer[kBuffer + 8];
  std::size_t length = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(input_.data());
  const std::size_t n = input_.size();
  std::size_t i = pos_;
  if constexpr (std::endian::native == std::endian::little) {
    while (length < kBuffer && i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      const std::uint64_t alnum = alnum_bytes(word);
      const std::uint64_t lowered = lower_alnum_word(word, alnum);
      std::memcpy(buffer + length, &lowered, sizeof lowered);
      const std::uint64_t others = ~alnum & kHighBits;
      const std::size_t run = others != 0 ? std::size_t(std::countr_zero(others)) / 8 : 8;
      length += run;
      i += run;
      if (run < 8) break;
    }
  }
  const std::size_t end = std::min(n, i + (length < kBuffer ? kBuffer - length : 0));
  for (; i < end; ++i) {
    const char c = kAttrNameLower[p[i]];
    if (c == 0) break;
    buffer[length++] = c;
  }
  pos_ = i;
  attr_name().append(buffer, length);
}

void Tokenizer::take_tag() {
  // The usual shapes of a tag (a name, then attributes with or without quoted values, then ">")
  // in one go. Whatever else comes up (the end of the input, a reference in a value, NUL, CR, a
  // stray character) is left to the state machine, in the state this has reached.
  take_tag_name();
  if (at_byte('>')) {
    ++pos_;
    state_ = S::kData;
    return emit_current_tag();
  }
  take_attributes();
}

void Tokenizer::take_attributes() {
  if (pos_ >= input_.size() || !is_ws(static_cast<unsigned char>(input_[pos_]))) return;
  ++pos_;
  state_ = S::kBeforeAttrName;
  for (;;) {
    skip_spaces();
    if (at_byte('>')) {
      ++pos_;
      state_ = S::kData;
      return emit_current_tag();
    }
    if (pos_ >= input_.size() || !kAttrNamePlain[static_cast<unsigned char>(input_[pos_])]) {
      return;
    }
    start_attribute();
    state_ = S::kAttrName;
    take_attribute_name();
    if (!at_byte('=')) return;
    ++pos_;
    finish_attribute_name();
    state_ = S::kBeforeAttrValue;
    skip_spaces();
    if (pos_ >= input_.size()) return;
    const char quote = input_[pos_];
    if (quote == '"' || quote == '\'') {
      ++pos_;
      state_ = quote == '"' ? S::kAttrValueDouble : S::kAttrValueSingle;
      attr_value().append(
          scanned(quote == '"' ? scan<DoubleQuotedStops>() : scan<SingleQuotedStops>()));
      if (!at_byte(quote)) return;
      ++pos_;
      state_ = S::kAfterAttrValueQuoted;
      if (at_byte('>')) {
        ++pos_;
        state_ = S::kData;
        return emit_current_tag();
      }
      if (pos_ >= input_.size() || !is_ws(static_cast<unsigned char>(input_[pos_]))) return;
      ++pos_;
      state_ = S::kBeforeAttrName;
      continue;
    }
    if (!kUnquotedPlain[static_cast<unsigned char>(quote)]) return;
    state_ = S::kAttrValueUnquoted;
    attr_value().append(scanned(scan<UnquotedStops>()));
    if (at_byte('>')) {
      ++pos_;
      state_ = S::kData;
      return emit_current_tag();
    }
    if (pos_ >= input_.size() || !is_ws(static_cast<unsigned char>(input_[pos_]))) return;
    ++pos_;
    state_ = S::kBeforeAttrName;
  }
}

void Tokenizer::start_attribute() {
  // Made in place, at the end of the tag's attributes; a repeated one's place is taken over.
  if (attr_open_ && attr_duplicate_) {
    attr_name().clear();
    attr_value().clear();
  } else {
    current_.attributes.emplace_back();
  }
  attr_open_ = true;
  attr_duplicate_ = false;
}

void Tokenizer::finish_attribute_name() {
  // A repeated attribute is dropped whole; the first occurrence wins. A tag's few attributes
  // are searched in place; only a tag with very many (hostile input) needs the set.
  constexpr std::size_t kSearchedInPlace = 16;
  const std::string& name = attr_name();
  const auto kept_end = current_.attributes.end() - 1;
  if (kept_end - current_.attributes.begin() < std::ptrdiff_t(kSearchedInPlace)) {
    attr_duplicate_ = std::any_of(current_.attributes.begin(), kept_end,
                                  [&name](const Attribute& a) { return a.name == name; });
    return;
  }
  if (attr_names_.empty()) {
    for (auto a = current_.attributes.begin(); a != kept_end; ++a) attr_names_.insert(a->name);
  }
  attr_duplicate_ = !attr_names_.insert(name).second;
}

inline void Tokenizer::emit_current_tag() {
  if (attr_open_) {
    if (attr_duplicate_) drop_open_attribute();
    attr_open_ = false;
  }
  if (!name_found_) find_name_id();
  if (current_.type == TokenType::kStartTag) {
    // A known name is kept as its index: no copy of the string for every start tag.
    last_start_id_ = current_.name_id;
    if (last_start_id_ == KnownName::kNone) keep_last_start_tag();
  } else {
    if (!current_.attributes.empty()) drop_attributes();
    current_.self_closing = false;
  }
  current_ready_ = true;
}

void Tokenizer::drop_attributes() {
  current_.attributes.clear();
}

void Tokenizer::drop_open_attribute() {
  current_.attributes.pop_back();
}

void Tokenizer::keep_last_start_tag() {
  last_start_tag_ = current_.name;
}

void Tokenizer::find_name_id() {
  current_.name_id = find_known_name(current_.name);
}

void Tokenizer::emit_current_comment() {
  current_ready_ = true;
}

void Tokenizer::emit_current_doctype() {
  emit_current_comment();
}

void Tokenizer::emit_eof() {
  eof_emitted_ = true;
  if (current_ready_) {
    eof_after_ = true;
    return;
  }
  // Whatever was under construction is dropped.
  reset_current();
  current_ready_ = true;
}

bool Tokenizer::appropriate_end_tag() const {
  if (last_start_id_ != KnownName::kNone) {
    return current_.name == known_name_string(last_start_id_);
  }
  return !last_start_tag_.empty() && current_.name == last_start_tag_;
}

bool Tokenizer::in_attribute() const {
  return return_state_ == S::kAttrValueDouble || return_state_ == S::kAttrValueSingle ||
         return_state_ == S::kAttrValueUnquoted;
}

void Tokenizer::flush_reference_buffer() {
  if (in_attribute()) {
    for (char32_t c : temp_) append_utf8(attr_value(), c);
  } else {
    emit_chars(temp_);
  }
}

bool Tokenizer::take_text_reference() {
  // Such a reference reads the same wherever it stands in text, so it is decoded here rather
  // than in steps through the reference states.
  if (!is_alnum(static_cast<unsigned char>(input_[pos_ + 1]))) return false;
  const ReferenceMatch m = match_named_reference(input_.substr(pos_ + 1));
  if (!m.has_semicolon) return false;
  pos_ += 1 + m.length;
  emit_char(m.first);
  if (m.second != 0) emit_char(m.second);
  return true;
}

bool Tokenizer::data_step() {
  for (;;) {
    // Mostly a tag follows a tag: nothing to append then.
    if (const std::size_t from = scan<DataStops>(); from != pos_) {
      chars_.data.append(scanned(from));
    }
    if (pos_ + 1 >= input_.size() || input_[pos_] != '&' || !take_text_reference()) break;
  }
  // A tag that starts here is read in one go.
  if (pos_ + 2 < input_.size() && input_[pos_] == '<') {
    const bool end = input_[pos_ + 1] == '/';
    if (is_alpha(static_cast<unsigned char>(input_[pos_ + 1 + end]))) {
      pos_ += 1 + end;
      start_tag(end ? TokenType::kEndTag : TokenType::kStartTag);
      state_ = S::kTagName;
      take_tag();
      return true;
    }
  }
  return false;
}

Token& Tokenizer::next() {
  if (chars_out_) {
    // Emptied, not replaced: the run's buffer serves the next run.
    chars_out_ = false;
    chars_.data.clear();
    chars_.may_hold_null = false;
  } else if (current_out_) {
    current_out_ = false;
    reset_current();
    if (eof_after_) {
      eof_after_ = false;
      current_ready_ = true;
    }
  }
  // Stop right after a non-character token so that the tree builder can switch the state
  // before anything behind that token is read.
  if (!current_ready_ && !eof_emitted_) {
    // The data state's usual step is taken here, without the frame of the whole state machine;
    // whatever it leaves (it stops where a run stops) is the state machine's.
    while (!current_ready_) {
      if (state_ != S::kData || !data_step()) step();
    }
  }
  if (!chars_.data.empty()) {
    chars_.type = TokenType::kCharacters;
    chars_out_ = true;
    return chars_;
  }
  current_ready_ = false;
  current_out_ = true;
  return current_;
}

void Tokenizer::step() {
  const auto new_comment = [this](std::string data) {
    reset_current();
    current_.type = TokenType::kComment;
    current_.data = std::move(data);
  };
  const auto new_doctype = [this]() {
    reset_current();
    current_.type = TokenType::kDoctype;
  };
  // Shared by the end tag name states of RCDATA, RAWTEXT and the script data states.
  const auto end_tag_name = [this](char32_t c, State text_state) {
    if (is_ws(c) && appropriate_end_tag()) {
      state_ = S::kBeforeAttrName;
    } else if (c == U'/' && appropriate_end_tag()) {
      state_ = S::kSelfClosingStartTag;
    } else if (c == U'>' && appropriate_end_tag()) {
      state_ = S::kData;
      emit_current_tag();
    } else if (is_alpha(c)) {
      append_utf8(current_.name, to_lower(c));
      temp_ += c;
    } else {
      emit_chars(U"</");
      emit_chars(temp_);
      reconsume();
      state_ = text_state;
    }
  };

  if (state_ == S::kMarkupDeclarationOpen) {
    if (lookahead_exact(U"--")) {
      pos_ += 2;
      new_comment("");
      state_ = S::kCommentStart;
    } else if (lookahead_ascii_ci(U"doctype")) {
      pos_ += 7;
      state_ = S::kDoctype;
    } else if (lookahead_exact(U"[CDATA[")) {
      pos_ += 7;
      if (cdata_allowed_) {
        state_ = S::kCdataSection;
      } else {
        new_comment("[CDATA[");
        state_ = S::kBogusComment;
      }
    } else {
      new_comment("");
      state_ = S::kBogusComment;
    }
    return;
  }

  switch (state_) {
    case S::kData:
      if (data_step()) return;
      break;
    case S::kRcdata:
      chars_.data.append(scanned(scan<RcdataStops>()));
      break;
    case S::kRawtext:
    case S::kScriptData:
      chars_.data.append(scanned(scan<RawtextStops>()));
      break;
    case S::kPlaintext:
      chars_.data.append(scanned(scan<PlaintextStops>()));
      break;
    case S::kComment:
      current_.data.append(scanned(scan<CommentStops>()));
      break;
    case S::kTagName:
      append_lower(current_.name, scanned(scan<TagNameStops>()));
      break;
    case S::kAttrName:
      append_lower(attr_name(), scanned(scan<AttrNameStops>()));
      break;
    case S::kAttrValueDouble:
      attr_value().append(scanned(scan<DoubleQuotedStops>()));
      break;
    case S::kAttrValueSingle:
      attr_value().append(scanned(scan<SingleQuotedStops>()));
      break;
    case S::kAttrValueUnquoted:
      attr_value().append(scanned(scan<UnquotedStops>()));
      break;
    default:
      break;
  }

  const char32_t c = consume();
  const bool eof = c == kEofChar;

  switch (state_) {
    case S::kData:
      if (c == U'&') {
        return_state_ = S::kData;
        state_ = S::kCharacterReference;
      } else if (c == U'<') {
        state_ = S::kTagOpen;
      } else if (eof) {
        emit_eof();
      } else {
        emit_char(c);
      }
      break;
    case S::kRcdata:
      if (c == U'&') {
        return_state_ = S::kRcdata;
        state_ = S::kCharacterReference;
      } else if (c == U'<') {
        state_ = S::kRcdataLessThan;
      } else if (eof) {
        emit_eof();
      } else {
        emit_char(c == 0 ? 0xFFFD : c);
      }
      break;
    case S::kRawtext:
    case S::kScriptData:
      if (c == U'<') {
        state_ = state_ == S::kRawtext ? S::kRawtextLessThan : S::kScriptDataLessThan;
      } else if (eof) {
        emit_eof();
      } else {
        emit_char(c == 0 ? 0xFFFD : c);
      }
      break;
    case S::kPlaintext:
      if (eof) {
        emit_eof();
      } else {
        emit_char(c == 0 ? 0xFFFD : c);
      }
      break;
    case S::kTagOpen:
      if (c == U'!') {
        state_ = S::kMarkupDeclarationOpen;
      } else if (c == U'/') {
        state_ = S::kEndTagOpen;
      } else if (is_alpha(c)) {
        start_tag(TokenType::kStartTag);
        reconsume();
        state_ = S::kTagName;
      } else if (c == U'?') {
        new_comment("");
        reconsume();
        state_ = S::kBogusComment;
      } else if (eof) {
        emit_char(U'<');
        emit_eof();
      } else {
        emit_char(U'<');
        reconsume();
        state_ = S::kData;
      }
      break;
    case S::kEndTagOpen:
      if (is_alpha(c)) {
        start_tag(TokenType::kEndTag);
        reconsume();
        state_ = S::kTagName;
      } else if (c == U'>') {
        state_ = S::kData;
      } else if (eof) {
        emit_chars(U"</");
        emit_eof();
      } else {
        new_comment("");
        reconsume();
        state_ = S::kBogusComment;
      }
      break;
    case S::kTagName:
      if (is_ws(c)) {
        state_ = S::kBeforeAttrName;
      } else if (c == U'/') {
        state_ = S::kSelfClosingStartTag;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_tag();
      } else if (eof) {
        emit_eof();
      } else {
        append_utf8(current_.name, c == 0 ? 0xFFFD : to_lower(c));
      }
      break;
    case S::kRcdataLessThan:
    case S::kRawtextLessThan:
      if (c == U'/') {
        temp_.clear();
        state_ = state_ == S::kRcdataLessThan ? S::kRcdataEndTagOpen : S::kRawtextEndTagOpen;
      } else {
        emit_char(U'<');
        reconsume();
        state_ = state_ == S::kRcdataLessThan ? S::kRcdata : S::kRawtext;
      }
      break;
    case S::kRcdataEndTagOpen:
    case S::kRawtextEndTagOpen:
    case S::kScriptDataEndTagOpen:
    case S::kScriptDataEscapedEndTagOpen: {
      static constexpr struct {
        State open, name, text;
      } kMap[] = {{S::kRcdataEndTagOpen, S::kRcdataEndTagName, S::kRcdata},
                  {S::kRawtextEndTagOpen, S::kRawtextEndTagName, S::kRawtext},
                  {S::kScriptDataEndTagOpen, S::kScriptDataEndTagName, S::kScriptData},
                  {S::kScriptDataEscapedEndTagOpen, S::kScriptDataEscapedEndTagName,
                   S::kScriptDataEscaped}};
      for (const auto& m : kMap) {
        if (m.open != state_) continue;
        reconsume();
        if (is_alpha(c)) {
          start_tag(TokenType::kEndTag);
          state_ = m.name;
        } else {
          emit_chars(U"</");
          state_ = m.text;
        }
        break;
      }
      break;
    }
    case S::kRcdataEndTagName:
      end_tag_name(c, S::kRcdata);
      break;
    case S::kRawtextEndTagName:
      end_tag_name(c, S::kRawtext);
      break;
    case S::kScriptDataEndTagName:
      end_tag_name(c, S::kScriptData);
      break;
    case S::kScriptDataEscapedEndTagName:
      end_tag_name(c, S::kScriptDataEscaped);
      break;
    case S::kScriptDataLessThan:
      if (c == U'/') {
        temp_.clear();
        state_ = S::kScriptDataEndTagOpen;
      } else if (c == U'!') {
        state_ = S::kScriptDataEscapeStart;
        emit_chars(U"<!");
      } else {
        emit_char(U'<');
        reconsume();
        state_ = S::kScriptData;
      }
      break;
    case S::kScriptDataEscapeStart:
    case S::kScriptDataEscapeStartDash:
      if (c == U'-') {
        state_ = state_ == S::kScriptDataEscapeStart ? S::kScriptDataEscapeStartDash
                                                     : S::kScriptDataEscapedDashDash;
        emit_char(U'-');
      } else {
        reconsume();
        state_ = S::kScriptData;
      }
      break;
    case S::kScriptDataEscaped:
    case S::kScriptDataEscapedDash:
    case S::kScriptDataEscapedDashDash:
      if (c == U'-') {
        if (state_ == S::kScriptDataEscaped)
          state_ = S::kScriptDataEscapedDash;
        else
          state_ = S::kScriptDataEscapedDashDash;
        emit_char(U'-');
      } else if (c == U'<') {
        state_ = S::kScriptDataEscapedLessThan;
      } else if (c == U'>' && state_ == S::kScriptDataEscapedDashDash) {
        state_ = S::kScriptData;
        emit_char(U'>');
      } else if (eof) {
        emit_eof();
      } else {
        state_ = S::kScriptDataEscaped;
        emit_char(c == 0 ? 0xFFFD : c);
      }
      break;
    case S::kScriptDataEscapedLessThan:
      if (c == U'/') {
        temp_.clear();
        state_ = S::kScriptDataEscapedEndTagOpen;
      } else if (is_alpha(c)) {
        temp_.clear();
        emit_char(U'<');
        reconsume();
        state_ = S::kScriptDataDoubleEscapeStart;
      } else {
        emit_char(U'<');
        reconsume();
        state_ = S::kScriptDataEscaped;
      }
      break;
    case S::kScriptDataDoubleEscapeStart:
    case S::kScriptDataDoubleEscapeEnd: {
      const bool start = state_ == S::kScriptDataDoubleEscapeStart;
      if (is_ws(c) || c == U'/' || c == U'>') {
        const bool script = temp_ == U"script";
        if (start)
          state_ = script ? S::kScriptDataDoubleEscaped : S::kScriptDataEscaped;
        else
          state_ = script ? S::kScriptDataEscaped : S::kScriptDataDoubleEscaped;
        emit_char(c);
      } else if (is_alpha(c)) {
        temp_ += to_lower(c);
        emit_char(c);
      } else {
        reconsume();
        state_ = start ? S::kScriptDataEscaped : S::kScriptDataDoubleEscaped;
      }
      break;
    }
    case S::kScriptDataDoubleEscaped:
    case S::kScriptDataDoubleEscapedDash:
    case S::kScriptDataDoubleEscapedDashDash:
      if (c == U'-') {
        if (state_ == S::kScriptDataDoubleEscaped)
          state_ = S::kScriptDataDoubleEscapedDash;
        else
          state_ = S::kScriptDataDoubleEscapedDashDash;
        emit_char(U'-');
      } else if (c == U'<') {
        state_ = S::kScriptDataDoubleEscapedLessThan;
        emit_char(U'<');
      } else if (c == U'>' && state_ == S::kScriptDataDoubleEscapedDashDash) {
        state_ = S::kScriptData;
        emit_char(U'>');
      } else if (eof) {
        emit_eof();
      } else {
        state_ = S::kScriptDataDoubleEscaped;
        emit_char(c == 0 ? 0xFFFD : c);
      }
      break;
    case S::kScriptDataDoubleEscapedLessThan:
      if (c == U'/') {
        temp_.clear();
        state_ = S::kScriptDataDoubleEscapeEnd;
        emit_char(U'/');
      } else {
        reconsume();
        state_ = S::kScriptDataDoubleEscaped;
      }
      break;
    case S::kBeforeAttrName:
      if (is_ws(c)) break;
      if (c == U'/' || c == U'>' || eof) {
        reconsume();
        state_ = S::kAfterAttrName;
      } else if (c == U'=') {
        start_attribute();
        attr_name().assign(1, '=');
        state_ = S::kAttrName;
      } else {
        start_attribute();
        reconsume();
        state_ = S::kAttrName;
      }
      break;
    case S::kAttrName:
      if (is_ws(c) || c == U'/' || c == U'>' || eof) {
        finish_attribute_name();
        reconsume();
        state_ = S::kAfterAttrName;
      } else if (c == U'=') {
        finish_attribute_name();
        state_ = S::kBeforeAttrValue;
      } else {
        append_utf8(attr_name(), c == 0 ? 0xFFFD : to_lower(c));
      }
      break;
    case S::kAfterAttrName:
      if (is_ws(c)) break;
      if (c == U'/') {
        state_ = S::kSelfClosingStartTag;
      } else if (c == U'=') {
        state_ = S::kBeforeAttrValue;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_tag();
      } else if (eof) {
        emit_eof();
      } else {
        start_attribute();
        reconsume();
        state_ = S::kAttrName;
      }
      break;
    case S::kBeforeAttrValue:
      if (is_ws(c)) break;
      if (c == U'"') {
        state_ = S::kAttrValueDouble;
      } else if (c == U'\'') {
        state_ = S::kAttrValueSingle;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_tag();
      } else {
        reconsume();
        state_ = S::kAttrValueUnquoted;
      }
      break;
    case S::kAttrValueDouble:
    case S::kAttrValueSingle: {
      const char32_t quote = state_ == S::kAttrValueDouble ? U'"' : U'\'';
      if (c == quote) {
        state_ = S::kAfterAttrValueQuoted;
      } else if (c == U'&') {
        return_state_ = state_;
        state_ = S::kCharacterReference;
      } else if (eof) {
        emit_eof();
      } else {
        append_utf8(attr_value(), c == 0 ? 0xFFFD : c);
      }
      break;
    }
    case S::kAttrValueUnquoted:
      if (is_ws(c)) {
        state_ = S::kBeforeAttrName;
      } else if (c == U'&') {
        return_state_ = state_;
        state_ = S::kCharacterReference;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_tag();
      } else if (eof) {
        emit_eof();
      } else {
        append_utf8(attr_value(), c == 0 ? 0xFFFD : c);
      }
      break;
    case S::kAfterAttrValueQuoted:
      if (is_ws(c)) {
        state_ = S::kBeforeAttrName;
      } else if (c == U'/') {
        state_ = S::kSelfClosingStartTag;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_tag();
      } else if (eof) {
        emit_eof();
      } else {
        reconsume();
        state_ = S::kBeforeAttrName;
      }
      break;
    case S::kSelfClosingStartTag:
      if (c == U'>') {
        current_.self_closing = true;
        state_ = S::kData;
        emit_current_tag();
      } else if (eof) {
        emit_eof();
      } else {
        reconsume();
        state_ = S::kBeforeAttrName;
      }
      break;
    case S::kBogusComment:
      if (c == U'>') {
        state_ = S::kData;
        emit_current_comment();
      } else if (eof) {
        emit_current_comment();
        emit_eof();
      } else {
        append_utf8(current_.data, c == 0 ? 0xFFFD : c);
      }
      break;
    case S::kCommentStart:
      if (c == U'-') {
        state_ = S::kCommentStartDash;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_comment();
      } else {
        reconsume();
        state_ = S::kComment;
      }
      break;
    case S::kCommentStartDash:
      if (c == U'-') {
        state_ = S::kCommentEnd;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_comment();
      } else if (eof) {
        emit_current_comment();
        emit_eof();
      } else {
        current_.data += '-';
        reconsume();
        state_ = S::kComment;
      }
      break;
    case S::kComment:
      if (c == U'<') {
        current_.data += '<';
        state_ = S::kCommentLessThan;
      } else if (c == U'-') {
        state_ = S::kCommentEndDash;
      } else if (eof) {
        emit_current_comment();
        emit_eof();
      } else {
        append_utf8(current_.data, c == 0 ? 0xFFFD : c);
      }
      break;
    case S::kCommentLessThan:
      if (c == U'!') {
        current_.data += '!';
        state_ = S::kCommentLessThanBang;
      } else if (c == U'<') {
        current_.data += '<';
      } else {
        reconsume();
        state_ = S::kComment;
      }
      break;
    case S::kCommentLessThanBang:
      reconsume();
      state_ = c == U'-' ? (++pos_, S::kCommentLessThanBangDash) : S::kComment;
      break;
    case S::kCommentLessThanBangDash:
      reconsume();
      state_ = c == U'-' ? (++pos_, S::kCommentLessThanBangDashDash) : S::kCommentEndDash;
      break;
    case S::kCommentLessThanBangDashDash:
      reconsume();
      state_ = S::kCommentEnd;
      break;
    case S::kCommentEndDash:
      if (c == U'-') {
        state_ = S::kCommentEnd;
      } else if (eof) {
        emit_current_comment();
        emit_eof();
      } else {
        current_.data += '-';
        reconsume();
        state_ = S::kComment;
      }
      break;
    case S::kCommentEnd:
      if (c == U'>') {
        state_ = S::kData;
        emit_current_comment();
      } else if (c == U'!') {
        state_ = S::kCommentEndBang;
      } else if (c == U'-') {
        current_.data += '-';
      } else if (eof) {
        emit_current_comment();
        emit_eof();
      } else {
        current_.data += "--";
        reconsume();
        state_ = S::kComment;
      }
      break;
    case S::kCommentEndBang:
      if (c == U'-') {
        current_.data += "--!";
        state_ = S::kCommentEndDash;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_comment();
      } else if (eof) {
        emit_current_comment();
        emit_eof();
      } else {
        current_.data += "--!";
        reconsume();
        state_ = S::kComment;
      }
      break;
    case S::kDoctype:
      if (eof) {
        new_doctype();
        current_.force_quirks = true;
        emit_current_doctype();
        emit_eof();
      } else {
        if (!is_ws(c)) reconsume();
        state_ = S::kBeforeDoctypeName;
      }
      break;
    case S::kBeforeDoctypeName:
      if (is_ws(c)) break;
      new_doctype();
      if (c == U'>') {
        current_.force_quirks = true;
        state_ = S::kData;
        emit_current_doctype();
      } else if (eof) {
        current_.force_quirks = true;
        emit_current_doctype();
        emit_eof();
      } else {
        current_.has_name = true;
        append_utf8(current_.name, c == 0 ? 0xFFFD : to_lower(c));
        state_ = S::kDoctypeName;
      }
      break;
    case S::kDoctypeName:
      if (is_ws(c)) {
        state_ = S::kAfterDoctypeName;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_doctype();
      } else if (eof) {
        current_.force_quirks = true;
        emit_current_doctype();
        emit_eof();
      } else {
        append_utf8(current_.name, c == 0 ? 0xFFFD : to_lower(c));
      }
      break;
    case S::kAfterDoctypeName:
      if (is_ws(c)) break;
      if (c == U'>') {
        state_ = S::kData;
        emit_current_doctype();
      } else if (eof) {
        current_.force_quirks = true;
        emit_current_doctype();
        emit_eof();
      } else {
        reconsume();
        if (lookahead_ascii_ci(U"public")) {
          pos_ += 6;
          state_ = S::kAfterDoctypePublicKeyword;
        } else if (lookahead_ascii_ci(U"system")) {
          pos_ += 6;
          state_ = S::kAfterDoctypeSystemKeyword;
        } else {
          current_.force_quirks = true;
          state_ = S::kBogusDoctype;
        }
      }
      break;
    case S::kAfterDoctypePublicKeyword:
    case S::kBeforeDoctypePublicId:
    case S::kAfterDoctypeSystemKeyword:
    case S::kBeforeDoctypeSystemId: {
      const bool is_public =
          state_ == S::kAfterDoctypePublicKeyword || state_ == S::kBeforeDoctypePublicId;
      const bool keyword =
          state_ == S::kAfterDoctypePublicKeyword || state_ == S::kAfterDoctypeSystemKeyword;
      if (is_ws(c)) {
        if (keyword) state_ = is_public ? S::kBeforeDoctypePublicId : S::kBeforeDoctypeSystemId;
      } else if (c == U'"' || c == U'\'') {
        (is_public ? current_.public_id : current_.system_id) = std::string();
        if (is_public) {
          state_ = c == U'"' ? S::kDoctypePublicIdDouble : S::kDoctypePublicIdSingle;
        } else {
          state_ = c == U'"' ? S::kDoctypeSystemIdDouble : S::kDoctypeSystemIdSingle;
        }
      } else if (c == U'>') {
        current_.force_quirks = true;
        state_ = S::kData;
        emit_current_doctype();
      } else if (eof) {
        current_.force_quirks = true;
        emit_current_doctype();
        emit_eof();
      } else {
        current_.force_quirks = true;
        reconsume();
        state_ = S::kBogusDoctype;
      }
      break;
    }
    case S::kDoctypePublicIdDouble:
    case S::kDoctypePublicIdSingle:
    case S::kDoctypeSystemIdDouble:
    case S::kDoctypeSystemIdSingle: {
      const bool is_public =
          state_ == S::kDoctypePublicIdDouble || state_ == S::kDoctypePublicIdSingle;
      const char32_t quote =
          state_ == S::kDoctypePublicIdDouble || state_ == S::kDoctypeSystemIdDouble ? U'"' : U'\'';
      std::string& id = *(is_public ? current_.public_id : current_.system_id);
      if (c == quote) {
        state_ = is_public ? S::kAfterDoctypePublicId : S::kAfterDoctypeSystemId;
      } else if (c == U'>') {
        current_.force_quirks = true;
        state_ = S::kData;
        emit_current_doctype();
      } else if (eof) {
        current_.force_quirks = true;
        emit_current_doctype();
        emit_eof();
      } else {
        append_utf8(id, c == 0 ? 0xFFFD : c);
      }
      break;
    }
    case S::kAfterDoctypePublicId:
    case S::kBetweenDoctypePublicAndSystem:
      if (is_ws(c)) {
        state_ = S::kBetweenDoctypePublicAndSystem;
      } else if (c == U'>') {
        state_ = S::kData;
        emit_current_doctype();
      } else if (c == U'"' || c == U'\'') {
        current_.system_id = std::string();
        state_ = c == U'"' ? S::kDoctypeSystemIdDouble : S::kDoctypeSystemIdSingle;
      } else if (eof) {
        current_.force_quirks = true;
        emit_current_doctype();
        emit_eof();
      } else {
        current_.force_quirks = true;
        reconsume();
        state_ = S::kBogusDoctype;
      }
      break;
    case S::kAfterDoctypeSystemId:
      if (is_ws(c)) break;
      if (c == U'>') {
        state_ = S::kData;
        emit_current_doctype();
      } else if (eof) {
        current_.force_quirks = true;
        emit_current_doctype();
        emit_eof();
      } else {
        reconsume();
        state_ = S::kBogusDoctype;
      }
      break;
    case S::kBogusDoctype:
      if (c == U'>') {
        state_ = S::kData;
        emit_current_doctype();
      } else if (eof) {
        emit_current_doctype();
        emit_eof();
      }
      break;
    case S::kCdataSection:
      if (c == U']') {
        state_ = S::kCdataSectionBracket;
      } else if (eof) {
        emit_eof();
      } else {
        emit_char(c);
      }
      break;
    case S::kCdataSectionBracket:
      if (c == U']') {
        state_ = S::kCdataSectionEnd;
      } else {
        emit_char(U']');
        reconsume();
        state_ = S::kCdataSection;
      }
      break;
    case S::kCdataSectionEnd:
      if (c == U']') {
        emit_char(U']');
      } else if (c == U'>') {
        state_ = S::kData;
      } else {
        emit_chars(U"]]");
        reconsume();
        state_ = S::kCdataSection;
      }
      break;
    case S::kCharacterReference:
      temp_.assign(1, U'&');
      if (is_alnum(c)) {
        reconsume();
        state_ = S::kNamedCharacterReference;
      } else if (c == U'#') {
        temp_ += c;
        state_ = S::kNumericCharacterReference;
      } else {
        flush_reference_buffer();
        reconsume();
        state_ = return_state_;
      }
      break;
    case S::kNamedCharacterReference: {
      reconsume();
      ReferenceMatch m = match_named_reference(input_.substr(pos_));
      if (m.length == 0) {
        flush_reference_buffer();
        state_ = S::kAmbiguousAmpersand;
        break;
      }
      // A reference's name is ASCII: its bytes are its characters.
      for (std::size_t i = 0; i < m.length; ++i) temp_ += char32_t(input_[pos_ + i]);
      pos_ += m.length;
      const char32_t after =
          pos_ < input_.size() ? static_cast<unsigned char>(input_[pos_]) : kEofChar;
      if (in_attribute() && !m.has_semicolon && (after == U'=' || is_alnum(after))) {
        // Legacy rule: in an attribute, "&amp=" or "&copyx" stays as written.
        flush_reference_buffer();
      } else {
        temp_.clear();
        temp_ += m.first;
        if (m.second != 0) temp_ += m.second;
        flush_reference_buffer();
      }
      state_ = return_state_;
      break;
    }
    case S::kAmbiguousAmpersand:
      if (is_alnum(c)) {
        if (in_attribute())
          append_utf8(attr_value(), c);
        else
          emit_char(c);
      } else {
        reconsume();
        state_ = return_state_;
      }
      break;
    case S::kNumericCharacterReference:
      ref_code_ = 0;
      if (c == U'x' || c == U'X') {
        temp_ += c;
        state_ = S::kHexCharacterReferenceStart;
      } else {
        reconsume();
        state_ = S::kDecimalCharacterReferenceStart;
      }
      break;
    case S::kHexCharacterReferenceStart:
    case S::kDecimalCharacterReferenceStart: {
      const bool hex = state_ == S::kHexCharacterReferenceStart;
      reconsume();
      if (hex ? is_hex(c) : is_digit(c)) {
        state_ = hex ? S::kHexCharacterReference : S::kDecimalCharacterReference;
      } else {
        flush_reference_buffer();
        state_ = return_state_;
      }
      break;
    }
    case S::kHexCharacterReference:
    case S::kDecimalCharacterReference: {
      const bool hex = state_ == S::kHexCharacterReference;
      if (hex ? is_hex(c) : is_digit(c)) {
        // Saturate: every value past U+10FFFF ends the same way.
        ref_code_ = ref_code_ * (hex ? 16 : 10) + hex_value(c);
        if (ref_code_ > 0x10FFFF) ref_code_ = 0x110000;
      } else if (c == U';') {
        state_ = S::kNumericCharacterReferenceEnd;
      } else {
        reconsume();
        state_ = S::kNumericCharacterReferenceEnd;
      }
      break;
    }
    case S::kNumericCharacterReferenceEnd: {
      reconsume();
      char32_t code = ref_code_;
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
      } else {
        code = numeric_reference_fixup(code);
      }
      temp_.clear();
      temp_ += code;
      flush_reference_buffer();
      state_ = return_state_;
      break;
    }
    case S::kMarkupDeclarationOpen:
      break;  // handled above, before consuming
  }
}

}  // namespace velmora::html
