/*
 * Tests SearchInput through a page that holds it at its top left and records every keyword and
 * filter report. The page is driven by clicks, key presses, focus moves and changes of the request
 * number. Helpers find the field, its outline, its painted texts and the focused node in the
 * headless render output. Every input is followed by frames long enough for the 200 ms resize to
 * end. The cases cover opening, typing, the filter menu and its chips, the three-step clear,
 * collapsing when focus leaves, and opening by request.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "component/search_input.h"
#include "entry/root_frame.h"
#include "ui/editing/render_editable.h"
#include "ui/foundation/listenable.h"
#include "ui/tests/test_ui.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {
namespace {

// The control at the top left of a page, with the request number the test changes and a focus
// node elsewhere on the page to leave the control for.
struct Harness {
  // The AnimatedBuilder rebuilds SearchInput with the new value, which is how the tests reach its
  // did_update_widget.
  ui::ValueNotifier<int> request{0};
  // A focus target outside the control; requesting it makes the control lose focus.
  ui::FocusNode elsewhere{"elsewhere"};
  std::vector<std::optional<std::string>> keywords;
  std::vector<std::vector<std::string>> filters;
  ui::testing::TestUi t;  // last: the page goes before what it listens to

  // Holds the control and the elsewhere target in one column, under a Navigator inside RootFrame,
  // then lets the first layout finish.
  Harness() {
    auto page = [this](ui::BuildContext&) {
      return ui::column(
          {.children = {ui::make<ui::Align>(
                            {.alignment = ui::Alignment::top_left(),
                             .child = ui::make<ui::AnimatedBuilder>(
                                 {.animation = &request,
                                  .builder =
                                      [this](ui::BuildContext&) {
                                        return ui::make<SearchInput>(
                                            {.onKeyword = [this](auto k) { keywords.push_back(k); },
                                             .onFilter =
                                                 [this](const OrderedSet& f) {
                                                   filters.push_back(f.items());
                                                 },
                                             .request = request.value()});
                                      }})}),
                        ui::make<ui::Focus>(
                            {.child = ui::make<ui::SizedBox>({.width = 10, .height = 10}),
                             .focus_node = &elsewhere})},
           .cross_axis_alignment = ui::CrossAxisAlignment::kStart});
    };
    t.pump(ui::make<RootFrame>({.child = ui::make<ui::Navigator>({.home = page})}));
    settle();
  }
  void settle() {
    t.frame();
    // Three 150 ms waits span 450 ms, longer than the control's 200 ms resize.
    for (int i = 0; i < 3; ++i) {  // size animations end
      t.wait_us(150'000);
      t.frame();
    }
  }
  bool expanded() {
    // An editable exists only while the field is built, so its presence stands for the expanded
    // state.
    return !ui::testing::find_boxes<ui::RenderEditable>(t.ui.render_view()).empty();
  }
  ui::RenderEditable& field() {
    // at(0) throws when the control is collapsed and no editable exists.
    return *ui::testing::find_boxes<ui::RenderEditable>(t.ui.render_view()).at(0);
  }
  bool fieldFocused() {
    auto* focus = t.ui.focus().primary_focus();
    // Matches the debug label that the control gives its field's focus node and text field.
    return focus && focus->debug_label == "search field";
  }
  // The centre of the topmost painted text `s` (a menu item before a chip), else nothing.
  std::optional<ui::Offset> textAt(const std::string& s) {
    auto painted = t.platform.commands_of("paragraph");
    // Commands are listed in paint order, so scanning backwards meets the last painted text first;
    // an open menu is painted after the chips.
    for (auto it = painted.rbegin(); it != painted.rend(); ++it) {
      const auto& c = *it;
      if (c.text == s)
        return ui::Offset{c.rect.left + c.rect.width() / 2, c.rect.top + c.rect.height() / 2};
    }
    return std::nullopt;
  }
  void tap(ui::Offset at) {
    t.click(at);
    settle();
  }
  void tapText(const std::string& s) {
    auto at = textAt(s);
    ASSERT_TRUE(at) << s << " is not shown in\n" << t.platform.painted_text();
    tap(*at);
  }
  void press(ui::LogicalKey k, std::string ch = {}) {
    ui::KeyEvent e;
    e.logical = k;
    e.character = std::move(ch);
    t.ui.handle_key(e);
    // The release reuses the same key with its character cleared.
    e.phase = ui::KeyPhase::kUp;
    e.character.clear();
    t.ui.handle_key(e);
    settle();
  }
  void type(const std::string& s) {
    for (char c : s) press(ui::keys::character(char32_t(c)), std::string(1, c));
  }
  // The field's box: its filter button sits at its start, the clear button at its end.
  ui::Rect box() {
    auto& f = field();
    (void)f;
    for (const auto& c : t.platform.commands_of("rrect")) {
      // The field's outline is the first stroked rounded rectangle painted.
      if (c.stroke) return c.rect;
    }
    ADD_FAILURE() << "no outline";
    return {};
  }
  // Eighteen pixels in from the outline's start, at mid-height, lands on the filter icon.
  void tapFilterButton() { tap({box().left + 18, box().top + box().height() / 2}); }
  // On the editable text itself.
  void tapField() {
    auto& f = field();
    tap(f.local_to_global({f.size().width / 2, f.size().height / 2}));
  }
  // Sixteen pixels in from the outline's end, at mid-height, lands on the clear icon.
  void tapClear() { tap({box().right - 16, box().top + box().height() / 2}); }
  void open() {
    // The collapsed button is a 20-pixel icon with 8 pixels of padding round it, 36 pixels square,
    // so (18, 18) is its centre.
    tap({18, 18});  // the search button
    ASSERT_TRUE(expanded());
    ASSERT_TRUE(fieldFocused());
  }
};

using Keywords = std::vector<std::optional<std::string>>;
using Filters = std::vector<std::vector<std::string>>;

TEST(SearchInput, TypingReportsTheTextAndNoneOnceItIsGone) {
  Harness h;
  EXPECT_FALSE(h.expanded());
  h.open();
  EXPECT_NE(h.t.platform.painted_text().find("Search by card content"), std::string::npos);
  // Each edit reports once: "a", "ab", then "a" after the first backspace and none once the text
  // is gone.
  h.type("ab");
  h.press(ui::keys::kBackspace);
  h.press(ui::keys::kBackspace);
  EXPECT_EQ(h.keywords, (Keywords{"a", "ab", "a", std::nullopt}));
  EXPECT_TRUE(h.filters.empty());
}

TEST(SearchInput, MenuAddsKindsOnceAndClearGoesOneLevelPerPress) {
  Harness h;
  h.open();
  h.tapFilterButton();
  h.tapText("Image");
  h.tapFilterButton();
  h.tapText("Image");  // already chosen: shown disabled, the menu stays open
  h.tapText("Text");
  EXPECT_EQ(h.filters, (Filters{{"image/"}, {"image/", "text/"}}));
  h.tapFilterButton();
  // A tap outside ends the menu with no pick, and nothing is reported.
  h.tap({700, 500});  // dismissed without a pick
  EXPECT_EQ(h.filters.size(), 2u);
  EXPECT_TRUE(h.textAt("Image") && h.textAt("Text")) << "two chips";

  h.tapField();
  h.type("x");
  // From here on only the reports of the clear presses are kept.
  h.keywords.clear();
  h.tapClear();  // the text first
  // Clearing the text reports none once and keeps the focus in the field.
  EXPECT_EQ(h.keywords, (Keywords{std::nullopt}));
  EXPECT_TRUE(h.fieldFocused());
  EXPECT_TRUE(h.textAt("Image"));
  h.tapClear();  // then both chips at once
  EXPECT_EQ(h.filters.back(), std::vector<std::string>{});
  EXPECT_FALSE(h.textAt("Image") || h.textAt("Text"));
  EXPECT_TRUE(h.expanded());
  h.tapClear();  // then the field
  EXPECT_FALSE(h.expanded());
}

TEST(SearchInput, TappingAChipRemovesItsKind) {
  Harness h;
  h.open();
  h.tapFilterButton();
  h.tapText("Folder");
  h.tapFilterButton();
  h.tapText("Has hotkey");
  // With two kinds chosen, leaving does not collapse the control.
  h.elsewhere.request_focus();
  h.settle();
  h.tapText("Folder");
  // Removing the folder kind reports only the kind that remains.
  EXPECT_EQ(h.filters.back(), std::vector<std::string>{"hotkey"});
  EXPECT_FALSE(h.fieldFocused()) << "a kind is left";
  h.tapText("Has hotkey");
  EXPECT_EQ(h.filters.back(), std::vector<std::string>{});
  EXPECT_TRUE(h.fieldFocused()) << "nothing left: the field takes the focus";
}

TEST(SearchInput, LeavingCollapsesOnlyAnEmptyControl) {
  Harness h;
  h.open();
  // Nothing typed and no kind chosen: leaving collapses the field.
  h.elsewhere.request_focus();
  h.settle();
  EXPECT_FALSE(h.expanded());

  h.open();
  h.tapFilterButton();
  h.tapText("File");
  h.tapField();
  h.elsewhere.request_focus();
  h.settle();
  EXPECT_TRUE(h.expanded()) << "a chip keeps it open";
  // The hint shows only while the control is focused or its menu is open.
  EXPECT_EQ(h.t.platform.painted_text().find("Search by card content"), std::string::npos)
      << "the hint hides while the control is left";
}

TEST(SearchInput, RequestsOpenAndResetOpensEmpty) {
  Harness h;
  // Changing the request from 0 to 1 opens the field and focuses it without a tap.
  h.request.set_value(1);
  h.settle();
  ASSERT_TRUE(h.expanded());
  EXPECT_TRUE(h.fieldFocused());
  h.type("abc");
  h.tapFilterButton();
  h.tapText("Text");
  h.elsewhere.request_focus();
  h.settle();

  h.request.set_value(2);  // open: text and chips stay, the focus comes back
  h.settle();
  EXPECT_TRUE(h.fieldFocused());
  EXPECT_TRUE(h.textAt("abc") && h.textAt("Text"));

  // The number of reports before the reset, to show the reset adds none.
  const size_t reported = h.keywords.size() + h.filters.size();
  h.request.set_value(-3);  // reset: empty, no chips, focused, nothing reported
  h.settle();
  EXPECT_TRUE(h.expanded());
  EXPECT_TRUE(h.fieldFocused());
  EXPECT_FALSE(h.textAt("abc") || h.textAt("Text"));
  EXPECT_EQ(h.keywords.size() + h.filters.size(), reported);
}

}  // namespace
}  // namespace velmora::app
