/*
 * Parses XML text into an XmlNode tree without recursion. Reader moves one position through a
 * string_view: it skips the prolog (whitespace, comments, processing instructions and at most one
 * DOCTYPE), parses the root element with an explicit stack of open elements, and then allows only
 * the same misc items before the end. Only the first error is kept, with its byte offset, and
 * fail() turns that offset into a line and column. XmlLimits cap the total node count, text nodes
 * included, and the nesting depth.
 */
#include "ui/xml/xml_reader.h"

#include <cstdint>
#include <vector>

namespace velmora::ui::xml {

std::string XmlError::to_string() const {
  // Reads as "<message> at line L, column C".
  return message + " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_name_start(char c) {
  auto u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up pass as name bytes, so UTF-8 names are accepted without decoding.
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}
bool is_name_char(char c) {
  // Digits, '-' and '.' may follow the first character of a name but may not start one.
  return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
// Characters XML forbids outright: the C0 controls other than tab, line feed and return.
bool is_forbidden(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Encodes a code point as one to four UTF-8 bytes; the caller passes only values up to 0x10FFFF
// with surrogates excluded. Example: 0xE9 is below 0x800 and becomes 0xC3 0xA9.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

class Reader {
 public:
  Reader(std::string_view text, const XmlLimits& limits) : s_(text), limits_(limits) {}

  XmlParseResult run() {
    XmlParseResult result;
    // A leading UTF-8 byte order mark is skipped.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    if (!skip_misc(true)) return fail(result);
    // The root must be '<' followed by a name start, so text or stray markup there is reported
    // here.
    if (!at('<') || pos_ + 1 >= s_.size() || !is_name_start(s_[pos_ + 1])) {
      error(eof() ? "no root element" : "expected the root element");
      return fail(result);
    }
    if (!parse_element(result.root)) return fail(result);
    if (!skip_misc(false)) return fail(result);
    if (!eof()) {
      error("content after the root element");
      return fail(result);
    }
    result.ok = true;
    return result;
  }

 private:
  XmlParseResult& fail(XmlParseResult& r) {
    r.ok = false;
    r.root = {};
    r.error = err_;
    r.error.line = 1;
    r.error.column = 1;
    for (std::size_t i = 0; i < err_.offset && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++r.error.line;
        r.error.column = 1;
      } else {
        ++r.error.column;
      }
    }
    return r;
  }
  bool error(std::string message) {
    // Only the first error is kept, at the current position, so a caller that wants the error at a
    // construct's start resets pos_ before calling.
    if (err_.message.empty()) {
      err_.message = std::move(message);
      err_.offset = pos_;
    }
    return false;
  }

  bool eof() const { return pos_ >= s_.size(); }
  bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool starts(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }
  void skip_spaces() {
    while (pos_ < s_.size() && is_space(s_[pos_])) ++pos_;
  }
  // At "<?": moves past the instruction's "?>"; the error, if any, is where it began.
  bool skip_processing_instruction() {
    // The search starts after "<?", so "<?>" does not end itself.
    std::size_t found = s_.find("?>", pos_ + 2);
    if (found == std::string_view::npos) return error("unterminated processing instruction");
    pos_ = found + 2;
    return true;
  }

  // Whitespace, comments and processing instructions around the root; the DOCTYPE only before.
  bool skip_misc(bool prolog) {
    while (true) {
      skip_spaces();
      if (starts("<!--")) {
        if (!skip_comment()) return false;
      } else if (starts("<?")) {
        if (!skip_processing_instruction()) return false;
      } else if (starts("<!DOCTYPE")) {
        // A DOCTYPE after the root, or a second one, is an error.
        if (!prolog || seen_doctype_) return error("misplaced DOCTYPE");
        seen_doctype_ = true;
        if (!skip_doctype()) return false;
      } else {
        return true;
      }
    }
  }

  bool skip_comment() {
    // Searching after "<!--" keeps "<!-->" from ending itself.
    std::size_t found = s_.find("-->", pos_ + 4);
    if (found == std::string_view::npos) return error("unterminated comment");
    pos_ = found + 3;
    return true;
  }

  // Skips the declaration and its internal subset without reading any of it: entities declared
  // there are never expanded, so references to them fail later as undefined.
  bool skip_doctype() {
    std::size_t start = pos_;
    pos_ += 9;
    int brackets = 0;
    while (!eof()) {
      char c = s_[pos_];
      // Quoted strings are jumped over whole, so brackets and '>' inside them do not count; an
      // unclosed quote ends the loop as unterminated.
      if (c == '"' || c == '\'') {
        std::size_t close = s_.find(c, pos_ + 1);
        if (close == std::string_view::npos) break;
        pos_ = close + 1;
      } else if (brackets > 0 && starts("<!--")) {
        if (!skip_comment()) return false;
      } else if (c == '[') {
        ++brackets;
        ++pos_;
      } else if (c == ']') {
        --brackets;
        ++pos_;
      } else if (c == '>' && brackets <= 0) {
        ++pos_;
        return true;
      } else {
        ++pos_;
      }
    }
    // The error is reported where the DOCTYPE began.
    pos_ = start;
    return error("unterminated DOCTYPE");
  }

  bool parse_name(std::string& out) {
    if (eof() || !is_name_start(s_[pos_])) return error("expected a name");
    std::size_t start = pos_;
    while (pos_ < s_.size() && is_name_char(s_[pos_])) ++pos_;
    out.assign(s_.substr(start, pos_ - start));
    return true;
  }

  // After '&': a predefined entity or a character reference, appended to `out`.
  bool parse_reference(std::string& out) {
    std::size_t start = pos_;
    ++pos_;
    std::size_t semi = s_.find(';', pos_);
    // A name longer than 32 bytes before the ';' is reported as unterminated.
    if (semi == std::string_view::npos || semi - pos_ > 32) {
      pos_ = start;
      return error("unterminated reference");
    }
    std::string_view name = s_.substr(pos_, semi - pos_);
    if (!name.empty() && name[0] == '#') {
      std::uint32_t cp = 0;
      // Only a lowercase 'x' marks hex; with "&#X41;" the 'X' fails as a digit.
      bool hex = name.size() > 1 && name[1] == 'x';
      std::string_view digits = name.substr(hex ? 2 : 1);
      bool ok = !digits.empty();
      for (char c : digits) {
        int v = (c >= '0' && c <= '9')          ? c - '0'
                : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                : -1;
        if (v < 0) ok = false;
        if (!ok) break;
        cp = cp * (hex ? 16 : 10) + std::uint32_t(v);
        // Checking after each digit keeps cp from wrapping, since 0x10FFFF times 16 plus 15 still
        // fits in 32 bits. Example: "&#60;" gives 60 and appends '<'.
        if (cp > 0x10FFFF) ok = false;
      }
      // Refuses what XML forbids: C0 controls other than tab, line feed and return, surrogates,
      // 0xFFFE and 0xFFFF.
      bool allowed = ok && (cp == 0x9 || cp == 0xA || cp == 0xD || cp >= 0x20) &&
                     !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF;
      if (!allowed) {
        pos_ = start;
        return error("invalid character reference");
      }
      append_utf8(out, cp);
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else {
      pos_ = start;
      return error("undefined entity '" + std::string(name) + "'");
    }
    pos_ = semi + 1;
    return true;
  }

  bool parse_attribute_value(std::string& out) {
    if (!at('"') && !at('\'')) return error("expected a quoted attribute value");
    char quote = s_[pos_++];
    while (true) {
      if (eof()) return error("unterminated attribute value");
      char c = s_[pos_];
      if (c == quote) {
        ++pos_;
        return true;
      }
      // A raw '<' is refused, while a reference is expanded into the value, so "&lt;" yields '<'.
      if (c == '<') return error("'<' in an attribute value");
      if (is_forbidden(c)) return error("invalid character");
      if (c == '&') {
        if (!parse_reference(out)) return false;
        continue;
      }
      // Line breaks and tabs in a value read as spaces; "\r\n" is one break.
      if (c == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
      // Example: "a\r\nb" becomes "a b"; a lone tab or line feed also becomes one space.
      out += is_space(c) ? ' ' : c;
      ++pos_;
    }
  }

  // Start tag (at '<') with its attributes; false on error. Sets `empty` for "/>".
  bool parse_start_tag(XmlNode& node, bool& empty) {
    ++pos_;
    if (!parse_name(node.name)) return false;
    while (true) {
      std::size_t before = pos_;
      skip_spaces();
      if (starts("/>")) {
        pos_ += 2;
        empty = true;
        return true;
      }
      if (at('>')) {
        ++pos_;
        empty = false;
        return true;
      }
      if (eof()) return error("unterminated start tag");
      // An attribute with no whitespace since the name or the last value is refused: '<a
      // x="1"y="2">' fails at y.
      if (before == pos_) return error("expected whitespace before an attribute");
      XmlAttribute a;
      std::size_t name_at = pos_;
      if (!parse_name(a.name)) return false;
      skip_spaces();
      if (!at('=')) return error("expected '=' after an attribute name");
      ++pos_;
      skip_spaces();
      if (!parse_attribute_value(a.value)) return false;
      // Duplicates are found by a linear search of the attributes so far and are reported at the
      // repeated name.
      if (node.attribute(a.name)) {
        pos_ = name_at;
        return error("duplicate attribute '" + a.name + "'");
      }
      node.attributes.push_back(std::move(a));
    }
  }

  bool count_node() {
    // Every element and text node counts toward max_nodes across the whole document.
    if (++nodes_ > limits_.max_nodes) return error("too many nodes");
    return true;
  }

  // Appends character data to the last child when it is text, else starts a text child.
  std::string& text_of(XmlNode& parent) {
    if (parent.children.empty() || parent.children.back().kind != XmlNode::Kind::kText) {
      XmlNode t;
      t.kind = XmlNode::Kind::kText;
      parent.children.push_back(std::move(t));
      // The result is not checked here; a limit error this records is caught by the check at the
      // end of each pass in parse_element.
      count_node();
    }
    return parent.children.back().text;
  }

  // The root element and everything in it, without recursion: `open` holds the elements whose
  // end tag has not come yet. A pointer stays valid because a parent's children only grow
  // once its open child has been closed.
  bool parse_element(XmlNode& root) {
    bool empty = false;
    if (!count_node() || !parse_start_tag(root, empty)) return false;
    if (empty) return true;
    std::vector<XmlNode*> open{&root};
    while (!open.empty()) {
      XmlNode& top = *open.back();
      if (eof()) return error("missing end tag of '" + top.name + "'");
      char c = s_[pos_];
      if (c == '<') {
        if (starts("</")) {
          pos_ += 2;
          std::size_t name_at = pos_;
          std::string name;
          if (!parse_name(name)) return false;
          // Names must match exactly, prefix included.
          if (name != top.name) {
            pos_ = name_at;
            return error("end tag '" + name + "' does not match '" + top.name + "'");
          }
          skip_spaces();
          if (!at('>')) return error("expected '>'");
          ++pos_;
          open.pop_back();
        } else if (starts("<!--")) {
          if (!skip_comment()) return false;
        } else if (starts("<![CDATA[")) {
          std::size_t end = s_.find("]]>", pos_ + 9);
          if (end == std::string_view::npos) return error("unterminated CDATA section");
          pos_ += 9;
          // CDATA content is taken raw, with no reference expansion or line break changes, and
          // joins any adjacent text in the same text node.
          std::string_view data = s_.substr(pos_, end - pos_);
          for (char d : data) {
            if (is_forbidden(d)) return error("invalid character");
          }
          text_of(top).append(data);
          pos_ = end + 3;
        } else if (starts("<?")) {
          if (!skip_processing_instruction()) return false;
        } else if (starts("<!")) {
          return error("unexpected markup declaration");
        } else {
          // The root counts as depth 1: with max_depth 2 the root may have children, but they may
          // not have their own.
          if (int(open.size()) >= limits_.max_depth) return error("elements nested too deeply");
          top.children.emplace_back();
          XmlNode& child = top.children.back();
          if (!count_node() || !parse_start_tag(child, empty)) return false;
          // An empty-element tag needs no end tag, so it is never pushed.
          if (!empty) open.push_back(&child);
        }
      } else if (c == '&') {
        if (!parse_reference(text_of(top))) return false;
      } else {
        std::string& text = text_of(top);
        while (pos_ < s_.size() && s_[pos_] != '<' && s_[pos_] != '&') {
          char t = s_[pos_];
          if (is_forbidden(t)) return error("invalid character");
          // A "\r\n" pair and a lone '\r' both become '\n'.
          if (t == '\r') {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
            t = '\n';
          }
          text += t;
          ++pos_;
        }
      }
      // Catches errors that a step recorded without returning false, such as a node limit hit
      // inside text_of.
      if (!err_.message.empty()) return false;
    }
    return true;
  }

  std::string_view s_;
  XmlLimits limits_;
  std::size_t pos_ = 0;
  std::size_t nodes_ = 0;
  bool seen_doctype_ = false;
  XmlError err_;
};

}  // namespace

// Each call gets a fresh Reader, so parses share no state.
XmlParseResult parse_xml(std::string_view text, const XmlLimits& limits) {
  return Reader(text, limits).run();
}

}  // namespace velmora::ui::xml
