/*
 * Collects simple CSS rules and matches them against XML elements. add strips comments, splits the
 * text into selector and body blocks, and skips at-rule blocks. It parses each body once and
 * stores one Rule per comma-separated selector that parses. Specificity counts 1 for a type, 100
 * per class and 10000 for an id. match picks the rules whose type, id and classes all fit an
 * element and appends their declarations in order of rising specificity, so the most specific come
 * last.
 */
#include "ui/svg/svg_stylesheet.h"

#include <algorithm>
#include <optional>

#include "ui/svg/svg_values.h"

namespace velmora::ui::svg {

namespace {

bool is_ident(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// An unclosed comment drops the rest of the text. The view returned points into buffer, which must
// outlive it.
std::string_view strip_comments(std::string_view css, std::string& buffer) {
  buffer.clear();
  std::size_t pos = 0;
  while (pos < css.size()) {
    std::size_t open = css.find("/*", pos);
    if (open == std::string_view::npos) {
      buffer.append(css.substr(pos));
      break;
    }
    buffer.append(css.substr(pos, open - pos));
    std::size_t close = css.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    pos = close + 2;
  }
  return buffer;
}

// Splits only on ' '; match turns other whitespace into spaces first.
std::vector<std::string> split_words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    std::size_t start = pos;
    while (pos < s.size() && s[pos] != ' ') ++pos;
    if (pos > start) out.emplace_back(s.substr(start, pos - start));
  }
  return out;
}

}  // namespace

void Stylesheet::add(std::string_view text) {
  std::string buffer;
  std::string_view css = strip_comments(text, buffer);
  std::size_t pos = 0;
  while (pos < css.size()) {
    std::size_t open = css.find('{', pos);
    if (open == std::string_view::npos) break;
    std::size_t close = css.find('}', open);
    if (close == std::string_view::npos) break;
    std::string_view selectors = trim(css.substr(pos, open - pos));
    std::string_view body = css.substr(open + 1, close - open - 1);
    pos = close + 1;
    if (!selectors.empty() && selectors[0] == '@') {
      // An at-rule block may nest rules ("@media { a { } }"): skip to its end.
      int depth = 1;
      std::size_t p = open + 1;
      while (p < css.size() && depth > 0) {
        if (css[p] == '{') ++depth;
        if (css[p] == '}') --depth;
        ++p;
      }
      pos = p;
      continue;
    }
    Declarations decls;
    parse_declarations(body, decls);
    // A rule with no usable declarations adds nothing.
    if (decls.empty()) continue;
    std::size_t sp = 0;
    // Using <= also handles the part after the last comma; an empty part such as the one in "a,"
    // fails below.
    while (sp <= selectors.size()) {
      std::size_t comma = selectors.find(',', sp);
      if (comma == std::string_view::npos) comma = selectors.size();
      std::string_view one = trim(selectors.substr(sp, comma - sp));
      sp = comma + 1;
      Selector sel;
      bool ok = !one.empty();
      std::size_t i = 0;
      auto ident = [&]() {
        std::size_t start = i;
        while (i < one.size() && is_ident(one[i])) ++i;
        return std::string(one.substr(start, i - start));
      };
      // '*' leaves type empty, so it matches any element, and it can still take classes as in
      // "*.a".
      if (ok && one[0] == '*') {
        i = 1;
      } else if (ok && is_ident(one[0])) {
        sel.type = ident();
        sel.specificity += 1;
      }
      // Each further part must be '.' or '#' followed by an identifier. A space, '>', ':' or '['
      // rejects the selector. "path.a.b" gives type path, classes a and b, and specificity 201.
      while (ok && i < one.size()) {
        char c = one[i++];
        std::string name = ident();
        if (name.empty()) {
          ok = false;
        } else if (c == '.') {
          sel.classes.push_back(std::move(name));
          sel.specificity += 100;
        } else if (c == '#') {
          sel.id = std::move(name);
          sel.specificity += 10000;
        } else {
          ok = false;
        }
      }
      // Every rule made from one block shares a copy of the same declarations.
      if (ok) rules_.push_back({std::move(sel), decls, rules_.size()});
    }
  }
}

void Stylesheet::match(const xml::XmlNode& element, Declarations& out) const {
  std::vector<const Rule*> hits;
  std::vector<std::string> classes;
  if (const std::string* c = element.attribute("class")) {
    std::string normal = *c;
    for (char& ch : normal) {
      // Tabs and newlines in the class list become spaces, so split_words sees every class.
      if (is_svg_space(ch)) ch = ' ';
    }
    classes = split_words(normal);
  }
  const std::string* id = element.attribute("id");
  for (const Rule& r : rules_) {
    const Selector& s = r.selector;
    // The type must equal the element's local name exactly.
    if (!s.type.empty() && s.type != element.local_name()) continue;
    if (!s.id.empty() && (!id || *id != s.id)) continue;
    bool all = std::all_of(s.classes.begin(), s.classes.end(), [&](const std::string& want) {
      return std::find(classes.begin(), classes.end(), want) != classes.end();
    });
    if (all) hits.push_back(&r);
  }
  // A stable sort keeps source order among rules of equal specificity.
  std::stable_sort(hits.begin(), hits.end(), [](const Rule* a, const Rule* b) {
    return a->selector.specificity < b->selector.specificity;
  });
  // Appended after whatever out already holds, so later entries in out override earlier ones when
  // applied in order.
  for (const Rule* r : hits) out.insert(out.end(), r->declarations.begin(), r->declarations.end());
}

}  // namespace velmora::ui::svg
