// Markup made to hurt: none of it may crash, hang, hide what it should not or reach out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/image_url_policy.h"
#include "html/core/widgets/html_table.h"
#include "rendered.h"
#include "ui/painting/image_provider.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {
namespace {

using testing::Rendered;

// Each URI is 1 MiB long with no comma, so no image loads. The alt text shows between "a" and "b",
// proving the document still renders.
TEST(Hostile, LongDataUrisNeverOverflowTheStack) {
  // A backtracking matcher recursed once per character of these and overflowed the stack.
  const std::string payload(1 << 20, 'A');
  for (const std::string& uri : {"data:image/png" + payload, "data:image/png;" + payload,
                                 "data:image/png;base64" + payload}) {
    Rendered r("<p>a<img src=\"" + uri + "\" alt=\"alt\">b</p>");
    EXPECT_EQ(r.text(), "aaltb");
  }
  // A well-formed base64 data URL of the same size becomes a MemoryImage. A "utf8" parameter still
  // yields a provider, while an empty media type or an empty parameter before the comma yields
  // none.
  WidgetFactory f(nullptr);
  EXPECT_TRUE(dynamic_cast<const ui::MemoryImage*>(
      f.imageProvider("data:image/png;base64," + payload).get()));
  EXPECT_TRUE(f.imageProvider("data:image/png;utf8,abc"));
  EXPECT_FALSE(f.imageProvider("data:;base64,AAAA"));
  EXPECT_FALSE(f.imageProvider("data:image/png;,AAAA"));
}

// A colspan of 1e9 is limited so "a" covers columns 0 to 999. That puts "b" at 1000 with its −7
// read as 1, and "c" at 1001.
TEST(Hostile, SpansAreClampedToWhatBrowsersAllow) {
  Rendered r(
      "<table><tr><td colspan=\"1000000000\">a</td><td colspan=\"-7\">b</td>"
      "<td colspan=\"0x7fffffffffffffff\">c</td></tr>"
      "<tr><td rowspan=\"99999999999999\">d</td></tr></table>");
  auto cells = r.tableCells();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[1]->columnStart, 1000);
  EXPECT_EQ(cells[1]->columnSpan, 1);
  EXPECT_EQ(cells[2]->columnStart, 1001);
  // d's span reaches past the group's two rows no further than the group is long.
  EXPECT_EQ(cells[3]->rowSpan, 2);
  EXPECT_EQ(r.text(), "a\nb\nc\nd");
}

TEST(Hostile, RowSpansOfEveryRowStayLinear) {
  // Each row's cell spans the whole group: marking every slot would be quadratic.
  std::string html = "<table>";
  // rowspan=0 spans to the end of the row group, here 3000 rows.
  for (int i = 0; i < 3000; ++i) html += "<tr><td rowspan=0>x</td></tr>";
  Rendered r(html + "</table>");
  auto cells = r.tableCells();
  ASSERT_EQ(cells.size(), 3000u);
  EXPECT_EQ(cells[0]->rowSpan, 3000);
  // Column 0 of every later row is taken by the first cell's span, so the second cell starts at
  // column 1.
  EXPECT_EQ(cells[1]->columnStart, 1);
}

// Start values at the int64 limits are clamped. The checks only look for the clamped numbers in
// the rendered text.
TEST(Hostile, ListNumbersNeverOverflow) {
  Rendered r(
      "<ol start=\"9223372036854775807\"><li>a</li><li>b</li></ol>"
      "<ol reversed start=\"-9223372036854775808\"><li>c</li><li>d</li></ol>");
  const std::string text = r.text();
  EXPECT_NE(text.find("1000000000."), std::string::npos) << text;
  EXPECT_NE(text.find("1000000001."), std::string::npos) << text;
  EXPECT_NE(text.find("-1000000001."), std::string::npos) << text;
}

// A negative or infinite padding applies as no padding, so the paragraph stays at the origin.
TEST(Hostile, NegativeAndEndlessPaddingIsNone) {
  for (const char* style : {"padding: -20px", "padding: 1e999px", "padding-left: -3em"}) {
    Rendered r(std::string("<div style=\"") + style + "\">x</div>");
    ASSERT_EQ(r.paragraphs().size(), 1u) << style;
    EXPECT_EQ(r.paragraphs()[0]->local_to_global({}), (ui::Offset{0, 0})) << style;
    EXPECT_EQ(r.text(), "x");
  }
}

