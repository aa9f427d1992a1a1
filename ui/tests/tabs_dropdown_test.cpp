/*
 * Tests the tab bar with its paged view, and the dropdown button, by pumping them into a headless
 * `TestUi` and reading back the painted commands. The helpers find a painted paragraph by its
 * text, press at its centre and run frames. `TabsFixture` builds three tabs over pages that record
 * each state's creation and disposal in `Lives`, so tests can count how many page states exist.
 * `DropdownFixture::show()` rebuilds the button from the fixture's current `value`, `items` and
 * `disabled`. Picking an entry only updates those fields, so tests call `show()` again before
 * checking what the button paints.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_ui.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/page_view.h"
#include "ui/controls/tab_bar.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// The box of the first painted paragraph showing `text` (an empty rect when none does).
Rect where(const TestUi& t, const std::string& text) {
  for (const auto& c : t.platform.commands_of("paragraph")) {
    if (c.text == text) return c.rect;
  }
  return {};
}

bool shows(const TestUi& t, const std::string& text) {
  // Emptiness is judged by equality with a default `Rect`, so text painted into a zero rect at the
  // origin would count as not shown.
  return where(t, text) != Rect{};
}

Offset centre_of(const Rect& r) {
  // Example: `Rect{10, 0, 40, 10}` gives the offset {25, 5}.
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void settle(TestUi& t, int frames = 40) {
  // Each `TestUi::frame()` advances the virtual clock by 16000 µs, so the default 40 frames run
  // about 0.64 s; the tests rely on that for slides and springs to finish.
  for (int i = 0; i < frames; ++i) t.frame();
}

KeyEvent key(LogicalKey k) {
  KeyEvent e;
  e.logical = k;
  return e;
}

WidgetPtr app(std::function<WidgetPtr(BuildContext&)> home) {
  // The `Builder` gives `home` a `BuildContext` below the `Navigator`.
  return make<Directionality>({TextDirection::kLtr, make<Navigator>({.home = [home](BuildContext&) {
                                 return make<Builder>({home});
                               }})});
}

// ---- tabs ----

// A page that counts its states' lives.
struct Lives {
  std::map<int, int> made, disposed;
  int alive() const {
    int n = 0;
    for (const auto& [page, count] : made) {
      auto it = disposed.find(page);
      // A page with no disposals counts all of its creations. Example: made {0:2, 1:1} and
      // disposed {0:1} give 1 + 1 = 2.
      n += count - (it == disposed.end() ? 0 : it->second);
    }
    return n;
  }
};

class CountingPage : public StatefulWidget {
 public:
  CountingPage(int page, Lives* lives) : page(page), lives(lives) {}
  int page;
  // Not owned: the `Lives` must outlive every state of this page.
  Lives* lives;
  std::unique_ptr<StateBase> create_state() const override;
};

class CountingPageState : public State<CountingPage> {
 public:
  void init_state() override { ++widget().lives->made[widget().page]; }
  void dispose() override { ++widget().lives->disposed[widget().page]; }
  WidgetPtr build(BuildContext&) override {
    return center(text("page " + std::to_string(widget().page)));
  }
};

std::unique_ptr<StateBase> CountingPage::create_state() const {
  return std::make_unique<CountingPageState>();
}

struct TabsFixture {
  TestUi t{{600, 400}};
  // Declared after `t` so it is built with `t`'s scheduler and destroyed before `t`; its length of
  // 3 matches the three tabs and pages.
  TabController controller{t.ui.scheduler(), {.length = 3}};
  Lives lives;
  std::vector<int> taps;
  TabsFixture() {
    std::vector<WidgetPtr> pages;
    // The page widgets are made once and shared by every rebuild, so a page state comes and goes
    // with what the view builds.
    for (int i = 0; i < 3; ++i) pages.push_back(std::make_shared<CountingPage>(i, &lives));
    std::vector<Tab> tabs = {{"General"}, {"Hotkeys"}, {"Sync"}};
    // Only touch pointers drag the page view, which is why the swipe test sends `kTouch` events.
    t.pump(make<ScrollConfiguration>(
        {.behavior = {.drag_devices = {PointerDevice::kTouch}},
         .child = app([=, this](BuildContext&) {
           return column(
               {.children = {
                    make<TabBar>({.controller = &controller,
                                  .tabs = tabs,
                                  .on_tap = [this](int i) { taps.push_back(i); }}),
                    expanded(make<TabBarView>({.controller = &controller, .children = pages}))}});
         })}));
  }
  // The views let go of the controller before it goes.
  ~TabsFixture() { t.pump(SizedBox::shrink()); }
  // The underline's left edge: the rect painted in the primary colour.
  double indicator_left() const {
    const Color primary = ThemeData::light().color_scheme.primary;
    for (const auto& c : t.platform.commands_of("rect")) {
      // The height bound separates the thin underline from any other rect in the primary colour;
      // -1 means none was painted.
      if (c.color == primary.argb && c.rect.height() <= 2.5) return c.rect.left;
    }
    return -1;
  }
};

TEST(Tabs, TappingATabSlidesToItsPageAndDisposesTheOldOne) {
  TabsFixture f;
  EXPECT_TRUE(shows(f.t, "page 0"));
  EXPECT_EQ(f.lives.made, (std::map<int, int>{{0, 1}}));  // built lazily: one page only
  EXPECT_EQ(f.indicator_left(), 0);

  // A press with button 1, then a release with no buttons, is a tap.
  f.t.pointer(PointerPhase::kDown, centre_of(where(f.t, "Hotkeys")), 1);
  f.t.pointer(PointerPhase::kUp, centre_of(where(f.t, "Hotkeys")), 0);
  EXPECT_EQ(f.taps, (std::vector<int>{1}));
  EXPECT_EQ(f.controller.index(), 1);
  f.t.frame();
  f.t.frame();
  // Two frames into the slide, the old and new page states both exist.
  EXPECT_EQ(f.lives.alive(), 2) << "both pages show while sliding";
  settle(f.t);
  EXPECT_FALSE(f.controller.index_is_changing());
  EXPECT_EQ(f.lives.alive(), 1);
  EXPECT_EQ(f.lives.disposed[0], 1);
  EXPECT_TRUE(shows(f.t, "page 1"));
  EXPECT_FALSE(shows(f.t, "page 0"));
  // A 600 px bar with three tabs gives each tab 200 px, so the underline for index 1 starts at
  // 200.
  EXPECT_EQ(f.indicator_left(), 200);

  // A jump over a page never builds the one in between; coming back builds a fresh state.
  f.controller.animate_to(0, 0);
  f.t.frame();
  f.controller.animate_to(2);
  settle(f.t);
  // Page 0 was made at the start and again on the way back; page 1 only by the earlier tap.
  EXPECT_EQ(f.lives.made, (std::map<int, int>{{0, 2}, {1, 1}, {2, 1}}));
  EXPECT_EQ(f.lives.alive(), 1);
  EXPECT_TRUE(shows(f.t, "page 2"));
}

TEST(Tabs, ASwipeMovesToTheNextPageAndAShortOneSpringsBack) {
  TabsFixture f;
  // The swipe starts near the right edge and moves left, towards the next page.
  const Offset start{500, 250};
  auto swipe = [&](double distance) {
    f.t.pointer(PointerPhase::kDown, start, 1, 1, PointerDevice::kTouch);
    for (int i = 1; i <= 10; ++i) {
      f.t.wait_us(50'000);  // slow: no fling
      f.t.pointer(PointerPhase::kMove, start - Offset{distance * i / 10, 0}, 1, 1,
                  PointerDevice::kTouch);
      f.t.frame();
    }
    f.t.pointer(PointerPhase::kUp, start - Offset{distance, 0}, 0, 1, PointerDevice::kTouch);
    settle(f.t);
  };
  // 150 px is a quarter of the 600 px width; the 400 px swipe that follows goes past half and
  // lands on page 1.
  swipe(150);  // a quarter of the width: back to the first page
  EXPECT_EQ(f.controller.index(), 0);
  // The position is a page offset; after springing back it is exactly 0.
  EXPECT_EQ(f.controller.position().value(), 0);
  EXPECT_EQ(f.lives.alive(), 1);
  swipe(400);
  EXPECT_EQ(f.controller.index(), 1);
  EXPECT_EQ(f.controller.position().value(), 1);
  EXPECT_TRUE(shows(f.t, "page 1"));
  EXPECT_EQ(f.lives.alive(), 1);
  EXPECT_EQ(f.lives.disposed[0], 1);
}

// ---- dropdown ----

struct DropdownFixture {
  TestUi t;
  std::optional<std::string> value;
  std::vector<std::string> changes;
  std::vector<DropdownItem> items = {{"d", text("Day")}, {"m", text("Month")}, {"y", text("Year")}};
  bool disabled = false;
  FocusNode focus{"unit"};

  void show() {
    t.pump(app([this](BuildContext&) {
      DropdownButton::Args a{.items = items, .value = value, .hint = text("Pick a unit")};
      // Leaving `on_changed` unset is what makes the button disabled here.
      if (!disabled) {
        a.on_changed = [this](const std::string& v) {
          changes.push_back(v);
          // This only records the pick; the button paints the new value once `show()` rebuilds it.
          value = v;
        };
      }
      a.focus_node = &focus;
      return make<Align>({.alignment = Alignment::top_left(),
                          .child = make<Padding>({EdgeInsets::all(100), make<DropdownButton>(a)})});
    }));
  }
  void tap(const std::string& label) {
    const Rect r = where(t, label);
    // A failed `ASSERT` returns only from `tap`, not from the test that calls it.
    ASSERT_NE(r, Rect{}) << label << " is not shown";
    t.click(centre_of(r));
    t.frame();
  }
};

TEST(Dropdown, ShowsTheHintThenOpensAMenuAndPicks) {
  DropdownFixture f;
  f.show();
  EXPECT_EQ(f.t.platform.painted_text(), "Pick a unit");
  f.value = "d";
  f.show();
  EXPECT_EQ(f.t.platform.painted_text(), "Day");
  f.tap("Day");
  // The button's own "Day" comes first, then the three menu entries.
  EXPECT_EQ(f.t.platform.painted_text(), "Day\nDay\nMonth\nYear");
  // The selected entry lies over the button.
  std::vector<double> tops;
  for (const auto& c : f.t.platform.commands_of("paragraph")) {
    if (c.text == "Day") tops.push_back(c.rect.top);
  }
  // There are two "Day" paragraphs: the button's and the menu entry's.
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_NEAR(tops[0], tops[1], 0.01);
  f.tap("Year");
  EXPECT_EQ(f.changes, (std::vector<std::string>{"y"}));
  f.show();
  EXPECT_EQ(f.t.platform.painted_text(), "Year");
}

TEST(Dropdown, KeyboardOpensMovesPicksAndEscapeCloses) {
  DropdownFixture f;
  f.value = "d";
  f.show();
  f.focus.request_focus();
  f.t.frame();
  // `handle_key` returns true when the focused button consumed the key.
  EXPECT_TRUE(f.t.ui.handle_key(key(keys::kEnter)));
  settle(f.t, 2);
  EXPECT_EQ(f.t.platform.painted_text(), "Day\nDay\nMonth\nYear");
  f.t.ui.handle_key(key(keys::kArrowDown));
  f.t.ui.handle_key(key(keys::kArrowDown));
  // From "Day", two moves reach "Year"; the third finds no entry below it.
  f.t.ui.handle_key(key(keys::kArrowDown));  // stays on the last entry
  f.t.ui.handle_key(key(keys::kEnter));
  EXPECT_EQ(f.changes, (std::vector<std::string>{"y"}));
  f.show();
  settle(f.t, 2);
  EXPECT_EQ(f.t.platform.painted_text(), "Year");

  // Focus is asked for again after the menu closed; Space opens the menu as Enter does.
  f.focus.request_focus();
  f.t.ui.handle_key(key(keys::kSpace));
  settle(f.t, 2);
  f.t.ui.handle_key(key(keys::kArrowUp));
  // Escape drops the highlight moved by the arrow, so no second change is recorded.
  f.t.ui.handle_key(key(keys::kEscape));
  f.t.frame();
  EXPECT_EQ(f.t.platform.painted_text(), "Year");
  EXPECT_EQ(f.changes.size(), 1u);
}

TEST(Dropdown, DisabledOpensNothingAndRunTimeEntriesShow) {
  DropdownFixture f;
  f.value = "m";
  f.disabled = true;
  f.show();
  // Tapping a disabled button opens no menu, so only the button's text is painted.
  f.tap("Month");
  EXPECT_EQ(f.t.platform.painted_text(), "Month");
  f.focus.request_focus();
  // A disabled button does not take focus, so Enter below goes unhandled.
  EXPECT_FALSE(f.focus.has_focus());
  EXPECT_FALSE(f.t.ui.handle_key(key(keys::kEnter)));

  f.disabled = false;
  f.items.push_back({"w", text("Week")});
  // The items are now Month, Year, Week, and the menu lists them in that order.
  f.items.erase(f.items.begin());
  f.show();
  f.tap("Month");
  EXPECT_EQ(f.t.platform.painted_text(), "Month\nMonth\nYear\nWeek");
  f.tap("Week");
  EXPECT_EQ(f.changes, (std::vector<std::string>{"w"}));
}

TEST(Dropdown, ALongMenuScrollsToTheHighlightedEntry) {
  DropdownFixture f;
  f.items.clear();
  for (int i = 0; i < 30; ++i)
    f.items.push_back({std::to_string(i), text("Item " + std::to_string(i))});
  f.value = "0";
  f.show();
  f.tap("Item 0");
  // The menu fits the 600 px window and scrolls; the 26th entry starts below it, where the
  // menu's viewport does not paint it.
  auto entry = [&](const std::string& label) {
    Rect last;  // empty: not painted
    for (const auto& c : f.t.platform.commands_of("paragraph")) {
      if (c.text == label) last = c.rect;  // the menu's, painted after the button
    }
    return last;
  };
  EXPECT_TRUE(entry("Item 25").is_empty());
  // Starting on "Item 0", 25 moves down highlight "Item 25".
  for (int i = 0; i < 25; ++i) f.t.ui.handle_key(key(keys::kArrowDown));
  f.t.frame();
  // 600 is the height of `TestUi`'s default window.
  EXPECT_LE(entry("Item 25").bottom, 600);
  EXPECT_GE(entry("Item 25").top, 0);
  f.t.ui.handle_key(key(keys::kEnter));
  EXPECT_EQ(f.changes, (std::vector<std::string>{"25"}));
}

}  // namespace
}  // namespace velmora::ui
