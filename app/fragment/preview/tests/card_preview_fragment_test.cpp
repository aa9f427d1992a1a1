/*
 * Tests CardPreviewFragment on a library fixture with a content harness. Cards are inserted
 * through the native insert_card call, with a payload passed in directly or as a file in the cards
 * directory. They are then shown either as the panel's dialog (with cards directory and close
 * action) or as a window page (id only). The cases cover which source address wins, which
 * addresses open, file-kept HTML, pictures, the empty case, the Space key and the close button.
 */
#include "fragment/preview/card_preview_fragment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "component/card/tests/content/content_harness.h"
#include "fragment/tests/library_fixture.h"
#include "ui/icons/render_icon.h"
#include "ui/rendering/render_image.h"
#include "ui/services/keyboard_key.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"

namespace velmora::app {
namespace {

// The header offsets are -1, which the parser does not accept, so the markup falls back to the
// text from "<p>" on.
const char kHtml[] =
    "Version:0.9\r\nStartFragment:-1\r\nEndFragment:-1\r\n"
    "SourceURL:https://header.example/page\r\n<p>rendered words</p>";

std::vector<uint8_t> bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// Builds the first bytes of a PNG file with the given width and height.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (uint32_t v : {w, h}) {
    // Each dimension is written as four bytes, most significant first: 40 gives 0, 0, 0, 40.
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  }
  b.insert(b.end(), {8, 6, 0, 0, 0});
  return b;
}

class PreviewPage : public testing::LibraryTest {
 protected:
  // Inserts a card as the host does, with its own source address when given.
  std::string insert(const std::string& content, const std::string& format,
                     const std::vector<uint8_t>& payload,
                     const std::optional<std::string>& sourceUrl = std::nullopt) {
    NativeArgs args;
    // The payload's length is passed twice, once for each of the two size fields.
    RawData raw{payload.data(), static_cast<uint32_t>(payload.size()),
                static_cast<uint32_t>(payload.size())};
    std::string id;
    RecordCallback<CardRecord> cb([&](const CardRecord& r) { id = r.id; });
    // An empty payload is passed as null rather than as a zero-length buffer.
    lib.call<CommonSymbol::insert_card>(
        db.handle(), args.text(content), args.text(format), payload.empty() ? nullptr : &raw,
        nullptr, nullptr, sourceUrl ? args.text(*sourceUrl) : nullptr, nullptr, nullptr, nullptr,
        cb.context(), &RecordCallback<CardRecord>::invoke);
    // The callback sets the id from the inserted record; an empty id means the insert failed.
    EXPECT_FALSE(id.empty());
    return id;
  }
  // A card whose payload lies in the cards directory under its 16-byte key; the file is written
  // only when `fileBytes` is given.
  std::string insertWithFile(const std::string& content, const std::string& format,
                             const std::optional<std::vector<uint8_t>>& fileBytes) {
    // Every key byte is 0xAB, so the file name keyHex gives is known in advance.
    const std::vector<uint8_t> key(16, 0xAB);
    if (fileBytes) {
      std::filesystem::create_directories(cards());
      std::ofstream out(cards() / keyHex(), std::ios::binary);
      out.write(reinterpret_cast<const char*>(fileBytes->data()),
                static_cast<std::streamsize>(fileBytes->size()));
    }
    // The key bytes become the payload, and the format gets "&" appended.
    return insert(content, format + "&", key);
  }
  // The file name the storage library's key bytes give.
  static std::string keyHex() {
    std::string s;
    // Sixteen "AB" pairs, 32 characters, the hex form of the sixteen 0xAB key bytes.
    for (int i = 0; i < 16; ++i) s += "AB";
    return s;
  }
  std::filesystem::path cards() const { return db.dir() / "cards"; }

  // The panel's use: a dialog with the cards directory and a close action.
  void showDialog(
      const std::string& id, std::function<void()> onClose = [] {}) {
    h.show(ui::make<CardPreviewFragment>(
        {.cardId = id, .cardDataPath = cards().string(), .onClose = std::move(onClose)}));
  }
  // Counts the addresses the harness's launcher was asked to open.
  int launchCalls() const { return static_cast<int>(h.launched().size()); }

  testing::ContentHarness h;
};

