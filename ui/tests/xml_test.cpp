// The XML reader: the document tree it builds, entity handling, and errors with positions for
// malformed or hostile input.
#include <gtest/gtest.h>

#include <string>

#include "ui/xml/xml_reader.h"

namespace velmora::ui::xml {
namespace {

// The tree as a compact string: elements as name[attr=value,...](children), text as "quoted".
std::string dump(const XmlNode& n) {
  // Text is quoted without escaping, so a text node that itself contains quotes is still compared
  // literally.
  if (!n.is_element()) return "\"" + n.text + "\"";
  std::string s = n.name;
  if (!n.attributes.empty()) {
    s += "[";
    for (std::size_t i = 0; i < n.attributes.size(); ++i) {
      if (i) s += ",";
      s += n.attributes[i].name + "=" + n.attributes[i].value;
    }
    s += "]";
  }
  if (!n.children.empty()) {
    s += "(";
    // Children are joined with no separator, so the expected strings show siblings back to back.
    for (const XmlNode& c : n.children) s += dump(c);
    s += ")";
  }
  return s;
}

TEST(XmlReader, ReadsWellFormedDocuments) {
  struct Case {
    const char* input;
    const char* tree;
  };
  // These cases show the following. Whitespace around "=" and inside an end tag is accepted.
  // Comments, processing instructions and a DOCTYPE leave no nodes, even when an internal subset
  // holds "]>" inside a quoted value. CDATA is kept literally and merged with the text after it.
  // Line ends in text become "\n". In attribute values, a tab and a CRLF each become one space,
  // while a &#10; reference survives as a newline.
  const Case cases[] = {
      {"<a/>", "a"},
      {"<a x='1' y=\"2\"></a>", "a[x=1,y=2]"},
      {"<a x = ' it\"s ' ></a >", "a[x= it\"s ]"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><a/><!-- after -->\n", "a"},
      {"\xEF\xBB\xBF<a/>", "a"},
      {"<a>x<b/>y</a>", "a(\"x\"b\"y\")"},
      {"<a>1 &lt; 2 &amp;&amp; &quot;&apos;&gt;</a>", "a(\"1 < 2 && \"'>\")"},
      {"<a>&#65;&#x42;&#x20AC;&#x1F600;</a>", "a(\"AB\xE2\x82\xAC\xF0\x9F\x98\x80\")"},
      {"<a><![CDATA[<b>&amp;</b>]]>z</a>", "a(\"<b>&amp;</b>z\")"},
      {"<a><?pi data?><!--x--></a>", "a"},
      {"<svg:rect xlink:href='#g' xmlns:svg='u'/>", "svg:rect[xlink:href=#g,xmlns:svg=u]"},
      {"<a v='a&#10;b\tc\r\nd'/>", "a[v=a\nb c d]"},
      {"<a>l1\r\nl2\rl3</a>", "a(\"l1\nl2\nl3\")"},
      {"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\"><svg/>", "svg"},
      {"<!DOCTYPE a [<!ENTITY e \"]>\"> <!-- ] > --> ]><a/>", "a"},
      {"<a b-c.d_e='1' _f='2'/>", "a[b-c.d_e=1,_f=2]"},
  };
  for (const Case& c : cases) {
    XmlParseResult r = parse_xml(c.input);
    // Stops at the first failing case and prints its input and error.
    ASSERT_TRUE(r.ok) << c.input << ": " << r.error.to_string();
    EXPECT_EQ(dump(r.root), c.tree) << c.input;
  }
}

TEST(XmlReader, NodeHelpers) {
  XmlParseResult r = parse_xml("<svg:g id='x'>a<b/>c</svg:g>");
  ASSERT_TRUE(r.ok);
  // Only the part after the prefix is kept, so "svg:g" gives "g".
  EXPECT_EQ(r.root.local_name(), "g");
  ASSERT_NE(r.root.attribute("id"), nullptr);
  EXPECT_EQ(*r.root.attribute("id"), "x");
  // Attribute lookup is case-sensitive and yields null for a name not present.
  EXPECT_EQ(r.root.attribute("ID"), nullptr);
  EXPECT_EQ(r.root.inner_text(), "ac");
}

TEST(XmlReader, RejectsMalformedInputWithItsPosition) {
  struct Case {
    const char* input;
    const char* message;  // a part of the error message
    int line, column;
  };
  const Case cases[] = {
      {"", "no root element", 1, 1},
      {"  just text", "expected the root element", 1, 3},
      {"<a>", "missing end tag of 'a'", 1, 4},
      {"<a>\n<b></a>", "end tag 'a' does not match 'b'", 2, 6},
      {"<a x='1' x='2'/>", "duplicate attribute 'x'", 1, 10},
      {"<a x=1/>", "expected a quoted attribute value", 1, 6},
      {"<a x='1'y='2'/>", "expected whitespace before an attribute", 1, 9},
      {"<a x='<'/>", "'<' in an attribute value", 1, 7},
      {"<a x='1", "unterminated attribute value", 1, 8},
      {"<a>&nbsp;</a>", "undefined entity 'nbsp'", 1, 4},
      {"<a>&amp</a>", "unterminated reference", 1, 4},
      {"<a>&#0;</a>", "invalid character reference", 1, 4},
      {"<a>&#xD800;</a>", "invalid character reference", 1, 4},
      {"<a>&#x110000;</a>", "invalid character reference", 1, 4},
      {"<a>&#12a;</a>", "invalid character reference", 1, 4},
      {"<a><!-- open</a>", "unterminated comment", 1, 4},
      {"<a><![CDATA[x</a>", "unterminated CDATA section", 1, 4},
      {"<a><?pi </a>", "unterminated processing instruction", 1, 4},
      {"<a/><b/>", "content after the root element", 1, 5},
      {"<a/>text", "content after the root element", 1, 5},
      {"<a>\x01</a>", "invalid character", 1, 4},
      {"<a><!ELEMENT x></a>", "unexpected markup declaration", 1, 4},
      {"<a/><!DOCTYPE a>", "misplaced DOCTYPE", 1, 5},
      {"<!DOCTYPE a [ <a/>", "unterminated DOCTYPE", 1, 1},
      {"<1a/>", "expected the root element", 1, 1},
      {"<a><1/></a>", "expected a name", 1, 5},
  };
  for (const Case& c : cases) {
    XmlParseResult r = parse_xml(c.input);
    ASSERT_FALSE(r.ok) << c.input;
    EXPECT_NE(r.error.message.find(c.message), std::string::npos)
        << c.input << ": " << r.error.message;
    EXPECT_EQ(r.error.line, c.line) << c.input;
    EXPECT_EQ(r.error.column, c.column) << c.input;
    // After any failure the root is left empty, with no partial tree.
    EXPECT_TRUE(r.root.children.empty() && r.root.name.empty()) << c.input;
  }
}

// Entities declared in a DOCTYPE are never expanded: the classic "billion laughs" document is
// refused at the first reference instead of growing.
TEST(XmlReader, DoesNotExpandDeclaredEntities) {
  // Builds lol1 to lol9, each referencing the entity before it ten times, so expanding lol9 would
  // yield 10^9 copies of "lol".
  std::string doc = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  for (int i = 1; i < 10; ++i) {
    doc += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j)
      doc += "&lol" + std::string(i > 1 ? std::to_string(i - 1) : "") + ";";
    doc += "\">";
  }
  doc += "]><lolz>&lol9;</lolz>";
  XmlParseResult r = parse_xml(doc);
  ASSERT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("undefined entity 'lol9'"), std::string::npos);

