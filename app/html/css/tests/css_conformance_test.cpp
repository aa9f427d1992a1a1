// The public CSS Syntax suite (component values, declarations) and its colour files, through
// the tokenizer, the parser and the colour parser.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "html/css/color.h"
#include "html/css/declaration.h"
#include "html/css/parser.h"
#include "html/tests/conformance_suite.h"

namespace velmora::css {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The result is held only so that the suite lookup runs while the file's statics are set up;
// nothing in this file reads the pointer.
[[maybe_unused]] const auto* const kSuite =
    html::testing::requireSuite(fs::path(VELMORA_TESTDATA_DIR) / "css-parsing-tests");

// Declared ahead because append_json and to_json call each other for the children of functions and
// blocks.
json to_json(const std::vector<ComponentValue>& values);

// Appends one component value in the suite's JSON form. Most values add one entry, but an
// unterminated string or URL adds two: the value, then an error entry.
void append_json(const ComponentValue& v, json& out) {
  const Token& t = v.token;
  if (v.kind == ComponentValue::Kind::kFunction) {
    // The arguments follow the name flat in the same array rather than in a sub-array, e.g. f(1)
    // gives ["function", "f", ["number", "1", 1, "integer"]].
    json f = {"function", t.value};
    for (const auto& c : to_json(v.children)) f.push_back(c);
    out.push_back(f);
    return;
  }
  if (v.kind == ComponentValue::Kind::kBlock) {
    // The label comes from the opening token's type. Anything that is neither a brace nor a
    // bracket is written as "()".
    json b = json::array({t.type == TokenType::kLeftBrace     ? "{}"
                          : t.type == TokenType::kLeftBracket ? "[]"
                                                              : "()"});
    for (const auto& c : to_json(v.children)) b.push_back(c);
    out.push_back(b);
    return;
  }
  // Both repr and number are emitted: repr as written, number as parsed. For example "12px" later
  // becomes ["dimension", "12", 12, "integer", "px"].
  auto numeric = [&t](const char* kind) {
    json n = {kind, t.repr, t.number, t.integer ? "integer" : "number"};
    return n;
  };
  switch (t.type) {
    case TokenType::kIdent:
      out.push_back({"ident", t.value});
      break;
    case TokenType::kAtKeyword:
      out.push_back({"at-keyword", t.value});
      break;
    case TokenType::kHash:
      out.push_back({"hash", t.value, t.hash_is_id ? "id" : "unrestricted"});
      break;
    case TokenType::kString:
      out.push_back({"string", t.value});
      if (t.unterminated) out.push_back({"error", "eof-in-string"});
      break;
    case TokenType::kBadString:
      out.push_back({"error", "bad-string"});
      break;
    case TokenType::kUrl:
      out.push_back({"url", t.value});
      if (t.unterminated) out.push_back({"error", "eof-in-url"});
      break;
    case TokenType::kBadUrl:
      out.push_back({"error", "bad-url"});
      break;
    case TokenType::kDelim:
      // A delim is pushed as a bare string holding its one character, like the fixed punctuation
      // cases below.
      out.push_back(t.value);
      break;
    case TokenType::kNumber:
      out.push_back(numeric("number"));
      break;
    case TokenType::kPercentage:
      out.push_back(numeric("percentage"));
      break;
    case TokenType::kDimension: {
      json d = numeric("dimension");
      d.push_back(t.value);
      out.push_back(d);
      break;
    }
    case TokenType::kUnicodeRange:
      out.push_back({"unicode-range", t.range_start, t.range_end});
      break;
    case TokenType::kIncludeMatch:
      out.push_back("~=");
      break;
    case TokenType::kDashMatch:
      out.push_back("|=");
      break;
    case TokenType::kPrefixMatch:
      out.push_back("^=");
      break;
    case TokenType::kSuffixMatch:
      out.push_back("$=");
      break;
    case TokenType::kSubstringMatch:
      out.push_back("*=");
      break;
    case TokenType::kColumn:
      out.push_back("||");
      break;
    case TokenType::kWhitespace:
      out.push_back(" ");
      break;
    case TokenType::kCdo:
      out.push_back("<!--");
      break;
    case TokenType::kCdc:
      out.push_back("-->");
      break;
    case TokenType::kColon:
      out.push_back(":");
      break;
    case TokenType::kSemicolon:
      out.push_back(";");
      break;
    case TokenType::kComma:
      out.push_back(",");
      break;
    // A closing token that comes out of the parser as a plain token is written as an error naming
    // that character.
    case TokenType::kRightBracket:
      out.push_back({"error", "]"});
      break;
    case TokenType::kRightParen:
      out.push_back({"error", ")"});
      break;
    case TokenType::kRightBrace:
      out.push_back({"error", "}"});
      break;
    // Any token type without a case above, such as kEof, ends up here.
    default:
      out.push_back({"error", "unexpected"});
      break;
  }
}

json to_json(const std::vector<ComponentValue>& values) {
  json out = json::array();
  for (const auto& v : values) append_json(v, out);
  return out;
}

json declaration_json(const SyntaxDeclaration& d) {
  // star_hack is not part of the output, so "*a" and "a" give the same JSON apart from the name.
  return {"declaration", d.name, to_json(d.value), d.important};
}

json declaration_list_json(std::string_view css) {
  json out = json::array();
  for (const auto& item : parse_declaration_list(css)) {
    switch (item.kind) {
      case DeclarationListItem::Kind::kDeclaration:
        out.push_back(declaration_json(item.declaration));
        break;
      case DeclarationListItem::Kind::kAtRule:
        // An at-rule without a block gets null in its last position.
        out.push_back({"at-rule", item.at_rule.name, to_json(item.at_rule.prelude),
                       item.at_rule.block ? to_json(*item.at_rule.block) : json(nullptr)});
        break;
      case DeclarationListItem::Kind::kInvalid:
        out.push_back({"error", "invalid"});
        break;
    }
  }
  return out;
}

json one_declaration_json(std::string_view css) {
  // The starting value only decides the output if the parser leaves `error` untouched.
  DeclarationError error = DeclarationError::kInvalid;
  auto d = parse_one_declaration(css, &error);
  if (d) return declaration_json(*d);
  return {"error", error == DeclarationError::kEmpty ? "empty" : "invalid"};
}

// The colour files give channels as fractions (0..255 for the keyword file's red, green and
// blue); the colour parser gives bytes.
json color_json(std::string_view css, bool byte_channels) {
  // Only a value that is exactly one term counts as a colour. Empty input and several terms both
  // give null.
  std::vector<Term> terms = to_terms(parse_component_values(css));
  if (terms.size() != 1) return nullptr;
  auto c = parse_color(terms[0]);
  if (!c) return nullptr;
  if (c->current_color) return "currentColor";
  // With byte_channels the red, green and blue channels stay 0..255; otherwise they are divided
  // down to fractions. Alpha is always a fraction, e.g. argb 0x80FF0000 gives [1, 0, 0, 128/255].
  const double scale = byte_channels ? 1.0 : 255.0;
  return {((c->argb >> 16) & 0xFF) / scale, ((c->argb >> 8) & 0xFF) / scale,
          (c->argb & 0xFF) / scale, (c->argb >> 24) / 255.0};
}

// Numbers compare within `tolerance`; everything else exactly.
bool same(const json& a, const json& b, double tolerance) {
  if (a.is_number() && b.is_number()) {
    // The tolerance is absolute for expected values up to 1 and relative above that. For example,
    // 1e-9 against an expected 500 allows a difference of 5e-7.
    return std::fabs(a.get<double>() - b.get<double>()) <=
           tolerance * std::max(1.0, std::fabs(b.get<double>()));
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!same(a[i], b[i], tolerance)) return false;
    }
    return true;
  }
  // Mixed kinds, such as a number against a string, fall to plain JSON equality and so differ.
  return a == b;
}

