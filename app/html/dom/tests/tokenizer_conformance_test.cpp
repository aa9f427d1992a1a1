// Runs every case of the public tokenizer suite (each in all its initial states) and compares
// the token stream. Parse error reports are not compared: the parser does not report errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "html/dom/tokenizer.h"
#include "html/dom/utf8.h"
#include "html/tests/conformance_suite.h"

namespace velmora::html {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Evaluated once at static initialisation for its effect; nothing reads the pointer afterwards,
// hence [[maybe_unused]].
[[maybe_unused]] const auto* const kSuite =
    testing::requireSuite(fs::path(VELMORA_TESTDATA_DIR) / "html5lib-tests" / "tokenizer");

// Gives the value of one hex digit, or -1 for anything else, which lets unescape reject a
// malformed escape.
int hex_digit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// The second round of unescaping of "doubleEscaped" cases: each \uHHHH becomes that code point
// (lone surrogates included, which is why this works on code points rather than UTF-8).
std::u32string unescape(const std::u32string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Needs the backslash, a 'u' and four more characters within the string: index i + 5 is the
    // last hex digit.
    if (s[i] == U'\\' && i + 5 < s.size() + 0 && s[i + 1] == U'u') {
      char32_t v = 0;
      bool ok = true;
      for (std::size_t k = 2; k < 6; ++k) {
        int d = hex_digit(s[i + k]);
        // A bad digit only marks the escape invalid; the partial value is discarded and the
        // backslash is copied as an ordinary character.
        if (d < 0) ok = false;
        v = v * 16 + static_cast<char32_t>(d < 0 ? 0 : d);
      }
      if (ok) {
        if (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF && v >= 0xDC00 &&
            v <= 0xDFFF) {
          out.back() = 0x10000 + ((out.back() - 0xD800) << 10) + (v - 0xDC00);
        } else {
          out.push_back(v);
        }
        i += 5;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// Code points of a JSON string exactly as written (no CR normalisation, no replacement).
std::u32string code_points(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone and its payload bits are masked off, e.g. C3 A9:
    // len 2, v = 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t v = len == 1 ? b : b & (0xFF >> (len + 1));
    // Continuation bytes past the end of the string are not read, so a cut-off sequence yields a
    // partial value.
    for (int k = 1; k < len && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
      v = (v << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    out.push_back(v);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

std::string to_utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) append_utf8(out, c);
  return out;
}

// Applies the second unescape round to every string in the expected output, object keys (attribute
// names) included; numbers, booleans and null come back unchanged.
json unescape_strings(const json& j) {
  if (j.is_string()) return to_utf8(unescape(code_points(j.get<std::string>())));
  if (j.is_array()) {
    json out = json::array();
    for (const auto& e : j) out.push_back(unescape_strings(e));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    for (const auto& [k, v] : j.items())
      out[to_utf8(unescape(code_points(k)))] = unescape_strings(v);
    return out;
  }
  return j;
}

// The output tweaks the xmlViolation cases expect (coercion of the tree into an XML infoset).
std::string xml_coerce(std::string s, bool comment) {
  // Works on code points so that the U+FFFE and U+FFFF replacement sees whole characters rather
  // than bytes.
  std::u32string cps = code_points(s);
  for (auto& c : cps) {
    if (c == U'\f') c = U' ';
    if (c == 0xFFFF || c == 0xFFFE) c = 0xFFFD;
  }
  s = to_utf8(cps);
  if (comment) {
    // Rescans from the start after each replacement, so runs of dashes are split fully: "---"
    // becomes "- --", then "- - -".
    for (std::size_t p; (p = s.find("--")) != std::string::npos;) s.replace(p, 2, "- -");
  }
  return s;
}

// Maps the suite's initial state names; any other name, "Data state" included, yields the data
// state.
Tokenizer::State state_named(const std::string& name) {
  using S = Tokenizer::State;
  if (name == "PLAINTEXT state") return S::kPlaintext;
  if (name == "RCDATA state") return S::kRcdata;
  if (name == "RAWTEXT state") return S::kRawtext;
  if (name == "Script data state") return S::kScriptData;
  if (name == "CDATA section state") return S::kCdataSection;
  return S::kData;
}

json tokenize(std::u32string input, Tokenizer::State state, const std::string& last_start_tag,
              bool xml) {
  // Uses the code-point constructor, so lone surrogates from unescaped input reach the tokenizer.
  Tokenizer tok(std::move(input));
  // The state and the last start tag must be set before the first next(); the last start tag
  // decides whether an end tag ends RCDATA, RAWTEXT or script data.
  tok.set_state(state);
  tok.set_last_start_tag(last_start_tag);
  json out = json::array();
  for (;;) {
    Token t = tok.next();
    switch (t.type) {
      case TokenType::kEof:
        return out;
      case TokenType::kCharacters: {
        std::string data = xml ? xml_coerce(t.data, false) : t.data;
        // Adjacent character tokens are merged, because the tokenizer may split one text run over
        // several tokens while the suite lists a single one.
        if (!out.empty() && out.back()[0] == "Character") {
          out.back()[1] = out.back()[1].get<std::string>() + data;
        } else {
          out.push_back({"Character", data});
        }
        break;
      }
      case TokenType::kComment:
        out.push_back({"Comment", xml ? xml_coerce(t.data, true) : t.data});
        break;
      case TokenType::kStartTag: {
        json attrs = json::object();
        // JSON object equality ignores key order, so only the attribute names and values take part
        // in the comparison.
        for (const auto& a : t.attributes) attrs[a.name] = a.value;
        json tag = {"StartTag", t.tag_name(), attrs};
        // The fourth element is present only for self-closing tags; the suite omits it otherwise.
        if (t.self_closing) tag.push_back(true);
        out.push_back(tag);
        break;
      }
      case TokenType::kEndTag:
        out.push_back({"EndTag", t.tag_name()});
        break;
      case TokenType::kDoctype:
        // An absent name or id becomes null, and the last element is the suite's correctness flag,
        // the inverse of force_quirks.
        out.push_back({"DOCTYPE", t.has_name ? json(t.name) : json(nullptr),
                       t.public_id ? json(*t.public_id) : json(nullptr),
                       t.system_id ? json(*t.system_id) : json(nullptr), !t.force_quirks});
        break;
    }
  }
}

TEST(HtmlTokenizerConformance, EveryCaseInEveryInitialState) {
  const fs::path dir = fs::path(VELMORA_TESTDATA_DIR) / "html5lib-tests" / "tokenizer";
  ASSERT_TRUE(fs::exists(dir)) << dir;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".test") files.push_back(e.path());
  }
  // Sorting gives the per-file output a stable order.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    std::ifstream in(f);
    json doc = json::parse(in);
    // Files keyed xmlViolationTests hold cases that expect XML-coerced output.
    const bool xml = doc.contains("xmlViolationTests");
    int run = 0, passed = 0;
    for (const auto& c : doc[xml ? "xmlViolationTests" : "tests"]) {
      const bool double_escaped = c.value("doubleEscaped", false);
      std::u32string input = decode_input(c["input"].get<std::string>());
      if (double_escaped) input = unescape(input);
      json expected = double_escaped ? unescape_strings(c["output"]) : c["output"];
      // A case without initialStates runs once, in the data state; otherwise it runs once per
      // listed state, and each run is counted separately.
      std::vector<std::string> states = {"Data state"};
      if (c.contains("initialStates")) states = c["initialStates"].get<std::vector<std::string>>();
      for (const auto& s : states) {
        ++run;
        json got = tokenize(input, state_named(s), c.value("lastStartTag", ""), xml);
        if (got == expected) {
          ++passed;
        } else {
          // Dumps with the replace handler because strings may hold lone surrogates as bytes that
          // nlohmann::json would otherwise reject as invalid UTF-8 by throwing.
          ADD_FAILURE() << f.filename() << ": " << c["description"] << " (" << s << ")\nexpected "
                        << expected.dump(-1, ' ', false, json::error_handler_t::replace)
                        << "\ngot      "
                        << got.dump(-1, ' ', false, json::error_handler_t::replace);
        }
      }
    }
    // Prints the per-file pass count; ADD_FAILURE already reported each mismatch without stopping,
    // so every case has run by this point.
    std::cout << "tokenizer " << f.filename().string() << ": " << passed << "/" << run << "\n";
  }
}

}  // namespace
}  // namespace velmora::html
