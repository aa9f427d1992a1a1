/*
 * Tests the navigator's route stack through a fixture that pumps a Navigator whose home page
 * records its BuildContext, so dialogs and menus can be opened from below the Navigator.
 * show_dialog and show_menu return a result handle that completes with the popped value, or with
 * an empty value when dismissed. A frame is pumped after each is opened and before the test checks
 * painted text or clicks. Popup placement is also checked directly through popup_position against
 * an 800 by 600 window.
 */
#include <gtest/gtest.h>

#include <any>

#include "test_ui.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/popup_menu.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

struct Fixture {
  TestUi t;
  // Set by the home page's Builder on each build and null until the first pump, so dialog() may
  // only run after the constructor has pumped.
  BuildContext* home = nullptr;
  // Every value passed to on_can_pop_changed, in order, so a test can check each transition and
  // that none is repeated.
  std::vector<bool> can_pop;
  FocusNode page_focus{"page"};
  Fixture() {
    t.pump(make<Navigator>({.home =
                                [this](BuildContext&) {
                                  return make<Builder>({[this](BuildContext& c) {
                                    home = &c;
                                    return make<Focus>(
                                        {.child = text("home page"), .focus_node = &page_focus});
                                  }});
                                },
                            .on_can_pop_changed = [this](bool v) { can_pop.push_back(v); }}));
  }
  RouteResultPtr dialog(bool dismissible = true) {
    auto r = show_dialog(*home, {.builder =
                                     [](BuildContext&) {
                                       return make<SizedBox>({200, 100, text("the dialog")});
                                     },
                                 .barrier_dismissible = dismissible});
    // Builds the pushed route so its text is painted before the caller looks.
    t.frame();
    return r;
  }
};

TEST(Navigator, DialogResultCompletesWithThePoppedValue) {
  Fixture f;
  EXPECT_EQ(f.t.platform.painted_text(), "home page");
  auto r = f.dialog();
  EXPECT_EQ(f.t.platform.painted_text(), "home page\nthe dialog");
  std::string got;
  r->then([&](const std::any& v) { got = std::any_cast<std::string>(v); });
  EXPECT_TRUE(Navigator::of(*f.home).pop(std::string("ok")));
  f.t.frame();
  EXPECT_EQ(got, "ok");
  EXPECT_EQ(f.t.platform.painted_text(), "home page");
  EXPECT_FALSE(Navigator::of(*f.home).pop());  // the first route stays
  // One true when the dialog was pushed and one false when it was popped; a duplicate notification
  // of either value would show up here.
  EXPECT_EQ(f.can_pop, (std::vector<bool>{true, false}));
}

TEST(Navigator, EscapeAndBarrierTapCloseADialogWithoutAResult) {
  Fixture f;
  f.page_focus.request_focus();
  auto r = f.dialog();
  EXPECT_FALSE(f.page_focus.has_focus());  // the dialog took the keyboard
  KeyEvent esc;
  esc.logical = keys::kEscape;
  EXPECT_TRUE(f.t.ui.handle_key(esc));
  EXPECT_TRUE(r->completed());
  EXPECT_FALSE(r->value().has_value());
  // Lets the closed dialog leave the stack before the next one is shown.
  f.t.frame();

  auto tapped = f.dialog();
  f.t.click({400, 300});  // on the dialog itself: stays
  EXPECT_FALSE(tapped->completed());
  f.t.click({10, 10});  // on the barrier
  EXPECT_TRUE(tapped->completed());
  f.t.frame();

  auto modal = f.dialog(/*dismissible=*/false);
  f.t.click({10, 10});
  EXPECT_FALSE(modal->completed());
}

TEST(Navigator, PopupMenuPicksEnabledItemsAndSitsInsideTheWindow) {
  Fixture f;
  auto menu = [&](Offset at) {
    return show_menu(*f.home, {.position = at,
                               .items = {{std::string("a"), text("Alpha")},
                                         {std::string("b"), text("Beta"), /*enabled=*/false},
                                         {.divider = true},
                                         {std::string("c"), text("Gamma")}}});
  };
  // Near the bottom right corner: 200 x (48 + 48 + 16 + 48) = 160 high, so it moves to
  // (600, 440).
  auto r = menu({790, 590});
  f.t.frame();
  f.t.click({610, 500});  // Beta (488..536) is disabled: nothing
  EXPECT_FALSE(r->completed());
  f.t.click({610, 570});  // Gamma (552..600)
  ASSERT_TRUE(r->completed());
  EXPECT_EQ(std::any_cast<std::string>(r->value()), "c");
  f.t.frame();
  auto outside = menu({10, 10});
  f.t.frame();
  f.t.click({20, 20});  // Alpha at the point itself
  EXPECT_EQ(std::any_cast<std::string>(outside->value()), "a");
  f.t.frame();
  auto dismissed = menu({10, 10});
  f.t.frame();
  f.t.click({500, 500});
  // A click away from the menu dismisses it, and the result completes with no value.
  EXPECT_TRUE(dismissed->completed());
  EXPECT_FALSE(dismissed->value().has_value());
}

struct PopupCase {
  Offset at;
  Offset expected;
};

TEST(Navigator, PopupMenusStayInsideTheWindow) {
  Rect window = Rect::from_ltwh(0, 0, 800, 600);
  Size menu{200, 150};
  // Each case clamps the 200 x 150 menu into the window: at x 700 its right edge would reach 900,
  // so x becomes 800 - 200 = 600; at y 550 its bottom would reach 700, so y becomes 600 - 150 =
  // 450; negative points are raised to 0.
  for (const PopupCase& c : {PopupCase{{100, 100}, {100, 100}}, PopupCase{{700, 100}, {600, 100}},
                             PopupCase{{100, 550}, {100, 450}}, PopupCase{{790, 590}, {600, 450}},
                             PopupCase{{-20, -5}, {0, 0}}}) {
    EXPECT_EQ(popup_position(c.at, menu, window), c.expected) << c.at.dx << "," << c.at.dy;
  }
  // A menu larger than the window in both directions is pinned to the top left corner.
  EXPECT_EQ(popup_position({10, 10}, {900, 700}, window), (Offset{0, 0}));
}

}  // namespace
}  // namespace velmora::ui
