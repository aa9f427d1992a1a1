#include <gtest/gtest.h>

#include "html/dom/known_names.h"
#include "html/dom/parser.h"
#include "tree_dump.h"

namespace velmora::html {
namespace {

std::string fragment(std::string_view html) {
  return testing::dump_tree(*parse_fragment(html));
}

struct TreeCase {
  const char* html;
  const char* tree;
};

class FragmentTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(FragmentTree, BuildsTheRepairedTree) {
  EXPECT_EQ(fragment(GetParam().html), GetParam().tree) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FragmentTree,
    ::testing::Values(
        // A block start tag closes an open paragraph.
        TreeCase{"<p>a<div>", "| <p>\n|   \"a\"\n| <div>\n"},
        TreeCase{"<li>a<li>b", "| <li>\n|   \"a\"\n| <li>\n|   \"b\"\n"},
        TreeCase{"<dt>a<dd>b<dt>c", "| <dt>\n|   \"a\"\n| <dd>\n|   \"b\"\n| <dt>\n|   \"c\"\n"},
        TreeCase{"<h1>a<h2>b", "| <h1>\n|   \"a\"\n| <h2>\n|   \"b\"\n"},
        // Rows and cells imply their table sections.
        TreeCase{"<table><tr><td>x",
                 "| <table>\n|   <tbody>\n|     <tr>\n|       <td>\n|         \"x\"\n"},
        TreeCase{"<table><td>a<td>b</table>",
                 "| <table>\n|   <tbody>\n|     <tr>\n|       <td>\n|         \"a\"\n"
                 "|       <td>\n|         \"b\"\n"},
        // Stray text in a table is foster-parented in front of it.
        TreeCase{"<table>y<tr>", "| \"y\"\n| <table>\n|   <tbody>\n|     <tr>\n"},
        // Misnested formatting: the adoption agency and reconstruction.
        TreeCase{"<b><i>x</b>y</i>", "| <b>\n|   <i>\n|     \"x\"\n| <i>\n|   \"y\"\n"},
        TreeCase{"<p><b>x<p>y", "| <p>\n|   <b>\n|     \"x\"\n| <p>\n|   <b>\n|     \"y\"\n"},
        TreeCase{"<a href=1>x<div>y</a>z",
                 "| <a>\n|   href=\"1\"\n|   \"x\"\n| <div>\n|   <a>\n|     href=\"1\"\n"
                 "|     \"y\"\n|   \"z\"\n"},
        // The newline right after <pre> belongs to the markup, CR LF is one newline.
        TreeCase{"<pre>\r\nx</pre>", "| <pre>\n|   \"x\"\n"},
        TreeCase{"<pre>\n\nx</pre>", "| <pre>\n|   \"\nx\"\n"},
        TreeCase{"a\rb\r\nc", "| \"a\nb\nc\"\n"},
        // The input is decoded as it is read: a character read again after a reconsume is read
        // whole (CR LF, two bytes), broken UTF-8 is one U+FFFD per broken sequence.
        TreeCase{"a<\r\nb<\xC3\xA9", "| \"a<\nb<\xC3\xA9\"\n"},
        TreeCase{"x\xFF"
                 "b\xED\xA0\x80y\xE2\x82",
                 "| \"x\xEF\xBF\xBD"
                 "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy\xEF\xBF\xBD\"\n"},
        TreeCase{"<a title='\xC3\xA9\r\n&amp;\r'>", "| <a>\n|   title=\"\xC3\xA9\n&\n\"\n"},
        // Raw text and RCDATA: no tags inside, references only in RCDATA.
        TreeCase{"<script>a<b>&amp;</script>", "| <script>\n|   \"a<b>&amp;\"\n"},
        TreeCase{"<style>p>i{}</style>", "| <style>\n|   \"p>i{}\"\n"},
        TreeCase{"<title>a<b>&amp;</title>", "| <title>\n|   \"a<b>&\"\n"},
        TreeCase{"<textarea>\nx</b></textarea>", "| <textarea>\n|   \"x</b>\"\n"},
        // Void elements take no children; <br> end tag is a <br>.
        TreeCase{"<img src=a>x<br>y</br>",
                 "| <img>\n|   src=\"a\"\n| \"x\"\n| <br>\n| \"y\"\n| <br>\n"},
        // Document-level tags inside a fragment are ignored or merged away.
        TreeCase{"<html><head><body>x</body></html>", "| \"x\"\n"},
        TreeCase{"<meta charset=utf-8><span>x</span>",
                 "| <meta>\n|   charset=\"utf-8\"\n| <span>\n|   \"x\"\n"},
        // A tag of the usual shape is read in one go; CR, NUL, references, other scripts,
        // long names, stray characters and the end of the input inside it are read char by
        // char from where that stops, to the same result.
        TreeCase{"<a\rhref=x><b href=\r\nx><i href\r=x><s href='x'\r>",
                 "| <a>\n|   href=\"x\"\n|   <b>\n|     href=\"x\"\n|     <i>\n"
                 "|       href=\"x\"\n|       <s>\n|         href=\"x\"\n"},
        TreeCase{"<DIV ID=A CLASS=\"B\">", "| <div>\n|   class=\"B\"\n|   id=\"A\"\n"},
        TreeCase{"<H2>a</H2\t><CoDe>b</cOdE><Colgroup/><h7>c</h7><b>",
                 "| <h2>\n|   \"a\"\n| <code>\n|   \"b\"\n| <h7>\n|   \"c\"\n| <b>\n"},
        TreeCase{"<a b=\"x&amp;y\" c='&lt;' d=&gt;z>",
                 "| <a>\n|   b=\"x&y\"\n|   c=\"<\"\n|   d=\">z\"\n"},
        TreeCase{"<sp\u00E9n t\u00E9=\"\u00E9\xFF\">",
                 "| <sp\u00E9n>\n|   t\u00E9=\"\u00E9\uFFFD\"\n"},
        TreeCase{"<abcdefghijklmnopqrstuvwxyzabcdefghij>x</ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ>y",
                 "| <abcdefghijklmnopqrstuvwxyzabcdefghij>\n|   \"x\"\n| \"y\"\n"},
        TreeCase{"<a b c=d e>", "| <a>\n|   b=\"\"\n|   c=\"d\"\n|   e=\"\"\n"},
        TreeCase{"<a b= >x<i =b>", "| <a>\n|   b=\"\"\n|   \"x\"\n|   <i>\n|     =b=\"\"\n"},
        TreeCase{"<a b=\"1\" b=\"2\" B='3' href=\"x\"y>",
                 "| <a>\n|   b=\"1\"\n|   href=\"x\"\n|   y=\"\"\n"},
        TreeCase{"<p>x</p y=\"1\">z", "| <p>\n|   \"x\"\n| \"z\"\n"},
        TreeCase{"x<a b=\"x", "| \"x\"\n"}, TreeCase{"x<div", "| \"x\"\n"}));

TEST(HtmlParser, NulInATagReadsAsAReplacementCharacter) {
  using namespace std::string_view_literals;
  EXPECT_EQ(fragment("<a\0b c\0d=\"\0\" e=\0>"sv),
            "| <a\uFFFDb>\n|   c\uFFFDd=\"\uFFFD\"\n|   e=\"\uFFFD\"\n");
}

TEST(HtmlParser, NulInTextIsDroppedWhereverTheRunComesFrom) {
  using namespace std::string_view_literals;
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\0b"sv, "| \"ab\"\n"},
      {"<p>x&amp;\0y</p>"sv, "| <p>\n|   \"x&y\"\n"},
      {"<b>\0</b>z&#0;"sv, "| <b>\n| \"z\uFFFD\"\n"},
      {"<table><td>\0c"sv, "| <table>\n|   <tbody>\n|     <tr>\n|       <td>\n|         \"c\"\n"},
  };
  for (const auto& [html, tree] : cases) EXPECT_EQ(fragment(html), tree) << html;
}

