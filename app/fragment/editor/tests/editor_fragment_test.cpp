/*
 * Tests the card editor page through the secondary-window fixture. Cards are stored with capture
 * and the page is opened on an editor route. storedContent and the notifyDataChanged calls then
 * show what save wrote and whom it told. The cases cover unchanged text, saving on close, on quit
 * and when a reused window moves to another card, a failed write, the right-click menu, and routes
 * that name no card.
 */
#include "fragment/editor/editor_fragment.h"

#include <gtest/gtest.h>

#include <string>

#include "fragment/editor/tests/secondary_page_fixture.h"
#include "velmora/codec/debug_string.hpp"

namespace velmora::app {
namespace {

class EditorFragmentTest : public testing::SecondaryPageTest {
 protected:
  void open(const std::string& route) {
    SecondaryPages pages;
    // Only the editor page is set in the router's page table for these cases.
    pages.editor = makeEditorFragment;
    show(route, pages);
  }
  // Each successful save sends one such call, so this counts stored writes.
  size_t notices() const { return callsOf("notifyDataChanged").size(); }
  // The painted text without the line breaks of its wrapping.
  std::string paintedJoined() const {
    std::string s = painted();
    std::erase(s, '\n');
    return s;
  }
};

// Unchanged text makes save return before any write, so closing leaves the stored text as it was
// and sends no notice.
TEST_F(EditorFragmentTest, ShowsTheWholeTextAndWritesNothingWhenUnchanged) {
  const std::string text(400, 'x');
  const std::string id = capture(text);
  open("editor/" + id);
  ASSERT_EQ(paintedJoined(), text);  // not cut at 300
  closeWindow();
  EXPECT_EQ(storedContent(id), text);
  EXPECT_EQ(notices(), 0u);
}

TEST_F(EditorFragmentTest, SavesAChangedTextOnCloseAndTellsThePanel) {
  const std::string text(350, 'a');
  const std::string id = capture(text);
  open("editor/" + id);
  type("!");  // the field has the focus at once, the caret at its start
  EXPECT_EQ(storedContent(id), text) << "nothing is written before the window closes";
  closeWindow();
  // The typed character comes before the old text because the caret starts at position zero.
  EXPECT_EQ(storedContent(id), "!" + text);
  const auto calls = callsOf("notifyDataChanged");
  ASSERT_EQ(calls.size(), 1u);
  // The notice carries the card id under the key "id" in its argument.
  const codec::Value* sent = calls[0].argument.find("id");
  ASSERT_NE(sent, nullptr) << codec::to_debug_string(calls[0].argument);
  EXPECT_EQ(sent->as_string(), id);
}

// Ctrl+A followed by Backspace empties the field. An empty text differs from "short", so it is
// written and told once.
TEST_F(EditorFragmentTest, ClearingTheTextWritesAnEmptyContent) {
  const std::string id = capture("short");
  open("editor/" + id);
  press(ui::keys::character(U'a'), VUI_MOD_CONTROL_LEFT);
  press(ui::keys::kBackspace);
  closeWindow();
  EXPECT_EQ(storedContent(id), "");
  EXPECT_EQ(notices(), 1u);
}

TEST_F(EditorFragmentTest, SavesAtTheCloseEventBeforeThePageIsDrawnAgain) {
  const std::string id = capture("draft");
  open("editor/" + id);
  type("final ");
  // The window may go before another frame: the event alone must write the text.
  ASSERT_TRUE(host.sendEvent(std::string(kWindowEventChannel), "close"));
  host.pump();
  EXPECT_EQ(storedContent(id), "final draft");
  // A later frame and the page's disposal must not write again, because card_ already holds the
  // saved text.
  t.frame();
  EXPECT_EQ(notices(), 1u) << "written once, told once";
}

// quitProgram replaces the whole view without a close event, so only dispose can save here.
TEST_F(EditorFragmentTest, QuittingWithTheEditorOpenSavesWhenThePageIsTornDown) {
  const std::string id = capture("draft");
  open("editor/" + id);
  type("kept ");
  quitProgram();
  EXPECT_EQ(storedContent(id), "kept draft");
  EXPECT_EQ(notices(), 1u);
}

// The path change saves the first card and then loads the second. Later events for the same card,
// or for a route that is not the editor's, leave the page alone.
TEST_F(EditorFragmentTest, AReusedWindowSavesTheCardBeforeLoadingTheNext) {
  const std::string first = capture("first");
  const std::string second = capture("second");
  open("editor/" + first);
  type("1 ");
  windowEvent("pathChanged:editor/" + second);
  EXPECT_EQ(storedContent(first), "1 first");
  EXPECT_EQ(paintedJoined(), "second");
  // The same card again, or another page's route, changes nothing.
  windowEvent("pathChanged:editor/" + second);
  windowEvent("pathChanged:preview/" + first);
  EXPECT_EQ(paintedJoined(), "second");
  type("2 ");
  closeWindow();
  EXPECT_EQ(storedContent(second), "2 second");
  EXPECT_EQ(storedContent(first), "1 first");
  // There is one notice per card: one from the path change and one from the close.
  EXPECT_EQ(notices(), 2u);
}

// Removing the card makes updateCardContent fail, so no notice is sent and the card is not brought
// back.
TEST_F(EditorFragmentTest, AFailedSaveSendsNoNotice) {
  const std::string id = capture("gone soon");
  open("editor/" + id);
  type("lost ");
  CommonLibraryExt::removeCard(lib, id);
  closeWindow();
  EXPECT_EQ(storedContent(id), std::nullopt);
  EXPECT_EQ(notices(), 0u);
}

TEST_F(EditorFragmentTest, ARightClickOffersTheEditingMenu) {
  const std::string id = capture("menu words");
  open("editor/" + id);
  t.platform.clipboard = "pasted ";
  const ui::Offset inText = where("menu words").center();
  t.click(inText, VUI_BUTTON_SECONDARY);
  t.frame();
  for (const char* item : {"Cut", "Copy", "Paste", "Select all"}) {
    EXPECT_TRUE(shows(item)) << item << " in " << painted();
  }
  // Select all, then cut: the text goes to the clipboard; paste puts the old clipboard back.
  tap("Select all");
  t.click(inText, VUI_BUTTON_SECONDARY);
  t.frame();
  tap("Cut");
  EXPECT_EQ(t.platform.clipboard, "menu words");
  // After the cut the field is empty, so the click aims at the hint text to open the menu again.
  t.click(where("Card text content").center(), VUI_BUTTON_SECONDARY);
  t.frame();
  t.platform.clipboard = "pasted";
  tap("Paste");
  closeWindow();
  EXPECT_EQ(storedContent(id), "pasted");
}

// No card id, or one the library does not find: the ring stays and closing writes nothing.
class EditorWithoutCardTest : public EditorFragmentTest,
                              public ::testing::WithParamInterface<const char*> {};

// The progress ring is drawn as paths with no text. card_ stays empty, so save returns early and
// typing leads to no write.
TEST_P(EditorWithoutCardTest, KeepsWaitingAndWritesNothing) {
  open(GetParam());
  EXPECT_EQ(painted(), "");
  EXPECT_FALSE(t.platform.commands_of("path").empty()) << "the progress ring";
  type("typed");
  closeWindow();
  EXPECT_EQ(notices(), 0u);
}
// One case is a route with no id, the other an id the library does not find.
INSTANTIATE_TEST_SUITE_P(Routes, EditorWithoutCardTest,
                         ::testing::Values("editor", "editor/no-such-card"));

}  // namespace
}  // namespace velmora::app
