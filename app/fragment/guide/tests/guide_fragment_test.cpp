/*
 * Tests the first-run guide in a secondary window over the fake host. The cases cover which
 * settings the resets fill, when Preferences becomes usable, what the greeting shows, and how the
 * shown hotkey follows host events. open() routes "guide" to a guide with a fixed, already
 * completed package version and a stub settings builder that counts its runs.
 */
#include "fragment/guide/guide_fragment.h"

#include <gtest/gtest.h>

#include <string>

#include "ext/key_ext.h"
#include "fragment/editor/tests/secondary_page_fixture.h"
#include "fragment/preference/setting_ext.h"
#include "ui/foundation/logger.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

class GuideTest : public testing::SecondaryPageTest {
 protected:
  void open() {
    SecondaryPages pages;
    pages.guide = [this](const std::optional<std::string>&) {
      return makeGuideFragment(
          [] {
            return Pending<PackageInfo>::completed({"1.4.2", "37"});
          },
          [this] {
            // This counts how many times the guide pushed its settings page.
            ++preferencePages;
            return ui::text("settings screen");
          });
    };
    show("guide", pages);
    settle();  // the settings the guide saved come back as "hotkeyChanged"
  }
  // Gives the display name of the default open-close keys, or empty text when the defaults lack
  // that key.
  static std::string defaultOpenClose() {
    for (const auto& d : hotkeyDefaults()) {
      if (d.key == HotkeyPreferenceKeys::openClose) return *KeyListExt::displayName(d.keys);
    }
    return {};
  }

  int preferencePages = 0;
};

// Each section is seeded with some user values. After open, only the absent keys may gain
// defaults.
TEST_F(GuideTest, FillsOnlyMissingSettingsAndKeepsWhatTheUserHad) {
  // The first-run marker was lost: every value the user set survives, switched-off hotkeys too.
  host.sections["system"] = {{"auto_start", "false"}, {"enable_sound", "false"}};
  host.sections["sync"] = {
      {"sync_on_launch", "false"}, {"sync_duration", "1.hour"}, {"sync_method", "ftp"}};
  host.sections["hotkey"] = {{"open_close", "Alt/18, F1/112"}, {"paste_position_1", ""}};
  open();
  EXPECT_EQ(host.sections["system"], (PreferenceMap{{"auto_start", "false"},
                                                    {"enable_sound", "false"},
                                                    {"move_after_paste", "true"},
                                                    {"enable_status_icon", "true"}}));
  EXPECT_EQ(host.sections["sync"], (PreferenceMap{{"sync_on_launch", "false"},
                                                  {"enable_sync_duration", "true"},
                                                  {"sync_duration", "1.hour"},
                                                  {"sync_method", "ftp"}}));
  EXPECT_EQ(host.sections["hotkey"]["open_close"], "Alt/18, F1/112");
  EXPECT_EQ(host.sections["hotkey"]["paste_position_1"], "");
  // paste_position_2 was absent, so it gets a non-empty default. paste_position_1 was present but
  // empty, so it stays empty.
  EXPECT_FALSE(host.sections["hotkey"]["paste_position_2"].empty());
  // The chip must show the user's keys, not the default ones.
  const std::string shown = *KeyListExt::displayName(KeyParaseExt::asInputKeys("Alt/18, F1/112"));
  EXPECT_TRUE(shows(shown)) << painted();
}

// With no seeded sections, every key takes its default, and the hotkey section ends with exactly
// one entry per default.
TEST_F(GuideTest, AFreshSettingsFileGetsEveryDefault) {
  open();
  for (const char* key : {"auto_start", "enable_sound", "move_after_paste", "enable_status_icon"}) {
    EXPECT_EQ(host.sections["system"][key], "true") << key;
  }
  EXPECT_EQ(host.sections["sync"]["sync_duration"], "5.min");
  EXPECT_EQ(host.sections["hotkey"].size(), hotkeyDefaults().size());
  EXPECT_TRUE(shows(defaultOpenClose())) << painted();
}