  // An external entity is handled the same way: its reference fails as undefined.
  r = parse_xml("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
  ASSERT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("undefined entity 'x'"), std::string::npos);
}

TEST(XmlReader, BoundsDepthAndNodeCount) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  XmlLimits limits;
  limits.max_depth = 10;
  // Exactly max_depth levels parse. The eleventh "<a>" starts at column 31, or 10 × 3 + 1, and
  // that is where the error points.
  EXPECT_TRUE(parse_xml(nested(10), limits).ok);
  XmlParseResult deep = parse_xml(nested(11), limits);
  ASSERT_FALSE(deep.ok);
  EXPECT_NE(deep.error.message.find("nested too deeply"), std::string::npos);
  EXPECT_EQ(deep.error.column, 31);
  // The default limit holds against a very deep document without running out of stack.
  EXPECT_FALSE(parse_xml(nested(100000)).ok);

  // Resets to the default limits so that max_depth 10 no longer applies.
  limits = {};
  limits.max_nodes = 5;
  // The root and four children make five nodes and fit. The text "x" makes a sixth, so text nodes
  // count toward the limit too.
  EXPECT_TRUE(parse_xml("<a><b/><b/><b/><b/></a>", limits).ok);
  EXPECT_FALSE(parse_xml("<a><b/><b/><b/><b/>x</a>", limits).ok);
}

// Every prefix of a document and every single-byte change of it either parses or fails
// cleanly (the sanitizers watch for anything worse).
TEST(XmlReader, SurvivesTruncatedAndMutatedInput) {
  const std::string doc =
      "<?xml version='1.0'?><!DOCTYPE s [<!ENTITY e 'x'>]><s a='1' b=\"&amp;&#x41;\">"
      "t<![CDATA[c]]><!--k--><g><p d='M0 0'/></g></s>";
  int parsed = 0;
  // Tries every prefix, from empty to the whole document; only the full length ends after the
  // root's end tag.
  for (std::size_t n = 0; n <= doc.size(); ++n) parsed += parse_xml(doc.substr(0, n)).ok;
  EXPECT_EQ(parsed, 1);  // only the whole document
  // Each byte is replaced in turn by each of these thirteen characters, which include markup
  // delimiters and a NUL.
  const char replacements[] = {'<', '>', '&', '\'', '"', '/', '!', '?', '[', ']', ';', '\0', 'x'};
  for (std::size_t i = 0; i < doc.size(); ++i) {
    for (char r : replacements) {
      std::string m = doc;
      m[i] = r;
      XmlParseResult res = parse_xml(m);
      // A mutated document may still parse, as with 'x' in text; only a failure is required to
      // carry a message.
      if (!res.ok) {
        EXPECT_FALSE(res.error.message.empty());
      }
    }
  }
}

}  // namespace
}  // namespace velmora::ui::xml
