/*
 * Builds the generic CSS syntax tree from text: Parser pulls tokens from the tokenizer on demand,
 * with at most two of lookahead, and groups them into component values. It nests functions and
 * blocks up to kMaxBlockNesting and skips anything deeper. Each public entry point runs a fresh
 * Parser: a whole sheet becomes at-rules and qualified rules, while a declaration list is first
 * read as flat component values and then split at top-level semicolons into items. declaration
 * turns one such run into a name, a value, a star hack flag and an important flag.
 */
#include "html/css/parser.h"

#include "html/css/tokenizer.h"

namespace velmora::css {
namespace {

// Case folding is ASCII only and applies to both sides; other bytes must match exactly.
bool ieq(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool is_token(const ComponentValue& v, TokenType t) {
  return v.kind == ComponentValue::Kind::kToken && v.token.type == t;
}

// Takes the values by value so the name and colon can be erased in place. For "color : red
// !important", the value becomes [space, red, space, !, important]; word_end is 5, bang_end skips
// back past the space to 4, and the resize leaves [space, red, space].
std::optional<SyntaxDeclaration> declaration(std::vector<ComponentValue> values) {
  SyntaxDeclaration d;
  std::size_t i = 0;
  if (i < values.size() && is_token(values[i], TokenType::kDelim) && values[i].token.value == "*") {
    d.star_hack = true;
    ++i;
  }
  if (i >= values.size() || !is_token(values[i], TokenType::kIdent)) return std::nullopt;
  d.name = values[i++].token.value;
  while (i < values.size() && is_token(values[i], TokenType::kWhitespace)) ++i;
  if (i >= values.size() || !is_token(values[i], TokenType::kColon)) return std::nullopt;
  ++i;
  values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i));
  d.value = std::move(values);
  // "!important" is the last two non-whitespace values: a "!" delim and the word.
  const auto before_significant = [&d](std::size_t end) {
    while (end > 0 && is_token(d.value[end - 1], TokenType::kWhitespace)) --end;
    return end;
  };
  const std::size_t word_end = before_significant(d.value.size());
  // Starting from word_end - 1 leaves out the word itself, so bang_end is the end of whatever
  // comes before it; an empty value leaves both at 0 and sets no flag.
  const std::size_t bang_end = word_end > 0 ? before_significant(word_end - 1) : 0;
  if (bang_end > 0) {
    const ComponentValue& bang = d.value[bang_end - 1];
    const ComponentValue& word = d.value[word_end - 1];
    if (is_token(bang, TokenType::kDelim) && bang.token.value == "!" &&
        is_token(word, TokenType::kIdent) && ieq(word.token.value, "important")) {
      d.important = true;
      d.value.resize(bang_end - 1);
    }
  }
  return d;
}

class Parser {
 public:
  explicit Parser(std::string_view css) : tokenizer_(css) {}

  std::vector<ComponentValue> component_values() {
    std::vector<ComponentValue> out;
    while (!at_end()) out.push_back(component_value(0));
    return out;
  }

  std::optional<SyntaxDeclaration> one_declaration(DeclarationError* error) {
    skip_whitespace();
    // The error is kEmpty only for input that is blank or all whitespace; any start other than an
    // identifier or a star hack gives kInvalid without reading further.
    DeclarationError e = DeclarationError::kInvalid;
    std::optional<SyntaxDeclaration> d;
    if (at_end()) {
      e = DeclarationError::kEmpty;
    } else if (peek().type == TokenType::kIdent || star_hack_start()) {
      d = declaration(component_values());
    }
    if (!d && error != nullptr) *error = e;
    return d;
  }

  std::vector<StyleSheetItem> style_sheet() {
    std::vector<StyleSheetItem> out;
    while (!at_end()) {
      const Token& t = peek();
      if (t.type == TokenType::kWhitespace || t.type == TokenType::kCdo ||
          t.type == TokenType::kCdc) {
        skip();
        continue;
      }
      StyleSheetItem item;
      if (t.type == TokenType::kAtKeyword) {
        item.kind = StyleSheetItem::Kind::kAtRule;
        item.at_rule = at_rule();
        out.push_back(std::move(item));
        continue;
      }
      // A qualified rule: its prelude runs to a "{" block; without one it is dropped.
      while (!at_end() && peek().type != TokenType::kLeftBrace) {
        item.rule.prelude.push_back(component_value(0));
      }
      // item.kind is set only when a "{" was reached; otherwise the item keeps its default kind.
      if (!at_end()) {
        item.kind = StyleSheetItem::Kind::kQualifiedRule;
        // The brace block is consumed whole, closing brace included, and only its contents are
        // kept.
        item.rule.block = component_value(0).children;
      }
      out.push_back(std::move(item));
    }
    return out;
  }

 private:
  // Tokens are read as the parser goes, with two of lookahead at most, instead of all into a
  // list first.
  const Token& ahead(std::size_t k) {
    while (ahead_count_ <= k) ahead_[ahead_count_++] = tokenizer_.next();
    // ahead_ shifts rather than rotating: slot 0 always holds the next token, so k may be at most
    // 1.
    return ahead_[k];
  }
  bool at_end() { return ahead(0).type == TokenType::kEof; }
  const Token& peek() { return ahead(0); }
  Token take() {
    ahead(0);
    Token t = std::move(ahead_[0]);
    if (ahead_count_ == 2) ahead_[0] = std::move(ahead_[1]);
    --ahead_count_;
    return t;
  }
  void skip() { take(); }
  void skip_whitespace() {
    while (!at_end() && peek().type == TokenType::kWhitespace) skip();
  }
  // The identifier must directly follow the "*": ahead(1) is the very next token, whitespace
  // included.
  bool star_hack_start() {
    return !at_end() && peek().type == TokenType::kDelim && peek().value == "*" &&
           ahead(1).type == TokenType::kIdent;
  }

