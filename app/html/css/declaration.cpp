#include "html/css/declaration.h"

#include <new>

#include "html/css/named_colors.h"
#include "html/css/tokenizer.h"

namespace velmora::css {
namespace {

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

// The terms of the three kinds of component value; each takes the token's strings over.
Term block_term(TokenType open) {
  Term t;
  t.text = open == TokenType::kLeftBrace ? "{}" : open == TokenType::kLeftBracket ? "[]" : "()";
  return t;
}

Term function_term(std::string&& name, std::vector<Term>&& args) {
  Term t;
  t.args = std::move(args);
  // url("...") with a quoted address is a function token; it is the same URL term.
  if (lower(name) == "url" && t.args.size() == 1 && t.args[0].kind == TermKind::kString) {
    t.kind = TermKind::kUrl;
    t.text = std::move(t.args[0].text);
    t.args.clear();
    return t;
  }
  t.kind = TermKind::kFunction;
  t.text = std::move(name);
  return t;
}

Term token_term(Token&& tok) {
  Term t;
  switch (tok.type) {
    case TokenType::kIdent:
      if (auto hex = named_color_hex(tok.value)) {
        t.kind = TermKind::kHexColor;
        t.text = std::string(*hex);
      } else {
        t.kind = TermKind::kIdent;
        t.text = std::move(tok.value);
      }
      break;
    case TokenType::kString:
      t.kind = TermKind::kString;
      t.text = std::move(tok.value);
      break;
    case TokenType::kNumber:
      t.kind = TermKind::kNumber;
      t.number = tok.number;
      t.text = std::move(tok.repr);
      break;
    case TokenType::kPercentage:
      t.kind = TermKind::kPercentage;
      t.number = tok.number;
      t.text = std::move(tok.repr);
      break;
    case TokenType::kDimension:
      t.kind = TermKind::kDimension;
      t.number = tok.number;
      t.text = std::move(tok.repr);
      t.unit = lower(std::move(tok.value));
      break;
    case TokenType::kHash:
      t.kind = TermKind::kHexColor;
      t.text = std::move(tok.value);
      break;
    case TokenType::kUrl:
      t.kind = TermKind::kUrl;
      t.text = std::move(tok.value);
      break;
    case TokenType::kComma:
      t.kind = TermKind::kOperator;
      t.text.push_back(',');
      break;
    case TokenType::kDelim:
      t.kind = tok.value == "/" ? TermKind::kOperator : TermKind::kOther;
      t.text = std::move(tok.value);
      break;
    default:
      break;
  }
  return t;
}

Term to_term(ComponentValue&& v) {
  switch (v.kind) {
    case ComponentValue::Kind::kFunction:
      return function_term(std::move(v.token.value), to_terms(std::move(v.children)));
    case ComponentValue::Kind::kBlock:
      return block_term(v.token.type);
    case ComponentValue::Kind::kToken:
      break;
  }
  return token_term(std::move(v.token));
}

// Every declaration is made here, whichever way it was read.
Declaration make_declaration(std::string&& name, bool star_hack, bool important,
                             std::vector<Term>&& value) {
  Declaration out;
  out.name = lower(std::move(name));
  out.star_hack = star_hack;
  out.important = important;
  out.value = std::move(value);
  return out;
}

Declaration to_declaration(SyntaxDeclaration&& d) {
  return make_declaration(std::move(d.name), d.star_hack, d.important,
                          to_terms(std::move(d.value)));
}

// Reads a declaration list straight from the tokens into declarations: what component values,
// then the declaration list, then terms give, without building those lists in between (a style
// attribute is read this way, and a page may hold thousands of different ones).
class DeclarationReader {
 public:
  explicit DeclarationReader(std::string_view css) : tokenizer_(css) {}

  std::vector<Declaration> read() {
    std::vector<Declaration> out;
    while (!at_end()) {
      const Token& t = peek();
      if (t.type == TokenType::kWhitespace || t.type == TokenType::kSemicolon) {
        take();
      } else if (t.type == TokenType::kAtKeyword) {
        // An at-rule runs to a ";" or through a {} block, and is dropped.
        take();
        while (!at_end()) {
          const TokenType next = peek().type;
          if (next == TokenType::kSemicolon) {
            take();
            break;
          }
          skip_value();
          if (next == TokenType::kLeftBrace) break;
        }
      } else if (t.type == TokenType::kIdent || (t.type == TokenType::kDelim && t.value == "*" &&
                                                 ahead(1).type == TokenType::kIdent)) {
        read_declaration(out);
      } else {
        skip_to_semicolon();
      }
    }
    return out;
  }