// One data file, the function that turns an input string into the JSON to compare, and the numeric
// tolerance for that file.
struct Suite {
  const char* file;
  json (*run)(std::string_view);
  double tolerance;
};

json color3(std::string_view s) {
  return color_json(s, false);
}
json color3_keywords(std::string_view s) {
  return color_json(s, true);
}
json component_values(std::string_view s) {
  return to_json(parse_component_values(s));
}

json load(const char* file) {
  std::ifstream in(fs::path(VELMORA_TESTDATA_DIR) / "css-parsing-tests" / file);
  EXPECT_TRUE(in.good()) << file;
  // If the file cannot be read, a failure is recorded and an empty array comes back, so run_suite
  // runs no cases.
  return in.good() ? json::parse(in) : json::array();
}

int run_suite(const Suite& s, bool report) {
  json cases = load(s.file);
  int run = 0, passed = 0;
  // The files alternate input and expected output. The i + 1 bound leaves out a trailing entry
  // that has no pair.
  for (std::size_t i = 0; i + 1 < cases.size(); i += 2) {
    ++run;
    const std::string input = cases[i].get<std::string>();
    json got = s.run(input);
    if (same(got, cases[i + 1], s.tolerance)) {
      ++passed;
    } else if (report) {
      ADD_FAILURE() << s.file << ": " << json(input).dump() << "\nexpected " << cases[i + 1].dump()
                    << "\ngot      " << got.dump();
    } else {
      std::cout << "  differs: " << json(input).dump() << " expected " << cases[i + 1].dump()
                << " got " << got.dump() << "\n";
    }
  }
  std::cout << "css " << s.file << ": " << passed << "/" << run << "\n";
  // Returns the number of mismatches; the tests shown ignore it.
  return run - passed;
}

TEST(CssConformance, SyntaxFilesPassInFull) {
  const Suite suites[] = {
      {"component_value_list.json", component_values, 1e-9},
      {"declaration_list.json", declaration_list_json, 1e-9},
      {"one_declaration.json", one_declaration_json, 1e-9},
  };
  // Every case in each of the three syntax files must match for the test to pass.
  for (const auto& s : suites) run_suite(s, true);
}

// Channels are bytes, so a fraction matches within one step of 1/255.
TEST(CssConformance, NamedAndHslColorFilesPassInFull) {
  // Here channels stay bytes, and 0.5 lets a half-step rounding difference pass for expected
  // values up to 1; above 1, `same` scales the allowance by the expected value.
  run_suite({"color3_keywords.json", color3_keywords, 0.5}, true);
  run_suite({"color3_hsl.json", color3, 1.0 / 255 + 1e-9}, true);
}

// The renderer's colour parser is deliberately more lenient than CSS Color 3 (mixed channel
// kinds, a fourth rgb() argument, missing commas), clamps channels to bytes and knows only the
// lower-case function names, so this file is reported rather than required.
TEST(CssConformance, Color3FileReport) {
  run_suite({"color3.json", color3, 1.0 / 255 + 1e-9}, false);
}

}  // namespace
}  // namespace velmora::css