  ComponentValue component_value(int depth) {
    ComponentValue v;
    v.token = take();
    const TokenType type = v.token.type;
    if (!is_opening(type)) return v;
    v.kind = type == TokenType::kFunction ? ComponentValue::Kind::kFunction
                                          : ComponentValue::Kind::kBlock;
    const TokenType close = closing_of(type);
    // Past the nesting limit the contents are skipped without recursion and the value keeps no
    // children, which bounds stack depth.
    if (depth >= kMaxBlockNesting) {
      skip_block_contents(close);
      return v;
    }
    while (!at_end()) {
      if (peek().type == close) {
        skip();
        break;
      }
      v.children.push_back(component_value(depth + 1));
    }
    return v;
  }

  // Skips to the token that closes the current block, iteratively.
  void skip_block_contents(TokenType close) {
    // A stack of expected closers: for ")" and the tokens "[ ( ) ] )", it pushes "]" and ")", pops
    // both, and the final ")" empties it. A closer other than the top one is ignored.
    std::vector<TokenType> pending{close};
    while (!at_end() && !pending.empty()) {
      TokenType t = take().type;
      if (t == pending.back()) {
        pending.pop_back();
      } else if (is_opening(t)) {
        pending.push_back(closing_of(t));
      }
    }
  }

  // The prelude runs to a ";" or to a "{" block; the block's closing brace is consumed with it.
  AtRule at_rule() {
    AtRule r;
    r.name = take().value;
    while (!at_end()) {
      const TokenType t = peek().type;
      if (t == TokenType::kSemicolon) {
        skip();
        return r;
      }
      if (t == TokenType::kLeftBrace) {
        r.block = component_value(0).children;
        return r;
      }
      r.prelude.push_back(component_value(0));
    }
    return r;
  }

  Tokenizer tokenizer_;
  Token ahead_[2];
  std::size_t ahead_count_ = 0;
};

}  // namespace

std::vector<ComponentValue> parse_component_values(std::string_view css) {
  return Parser(css).component_values();
}

std::vector<DeclarationListItem> parse_declaration_list(std::string_view css) {
  return parse_declaration_list(parse_component_values(css));
}

// Takes the values by value so declarations and at-rule parts can be moved out. Functions and
// blocks are single values here, so a ";" inside them never splits a declaration.
std::vector<DeclarationListItem> parse_declaration_list(std::vector<ComponentValue> values) {
  std::vector<DeclarationListItem> out;
  std::size_t i = 0;
  const auto is = [&values](std::size_t k, TokenType t) {
    return k < values.size() && is_token(values[k], t);
  };
  const auto skip_to_semicolon = [&]() {
    // Returns where the run began and leaves i on the ";" or at the end; the outer loop then steps
    // over it.
    std::size_t start = i;
    while (i < values.size() && !is(i, TokenType::kSemicolon)) ++i;
    return start;
  };
  while (i < values.size()) {
    if (is(i, TokenType::kWhitespace) || is(i, TokenType::kSemicolon)) {
      ++i;
    } else if (is(i, TokenType::kAtKeyword)) {
      DeclarationListItem item;
      item.kind = DeclarationListItem::Kind::kAtRule;
      item.at_rule.name = values[i++].token.value;
      for (; i < values.size(); ++i) {
        if (is(i, TokenType::kSemicolon)) {
          ++i;
          break;
        }
        if (values[i].kind == ComponentValue::Kind::kBlock &&
            values[i].token.type == TokenType::kLeftBrace) {
          item.at_rule.block = std::move(values[i].children);
          ++i;
          break;
        }
        item.at_rule.prelude.push_back(std::move(values[i]));
      }
      out.push_back(std::move(item));
    } else if (is(i, TokenType::kIdent) ||
               (is(i, TokenType::kDelim) && values[i].token.value == "*" &&
                is(i + 1, TokenType::kIdent))) {
      // The run handed to declaration starts at the name (or "*") and stops before the ";".
      std::size_t start = skip_to_semicolon();
      std::vector<ComponentValue> temp(
          std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(start)),
          std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(i)));
      DeclarationListItem item;
      if (auto d = declaration(std::move(temp))) {
        item.kind = DeclarationListItem::Kind::kDeclaration;
        item.declaration = std::move(*d);
      }
      // A run without a colon still produces an item, left at its default kind like the other
      // invalid ones.
      out.push_back(std::move(item));
    } else {
      skip_to_semicolon();
      out.push_back(DeclarationListItem{});
    }
  }
  return out;
}

std::optional<SyntaxDeclaration> parse_one_declaration(std::string_view css,
                                                       DeclarationError* error) {
  return Parser(css).one_declaration(error);
}

std::vector<StyleSheetItem> parse_style_sheet(std::string_view css) {
  return Parser(css).style_sheet();
}

}  // namespace velmora::css