// Each attribute carries ";display:none". If its text entered the CSS, the element would be hidden
// and its text would be missing.
TEST(Hostile, AttributeValuesAreValuesNotCss) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"<font color=\"red;display:none\">shown</font>", "shown"},
      {"<font face=\"A;display:none\">face</font>", "face"},
      {"<font face='x\";display:none;\"'>quote</font>", "quote"},
      {"<img src=\"rel.png\" alt=\"alt\" width=\"1;display:none;x:\">", "alt"},
      {"<img src=\"rel.png\" alt=\"tall\" height=\"1;display:none;x:\">", "tall"},
      {"<div align=\"center;display:none\">align</div>", "align"},
      {"<p dir=\"rtl;display:none\">dir</p>", "dir"},
      {"<table><tr><td valign=\"top;display:none\">valign</td></tr></table>", "valign"},
  };
  for (const Case& c : cases) {
    Rendered r(c.html);
    EXPECT_EQ(r.text(), c.text) << c.html;
  }
  // Values of their own kind still apply.
  Rendered font("<font color=\"#f00\" face=\"Mono, 'Two Words'\">f</font>");
  // A real colour and family list still apply: "#f00" gives 0xFFFF0000, and the quoted family
  // keeps its space without its quotes.
  const ui::TextSpan* f = font.span("f");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->style->color, ui::Color(0xFFFF0000));
  EXPECT_EQ(f->style->font_family, (std::vector<std::string>{"Mono", "Two Words"}));
}

// Accepted forms: an empty or "localhost" host, any case of the scheme, and %20 decoded. The query
// and fragment are dropped, and drive letters lose the leading slash, with "|" read as ":" and
// backslashes as slashes. Network hosts, encoded slashes or backslashes, %00 and bad escapes give
// none.
TEST(Hostile, FileUrlsReadAsLocalPaths) {
  struct Case {
    const char* url;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///home/u/cards/a.png", "/home/u/cards/a.png"},
      {"file://localhost/home/u/a%20b.png", "/home/u/a b.png"},
      {"FILE:/home/u/a.png?size=1#top", "/home/u/a.png"},
      {"file:///C:/Users/u/cards/a.png", "C:/Users/u/cards/a.png"},
      {"file:///c|/cards/a.png", "c:/cards/a.png"},
      {"file:C:\\cards\\a.png", "C:/cards/a.png"},
      // Network paths, plain or disguised.
      {"file://host/share/a.png", std::nullopt},
      {"file:////host/share/a.png", std::nullopt},
      {"file:%2F%2Fhost/share/a.png", std::nullopt},
      {"file:\\\\host\\share\\a.png", std::nullopt},
      {"file:///%5C%5Chost/share", std::nullopt},
      {"file:///a%00.png", std::nullopt},
      {"file:///a%zz.png", std::nullopt},
      {"https://example.org/a.png", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(localFileUrlPath(c.url), c.path) << c.url;
}

TEST(Hostile, ImagesLoadOnlyFromTheCardsFolder) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps concurrent runs of this test apart.
  const fs::path root = fs::temp_directory_path() / ("velmora-html-" + std::to_string(::getpid()));
  fs::create_directories(root / "cards" / "sub");
  std::ofstream(root / "cards" / "sub" / "a b.png") << "x";
  std::ofstream(root / "outside.png") << "x";
  const std::string cards = (root / "cards").string();
  const std::string base = "file://" + root.string();

  WidgetFactory f(nullptr);
  // Until setCardsFolder is called, no file URL loads at all.
  EXPECT_FALSE(f.imageProvider(base + "/cards/sub/a%20b.png")) << "no cards folder: no file";
  f.setCardsFolder(cards);
  auto inside = f.imageProvider(base + "/cards/sub/a%20b.png");
  auto* file = dynamic_cast<const ui::FileImage*>(inside.get());
  ASSERT_TRUE(file);
  EXPECT_EQ(fs::path(file->path()), root / "cards" / "sub" / "a b.png");
  // Refused: files outside the folder, "..", the folder itself, an encoded "/../", a sibling that
  // shares the "cards" prefix, and network, remote or scheme-relative URLs.
  for (const std::string& url :
       {base + "/outside.png", base + "/cards/../outside.png", base + "/cards",
        base + "/cards%2F..%2Foutside.png", base + "/cardsx/a.png",
        std::string("file:////host/share/a.png"), std::string("https://example.org/a.png"),
        std::string("//example.org/a.png")}) {
    EXPECT_FALSE(f.imageProvider(url)) << url;
  }

  // In a document: the image outside shows its alt text, the one inside is an image.
  Rendered r("<img src=\"" + base + "/outside.png\" alt=\"out\"><img src=\"" + base +
                 "/cards/sub/a%20b.png\" alt=\"in\">",
             [&](HtmlWidget::Args& a) { a.cardsFolder = cards; });
  // The outside image shows its alt text "out" at the start of the text; the inside one draws no
  // text.
  EXPECT_EQ(r.text().find("out"), 0u) << r.text();
  // Cleanup runs only when no ASSERT above has returned early.
  fs::remove_all(root);
}

}  // namespace
}  // namespace velmora::html