TEST(HtmlParser, TextGrowsAcrossTokensAndAroundOtherNodes) {
  // Text interrupted by an ignored tag is one node, grown in place; text foster-parented in
  // front of a table grows while the rows are made behind it.
  std::string html = "<div>", words;
  for (int i = 0; i < 3000; ++i) {
    html += "ab" + std::to_string(i) + "</x>";
    words += "ab" + std::to_string(i);
  }
  html += "</div><table>";
  for (int i = 0; i < 3000; ++i) html += "c<tr>";
  auto root = parse_fragment(html);
  ASSERT_EQ(root->child_count(), 3u);
  EXPECT_EQ(root->child(0)->first_child()->as_text()->data(), words);
  EXPECT_EQ(root->child(1)->as_text()->data(), std::string(3000, 'c'));
  EXPECT_TRUE(root->child(2)->as_element()->is_html("table"));
  // The rows made while the text grew are whole: its characters never ran into them.
  const Node* rows = root->child(2)->first_child();
  ASSERT_NE(rows, nullptr);
  std::size_t count = 0;
  for (const Node* row : rows->children()) {
    EXPECT_TRUE(row->as_element() != nullptr && row->as_element()->is_html("tr") &&
                row->parent() == rows && row->first_child() == nullptr);
    ++count;
  }
  EXPECT_EQ(count, 3000u);
}

