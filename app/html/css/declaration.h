// The renderer's view of CSS: declarations whose values are lists of terms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "html/css/parser.h"

namespace velmora::css {

enum class TermKind {
  kIdent,       // text: the word as written ("transparent", "currentcolor" and the like stay here)
  kString,      // text: the string's value, quotes removed and escapes resolved
  kNumber,      // number, text: as written
  kPercentage,  // number (50 for 50%), text: the number as written
  kDimension,   // number and unit (lower case: "px", "em", "pt", "deg", "cm", ...)
  kHexColor,    // text: the digits after "#", as written; named colours arrive here as 6 digits
  kFunction,    // text: the name as written; args: the terms inside, operators included
  kUrl,         // text: the address inside url(...)
  kOperator,    // text: "," or "/"
  kOther,       // anything else (other delimiters, blocks, broken strings); text: a short form
};

struct Term {
  TermKind kind = TermKind::kOther;
  std::string text;
  double number = 0;
  std::string unit;
  std::vector<Term> args;

  friend bool operator==(const Term&, const Term&) = default;
};

struct Declaration {
  std::string name;  // lower case
  bool star_hack = false;
  bool important = false;  // "!important" was written (and is not part of value)
  std::vector<Term> value;

  friend bool operator==(const Declaration&, const Declaration&) = default;
};

// The terms of a value; whitespace only separates terms and is dropped.
std::vector<Term> to_terms(const std::vector<ComponentValue>& values);
// The same, taking the values' strings over.
std::vector<Term> to_terms(std::vector<ComponentValue>&& values);

// The declarations of a declaration list such as a style attribute's value, in order. Invalid
// declarations are skipped to the next ";" (brackets and strings balanced) and at-rules
// ignored; nothing is ever reported.
std::vector<Declaration> parse_declarations(std::string_view css);

// The declarations of a declaration list already parsed into component values: what
// parse_declarations reads from the same text, which reads the tokens directly.
std::vector<Declaration> to_declarations(std::vector<DeclarationListItem>&& items);

// Every declaration of every rule of a style sheet, in order; the renderer parses a style
// attribute as the sheet "*{" + value + "}".
std::vector<Declaration> parse_style_sheet_declarations(std::string_view css);

}  // namespace velmora::css