// The card's own address must win over the header's, and the close action must run before the
// launch.
TEST_F(PreviewPage, HtmlCardShowsItsOwnSourceAndOpensItAfterClosing) {
  const std::string id = insert("card text", "text/html", bytes(kHtml), "https://own.example/");
  std::vector<std::string> log;
  showDialog(id, [&] { log.push_back("close, launches so far " + std::to_string(launchCalls())); });
  EXPECT_TRUE(h.shows("Source url"));
  EXPECT_TRUE(h.shows("https://own.example/"));
  EXPECT_FALSE(h.shows("https://header.example/page"));
  EXPECT_TRUE(h.shows("rendered words"));  // through the renderer, not the card's text
  EXPECT_FALSE(h.shows("card text"));

  h.tap("https://own.example/");
  EXPECT_EQ(log, std::vector<std::string>{"close, launches so far 0"});
  EXPECT_EQ(h.launched(), std::vector<std::string>{"https://own.example/"});
}

// With no address of its own, the card shows the header's; an address without a scheme is shown
// but neither opens nor closes.
TEST_F(PreviewPage, SourceFromTheHeaderAndOneWithoutSchemeCannotBePressed) {
  showDialog(insert("x", "text/html", bytes(kHtml)));
  EXPECT_TRUE(h.shows("https://header.example/page"));

  const std::string bare =
      "Version:0.9\r\nStartFragment:-1\r\nEndFragment:-1\r\nSourceURL:example.org/x\r\n<i>y</i>";
  int closed = 0;
  // A second harness shows the card as a window does, with no cards directory.
  testing::ContentHarness other;
  other.show(ui::make<CardPreviewFragment>(
      {.cardId = insert("y", "text/html", bytes(bare)), .onClose = [&] { ++closed; }}));
  ASSERT_TRUE(other.shows("example.org/x"));
  other.tap("example.org/x");
  EXPECT_TRUE(other.launched().empty());
  EXPECT_EQ(closed, 0);
}

// Only a web address opens; any other scheme a copied page names is shown and left alone.
struct SourceCase {
  // The source address shown and tapped.
  const char* address;
  // Whether a tap is expected to open it.
  bool opens;
};
// Each case inserts a card whose own address is the case's, so the header's address never shows.
class PreviewSourceLink : public PreviewPage, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(PreviewSourceLink, OpensOnlyWebAddresses) {
  const SourceCase& c = GetParam();
  int closed = 0;
  showDialog(insert("x", "text/html", bytes("SourceURL:https://header.example/\r\n<i>y</i>"),
                    std::string(c.address)),
             [&] { ++closed; });
  ASSERT_TRUE(h.shows(c.address));
  h.tap(c.address);
  EXPECT_EQ(h.launched(),
            c.opens ? std::vector<std::string>{c.address} : std::vector<std::string>{});
  // The close action runs only when the address opens.
  EXPECT_EQ(closed, c.opens ? 1 : 0);
}
// An upper-case scheme still opens; file, settings, ftp and network-share addresses do not.
INSTANTIATE_TEST_SUITE_P(Schemes, PreviewSourceLink,
                         ::testing::Values(SourceCase{"HTTPS://Upper.example/page", true},
                                           SourceCase{"http://plain.example/", true},
                                           SourceCase{"file:///C:/Windows/notepad.exe", false},
                                           SourceCase{"ms-settings://privacy", false},
                                           SourceCase{"ftp://files.example/a", false},
                                           SourceCase{"\\\\server\\share", false}));

// The same HTML in a file renders in the dialog, which knows the cards directory; the window page
// has no directory, so it shows the content text and no source line.
TEST_F(PreviewPage, HtmlInAFileRendersOnlyWhereTheCardsDirectoryIsKnown) {
  const std::string id = insertWithFile("content text", "text/html", bytes(kHtml));
  showDialog(id);
  EXPECT_TRUE(h.shows("rendered words"));
  EXPECT_FALSE(h.shows("content text"));

  testing::ContentHarness window;  // a preview window: the card id alone
  window.show(CardPreviewFragment::page(id));
  EXPECT_TRUE(window.shows("content text"));
  EXPECT_FALSE(window.shows("Source url"));
}

TEST_F(PreviewPage, PlainCardShowsItsWholeText) {
  const std::string longText(700, 'w');  // more than the lists' cut
  showDialog(insert(longText, "text/plain", {}));
  EXPECT_TRUE(h.shows(longText));
  EXPECT_FALSE(h.shows("Source url"));
}

