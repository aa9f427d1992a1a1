/*
 * Renders a Value as one line of readable text for logs and streams. append walks the value
 * recursively into a single string, to_debug_string starts it from an empty string, and operator<<
 * prints that result. Int64 gets an L suffix so it differs from an int32 with the same number,
 * text is quoted with escapes, and bytes show as hex pairs.
 */
#include "velmora/codec/debug_string.hpp"

#include <cstdio>
#include <ostream>

namespace velmora::codec {
namespace {

// Escapes only the quote, the backslash and control bytes below 0x20, so a tab becomes \x09. Bytes
// at or above 0x80 pass through unchanged, which keeps valid UTF-8 readable.
void append_quoted(std::string& out, const std::string& s) {
  out += '"';
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

void append(std::string& out, const Value& v) {
  char buf[40];
  switch (v.kind()) {
    case Kind::kNull:
      out += "null";
      return;
    case Kind::kBool:
      out += *v.get_bool() ? "true" : "false";
      return;
    case Kind::kInt32:
      out += std::to_string(*v.get_int32());
      return;
    case Kind::kInt64:
      out += std::to_string(*v.get_int64());
      out += 'L';
      return;
    case Kind::kDouble:
      // %.17g prints enough significant digits to tell any two distinct doubles apart, and its
      // longest output fits easily in the 40-byte buffer.
      std::snprintf(buf, sizeof buf, "%.17g", *v.get_double());
      out += buf;
      return;
    case Kind::kString:
      append_quoted(out, *v.get_string());
      return;
    case Kind::kBytes: {
      out += '<';
      bool first = true;
      for (const std::uint8_t b : *v.get_bytes()) {
        // Bytes are separated by single spaces with none before the first, so the bytes 1 and 255
        // print as <01 ff>.
        std::snprintf(buf, sizeof buf, first ? "%02x" : " %02x", b);
        out += buf;
        first = false;
      }
      out += '>';
      return;
    }
    case Kind::kList: {
      out += '[';
      bool first = true;
      for (const Value& e : *v.get_list()) {
        if (!first) out += ", ";
        append(out, e);
        first = false;
      }
      out += ']';
      return;
    }
    case Kind::kMap: {
      out += '{';
      bool first = true;
      // Keys print in the map's stored order, which is insertion order for maps built through Map.
      for (const auto& [key, e] : *v.get_map()) {
        if (!first) out += ", ";
        append_quoted(out, key);
        out += ": ";
        append(out, e);
        first = false;
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string to_debug_string(const Value& value) {
  std::string out;
  append(out, value);
  return out;
}

std::ostream& operator<<(std::ostream& os, const Value& value) {
  return os << to_debug_string(value);
}

}  // namespace velmora::codec