TEST(HtmlParser, ElementsKnowTheirNameAndExtraParts) {
  for (std::size_t i = 0; i < kKnownNameCount; ++i) {
    const auto id = static_cast<KnownName>(i);
    EXPECT_EQ(find_known_name(known_name_string(id)), id) << known_name_string(id);
  }
  // Near misses: a prefix, one byte more, another case, and long names that share their first
  // eight bytes (or all but the last) with a known one.
  using namespace std::string_view_literals;
  for (const std::string_view name :
       {""sv, "spa"sv, "spans"sv, "h7"sv, "Table"sv, "blockquotes"sv, "annotation-xmm"sv,
        "foreignobject"sv, "linearGradientX"sv, "figcaptio"sv, "templates"sv, "b\0"sv}) {
    EXPECT_EQ(find_known_name(name), KnownName::kNone) << name;
  }
  EXPECT_EQ(Element(Namespace::kHtml, "span").name_id(), KnownName::kSpan);
  EXPECT_EQ(Element(Namespace::kSvg, "clipPath").name_id(), KnownName::kClipPath);
  // Names are matched exactly; any other name is kept by the element itself.
  const Element odd(Namespace::kHtml, "Span", {{"a", "1"}});
  EXPECT_EQ(odd.name_id(), KnownName::kNone);
  EXPECT_EQ(odd.local_name(), "Span");
  EXPECT_EQ(*odd.attribute("a"), "1");

  // A parsed element without attributes gets them later, and a template its contents.
  auto root = parse_fragment("<custom-tag>x</custom-tag><p>y<template>z</template>");
  Element* custom = root->child(0)->as_element();
  EXPECT_EQ(custom->local_name(), "custom-tag");
  Element* p = root->child(1)->as_element();
  EXPECT_TRUE(p->attributes().empty());
  p->mutable_attributes().push_back({"id", "late"});
  EXPECT_EQ(*p->attribute("id"), "late");
  const Element* tmpl = p->last_child()->as_element();
  ASSERT_NE(tmpl->template_content(), nullptr);
  EXPECT_EQ(tmpl->template_content()->first_child()->as_text()->data(), "z");

  const Text own(NodeType::kText, std::string("kept"));
  EXPECT_EQ(own.data(), "kept");

  // Nodes from the heap can join a parsed tree; the tree takes them when it goes (the sanitizer
  // build reports whatever it would leave behind).
  auto heap = std::make_unique<Element>(Namespace::kHtml, KnownName::kSection);
  heap->append(std::make_unique<Text>(NodeType::kText, "on the heap"));
  custom->append(std::move(heap));
  EXPECT_EQ(text_content(*custom), "xon the heap");
}

TEST(HtmlParser, CharacterReferences) {
  // &notit; has no entry of its own: the legacy "&not" matches without its semicolon.
  auto root = parse_fragment("&amp;&nbsp;&#x80;&notit;&#0;&#x110000;&lt&ampx &unknown;");
  ASSERT_EQ(root->child_count(), 1u);
  EXPECT_EQ(root->child(0)->as_text()->data(), "&\u00A0\u20AC\u00ACit;\uFFFD\uFFFD<&x &unknown;");
}

TEST(HtmlParser, AttributeReferencesKeepTheLegacyRule) {
  auto root = parse_fragment("<a href='?a=1&copy=2&amp;b=3&lt;'>");
  const Element* a = root->child(0)->as_element();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a->attribute("href"), "?a=1&copy=2&b=3<");
}

