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
    pages.editor = makeEditorFragment;
    show(route, pages);
  }
  size_t notices() const { return callsOf("notifyDataChanged").size(); }
  // The painted text without the line breaks of its wrapping.
  std::string paintedJoined() const {
    std::string s = painted();
    std::erase(s, '\n');
    return s;
  }
};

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
  EXPECT_EQ(storedContent(id), "!" + text);
  const auto calls = callsOf("notifyDataChanged");
  ASSERT_EQ(calls.size(), 1u);
  const codec::Value* sent = calls[0].argument.find("id");
  ASSERT_NE(sent, nullptr) << codec::to_debug_string(calls[0].argument);
  EXPECT_EQ(sent->as_string(), id);
}

TEST_F(EditorFragmentTest, ClearingTheTextWritesAnEmptyContent) {
  const std::string id = capture("short");
  open("editor/" + id);
  press(ui::keys::character(U'a'), VUI_MOD_CONTROL_LEFT);
  press(ui::keys::kBackspace);
  closeWindow();
  EXPECT_EQ(storedContent(id), "");
  EXPECT_EQ(notices(), 1u);
}

// No card id, or one the library does not find: the ring stays and closing writes nothing.
class EditorWithoutCardTest : public EditorFragmentTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(EditorWithoutCardTest, KeepsWaitingAndWritesNothing) {
  open(GetParam());
  EXPECT_EQ(painted(), "");
  EXPECT_FALSE(t.platform.commands_of("path").empty()) << "the progress ring";
  type("typed");
  closeWindow();
  EXPECT_EQ(notices(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Routes, EditorWithoutCardTest,
                         ::testing::Values("editor", "editor/no-such-card"));

}  // namespace
}  // namespace velmora::app
