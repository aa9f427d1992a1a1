// The CSS Syntax parser: component values, declarations, at-rules and qualified rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/css/token.h"

namespace velmora::css {

struct ComponentValue {
  enum class Kind { kToken, kFunction, kBlock };
  Kind kind = Kind::kToken;
  // kToken: the token itself; kFunction: the function token (its name in value); kBlock: the
  // opening token ("{", "[" or "(").
  Token token;
  std::vector<ComponentValue> children;  // function arguments or block contents
};

struct SyntaxDeclaration {
  std::string name;
  bool star_hack = false;  // written with a leading "*" (an old hack some markup still uses)
  std::vector<ComponentValue> value;  // after the ":", without "!important"
  bool important = false;
};

struct AtRule {
  std::string name;
  std::vector<ComponentValue> prelude;
  std::optional<std::vector<ComponentValue>> block;
};

struct QualifiedRule {
  std::vector<ComponentValue> prelude;
  std::vector<ComponentValue> block;
};

// One item of a declaration list; kInvalid stands for a skipped piece (to the next ";").
struct DeclarationListItem {
  enum class Kind { kDeclaration, kAtRule, kInvalid };
  Kind kind = Kind::kInvalid;
  SyntaxDeclaration declaration;
  AtRule at_rule;
};

struct StyleSheetItem {
  enum class Kind { kQualifiedRule, kAtRule, kInvalid };
  Kind kind = Kind::kInvalid;
  QualifiedRule rule;
  AtRule at_rule;
};

enum class DeclarationError { kEmpty, kInvalid };

// Blocks nested deeper than this are skipped whole rather than built, so crafted input cannot
// drive the recursive descent (or any walk over its result) through the stack.
inline constexpr int kMaxBlockNesting = 128;

std::vector<ComponentValue> parse_component_values(std::string_view css);
std::vector<DeclarationListItem> parse_declaration_list(std::string_view css);
// The same for component values already parsed, such as the contents of a rule's block.
std::vector<DeclarationListItem> parse_declaration_list(std::vector<ComponentValue> values);
// Returns the declaration, or sets `error` and returns nothing.
std::optional<SyntaxDeclaration> parse_one_declaration(std::string_view css,
                                                       DeclarationError* error = nullptr);
std::vector<StyleSheetItem> parse_style_sheet(std::string_view css);

}  // namespace velmora::css
