/*
 * Converts CSS text into CSS Syntax tokens. preprocess first turns UTF-8 into code points and
 * replaces CR, CR LF, FF and NUL. A Tokenizer then walks that code-point string with a position,
 * pos_, that only moves forward. next() skips comments, looks ahead by a few code points to pick a
 * token kind, and hands the rest to a consume_* helper. Each helper advances pos_ past what it
 * reads. tokenize calls next() until kEof and keeps every other token.
 */
#include "html/css/tokenizer.h"

#include <charconv>
#include <cstdlib>

#include "html/dom/utf8.h"

namespace velmora::css {
namespace {

using html::append_utf8;

bool is_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool is_hex(char32_t c) {
  return is_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
int hex_value(char32_t c) {
  if (is_digit(c)) return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  return static_cast<int>(c - U'A' + 10);
}
bool is_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool is_name_start(char32_t c) {
  // Every code point from 0x80 up counts as a name character, so non-ASCII letters can appear in
  // identifiers without further checks.
  return is_letter(c) || c == U'_' || c >= 0x80;
}
bool is_name(char32_t c) {
  return is_name_start(c) || is_digit(c) || c == U'-';
}
bool is_ws(char32_t c) {
  return c == U'\n' || c == U'\t' || c == U' ';
}
bool is_non_printable(char32_t c) {
  return (c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

// The value of a number as the tokenizer wrote it down. A leading "+" is not part of the
// shortest form from_chars reads; a value out of its range takes the C library's reading.
double to_number(const std::string& repr) {
  const char* first = repr.data();
  const char* last = first + repr.size();
  if (first != last && *first == '+') ++first;
  double value = 0;
  // from_chars must read the whole text, e.g. "+.5e3" is read as ".5e3", giving 500. Out of range,
  // as with "1e999", the value falls back to strtod, which returns HUGE_VAL.
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::strtod(repr.c_str(), nullptr);
  return value;
}

void append_char(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    append_utf8(out, c);
  }
}

Token simple(TokenType type) {
  Token t;
  t.type = type;
  return t;
}

}  // namespace

// Besides CR LF, a lone CR and FF also become LF, and NUL becomes U+FFFD. So "a\r\nb" gives the
// three code points a, LF, b.
std::u32string preprocess(std::string_view s) {
  // Never more code points than bytes: written in place, then cut to length.
  std::u32string out(s.size(), U'\0');
  char32_t* w = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = 0;
  while (i < s.size()) {
    // Most of a style is ASCII that stays as it is.
    if (p[i] < 0x80 && p[i] != '\r' && p[i] != '\f' && p[i] != 0) {
      *w++ = p[i++];
      continue;
    }
    std::size_t len = 1;
    char32_t cp = html::decode_utf8_at(s, i, len);
    i += len;
    if (cp == U'\r') {
      // The LF after a CR is skipped so that a "\r\n" pair gives one newline, not two.
      if (i < s.size() && p[i] == '\n') ++i;
      cp = U'\n';
    } else if (cp == U'\f') {
      cp = U'\n';
    } else if (cp == 0) {
      cp = 0xFFFD;
    }
    *w++ = cp;
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  return out;
}

bool Tokenizer::valid_escape(std::size_t k) const {
  return !eof(k) && at(k) == U'\\' && at(k + 1) != U'\n';
}

bool Tokenizer::starts_identifier(std::size_t k) const {
  if (eof(k)) return false;
  char32_t c = at(k);
  if (c == U'-') {
    char32_t d = at(k + 1);
    // A "-" starts an identifier if a name-start character, a second "-" (as in "--y") or an
    // escape follows it.
    return (!eof(k + 1) && (is_name_start(d) || d == U'-')) || valid_escape(k + 1);
  }
  if (is_name_start(c)) return true;
  return valid_escape(k);
}

// For example "+.5" and ".5" start numbers, while "+." and "-x" do not.
bool Tokenizer::starts_number(std::size_t k) const {
  char32_t c = at(k);
  if (c == U'+' || c == U'-') {
    if (is_digit(at(k + 1))) return true;
    return at(k + 1) == U'.' && is_digit(at(k + 2));
  }
  if (c == U'.') return is_digit(at(k + 1));
  return is_digit(c);
}

char32_t Tokenizer::consume_escape() {
  // The backslash is already consumed.
  if (eof()) return 0xFFFD;
  char32_t c = in_[pos_++];
  // A character after the backslash that is not hex stands for itself, so "\;" gives ";".
  if (!is_hex(c)) return c;
  std::uint32_t v = static_cast<std::uint32_t>(hex_value(c));
  // At most six hex digits are read: the first one plus up to five more.
  for (int n = 1; n < 6 && !eof() && is_hex(at(0)); ++n) {
    v = v * 16 + static_cast<std::uint32_t>(hex_value(in_[pos_++]));
  }
  // One whitespace character after a hex escape belongs to it, so "\41 x" decodes to "Ax" with no
  // space.
  if (!eof() && is_ws(at(0))) ++pos_;
  // Zero, values past 0x10FFFF and surrogates all become U+FFFD.
  if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0xFFFD;
  return v;
}

std::string Tokenizer::consume_name() {
  std::string out;
  for (;;) {
    if (!eof() && is_name(at(0))) {
      append_char(out, in_[pos_++]);
    } else if (valid_escape(0)) {
      ++pos_;
      append_utf8(out, consume_escape());
    } else {
      return out;
    }
  }
}

// For example, "-1.5e+3px" gives repr "-1.5e+3", integer false and number -1500. The "px" then
// makes it a dimension.
Token Tokenizer::consume_numeric() {
  Token t;
  std::string repr;
  bool integer = true;
  if (at(0) == U'+' || at(0) == U'-') repr += static_cast<char>(in_[pos_++]);
  while (is_digit(at(0))) repr += static_cast<char>(in_[pos_++]);
  // A dot joins the number only if a digit follows it, so "1." is the number 1 followed by a "."
  // delim.
  if (at(0) == U'.' && is_digit(at(1))) {
    integer = false;
    repr += static_cast<char>(in_[pos_++]);
    while (is_digit(at(0))) repr += static_cast<char>(in_[pos_++]);
  }
  // An "e" is an exponent only if a digit or a signed digit follows it. Otherwise "1e" becomes a
  // dimension with unit "e", and in "2px3" the unit is "px3".
  if ((at(0) == U'e' || at(0) == U'E') &&
      (is_digit(at(1)) || ((at(1) == U'+' || at(1) == U'-') && is_digit(at(2))))) {
    integer = false;
    repr += static_cast<char>(in_[pos_++]);
    // Not a digit here means the sign that the check above allowed.
    if (!is_digit(at(0))) repr += static_cast<char>(in_[pos_++]);
    while (is_digit(at(0))) repr += static_cast<char>(in_[pos_++]);
  }
  t.number = to_number(repr);
  t.repr = std::move(repr);
  t.integer = integer;
  if (starts_identifier(0)) {
    t.type = TokenType::kDimension;
    t.value = consume_name();
  } else if (at(0) == U'%') {
    ++pos_;
    t.type = TokenType::kPercentage;
  } else {
    t.type = TokenType::kNumber;
  }
  return t;
}

Token Tokenizer::consume_ident_like() {
  Token t;
  t.value = consume_name();
  // Compares the name with "url" case-insensitively by setting the ASCII lower-case bit. Only a
  // name of exactly three characters qualifies.
  if (at(0) == U'(' && t.value.size() == 3 && (t.value[0] | 0x20) == 'u' &&
      (t.value[1] | 0x20) == 'r' && (t.value[2] | 0x20) == 'l') {
    ++pos_;
    while (is_ws(at(0)) && is_ws(at(1))) ++pos_;
    char32_t c = at(0);
    if (c == U'"' || c == U'\'' || (is_ws(c) && (at(1) == U'"' || at(1) == U'\''))) {
      t.type = TokenType::kFunction;
      return t;
    }
    // An unquoted URL is read whole as a single url token; consume_url skips any leading
    // whitespace still left.
    return consume_url();
  }
  if (at(0) == U'(') {
    ++pos_;
    t.type = TokenType::kFunction;
    return t;
  }
  t.type = TokenType::kIdent;
  return t;
}

// The opening quote has already been consumed, and the other kind of quote is ordinary text
// inside.
Token Tokenizer::consume_string(char32_t quote) {
  Token t;
  t.type = TokenType::kString;
  for (;;) {
    if (eof()) {
      t.unterminated = true;
      return t;
    }
    char32_t c = in_[pos_++];
    if (c == quote) return t;
    if (c == U'\n') {
      // An unescaped newline turns the token into a bad-string. The token carries no value, and
      // the newline is left for the next token.
      --pos_;  // the newline starts the next token
      return simple(TokenType::kBadString);
    }
    if (c == U'\\') {
      // A backslash at the end of input is dropped, and a backslash-newline pair is a line
      // continuation that leaves nothing in the value.
      if (eof()) continue;
      if (at(0) == U'\n') {
        ++pos_;
        continue;
      }
      append_utf8(t.value, consume_escape());
      continue;
    }
    append_char(t.value, c);
  }
}

// Skips to just past the next ")". Escapes are consumed whole, so an escaped ")" does not end the
// skip.
void Tokenizer::consume_bad_url_remnants() {
  while (!eof()) {
    if (at(0) == U')') {
      ++pos_;
      return;
    }
    if (valid_escape(0)) {
      ++pos_;
      consume_escape();
    } else {
      ++pos_;
    }
  }
}

Token Tokenizer::consume_url() {
  Token t;
  t.type = TokenType::kUrl;
  while (is_ws(at(0))) ++pos_;
  for (;;) {
    if (eof()) {
      t.unterminated = true;
      return t;
    }
    char32_t c = in_[pos_++];
    if (c == U')') return t;
    // Whitespace may only trail the URL before ")" or the end. Anything after it makes the whole
    // URL bad.
    if (is_ws(c)) {
      while (is_ws(at(0))) ++pos_;
      if (eof()) {
        t.unterminated = true;
        return t;
      }
      if (at(0) == U')') {
        ++pos_;
        return t;
      }
      consume_bad_url_remnants();
      return simple(TokenType::kBadUrl);
    }
    if (c == U'"' || c == U'\'' || c == U'(' || is_non_printable(c)) {
      consume_bad_url_remnants();
      return simple(TokenType::kBadUrl);
    }
    if (c == U'\\') {
      if (at(0) != U'\n') {  // at the end this gives U+FFFD
        append_utf8(t.value, consume_escape());
        continue;
      }
      consume_bad_url_remnants();
      return simple(TokenType::kBadUrl);
    }
    append_char(t.value, c);
  }
}

Token Tokenizer::consume_unicode_range() {
  // "U+" is already consumed.
  Token t;
  t.type = TokenType::kUnicodeRange;
  std::uint32_t start = 0;
  int digits = 0;
  while (digits < 6 && is_hex(at(0))) {
    start = start * 16 + static_cast<std::uint32_t>(hex_value(in_[pos_++]));
    ++digits;
  }
  int wild = 0;
  while (digits + wild < 6 && at(0) == U'?') {
    ++pos_;
    ++wild;
  }
  if (wild > 0) {
    t.range_start = start << (4 * wild);
    t.range_end = ((start + 1) << (4 * wild)) - 1;
    return t;
  }
  t.range_start = t.range_end = start;
  // An explicit end is read only when there are no wildcards, e.g. "U+0-7F" gives 0..0x7F.
  if (at(0) == U'-' && is_hex(at(1))) {
    ++pos_;
    std::uint32_t end = 0;
    for (int n = 0; n < 6 && is_hex(at(0)); ++n) {
      end = end * 16 + static_cast<std::uint32_t>(hex_value(in_[pos_++]));
    }
    t.range_end = end;
  }
  return t;
}

Token Tokenizer::next() {
  // Comments produce nothing; an unterminated one runs to the end.
  while (at(0) == U'/' && at(1) == U'*') {
    pos_ += 2;
    while (!eof() && !(at(0) == U'*' && at(1) == U'/')) ++pos_;
    // An unterminated comment moves pos_ to the end, so the next check returns kEof.
    pos_ = eof() ? in_.size() : pos_ + 2;
  }
  if (eof()) return simple(TokenType::kEof);
  const char32_t c = at(0);
  if (is_ws(c)) {
    while (is_ws(at(0))) ++pos_;
    return simple(TokenType::kWhitespace);
  }
  if (c == U'"' || c == U'\'') {
    ++pos_;
    return consume_string(c);
  }
  if (is_digit(c)) return consume_numeric();
  if (c == U'u' || c == U'U') {
    // "u+" starts a range only if a hex digit or "?" follows it; otherwise the "u" starts an
    // identifier.
    if (at(1) == U'+' && (is_hex(at(2)) || at(2) == U'?')) {
      pos_ += 2;
      return consume_unicode_range();
    }
    return consume_ident_like();
  }
  if (is_name_start(c)) return consume_ident_like();
  const auto two = [this](char32_t a, char32_t b) { return at(0) == a && at(1) == b; };
  const auto match = [this](TokenType type) {
    pos_ += 2;
    return simple(type);
  };
  switch (c) {
    case U'#':
      // hash_is_id is checked before the name is consumed, while pos_ is still on the name's first
      // character. So "#1a" is unrestricted and "#-b" is an id.
      if ((!eof(1) && is_name(at(1))) || valid_escape(1)) {
        ++pos_;
        Token t;
        t.type = TokenType::kHash;
        t.hash_is_id = starts_identifier(0);
        t.value = consume_name();
        return t;
      }
      break;
    case U'$':
      if (two(U'$', U'=')) return match(TokenType::kSuffixMatch);
      break;
    case U'*':
      if (two(U'*', U'=')) return match(TokenType::kSubstringMatch);
      break;
    case U'^':
      if (two(U'^', U'=')) return match(TokenType::kPrefixMatch);
      break;
    case U'~':
      if (two(U'~', U'=')) return match(TokenType::kIncludeMatch);
      break;
    case U'|':
      if (two(U'|', U'=')) return match(TokenType::kDashMatch);
      if (two(U'|', U'|')) return match(TokenType::kColumn);
      break;
    case U'(':
      ++pos_;
      return simple(TokenType::kLeftParen);
    case U')':
      ++pos_;
      return simple(TokenType::kRightParen);
    case U'[':
      ++pos_;
      return simple(TokenType::kLeftBracket);
    case U']':
      ++pos_;
      return simple(TokenType::kRightBracket);
    case U'{':
      ++pos_;
      return simple(TokenType::kLeftBrace);
    case U'}':
      ++pos_;
      return simple(TokenType::kRightBrace);
    case U',':
      ++pos_;
      return simple(TokenType::kComma);
    case U':':
      ++pos_;
      return simple(TokenType::kColon);
    case U';':
      ++pos_;
      return simple(TokenType::kSemicolon);
    case U'+':
    case U'.':
      // If no number starts here, "+" and "." fall through to a delim.
      if (starts_number(0)) return consume_numeric();
      break;
    case U'-':
      // The order matters: a number comes first ("-1"), then "-->", then an identifier ("-moz-x",
      // "--y"), and otherwise a "-" delim.
      if (starts_number(0)) return consume_numeric();
      if (at(1) == U'-' && at(2) == U'>') {
        pos_ += 3;
        return simple(TokenType::kCdc);
      }
      if (starts_identifier(0)) return consume_ident_like();
      break;
    case U'<':
      if (at(1) == U'!' && at(2) == U'-' && at(3) == U'-') {
        pos_ += 4;
        return simple(TokenType::kCdo);
      }
      break;
    case U'@':
      if (starts_identifier(1)) {
        ++pos_;
        Token t;
        t.type = TokenType::kAtKeyword;
        t.value = consume_name();
        return t;
      }
      break;
    case U'\\':
      // A backslash that starts a valid escape begins an identifier; a backslash before a newline
      // becomes a delim.
      if (valid_escape(0)) return consume_ident_like();
      break;
    default:
      break;
  }
  // Anything not matched above becomes a one-code-point delim, and the next call starts at the
  // code point after it.
  ++pos_;
  Token t;
  t.type = TokenType::kDelim;
  append_utf8(t.value, c);
  return t;
}

std::vector<Token> tokenize(std::string_view utf8) {
  Tokenizer tok(utf8);
  std::vector<Token> out;
  // The final kEof token is not stored, so empty input gives an empty vector.
  for (Token t = tok.next(); t.type != TokenType::kEof; t = tok.next()) out.push_back(std::move(t));
  return out;
}

}  // namespace velmora::css
