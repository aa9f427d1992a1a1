/*
 * Checks the card bodies and their helpers: the byte-size formatter, keyword marking with links,
 * the card's press routing, the countdown, the splitting of file paths and the file body. Rich
 * text is checked by flattening its span tree into Piece values, so a test compares the text in
 * reading order along with whether each part is plain, marked or a link. Widget tests show a page
 * through ContentHarness, find paragraphs by their exact text, click them, and then read the
 * callbacks' log or the calls the launcher plug-in received.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "component/card/card_content.h"
#include "component/card/file_content.h"
#include "component/card/file_formatter.h"
#include "component/card/tests/content/content_harness.h"
#include "component/card/text_content.h"
#include "component/card/text_reg_ext.h"
#include "l10n/app_localizations.h"
#include "ui/rendering/render_image.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

using testing::ContentHarness;

// Sizes go through repeated division by 1024. 1536 becomes 1.5 in unit 1, giving "1.5kB"; 1023
// never divides and is grouped as "1,023B". 1024^5 stops at the last unit with 1024 left over
// ("1,024TB"), and 2^60 leaves 1024^2 ("1,048,576TB").
TEST(FileFormatter, ReadableFileSize) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {-5, "0"},
      {0, "0"},
      {1, "1B"},
      {1023, "1,023B"},
      {1024, "1kB"},
      {1536, "1.5kB"},
      {1048576, "1MB"},
      {1099511627776LL, "1TB"},
      {5368709120LL, "5GB"},
      // Nothing beyond TB: a petabyte stays in TB.
      {1125899906842624LL, "1,024TB"},
      {1152921504606846976LL, "1,048,576TB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileFormatter::readableFileSize(c.bytes), c.text) << c.bytes;
}

// A span tree flattened into its pieces of text: plain, highlighted or a link (a view in the text).
struct Piece {
  std::string text;
  enum Kind { kPlain, kHighlight, kLink } kind;
  bool operator==(const Piece&) const = default;
};

// Steps through the cursor region and tap detector around a link to reach its label. Any other
// widget on the way gives "?", so an unexpected wrapping fails the comparison instead of crashing.
std::string linkText(const ui::WidgetSpan& span) {
  // The link is its label wrapped in a cursor region and, with an action, a tap detector.
  const ui::Widget* w = span.child.get();
  while (true) {
    if (auto* text = dynamic_cast<const ui::Text*>(w)) return text->args.data;
    if (auto* region = dynamic_cast<const ui::MouseRegion*>(w)) {
      w = region->args.child.get();
    } else if (auto* tap = dynamic_cast<const ui::GestureDetector*>(w)) {
      w = tap->args.child.get();
    } else {
      return "?";
    }
  }
}

// A widget span becomes one link piece. A text span adds its own text, if it has any, before its
// children. Empty texts are dropped, so container spans leave no piece. A span of neither kind
// makes the reference cast throw std::bad_cast.
void flatten(const ui::InlineSpan& span, std::vector<Piece>& out) {
  if (auto* w = dynamic_cast<const ui::WidgetSpan*>(&span)) {
    out.push_back({linkText(*w), Piece::kLink});
    return;
  }
  const auto& t = dynamic_cast<const ui::TextSpan&>(span);
  if (!t.text.empty()) {
    // A span counts as marked only when it has the default highlight colour, so these tests rely
    // on HighlightOptions keeping kLightGreen.
    const bool marked = t.style && t.style->color == TextRegExt::kLightGreen;
    out.push_back({t.text, marked ? Piece::kHighlight : Piece::kPlain});
  }
  for (const auto& c : t.children) flatten(*c, out);
}

std::vector<Piece> pieces(const ui::WidgetPtr& widget) {
  auto rich = std::dynamic_pointer_cast<const ui::RichText>(widget);
  // A widget that is not rich text fails the test and yields no pieces.
  EXPECT_NE(rich, nullptr);
  std::vector<Piece> out;
  if (rich) flatten(*rich->args.text, out);
  return out;
}

TEST(HighlightText, MarksTheKeywordWithoutCaseAndKeepsLinks) {
  const ui::TextStyle style{.color = ui::colors::kBlack};
  const TextRegExt::HighlightOptions links{.matchReg = TextContent::contentUriRegex()};
  using P = Piece;
  struct Case {
    const char* text;
    std::optional<std::string> keyword;
    std::vector<Piece> want;
  };
  // In the first case "ex" matches "Ex" at byte 0 and "EX" at byte 8, leaving "ample " and the
  // last "E" plain. A keyword that is absent from the text, missing or empty marks nothing, and
  // links are still found. "mailto:x" stays plain because no "/" follows its ":", while "file:/c"
  // is a link.
  const Case cases[] = {
      {"Example EXE",
       "ex",
       {{"Ex", P::kHighlight}, {"ample ", P::kPlain}, {"EX", P::kHighlight}, {"E", P::kPlain}}},
      {"see https://a.org/x?q=1 now",
       "zz",
       {{"see ", P::kPlain}, {"https://a.org/x?q=1", P::kLink}, {" now", P::kPlain}}},
      {"see https://a.org/x?q=1 now",
       std::nullopt,
       {{"see ", P::kPlain}, {"https://a.org/x?q=1", P::kLink}, {" now", P::kPlain}}},
      // A keyword inside an address cuts it: each piece is matched on its own.
      {"go ftp://host/path",
       "host",
       {{"go ", P::kPlain}, {"ftp://", P::kLink}, {"host", P::kHighlight}, {"/path", P::kPlain}}},
      {"mailto:x and file:/c", "", {{"mailto:x and ", P::kPlain}, {"file:/c", P::kLink}}},
      {"中文Ab中文ab",
       "AB",
       {{"中文", P::kPlain}, {"Ab", P::kHighlight}, {"中文", P::kPlain}, {"ab", P::kHighlight}}},
      // Every script with cases, and letters whose small form is shorter in UTF-8 ("İ" is two
      // bytes, "i" one; "ẞ" three, "ß" two): the pieces are cut in the original text.
      {"Привет ПРИВЕТ",
       "привет",
       {{"Привет", P::kHighlight}, {" ", P::kPlain}, {"ПРИВЕТ", P::kHighlight}}},
      {"ΣΟΦΙΑ σοφία",
       "σοφ",
       {{"ΣΟΦ", P::kHighlight}, {"ΙΑ ", P::kPlain}, {"σοφ", P::kHighlight}, {"ία", P::kPlain}}},
      {"İstanbul", "ist", {{"İst", P::kHighlight}, {"anbul", P::kPlain}}},
      {"STRAẞE", "straß", {{"STRAẞ", P::kHighlight}, {"E", P::kPlain}}},
      {"ÉCOLE école",
       "ÉCO",
       {{"ÉCO", P::kHighlight}, {"LE ", P::kPlain}, {"éco", P::kHighlight}, {"le", P::kPlain}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pieces(TextRegExt::highlightText(c.text, c.keyword, style, links)), c.want) << c.text;
  }
}

TEST(HighlightText, WithoutAPatternEverythingIsPlain) {
  const auto rich = std::dynamic_pointer_cast<const ui::RichText>(
      TextRegExt::highlightText("a http://b c", std::nullopt, {}, {.singleLine = true}));
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(rich->args.max_lines, 1);
  std::vector<Piece> got;
  flatten(*rich->args.text, got);
  EXPECT_EQ(got, (std::vector<Piece>{{"a http://b c", Piece::kPlain}}));
}

// A text card whose tap, double tap and header callbacks each append their name to `log`, which
// they hold by reference.
ui::WidgetPtr textCard(TextContent::Args body, std::vector<std::string>& log, bool highlighted) {
  return ui::make<CardContent>({.body = ui::make<TextContent>(std::move(body)),
                                .title = ui::text("title"),
                                .actionBar = ui::text("actions"),
                                .timeText = "刚刚",
                                .onTap = [&log] { log.push_back("tap"); },
                                .onDoubleTap = [&log] { log.push_back("double"); },
                                .onHeaderTap = [&log] { log.push_back("header"); },
                                .textKind = true,
                                .highlighted = highlighted});
}

TEST(CardContent, PressingALinkOpensItAndNothingElse) {
  // Plain and ink bodies alike; a body with a double tap decides once the double tap is over.
  for (bool highlighted : {false, true}) {
    SCOPED_TRACE(highlighted ? "highlighted" : "plain");
    ContentHarness h;
    std::vector<std::string> log;
    h.show(
        textCard({.content = "go https://a.org/p now",
                  .linkAction = [&log](const std::string& url) { log.push_back("open " + url); }},
                 log, highlighted));
    // Waits 400 000 µs of test time before settling, so a body that also listens for a double tap
    // has decided on the single press before the log is read.
    const auto pressAndWait = [&h](ui::Offset at) {
      h.t.click(at);
      h.t.wait_us(400'000);
      h.settle();
    };
    // The link is its own paragraph inside the body's rich text, so it can be found by its text
    // alone.
    ui::RenderParagraph* link = h.find("https://a.org/p");
    ASSERT_NE(link, nullptr);
    pressAndWait(link->local_to_global({5, 5}));
    // Only the link's action ran; the press did not also reach the card's tap.
    EXPECT_EQ(log, (std::vector<std::string>{"open https://a.org/p"}));
    h.tap("title");
    EXPECT_EQ(log.back(), "header");
    h.tap("刚刚");  // the age is part of the header too
    EXPECT_EQ(log.back(), "header");
    ASSERT_EQ(log.size(), 3u);
    // The body's words are the card's own press.
    for (auto* p : h.paragraphs()) {
      // rfind from position 0 matches only a prefix, which picks the body paragraph that holds the
      // link.
      if (ContentHarness::plain(*p).rfind("go ", 0) == 0) pressAndWait(p->local_to_global({2, 2}));
    }
    EXPECT_EQ(log.back(), "tap");
    ASSERT_EQ(log.size(), 4u);
  }
}

TEST(CardContent, TargetDateRowShowsTheDateAndRunsTheAlarmButtons) {
  ContentHarness h;
  std::vector<std::string> log;
  const DateTime target = fromLocalFields(2031, 3, 4, 8, 30);
  h.show(ui::make<CardContent>({.body = ui::text("body"),
                                .title = ui::text("t"),
                                .timeText = "1分钟前",
                                .targetDate = target,
                                .onSetAlarm = [&log] { log.push_back("set"); },
                                .onClearAlarm = [&log] { log.push_back("clear"); }}));
  // Only the start of the date text is compared, so whatever follows the day is left open.
  const std::string date = CardContent::targetDateText(target);
  EXPECT_EQ(date.rfind("目标日 2031年3月4日", 0), 0u) << date;
  ASSERT_TRUE(h.shows(date));
  // The two buttons sit right of the date, the clear button last.
  ui::RenderParagraph* p = h.find(date);
  // The right end of the date at its vertical middle. Points 12 and 36 pixels past it must land
  // first on the set button and then on the clear button.
  const ui::Offset end = p->local_to_global({p->size().width, p->size().height / 2});
  h.t.click({end.dx + 12, end.dy});
  h.settle();
  h.t.click({end.dx + 36, end.dy});
  h.settle();
  EXPECT_EQ(log, (std::vector<std::string>{"set", "clear"}));
}

TEST(CardContent, NarrowFileCardFitsATile) {
  ContentHarness h;
  int opened = 0;
  // The card is held to 200 by 240 in the top-left corner of the 400 by 300 window, so a text
  // whose top-left lies inside that box fits the tile.
  h.show(ui::make<ui::Align>(
      {.alignment = ui::Alignment::top_left(),
       .child = ui::make<ui::SizedBox>(
           {.width = 200,
            .height = 240,
            .child = ui::make<CardContent>(
                {.color = ui::Color(0xFF3366CC),
                 .body = ui::make<FileContent>({.path = "D:\\work\\notes\\plan.docx",
                                                .onOpen = [&] { ++opened; },
                                                .narrow = true}),
                 .title = ui::text("plan"),
                 .actionBar = ui::text("bar"),
                 .timeText = "3小时前",
                 .syncIcon = ui::Icons::close,
                 .narrow = true})})}));
  // The path splits into its name and three folders, each in its own paragraph.
  for (const char* text : {"plan", "3小时前", "plan.docx", "D:", "work", "notes", "bar"}) {
    ui::RenderParagraph* p = h.find(text);
    ASSERT_NE(p, nullptr) << text;
    const ui::Offset at = p->local_to_global({0, 0});
    EXPECT_LT(at.dx, 200) << text;
    EXPECT_LT(at.dy, 240) << text;
  }
  // The action bar closes the card at its bottom edge.
  ui::RenderParagraph* bar = h.find("bar");
  // The bar's bottom lands at exactly 240, so the card fills the tile's height and ends with the
  // bar.
  EXPECT_DOUBLE_EQ(bar->local_to_global({0, bar->size().height}).dy, 240);
  h.tap("plan.docx");
  EXPECT_EQ(opened, 1);
}

TEST(TextContent, CountdownTexts) {
  const AppLocalizationsEn en;
  struct Case {
    int64_t days;
    int mode;
    const char* text;
  };
  // Mode 0 gives the absolute day count; mode 1 gives weeks, then any leftover days. -10 is one
  // week and 3 days, 0 is the zero-weeks text with no days part, and 14 is two weeks with nothing
  // left over.
  const Case cases[] = {
      {-10, 0, "10"},       {-10, 1, "One week3 days"}, {12, 0, "12"},  {12, 1, "One week5 days"},
      {3, 1, "Week3 days"}, {14, 1, "2 weeks"},         {0, 1, "Week"}, {-7, 1, "One week"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextContent::countdownText(c.days, c.mode, en), c.text) << c.days << "/" << c.mode;
  }
  // The size is 0.7 × width per character, capped at 100. "12" in 200 gives 70; "7" in 1000 would
  // be 700 and is capped to 100; "两周" counts as two characters, not six bytes, giving 14.
  EXPECT_DOUBLE_EQ(TextContent::countdownFontSize("12", 200), 70);
  EXPECT_DOUBLE_EQ(TextContent::countdownFontSize("7", 1000), 100);
  EXPECT_DOUBLE_EQ(TextContent::countdownFontSize("两周", 40), 14);  // characters, not bytes
}

TEST(TextContent, CountdownIsGreyWhenPastAndRedBoldWhenAhead) {
  struct Case {
    int64_t days;
    ui::Color color;
    ui::FontWeight weight;
    const char* number;
  };
  // The past (-10) is light grey in normal weight; the future (12) is red at alpha 200 in bold.
  // The number shows the absolute value either way.
  const Case cases[] = {{-10, ui::Color(0xFFBDBDBD), ui::FontWeight::normal(), "10"},
                        {12, ui::colors::kRed.with_alpha(200), ui::FontWeight::bold(), "12"}};
  for (const Case& c : cases) {
    ContentHarness h;
    h.show(ui::make<TextContent>({.days = c.days}));
    ui::RenderParagraph* number = h.find(c.number);
    ui::RenderParagraph* unit = h.find("Day");
    ASSERT_NE(number, nullptr);
    ASSERT_NE(unit, nullptr);
    const ui::TextStyle& style = *number->text().style;
    EXPECT_EQ(style.color, c.color);
    EXPECT_EQ(style.font_weight, c.weight);
    EXPECT_DOUBLE_EQ(*style.font_size, 100);  // capped: 0.7 × 400 / 2 is more
    EXPECT_DOUBLE_EQ(*unit->text().style->font_size, 20);
    // One baseline, 4 apart.
    const ui::Offset n = number->local_to_global({number->size().width, 0});
    const ui::Offset u = unit->local_to_global({0, 0});
    EXPECT_DOUBLE_EQ(u.dx - n.dx, 4);
    // Both baselines map to the same height because the row aligns its children by baseline.
    EXPECT_DOUBLE_EQ(
        number
            ->local_to_global({0, *number->get_distance_to_baseline(ui::TextBaseline::kAlphabetic)})
            .dy,
        unit->local_to_global({0, *unit->get_distance_to_baseline(ui::TextBaseline::kAlphabetic)})
            .dy);
  }
}

TEST(TextContent, EmptyCardWithoutATargetSaysSo) {
  ContentHarness h;
  h.show(ui::make<TextContent>({}));
  ui::RenderParagraph* p = h.find("No content");
  ASSERT_NE(p, nullptr);
  // With neither content nor days, the placeholder sits 60 below the top.
  EXPECT_DOUBLE_EQ(p->local_to_global({0, 0}).dy, 60);
}

TEST(FilePath, ChainsTheFoldersFromTheRoot) {
  struct Case {
    const char* path;
    std::vector<std::string> ancestors;
    const char* separator;
    std::vector<std::string> names;
  };
  // Roots keep their separator, and lastNameOf names a root by the text before it: "C:\" gives
  // "C:", "/" gives the empty name, and a share root keeps its server and share. A bare root or a
  // bare name has no ancestors and keeps the default "/".
  const Case cases[] = {
      {"C:\\Users\\a\\b.txt", {"C:\\", "C:\\Users", "C:\\Users\\a"}, "\\", {"C:", "Users", "a"}},
      {"C:/data/cards", {"C:/", "C:/data"}, "/", {"C:", "data"}},
      {"C:\\a.txt", {"C:\\"}, "\\", {"C:"}},
      {"\\\\srv\\share\\d\\f",
       {"\\\\srv\\share\\", "\\\\srv\\share\\d"},
       "\\",
       {"\\\\srv\\share", "d"}},
      {"/home/u/f", {"/", "/home", "/home/u"}, "/", {"", "home", "u"}},
      {"C:\\", {}, "/", {}},
      {"name", {}, "/", {}},
  };
  for (const Case& c : cases) {
    const PathChain chain = pathChainOf(c.path);
    EXPECT_EQ(chain.ancestors, c.ancestors) << c.path;
    EXPECT_EQ(chain.separator, c.separator) << c.path;
    std::vector<std::string> names;
    for (const auto& a : chain.ancestors) names.push_back(lastNameOf(a));
    EXPECT_EQ(names, c.names) << c.path;
  }
}

// Only the five endings in lower case count. An upper-case ending, another format, a later ending
// or a name without a dot does not.
TEST(FileContent, PreviewOnlyForExactLowerCaseEndings) {
  for (const char* yes : {"C:\\p\\photo.jpg", "a.png", "a.jpeg", "a.bmp", "a.gif"}) {
    EXPECT_TRUE(FileContent::hasPreview(yes)) << yes;
  }
  for (const char* no : {"C:\\p\\photo.JPG", "a.webp", "a.png.txt", "png", "dir"}) {
    EXPECT_FALSE(FileContent::hasPreview(no)) << no;
  }
}

TEST(FileContent, ShowsTheNameOverItsFoldersAndOpensEither) {
  ContentHarness h;
  int opened = 0;
  h.show(ui::make<FileContent>({.path = "C:\\Users\\a\\b.txt", .onOpen = [&] { ++opened; }}));
  for (const char* text : {"b.txt", "C:", "Users", "a"}) EXPECT_TRUE(h.shows(text)) << text;
  // Three folders give two separator paragraphs between them.
  int separators = 0;
  for (auto* p : h.paragraphs()) separators += ContentHarness::plain(*p) == "\\";
  EXPECT_EQ(separators, 2);

  // Pressing the name runs onOpen and hands nothing to the launcher.
  h.tap("b.txt");
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(h.launched().empty());
  h.tap("Users");
  h.tap("C:");
  // Each folder opens its own ancestor path through openPath, in the order pressed, and onOpen
  // does not run again.
  EXPECT_EQ(h.launched("openPath"), (std::vector<std::string>{"C:\\Users", "C:\\"}));
  EXPECT_TRUE(h.launched().empty()) << "a path is never opened as an address";
  EXPECT_EQ(opened, 1);
}

TEST(FileContent, AnImageFileShowsItsPictureUnderThePath) {
  // A directory per process id keeps concurrent runs from sharing files.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("velmora-file-content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The same bytes are written under a lower-case and an upper-case ending, so only the case
  // decides whether the picture is shown.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0,
                              0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 9,
                              0,    0,   0,   9,   8,    6,    0,    0,    0};
  for (const char* name : {"photo.jpg", "photo.JPG"}) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  const std::string lower = (dir / "photo.jpg").string();
  const std::string upper = (dir / "photo.JPG").string();

  ContentHarness h;
  h.show(ui::make<FileContent>({.path = lower}));
  EXPECT_EQ(ui::testing::find_boxes<ui::RenderImage>(h.t.ui.render_view()).size(), 1u);
  EXPECT_TRUE(h.shows(lower));  // the whole path on the label

  ContentHarness other;
  other.show(ui::make<FileContent>({.path = upper}));
  // The upper-case ending gets no image and falls back to showing the name over its folders.
  EXPECT_TRUE(ui::testing::find_boxes<ui::RenderImage>(other.t.ui.render_view()).empty());
  EXPECT_TRUE(other.shows("photo.JPG"));  // the name over its folders
  // The checks above are expectations, not assertions, so the test always reaches this line and
  // removes the directory.
  std::filesystem::remove_all(dir);
}

TEST(FileContent, AKeywordMarksThePathInsteadOfTheChain) {
  ContentHarness h;
  h.show(ui::make<FileContent>({.path = "C:\\Users\\a\\b.txt", .keyword = "USERS"}));
  // With a keyword, the whole path is one text, so the name has no paragraph of its own.
  EXPECT_TRUE(h.shows("C:\\Users\\a\\b.txt"));
  EXPECT_FALSE(h.shows("b.txt"));
}

}  // namespace
}  // namespace velmora::app