// Inline picture bytes give an image; a missing payload file falls back to the text; a stored file
// gives an image.
TEST_F(PreviewPage, ImageCardsShowTheirPictureOrElseTheirText) {
  const auto images = [](testing::ContentHarness& x) {
    return ui::testing::find_boxes<ui::RenderImage>(x.t.ui.render_view()).size();
  };
  // The picture comes from the inserted bytes themselves, with no file involved.
  showDialog(insert("inline.png", "image/png", pngHeader(40, 30)));
  EXPECT_EQ(images(h), 1u);
  EXPECT_FALSE(h.shows("inline.png"));

  testing::ContentHarness missing;
  // The file is never written, so no picture is made and the card's text shows instead.
  missing.show(ui::make<CardPreviewFragment>(
      {.cardId = insertWithFile("gone.png", "image/png", std::nullopt),
       .cardDataPath = cards().string()}));
  EXPECT_EQ(images(missing), 0u);
  EXPECT_TRUE(missing.shows("gone.png"));

  testing::ContentHarness stored;
  stored.show(ui::make<CardPreviewFragment>(
      {.cardId = insertWithFile("kept.png", "image/png", pngHeader(8, 8)),
       .cardDataPath = cards().string()}));
  EXPECT_EQ(images(stored), 1u);
}

// An id that matches no card and no id at all both leave nothing painted.
TEST_F(PreviewPage, UnknownCardStaysEmpty) {
  h.show(CardPreviewFragment::page(std::string("no-such-card")));
  EXPECT_TRUE(h.paragraphs().empty());
  testing::ContentHarness none;
  none.show(CardPreviewFragment::page(std::nullopt));
  EXPECT_TRUE(none.paragraphs().empty());
}

// Builds a key event for the given key, down by default.
ui::KeyEvent key(ui::LogicalKey k, ui::KeyPhase phase = ui::KeyPhase::kDown) {
  ui::KeyEvent e;
  e.logical = k;
  e.phase = phase;
  return e;
}

// The dialog is pushed on a navigator so Space has a route to pop.
TEST_F(PreviewPage, SpaceClosesTheDialogButNotAWindowPage) {
  const std::string id = insert("some text", "text/plain", {});
  ui::BuildContext* home = nullptr;
  h.show(ui::make<ui::Navigator>({.home = [&](ui::BuildContext&) {
    return ui::make<ui::Builder>({[&](ui::BuildContext& c) {
      home = &c;
      return ui::SizedBox::expand();
    }});
  }}));
  ASSERT_NE(home, nullptr);
  ui::show_dialog(*home, {.builder = [id](ui::BuildContext&) {
    return ui::make<CardPreviewFragment>({.cardId = id});
  }});
  h.settle();
  ASSERT_TRUE(h.shows("some text"));
  // A non-Space key is not handled, so it passes on.
  EXPECT_FALSE(h.t.ui.handle_key(key('a')));  // other keys pass on
  EXPECT_TRUE(h.t.ui.handle_key(key(ui::keys::kSpace)));
  h.settle();
  // Time is advanced so the dialog's closing completes before the check.
  h.t.wait_us(500'000);
  h.settle();
  EXPECT_FALSE(h.shows("some text"));

  testing::ContentHarness window;
  window.show(CardPreviewFragment::page(id));
  // On a window page, Space is handled in both phases, but there is no route to pop, so the text
  // stays.
  EXPECT_TRUE(window.t.ui.handle_key(key(ui::keys::kSpace)));
  EXPECT_TRUE(window.t.ui.handle_key(key(ui::keys::kSpace, ui::KeyPhase::kUp)));
  window.settle();
  EXPECT_TRUE(window.shows("some text"));
}

TEST_F(PreviewPage, CloseButtonAtTheTopRightRunsTheCloseAction) {
  int closed = 0;
  showDialog(insert("text", "text/plain", {}), [&] { ++closed; });
  // The dialog takes 60 % of the 400 by 300 window, centred: 240 by 180 from (80, 60).
  EXPECT_EQ(ui::testing::find_boxes<ui::RenderIcon>(h.t.ui.render_view()).size(), 1u);
  // The click lands 20 in from the dialog's right edge at 320 and 20 down from its top at 60,
  // where the close button sits.
  h.t.click({320 - 20, 60 + 20});
  h.settle();
  EXPECT_EQ(closed, 1);

  testing::ContentHarness window;  // no close action: no button
  window.show(CardPreviewFragment::page(insert("text", "text/plain", {})));
  EXPECT_TRUE(window.shows("text"));
  EXPECT_TRUE(ui::testing::find_boxes<ui::RenderIcon>(window.t.ui.render_view()).empty());
}

}  // namespace
}  // namespace velmora::app
