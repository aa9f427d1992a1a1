#include "html/css/declaration.h"

#include "html/css/named_colors.h"

namespace velmora::css {
namespace {

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

// Takes the value's strings over: a value becomes its term once.
Term to_term(ComponentValue&& v) {
  Term t;
  Token& tok = v.token;
  if (v.kind == ComponentValue::Kind::kFunction) {
    t.args = to_terms(std::move(v.children));
    // url("...") with a quoted address is a function token; it is the same URL term.
    if (lower(tok.value) == "url" && t.args.size() == 1 && t.args[0].kind == TermKind::kString) {
      t.kind = TermKind::kUrl;
      t.text = std::move(t.args[0].text);
      t.args.clear();
      return t;
    }
    t.kind = TermKind::kFunction;
    t.text = std::move(tok.value);
    return t;
  }
  if (v.kind == ComponentValue::Kind::kBlock) {
    t.text = tok.type == TokenType::kLeftBrace     ? "{}"
             : tok.type == TokenType::kLeftBracket ? "[]"
                                                   : "()";
    return t;
  }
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
      t.text = ",";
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

Declaration to_declaration(SyntaxDeclaration&& d) {
  Declaration out;
  out.name = lower(std::move(d.name));
  out.star_hack = d.star_hack;
  out.important = d.important;
  out.value = to_terms(std::move(d.value));
  return out;
}

void collect(std::vector<DeclarationListItem>&& items, std::vector<Declaration>& out) {
  for (auto& item : items) {
    if (item.kind == DeclarationListItem::Kind::kDeclaration) {
      out.push_back(to_declaration(std::move(item.declaration)));
    }
  }
}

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
  std::vector<Declaration> out;
  collect(parse_declaration_list(css), out);
  return out;
}

std::vector<Declaration> parse_style_sheet_declarations(std::string_view css) {
  std::vector<Declaration> out;
  for (auto& item : parse_style_sheet(css)) {
    if (item.kind == StyleSheetItem::Kind::kQualifiedRule) {
      collect(parse_declaration_list(std::move(item.rule.block)), out);
    }
  }
  return out;
}

}  // namespace velmora::css
