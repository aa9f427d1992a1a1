/*
 * Tests the system preference page through the shared PreferenceUi fixture. MainPage seeds the
 * host's "system" section before showing PreferenceMain, then finds check lines by label and reads
 * the duration's number field and unit drop-down. The tests cover how stored texts map to check
 * states, controls staying disabled until a section arrives, and the whole section being sent on
 * close only when it differs. They also cover parsing and typing of the cleanup duration and the
 * confirmation before removing history.
 */
#include <gtest/gtest.h>

#include "fragment/preference/preference_check_line.h"
#include "fragment/preference/preference_duration_line.h"
#include "fragment/preference/preference_main.h"
#include "fragment/preference/tests/preference_fixture.h"
#include "ui/controls/dropdown.h"

namespace velmora::app {
namespace {

using testing::PreferenceUi;

struct MainPage : PreferenceUi {
  explicit MainPage(PreferenceMap stored) {
    // The section is seeded before show() because showing the page starts the load.
    host.sections["system"] = std::move(stored);
    show([] { return std::make_shared<PreferenceMain>(); });
  }
  const PreferenceCheckLine* line(const std::string& label) const {
    for (const auto* w : widgets<PreferenceCheckLine>()) {
      if (w->args.label == label) return w;
    }
    return nullptr;
  }
  // The first text field is the duration number and the first drop-down its unit; both helpers
  // throw through at(0) when none is built.
  std::string numberShown() { return fields().at(0)->display_text(); }
  std::optional<std::string> unitShown() const {
    return widgets<ui::DropdownButton>().at(0)->args.value;
  }
};

TEST(PreferenceMain, ChecksFollowTheStoredTextsExactly) {
  MainPage p({{"auto_start", ""},
              {"enable_sound", "true"},
              {"move_after_paste", "True"},
              {"enable_status_icon", "false"},
              {"paste_plain_text", "yes"}});
  EXPECT_EQ(p.calls("getSystemPreference"), 1);
  struct Case {
    const char* label;
    bool checked, enabled;
  };
  // Only the exact text "true" checks a box: "True" and "yes" leave it unchecked. The last row has
  // no stored key and stays unchecked but enabled.
  const Case cases[] = {{"Autostart", false, false},
                        {"Play sound after copy", true, true},
                        {"Move card after paste", false, true},
                        {"Display icon at statusbar", false, true},
                        {"Paste as plain text", false, true},
                        {"Automatically remove and keep recent", false, true}};
  for (const Case& c : cases) {
    const auto* w = p.line(c.label);
    ASSERT_NE(w, nullptr) << c.label;
    EXPECT_EQ(w->checked(), c.checked) << c.label;
    EXPECT_EQ(w->enabled(), c.enabled) << c.label;
  }
  // A packaged program cannot set its own auto-start: the host sends it empty.
  EXPECT_EQ(p.colorOf("* Need config in current os"),
            ui::ThemeData::light().color_scheme.error.with_alpha(200).argb);
  // Tapping Autostart has no effect because the line is disabled; only the tap on the next line
  // changes the section.
  p.tapCheck("Autostart");  // disabled: nothing changes
  p.tapCheck("Move card after paste");
  EXPECT_TRUE(p.line("Move card after paste")->checked());
  p.close();
  auto sent = p.sent("setSystemPreference");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->at("move_after_paste"), "true");
  EXPECT_EQ(sent->at("auto_start"), "") << "the whole section goes back";
  // Five entries: the five loaded keys, with only move_after_paste changed. No key is added for
  // the sixth, untouched row.
  EXPECT_EQ(sent->size(), 5u);
}

TEST(PreferenceMain, ToggledBackOrUntouchedSendsNothing) {
  MainPage p(PreferenceMap{{"enable_sound", "true"}});
  // Toggling twice returns to the loaded value, so the page finds no difference and sends nothing
  // on close.
  p.tapCheck("Play sound after copy");
  EXPECT_FALSE(p.line("Play sound after copy")->checked());
  p.tapCheck("Play sound after copy");
  p.close();
  EXPECT_EQ(p.calls("setSystemPreference"), 0);
}

// Until the host answers with a section every control is disabled, and a section that never
// comes (none, or an error reply) never leads to a half section sent back.
class PreferenceMainUnloaded : public ::testing::TestWithParam<bool> {};

TEST_P(PreferenceMainUnloaded, ChangesNothingAndSendsNothing) {
  PreferenceUi p;
  // true makes the host reply with an error, false with an empty value; both must leave the page
  // unloaded.
  if (GetParam()) {
    p.host.answerError("getSystemPreference", "BROKEN", "no settings file");
  } else {
    p.host.answer("getSystemPreference", codec::Value());
  }
  p.show([] { return std::make_shared<PreferenceMain>(); });
  for (const auto* w : p.widgets<PreferenceCheckLine>())
    EXPECT_FALSE(w->enabled()) << w->args.label;
  EXPECT_FALSE(p.widgets<PreferenceDurationLine>().at(0)->args.enabled);
  p.tapCheck("Display icon at statusbar");
  // Typing into the disabled number field must not count as an edit either.
  p.type(*p.fields().at(0), "5");
  p.close();
  EXPECT_EQ(p.calls("setSystemPreference"), 0);
}
INSTANTIATE_TEST_SUITE_P(NoneOrError, PreferenceMainUnloaded, ::testing::Bool());

TEST(PreferenceMain, ControlsWaitForTheSection) {
  PreferenceUi p;
  p.host.sections["system"] = {{"enable_sound", "true"}};
  // The tree is built by hand instead of through show(), so one frame can be drawn before settle()
  // delivers the host's answer.
  ui::WidgetPtr root = ui::make<ui::Navigator>(
      {.home = [](ui::BuildContext&) { return std::make_shared<PreferenceMain>(); }});
  root = ui::make<AppLocalizationsScope>(
      {.localizations = lookupAppLocalizations("en"), .child = root});
  root = ui::make<ui::Theme>({.data = ui::ThemeData::light(), .child = root});
  p.t.pump(std::make_shared<const DataBridgeScope>(*p.bridge, root));
  p.t.frame();  // drawn before the host's answer arrives
  for (const auto* w : p.widgets<PreferenceCheckLine>())
    EXPECT_FALSE(w->enabled()) << w->args.label;
  p.settle();
  for (const auto* w : p.widgets<PreferenceCheckLine>()) EXPECT_TRUE(w->enabled()) << w->args.label;
}

TEST(PreferenceMain, CleanDurationShowsNumberAndUnit) {
  struct Case {
    std::optional<std::string> stored;
    std::string number;
    std::string unit;
  };
  // "7" has no unit, so the default "d" is used. "x.y" keeps its unit but not its number. The
  // leading zero in "04" is dropped.
  const Case cases[] = {{"3.m", "3", "m"},
                        {"7", "7", "d"},
                        {std::nullopt, "", "d"},
                        {"x.y", "", "y"},
                        {"04.d", "4", "d"}};
  for (const Case& c : cases) {
    PreferenceMap stored;
    if (c.stored) stored["clean_card_duration"] = *c.stored;
    MainPage p(stored);
    EXPECT_EQ(p.numberShown(), c.number) << c.stored.value_or("(none)");
    EXPECT_EQ(p.unitShown(), c.unit) << c.stored.value_or("(none)");
  }
  MainPage p(PreferenceMap{{"clean_card_duration", "3.m"}});
  EXPECT_TRUE(p.shows("Month"));
}

TEST(PreferenceMain, TypingAndPickingStoreTheDuration) {
  {
    MainPage p(PreferenceMap{});
    // With nothing stored, picking Year still saves: the number part stays empty, giving ".y".
    p.tapText("Day");
    p.tapText("Year");
    p.close();
    EXPECT_EQ(p.sent("setSystemPreference"), (PreferenceMap{{"clean_card_duration", ".y"}}));
  }
  {
    MainPage p(PreferenceMap{{"clean_card_duration", "5.m"}});
    // Appending "a" makes "5a", which is not a number, so the stored "5.m" is kept and nothing is
    // sent.
    p.type(*p.fields().at(0), "a");  // "5a" is no number
    p.close();
    EXPECT_EQ(p.calls("setSystemPreference"), 0);
  }
  // Only a whole number from 1 to 9999 is a duration.
  for (const char* typed : {"-1", "0", "00", "-"}) {
    MainPage p(PreferenceMap{});
    p.type(*p.fields().at(0), typed);
    p.close();
    EXPECT_EQ(p.calls("setSystemPreference"), 0) << typed;
  }
  {
    MainPage p(PreferenceMap{});
    // 9999 is the largest number accepted; with no stored unit the default "d" is appended.
    p.type(*p.fields().at(0), "9999");
    p.close();
    EXPECT_EQ(p.sent("setSystemPreference"), (PreferenceMap{{"clean_card_duration", "9999.d"}}));
  }
  {
    MainPage p(PreferenceMap{{"clean_card_duration", "2.m"}});
    // Typing appends to the shown "2"; with the unit then changed to Year the result is "20.y".
    p.type(*p.fields().at(0), "0");  // "20"
    p.tapText("Month");
    p.tapText("Year");
    p.close();
    EXPECT_EQ(p.sent("setSystemPreference"), (PreferenceMap{{"clean_card_duration", "20.y"}}));
  }
}

TEST(PreferenceMain, RemoveAllAsksFirst) {
  MainPage p(PreferenceMap{});
  // The first tap only opens the question; cleanUntagCard is called only after "Clear" is tapped.
  p.tapText("Remove all");
  ASSERT_TRUE(p.shows("Remove card history without category?"));
  p.tapText("Cancel");
  EXPECT_FALSE(p.shows("Clear history?"));
  EXPECT_EQ(p.calls("cleanUntagCard"), 0);
  p.tapText("Remove all");
  p.tapText("Clear");
  EXPECT_FALSE(p.shows("Clear history?"));
  EXPECT_EQ(p.calls("cleanUntagCard"), 1);
}

TEST(DurationText, ReadsNumberAndUnit) {
  struct Case {
    std::optional<std::string> stored;
    StoredDuration want;
  };
  // With "min" as the default unit: "+6" and " 3 " are read as 6 and 3, and "1.2.d" is read as 1
  // and d. Zero, negatives, values over 9999, non-digits and numbers that overflow all give an
  // empty number but keep the unit.
  const Case cases[] = {
      {"5.min", {"5", "min"}}, {"10", {"10", "min"}},       {"2.hour", {"2", "hour"}},
      {"1.2.d", {"1", "d"}},   {" 3 .sec", {"3", "sec"}},   {"", {"", "min"}},
      {".d", {"", "d"}},       {"-4.d", {"", "d"}},         {"+6", {"6", "min"}},
      {"0.d", {"", "d"}},      {"10000.sec", {"", "sec"}},  {"9999.d", {"9999", "d"}},
      {"12a.d", {"", "d"}},    {std::nullopt, {"", "min"}}, {"99999999999999999999.d", {"", "d"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readStoredDuration(c.stored, "min"), c.want) << c.stored.value_or("(none)");
  }
  // parseWholeNumber accepts the smallest int64 value and rejects a lone sign. parseDurationNumber
  // also demands a whole number from 1 to 9999.
  EXPECT_EQ(parseWholeNumber("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parseWholeNumber("-"), std::nullopt);
  EXPECT_EQ(parseDurationNumber("9999"), 9999);
  EXPECT_EQ(parseDurationNumber("1"), 1);
  for (const char* bad : {"0", "-3", "10000", "1.5", "x"}) {
    EXPECT_EQ(parseDurationNumber(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace velmora::app
