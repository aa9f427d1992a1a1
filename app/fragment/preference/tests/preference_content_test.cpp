/*
 * Checks the preference screen in two placements. As the window's root page it shows three tabs
 * and no back button. Pushed over another page, it gets a back button and the pushed toolbar
 * height. The tests also check that each tab fetches its section only when shown, and that a page
 * leaving the screen sends what changed.
 */
#include <gtest/gtest.h>

#include "fragment/preference/preference_content.h"
#include "fragment/preference/tests/preference_fixture.h"
#include "ui/controls/app_bar.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/text_button.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

using testing::PreferenceUi;

struct Content : PreferenceUi {
  // Counts builds of the injected hotkey page, so a test can tell it was used in place of the real
  // one.
  int hotkeyBuilds = 0;
  PreferenceContent::Args args() {
    return {.hotkey_page = [this] {
      ++hotkeyBuilds;
      return ui::text("hotkey page");
    }};
  }
  const ui::AppBar* bar() const { return widgets<ui::AppBar>().at(0); }
};

TEST(PreferenceContent, WindowPageHasThreeTabsAndNoWayBack) {
  Content p;
  p.show([&] { return preferenceWindowPage(p.args()); });
  for (const char* tab : {"Common config", "Hotkey config", "Data sync config"}) {
    EXPECT_TRUE(p.shows(tab)) << tab;
  }
  EXPECT_EQ(p.bar()->args.toolbar_height, PreferenceContent::kRootToolbarHeight);
  EXPECT_EQ(p.bar()->args.leading, nullptr);
  // The selected tab is painted white, and the others in the theme's hint colour at alpha 100.
  EXPECT_EQ(p.colorOf("Common config"), ui::colors::kWhite.argb);
  EXPECT_EQ(p.colorOf("Hotkey config"), ui::ThemeData::light().hint_color.with_alpha(100).argb);
  EXPECT_EQ(p.calls("getSystemPreference"), 1) << "the general tab comes first";
  EXPECT_EQ(p.calls("getSyncPreference"), 0);

  // Leaving the general tab drops its page, which saves what changed.
  p.tapCheck("Play sound after copy");
  p.tapText("Hotkey config");
  EXPECT_TRUE(p.shows("hotkey page"));
  EXPECT_GE(p.hotkeyBuilds, 1);
  EXPECT_EQ(p.sent("setSystemPreference"), (PreferenceMap{{"enable_sound", "true"}}));
  p.tapText("Data sync config");
  EXPECT_EQ(p.calls("getSyncPreference"), 1);
  EXPECT_TRUE(p.shows("Never synced before"));
  // A dialog over the root screen gives it no back button.
  p.tapText("Clear sync state");
  EXPECT_EQ(p.bar()->args.leading, nullptr);

  // Coming back fetches the section afresh.
  p.t.ui.handle_key([] {
    ui::KeyEvent e;
    e.logical = ui::keys::kEscape;
    return e;
  }());
  p.settle();
  p.tapText("Common config");
  EXPECT_EQ(p.calls("getSystemPreference"), 2);
}

TEST(PreferenceContent, PushedOverAnotherPageGoesBack) {
  Content p;
  // The preference page is pushed by a button. Popping it must dispose the page, which still sends
  // the Autostart change.
  p.show([&] {
    return ui::make<ui::Builder>({[&](ui::BuildContext& c) {
      ui::BuildContext* context = &c;
      return ui::make<ui::TextButton>(
          {.child = ui::text("Preferences"), .on_pressed = [&p, context] {
             ui::Navigator::of(*context).push(std::make_shared<ui::PageRoute>(
                 [&p](ui::BuildContext&) { return ui::make<PreferenceContent>(p.args()); }));
           }});
    }});
  });
  p.tapText("Preferences");
  ASSERT_TRUE(p.shows("Common config"));
  EXPECT_EQ(p.bar()->args.toolbar_height, PreferenceContent::kPushedToolbarHeight);
  ASSERT_NE(p.bar()->args.leading, nullptr);
  p.tapCheck("Autostart");
  // The first icon button in tree order is taken to be the back button.
  const auto* back = p.widgets<ui::IconButton>().at(0);
  back->args.on_pressed();
  p.settle();
  EXPECT_FALSE(p.shows("Common config"));
  EXPECT_TRUE(p.shows("Preferences"));
  EXPECT_EQ(p.sent("setSystemPreference"), (PreferenceMap{{"auto_start", "true"}}));
}

// Without a hotkey_page argument the real hotkey page is built, and it fetches its section only
// when its tab is opened.
TEST(PreferenceContent, TheProgramsHotkeyTabFetchesItsSection) {
  PreferenceUi p;
  p.show([] { return preferenceWindowPage(); });
  EXPECT_EQ(p.calls("getHotkeyPreference"), 0);
  p.tapText("Hotkey config");
  EXPECT_EQ(p.calls("getHotkeyPreference"), 1);
  EXPECT_TRUE(p.mentions("Quick search"));
}

}  // namespace
}  // namespace velmora::app
