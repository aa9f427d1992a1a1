/*
 * Tests for ContentExt::parseHtmlContent, which splits clipboard HTML bytes into a header map and
 * the markup. When the StartFragment and EndFragment offsets name a range inside the text, the
 * markup is that range. Otherwise the markup starts after the header lines. clipboardHtml builds
 * input whose offsets are correct, and the other cases feed in malformed or partial headers.
 */
#include "fragment/preview/content_ext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace velmora::app {
namespace {

std::pair<std::string, std::map<std::string, std::string>> parse(const std::string& text) {
  // The string's bytes are passed as-is, with no terminator added.
  return ContentExt::parseHtmlContent(
      std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// A clipboard HTML text whose header offsets point at the fragment, as a browser writes it.
std::string clipboardHtml(const std::string& fragment) {
  const std::string prefix = "<html><body><!--StartFragment-->";
  const std::string suffix = "<!--EndFragment--></body></html>";
  const char* pattern =
      "Version:0.9\r\nStartHTML:%08zu\r\nEndHTML:%08zu\r\nStartFragment:%08zu\r\n"
      "EndFragment:%08zu\r\nSourceURL:https://example.test/page\r\n";
  char header[256];
  // A first pass with zeros measures the header. The %08zu fields always print at least eight
  // digits, so the second pass has the same length as long as every offset is below 100000000.
  const size_t headerLength = static_cast<size_t>(
      std::snprintf(header, sizeof header, pattern, size_t{0}, size_t{0}, size_t{0}, size_t{0}));
  const size_t start = headerLength + prefix.size();
  const size_t end = start + fragment.size();
  const size_t endHtml = end + suffix.size();
  std::snprintf(header, sizeof header, pattern, headerLength, endHtml, start, end);
  return header + prefix + fragment + suffix;
}

TEST(ParseHtmlContent, TakesTheFragmentByTheHeaderOffsets) {
  // The offsets count bytes, so the multi-byte characters have to fall inside the range as well.
  const auto [markup, header] = parse(clipboardHtml("<b>bold</b> 中文"));
  EXPECT_EQ(markup, "<b>bold</b> 中文");
  EXPECT_EQ(header.at("SourceURL"), "https://example.test/page");
  EXPECT_EQ(header.at("Version"), "0.9");
}

TEST(ParseHtmlContent, HeaderAndMarkupWithoutOffsets) {
  struct Case {
    std::string text;
    std::string markup;
    std::map<std::string, std::string> header;
  };
  // Header values are trimmed of surrounding spaces, and a repeated key keeps its last value. A
  // line without a colon is dropped. Text with no header, with or without markup, comes back whole
  // with an empty map.
  const Case cases[] = {
      {"Version:0.9\r\nSourceURL: https://a.test/x?y=1 \r\n<p>hi</p>",
       "<p>hi</p>",
       {{"Version", "0.9"}, {"SourceURL", "https://a.test/x?y=1"}}},
      {"<p>starts with markup</p>", "<p>starts with markup</p>", {}},
      {"no markup at all", "no markup at all", {}},
      {"A:1\nA:2\nno colon\n<i>x</i>", "<i>x</i>", {{"A", "2"}}},
      // Offsets that do not name a range inside the text are not used.
      {"StartFragment:5\r\nEndFragment:900\r\n<p>x</p>",
       "<p>x</p>",
       {{"StartFragment", "5"}, {"EndFragment", "900"}}},
      {"StartFragment:-1\r\nEndFragment:x\r\n<p>y</p>",
       "<p>y</p>",
       {{"StartFragment", "-1"}, {"EndFragment", "x"}}},
  };
  for (const Case& c : cases) {
    const auto [markup, header] = parse(c.text);
    EXPECT_EQ(markup, c.markup) << c.text;
    EXPECT_EQ(header, c.header) << c.text;
  }
}

TEST(ParseHtmlContent, StopsAtNulAndReadsMalformedUtf8) {
  const std::string withNul = std::string("V:1\r\n<p>a</p>") + '\0' + "garbage<after>";
  // Reading stops at the first NUL byte, so the text after it is ignored.
  EXPECT_EQ(parse(withNul).first, "<p>a</p>");
  const auto [markup, header] = parse("V:1\r\n<p>\xFF\xFE ok</p>");
  // Each of the two invalid bytes becomes the same three-byte sequence, and the valid text around
  // them is kept.
  EXPECT_EQ(markup, "<p>\xEF\xBF\xBD\xEF\xBF\xBD ok</p>");
  EXPECT_EQ(parse("").first, "");
}

}  // namespace
}  // namespace velmora::app