 private:
  // Two tokens of lookahead in a ring, so that taking one moves nothing.
  const Token& ahead(std::size_t k) {
    while (ahead_count_ <= k) {
      // Made in its slot, not moved there: a token is two strings and more.
      Token& slot = ahead_[(first_ + ahead_count_) % 2];
      slot.~Token();
      try {
        ::new (&slot) Token(tokenizer_.next());
      } catch (...) {
        ::new (&slot) Token();
        throw;
      }
      ++ahead_count_;
    }
    return ahead_[(first_ + k) % 2];
  }
  bool at_end() { return ahead(0).type == TokenType::kEof; }
  const Token& peek() { return ahead(0); }
  // The token stays in its slot until the lookahead needs it again.
  Token& take() {
    ahead(0);
    Token& t = ahead_[first_];
    first_ ^= 1;
    --ahead_count_;
    return t;
  }
  bool at(TokenType type) { return !at_end() && peek().type == type; }

  // Skips one component value, a block or a function with all it holds.
  void skip_value() {
    const TokenType type = take().type;
    if (is_opening(type)) skip_block_contents(closing_of(type));
  }
  void skip_block_contents(TokenType close) {
    std::vector<TokenType> pending{close};
    while (!at_end() && !pending.empty()) {
      const TokenType t = take().type;
      if (t == pending.back()) {
        pending.pop_back();
      } else if (is_opening(t)) {
        pending.push_back(closing_of(t));
      }
    }
  }
  void skip_to_semicolon() {
    while (!at_end() && peek().type != TokenType::kSemicolon) skip_value();
  }

  // One component value as its term; functions deeper than blocks are built hold no terms.
  Term read_term(int depth) {
    Token& token = take();
    if (!is_opening(token.type)) return token_term(std::move(token));
    // Out of the slot before the lookahead takes it again.
    const TokenType type = token.type;
    std::string name = std::move(token.value);
    const TokenType close = closing_of(type);
    if (type != TokenType::kFunction || depth >= kMaxBlockNesting) {
      skip_block_contents(close);
      return type == TokenType::kFunction ? function_term(std::move(name), {}) : block_term(type);
    }
    std::vector<Term> args;
    while (!at_end()) {
      if (peek().type == close) {
        take();
        break;
      }
      if (peek().type == TokenType::kWhitespace) {
        take();
      } else {
        args.push_back(read_term(depth + 1));
      }
    }
    return function_term(std::move(name), std::move(args));
  }

  void read_declaration(std::vector<Declaration>& out) {
    bool star_hack = false;
    if (peek().type == TokenType::kDelim) {
      take();
      star_hack = true;
    }
    std::string name = std::move(take().value);
    while (at(TokenType::kWhitespace)) take();
    if (!at(TokenType::kColon)) return skip_to_semicolon();
    take();
    std::vector<Term> value;
    while (!at_end() && peek().type != TokenType::kSemicolon) {
      if (peek().type == TokenType::kWhitespace) {
        take();
      } else {
        value.push_back(read_term(0));
      }
    }
    // "!important" is the last two values: a "!" delim (the only term of kind other that reads
    // "!") and the word.
    bool important = false;
    if (value.size() >= 2) {
      const Term& bang = value[value.size() - 2];
      const Term& word = value.back();
      if (bang.kind == TermKind::kOther && bang.text == "!" && word.kind == TermKind::kIdent &&
          lower(word.text) == "important") {
        important = true;
        value.resize(value.size() - 2);
      }
    }
    out.push_back(make_declaration(std::move(name), star_hack, important, std::move(value)));
  }

  Tokenizer tokenizer_;
  Token ahead_[2];
  std::size_t first_ = 0;
  std::size_t ahead_count_ = 0;
};

}  // namespace

std::vector<Term> to_terms(const std::vector<ComponentValue>& values) {
  return to_terms(std::vector<ComponentValue>(values));
}

std::vector<Term> to_terms(std::vector<ComponentValue>&& values) {
  std::vector<Term> out;
  out.reserve(values.size());
  for (auto& v : values) {
    if (v.kind == ComponentValue::Kind::kToken && v.token.type == TokenType::kWhitespace) continue;
    out.push_back(to_term(std::move(v)));
  }
  return out;
}

std::vector<Declaration> parse_declarations(std::string_view css) {
  return DeclarationReader(css).read();
}

std::vector<Declaration> to_declarations(std::vector<DeclarationListItem>&& items) {
  std::vector<Declaration> out;
  for (auto& item : items) {
    if (item.kind == DeclarationListItem::Kind::kDeclaration) {
      out.push_back(to_declaration(std::move(item.declaration)));
    }
  }
  return out;
}

std::vector<Declaration> parse_style_sheet_declarations(std::string_view css) {
  std::vector<Declaration> out;
  for (auto& item : parse_style_sheet(css)) {
    if (item.kind == StyleSheetItem::Kind::kQualifiedRule) {
      for (auto& d : to_declarations(parse_declaration_list(std::move(item.rule.block)))) {
        out.push_back(std::move(d));
      }
    }
  }
  return out;
}

}  // namespace velmora::css
