// The CSS Syntax tokenizer (comments are dropped, everything else becomes a token).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "html/css/token.h"

namespace velmora::css {

// Decodes UTF-8 (invalid sequences become U+FFFD) and applies the CSS input preprocessing:
// CR LF, CR and FF become LF; NUL becomes U+FFFD.
std::u32string preprocess(std::string_view utf8);

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view utf8) : in_(preprocess(utf8)) {}
  // The next token; kEof at the end, again and again.
  Token next();

 private:
  char32_t at(std::size_t k) const { return pos_ + k < in_.size() ? in_[pos_ + k] : 0; }
  bool eof(std::size_t k = 0) const { return pos_ + k >= in_.size(); }
  bool valid_escape(std::size_t k) const;
  bool starts_identifier(std::size_t k) const;
  bool starts_number(std::size_t k) const;
  char32_t consume_escape();
  std::string consume_name();
  Token consume_numeric();
  Token consume_ident_like();
  Token consume_string(char32_t quote);
  Token consume_url();
  Token consume_unicode_range();
  void consume_bad_url_remnants();

  std::u32string in_;
  std::size_t pos_ = 0;
};

// All tokens of `utf8` up to (not including) the end.
std::vector<Token> tokenize(std::string_view utf8);

}  // namespace velmora::css
