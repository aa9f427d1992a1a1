// Tokens of the CSS Syntax tokenizer.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::css {

enum class TokenType {
  kIdent,
  kFunction,
  kAtKeyword,
  kHash,
  kString,
  kBadString,
  kUrl,
  kBadUrl,
  kDelim,
  kNumber,
  kPercentage,
  kDimension,
  kUnicodeRange,
  kIncludeMatch,
  kDashMatch,
  kPrefixMatch,
  kSuffixMatch,
  kSubstringMatch,
  kColumn,
  kWhitespace,
  kCdo,
  kCdc,
  kColon,
  kSemicolon,
  kComma,
  kLeftBracket,
  kRightBracket,
  kLeftParen,
  kRightParen,
  kLeftBrace,
  kRightBrace,
  kEof,
};

struct Token {
  TokenType type = TokenType::kEof;
  // Ident, function and at-keyword names, hash and string values, URLs, the delim character and
  // the unit of a dimension, all with escapes resolved (UTF-8).
  std::string value;
  std::string repr;  // numbers as written, for number, percentage and dimension
  double number = 0;
  bool integer = false;                          // number written without fraction or exponent
  bool hash_is_id = false;                       // the hash's value would start an identifier
  std::uint32_t range_start = 0, range_end = 0;  // unicode-range
  bool unterminated = false;                     // string or URL cut off by the end of the input
};

// A token that opens a block or a function, and the token that closes it.
inline bool is_opening(TokenType t) {
  return t == TokenType::kLeftBrace || t == TokenType::kLeftBracket || t == TokenType::kLeftParen ||
         t == TokenType::kFunction;
}
inline TokenType closing_of(TokenType open) {
  switch (open) {
    case TokenType::kLeftBrace:
      return TokenType::kRightBrace;
    case TokenType::kLeftBracket:
      return TokenType::kRightBracket;
    default:
      return TokenType::kRightParen;
  }
}

}  // namespace velmora::css