TEST(HtmlParser, AttributesKeepSourceOrderLowerCaseAndFirstDuplicate) {
  auto root = parse_fragment("<DIV Style='color:red' ID=x class=\"c\" style=\"ignored\" data-A>");
  const Element* div = root->child(0)->as_element();
  ASSERT_NE(div, nullptr);
  EXPECT_EQ(div->local_name(), "div");
  ASSERT_EQ(div->attributes().size(), 4u);
  EXPECT_EQ(div->attributes()[0].name, "style");
  EXPECT_EQ(div->attributes()[0].value, "color:red");
  EXPECT_EQ(div->attributes()[1].name, "id");
  EXPECT_EQ(div->attributes()[2].name, "class");
  EXPECT_EQ(div->attributes()[3].name, "data-a");
  EXPECT_EQ(div->attributes()[3].value, "");
}

TEST(HtmlParser, ClipboardWrapperKeepsCommentsOutOfTheText) {
  const char* html =
      "<html><body>\r\n<!--StartFragment--><b>bold</b> <![if !supportLists]>x<![endif]>"
      "<!--EndFragment-->\r\n</body>\r\n</html>";
  auto root = parse_fragment(html);
  EXPECT_EQ(testing::dump_tree(*root),
            "| \"\n\"\n| <!-- StartFragment -->\n| <b>\n|   \"bold\"\n| \" \"\n"
            "| <!-- [if !supportLists] -->\n| \"x\"\n| <!-- [endif] -->\n"
            "| <!-- EndFragment -->\n| \"\n\n\"\n");
  EXPECT_EQ(text_content(*root), "\nbold x\n\n");
}

TEST(HtmlParser, ParentPointersAndOrderedChildren) {
  auto root = parse_fragment("<ul><li>a</li><li>b</li></ul>");
  const Node* ul = root->child(0);
  EXPECT_EQ(ul->parent(), root.get());
  ASSERT_EQ(ul->child_count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(ul->child(i)->parent(), ul);
    EXPECT_EQ(ul->child(i)->index_in_parent(), i);
  }
  EXPECT_EQ(ul->child(1)->first_child()->as_text()->data(), "b");
}

TEST(HtmlParser, DeepNestingIsCappedWithoutExhaustingTheStack) {
  std::string html;
  for (int i = 0; i < 100000; ++i) html += "<div>";
  html += "x";
  auto root = parse_fragment(html);
  std::size_t depth = 0;
  const Node* n = root.get();
  while (n->child_count() > 0) {
    n = n->last_child();
    ++depth;
  }
  EXPECT_LE(depth, ParseOptions{}.max_depth);
  EXPECT_EQ(n->as_text()->data(), "x");
  EXPECT_EQ(text_content(*root), "x");
}

TEST(HtmlParser, ReopenedFormattingElementsAreBounded) {
  // Closed formatting elements are re-opened before later text; only the most recent sixteen
  // are remembered, so a flood of distinct ones cannot multiply the tree.
  std::string html = "<div>";
  for (int i = 0; i < 40; ++i) html += "<b id=" + std::to_string(i) + ">";
  html += "</div>x";
  auto root = parse_fragment(html);
  ASSERT_EQ(root->child_count(), 2u);
  const Node* n = root->child(1);
  std::vector<std::string> ids;
  while (n->is_element()) {
    ids.push_back(*n->as_element()->attribute("id"));
    ASSERT_EQ(n->child_count(), 1u);
    n = n->first_child();
  }
  EXPECT_EQ(n->as_text()->data(), "x");
  ASSERT_EQ(ids.size(), 16u);
  EXPECT_EQ(ids.front(), "24");
  EXPECT_EQ(ids.back(), "39");
}

TEST(HtmlParser, DocumentParseBuildsHeadAndBody) {
  auto doc = parse_document("<!DOCTYPE html><title>t</title><p>x");
  EXPECT_EQ(testing::dump_tree(*doc),
            "| <!DOCTYPE html>\n| <html>\n|   <head>\n|     <title>\n|       \"t\"\n"
            "|   <body>\n|     <p>\n|       \"x\"\n");
}

TEST(HtmlParser, FragmentInOtherContexts) {
  Element td(Namespace::kHtml, "tr");
  EXPECT_EQ(testing::dump_tree(*parse_fragment("<td>a", &td)), "| <td>\n|   \"a\"\n");
  Element title(Namespace::kHtml, "title");
  EXPECT_EQ(testing::dump_tree(*parse_fragment("<b>&amp;</title>", &title)),
            "| \"<b>&</title>\"\n");
}

}  // namespace
}  // namespace velmora::html