// The window is built by hand without settling, so the click lands before any reset is answered.
// The null package source skips the version fetch.
TEST_F(GuideTest, PreferencesWaitsForTheResetsToBeAnswered) {
  SecondaryPages pages;
  pages.guide = [this](const std::optional<std::string>&) {
    return makeGuideFragment(nullptr, [this] {
      ++preferencePages;
      return ui::text("settings screen");
    });
  };
  t.pump(std::make_shared<const DataBridgeScope>(
      bridge, ui::make<SecondaryApp>({.route = "guide", .pages = std::move(pages)})));
  t.frame();  // drawn, the host has answered nothing yet
  // The button is drawn but has no handler yet, so this click pushes nothing.
  t.click(where("Preferences").center());
  t.frame();
  EXPECT_EQ(preferencePages, 0) << "the settings would be read before the defaults are written";
  // Host answers are delivered and drawn before the button is tried again.
  settle();
  settle();
  tap("Preferences");
  settle();
  EXPECT_EQ(preferencePages, 1);
}

TEST_F(GuideTest, GreetsWithTheProductAndItsVersion) {
  open();
  for (const char* s : {"Tandrel", "Tool to enhance your pasteboard.", "Hotkey", "Preferences",
                        "Start", "Version. 1.4.2(37)"}) {
    EXPECT_TRUE(shows(s)) << s << "\n" << painted();
  }
}

// hotkeyChanged makes the guide fetch the section again. preferenceChanged is ignored, so the
// changed keys stay shown.
TEST_F(GuideTest, TheShownHotkeyFollowsTheHostsNotice) {
  open();
  const std::string changed = "Q/113, Alt/18";
  const std::string shown = *KeyListExt::displayName(KeyParaseExt::asInputKeys(changed));
  ASSERT_NE(shown, defaultOpenClose());
  host.sections["hotkey"]["open_close"] = changed;
  windowEvent("hotkeyChanged");
  EXPECT_TRUE(shows(shown)) << painted();
  windowEvent("preferenceChanged");
  EXPECT_TRUE(shows(shown));

  // An empty answer to the fetch means no section, so the chip goes blank rather than falling back
  // to the default.
  host.answer("getHotkeyPreference", codec::Value());
  windowEvent("hotkeyChanged");
  EXPECT_FALSE(shows(shown)) << "no section: no hotkey";
  EXPECT_FALSE(shows(defaultOpenClose()));
}

// The settings screen is a route over the guide, so Start is no longer drawn.
TEST_F(GuideTest, PreferencesOpensTheSettingsScreenInTheWindow) {
  open();
  tap("Preferences");
  settle();
  EXPECT_EQ(preferencePages, 1);
  EXPECT_TRUE(shows("settings screen"));
  EXPECT_FALSE(shows("Start")) << "a page of its own, over the guide";
}

// This uses the default builder, the real settings screen. Repeated settles let its sections load,
// and no log may reach the severe level.
TEST_F(GuideTest, ThePushedSettingsScreenIsTheProgramsOwn) {
  SecondaryPages pages;
  pages.guide = [](const std::optional<std::string>&) { return makeGuideFragment(nullptr); };
  show("guide", pages);
  settle();
  tap("Preferences");
  for (int i = 0; i < 30; ++i) settle();
  EXPECT_TRUE(shows("Common config")) << painted();
  EXPECT_FALSE(shows("Start"));
  for (const auto& log : t.platform.logs) {
    EXPECT_LT(log.level, static_cast<int>(ui::LogLevel::kSevere)) << log.message;
  }
}

// After Start and close, a hotkeyChanged event triggers no new fetch, because dispose cancelled
// the listener. The hide request is also expected to be sent as forced.
TEST_F(GuideTest, StartClosesTheWindowAndTheClosedGuideHearsNoMore) {
  open();
  tap("Start");
  ASSERT_EQ(callsOf("hideWindow").size(), 1u);
  EXPECT_EQ(host.lastHideForced, true);
  closeWindow();
  const size_t fetches = callsOf("getHotkeyPreference").size();
  host.sendEvent(std::string(kWindowEventChannel), "hotkeyChanged");
  settle();
  EXPECT_EQ(callsOf("getHotkeyPreference").size(), fetches);
}

}  // namespace
}  // namespace velmora::app
