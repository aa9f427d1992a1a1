/*
 * Tests the calendar arithmetic behind the date picker, the locale texts, and the date and colour
 * picker dialogs. The dialog tests use DialogFixture, which pumps a Navigator under left-to-right
 * directionality, keeps its home context, and records what a dialog's result handle completes
 * with. Interaction goes by painted output: where finds a painted paragraph's rectangle by its
 * text so tap can click its centre, and area_of and the gradient and circle lists find the colour
 * picker's controls by their paint commands. Results are read back as CivilDate or Color through
 * any_cast.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>

#include "test_ui.h"
#include "ui/pickers/civil_date.h"
#include "ui/pickers/color_picker.h"
#include "ui/pickers/date_picker.h"
#include "ui/pickers/hsv_color.h"
#include "ui/pickers/toolkit_texts.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// ---- civil dates ----

TEST(CivilDate, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  };
  // Zero and negative years follow the same rule as positive ones: divisible by 4, except
  // centuries not divisible by 400, so 0 and -400 are leap years while -100 is not.
  for (const Case& c : {Case{2024, true}, Case{2023, false}, Case{1900, false}, Case{2000, true},
                        Case{0, true}, Case{-4, true}, Case{-1, false}, Case{-100, false},
                        Case{-400, true}, Case{9996, true}, Case{-9999, false}}) {
    EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
    EXPECT_EQ(days_in_month(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  EXPECT_EQ(days_in_month(2026, 4), 30);
  EXPECT_EQ(days_in_month(2026, 12), 31);
  // A month number past 12 yields 0 rather than a length.
  EXPECT_EQ(days_in_month(2026, 13), 0);
}

TEST(CivilDate, DayNumbersAndWeekdaysOfKnownDates) {
  struct Case {
    CivilDate date;
    std::int64_t days;  // since 1970-01-01
    int weekday;        // 0 = Sunday
  };
  // Each date is checked both ways, to a day number and back, plus its weekday; days before 1970
  // are negative, as -1 for the last day of 1969.
  for (const Case& c :
       {Case{{1970, 1, 1}, 0, 4}, Case{{2000, 2, 29}, 11016, 2}, Case{{2026, 12, 15}, 20802, 2},
        Case{{1969, 12, 31}, -1, 3}, Case{{1900, 1, 1}, -25567, 1}, Case{{1, 1, 1}, -719162, 1},
        Case{{0, 3, 1}, -719468, 3}}) {
    EXPECT_EQ(c.date.to_days(), c.days) << c.date.year << "-" << c.date.month;
    EXPECT_EQ(CivilDate::from_days(c.days), c.date) << c.days;
    EXPECT_EQ(c.date.weekday(), c.weekday) << c.date.year << "-" << c.date.month;
  }
  // The ends of the picker's range survive a round trip, and consecutive days stay consecutive
  // across them.
  for (const CivilDate d :
       {CivilDate{-9999, 1, 1}, CivilDate{9999, 12, 31}, CivilDate{-1, 12, 31}}) {
    EXPECT_EQ(CivilDate::from_days(d.to_days()), d);
    EXPECT_EQ(d.add_days(1).add_days(-1), d);
  }
  EXPECT_EQ((CivilDate{-1, 12, 31}.add_days(1)), (CivilDate{0, 1, 1}));
  // The full span of the picker's range in days, from the first day of -9999 to the last of 9999.
  EXPECT_EQ((CivilDate{9999, 12, 31}.to_days() - CivilDate{-9999, 1, 1}.to_days()), 7304483);
  const int wd = CivilDate{-9999, 1, 1}.weekday();
  // A week later gives the same weekday; at this far negative day number the checks below also
  // show the weekday is kept within 0..6.
  EXPECT_EQ((CivilDate{-9999, 1, 8}.weekday()), wd);
  EXPECT_GE(wd, 0);
  EXPECT_LT(wd, 7);
}

TEST(CivilDate, AddingMonthsCutsToShorterMonthsAndCrossesYears) {
  struct Case {
    CivilDate from;
    int months;
    CivilDate to;
  };
  // A day past the end of the target month is cut to its last day: 31 March 2026 minus 13 months
  // lands in February 2025, which has 28 days. 239987 months is 19999 years less one month, taking
  // January -9999 to December 9999.
  for (const Case& c :
       {Case{{2026, 1, 31}, 1, {2026, 2, 28}}, Case{{2024, 1, 31}, 1, {2024, 2, 29}},
        Case{{2026, 12, 15}, 1, {2027, 1, 15}}, Case{{2026, 1, 15}, -1, {2025, 12, 15}},
        Case{{2026, 3, 31}, -13, {2025, 2, 28}}, Case{{0, 1, 10}, -1, {-1, 12, 10}},
        Case{{-9999, 1, 1}, 239987, {9999, 12, 1}}}) {
    EXPECT_EQ(c.from.add_months(c.months), c.to)
        << c.from.year << "-" << c.from.month << " + " << c.months;
  }
  // Counts calendar months only: November to February is 3 even though the 1st comes before the
  // 3rd.
  EXPECT_EQ(months_between({2025, 11, 3}, {2026, 2, 1}), 3);
  // Validity checks the day against the month's length, so 29 February is valid only in a leap
  // year.
  EXPECT_FALSE((CivilDate{2026, 2, 29}.valid()));
  EXPECT_TRUE((CivilDate{2024, 2, 29}.valid()));
}

TEST(ToolkitTexts, EnglishAndChineseByLocale) {
  const ToolkitTexts zh = ToolkitTexts::for_locale("zh-Hans-CN");
  const ToolkitTexts en = ToolkitTexts::for_locale("en-US");
  EXPECT_EQ(zh.month_year(2026, 12),
            "2026\xE5\xB9\xB4"
            "12\xE6\x9C\x88");
  EXPECT_EQ(en.month_year(2026, 12), "December 2026");
  EXPECT_EQ(en.headline({2026, 12, 15}), "Tue, Dec 15");
  EXPECT_EQ(zh.headline({2026, 12, 15}),
            "12\xE6\x9C\x88"
            "15\xE6\x97\xA5\xE5\x91\xA8\xE4\xBA\x8C");
  EXPECT_EQ(zh.cancel(), "\xE5\x8F\x96\xE6\xB6\x88");
  EXPECT_EQ(zh.ok(), "\xE7\xA1\xAE\xE5\xAE\x9A");
  EXPECT_EQ(en.weekday_letter(1), "M");
  EXPECT_EQ(zh.weekday_letter(0), "\xE6\x97\xA5");
  EXPECT_FALSE(ToolkitTexts::for_locale("zu").chinese);  // Zulu is not Chinese
  EXPECT_FALSE(ToolkitTexts::for_locale("fr").chinese);
}

// ---- dialogs ----

Rect where(const TestUi& t, const std::string& text) {
  // Returns the first paragraph painted with exactly this text; an empty Rect means none was
  // painted, which shows() and tap() rely on.
  for (const auto& c : t.platform.commands_of("paragraph")) {
    if (c.text == text) return c.rect;
  }
  return {};
}

Offset centre_of(const Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct DialogFixture {
  // An 800 x 700 window; the date picker tests take x 400 as the dialog's centre.
  TestUi t{{800, 700}};
  BuildContext* home = nullptr;
  // An engaged optional holding an empty any means the dialog closed without a value, as Cancel
  // does.
  std::optional<std::any> result;  // set once the dialog completed

  explicit DialogFixture(std::vector<std::string> locales = {"en-US"}) {
    t.platform.set_locales(locales);
    t.pump(
        make<Directionality>({TextDirection::kLtr, make<Navigator>({.home = [this](BuildContext&) {
                                return make<Builder>({[this](BuildContext& c) {
                                  home = &c;
                                  return text("home");
                                }});
                              }})}));
  }
  void watch(const RouteResultPtr& r) {
    // Subscribes before pumping so a completion during the following frames is still recorded,
    // then pumps two frames before any lookup.
    r->then([this](const std::any& v) { result = v; });
    t.frame();
    t.frame();
  }
  void tap(const std::string& label) {
    const Rect r = where(t, label);
    // Stops the test and prints what was painted when the label is not on screen, rather than
    // clicking the centre of an empty rect.
    ASSERT_NE(r, Rect{}) << label << " is not shown in:\n" << t.platform.painted_text();
    t.click(centre_of(r));
    t.frame();
  }
  bool shows(const std::string& label) const { return where(t, label) != Rect{}; }
  std::optional<CivilDate> date() const {
    if (!result) return std::nullopt;
    // The pointer form of any_cast yields null when the stored type differs, so a result of
    // another type, or an empty one, gives nullopt.
    const auto* d = std::any_cast<CivilDate>(&*result);
    return d ? std::optional<CivilDate>(*d) : std::nullopt;
  }
  std::optional<Color> color() const {
    if (!result) return std::nullopt;
    const auto* c = std::any_cast<Color>(&*result);
    return c ? std::optional<Color>(*c) : std::nullopt;
  }
};

TEST(DatePicker, TappedDayIsAnsweredOnOkAndCancelAnswersNothing) {
  DialogFixture f;
  // current_date differs from initial_date; only the initial date appears in the headline.
  f.watch(show_date_picker(
      *f.home, {.initial_date = CivilDate{2026, 12, 15}, .current_date = CivilDate{2026, 12, 3}}));
  EXPECT_TRUE(f.shows("December 2026"));
  EXPECT_TRUE(f.shows("Select date"));
  EXPECT_TRUE(f.shows("Tue, Dec 15"));
  f.tap("20");
  // Tapping a day only changes the selection, which is answered on OK; 20 December 2026 is a
  // Sunday, five days after Tuesday the 15th.
  EXPECT_TRUE(f.shows("Sun, Dec 20"));
  f.tap("OK");
  ASSERT_TRUE(f.result.has_value());
  EXPECT_EQ(f.date(), (CivilDate{2026, 12, 20}));
  f.t.frame();
  EXPECT_FALSE(f.shows("OK"));  // closed

  // Cleared so the checks below see only the second dialog's answer.
  f.result.reset();
  f.watch(show_date_picker(*f.home, {.initial_date = CivilDate{2026, 12, 15}}));
  f.tap("20");
  f.tap("Cancel");
  ASSERT_TRUE(f.result.has_value());
  // Cancel completes the result, but with an empty value, even though a day was tapped.
  EXPECT_FALSE(f.result->has_value());
}

TEST(DatePicker, DaysOutsideTheRangeCannotBePickedNorMonthsLeft) {
  DialogFixture f;
  f.watch(show_date_picker(*f.home, {.initial_date = CivilDate{2026, 12, 15},
                                     .first_date = {2026, 12, 10},
                                     .last_date = {2026, 12, 20}}));
  // Both days lie outside 10..20, so the taps leave the selection at the 15th.
  f.tap("25");
  f.tap("5");
  EXPECT_TRUE(f.shows("Tue, Dec 15"));
  // The month buttons stop at the range's only month; the arrow keys stop at its ends.
  const std::string before = f.t.platform.painted_text();
  // 552 is the window's centre 400 plus half of the 328-wide picker less 12 of padding, the month
  // row's right end; next is centred 20 left of it and previous 60 left.
  const double right = 400 + 328 / 2.0 - 12, row = centre_of(where(f.t, "December 2026")).dy;
  f.t.click({right - 20, row});
  f.t.click({right - 60, row});
  f.t.frame();
  // Neither click changed anything painted, so both month buttons are inert in a one-month range.
  EXPECT_EQ(f.t.platform.painted_text(), before);
  KeyEvent down;
  down.logical = keys::kArrowDown;
  f.t.ui.handle_key(down);
  f.t.frame();
  f.t.ui.handle_key(down);  // would be Dec 29
  f.t.frame();
  // Both presses would go past the last date, and the selection stops on it.
  EXPECT_TRUE(f.shows("Sun, Dec 20"));
  f.tap("OK");
  EXPECT_EQ(f.date(), (CivilDate{2026, 12, 20}));

  // An initial date outside the range starts at its nearest end.
  f.result.reset();
  f.watch(show_date_picker(*f.home, {.initial_date = CivilDate{2030, 1, 1},
                                     .first_date = {2026, 12, 10},
                                     .last_date = {2026, 12, 20}}));
  f.tap("OK");
  // 2030 lies after the range, so the picker starts at last_date.
  EXPECT_EQ(f.date(), (CivilDate{2026, 12, 20}));
}

TEST(DatePicker, MonthButtonsAndYearListMoveTheView) {
  DialogFixture f;
  f.watch(show_date_picker(*f.home, {.initial_date = CivilDate{2026, 12, 15}}));
  const Rect title = where(f.t, "December 2026");
  // Previous and next month buttons sit at the row's end: next is the last 40 px, previous the
  // 40 before them.
  const double right = 400 + 328 / 2.0 - 12;
  f.t.click({right - 20, centre_of(title).dy});
  f.t.frame();
  EXPECT_TRUE(f.shows("January 2027"));
  f.t.click({right - 60, centre_of(title).dy});
  f.t.click({right - 60, centre_of(title).dy});
  f.t.frame();
  EXPECT_TRUE(f.shows("November 2026"));

  f.tap("November 2026");  // the year list, the shown year in view
  EXPECT_TRUE(f.shows("2026"));
  // Picking a year keeps month and day: 15 December moves to 2027, a Wednesday, and the view shows
  // that month rather than the November shown before.
  f.tap("2027");
  // The same day in the picked year, shown in the day grid again.
  EXPECT_TRUE(f.shows("December 2027"));
  EXPECT_TRUE(f.shows("Wed, Dec 15"));
  f.tap("OK");
  EXPECT_EQ(f.date(), (CivilDate{2027, 12, 15}));
}

TEST(DatePicker, ChineseTextsFromTheLocaleOrTheWindow) {
  // The window lists French first, yet the checks below find Chinese texts.
  DialogFixture f({"fr-FR", "zh-CN", "en-US"});
  f.watch(show_date_picker(*f.home, {.initial_date = CivilDate{2026, 12, 15}}));
  EXPECT_TRUE(
      f.shows("2026\xE5\xB9\xB4"
              "12\xE6\x9C\x88"));
  EXPECT_TRUE(f.shows("\xE9\x80\x89\xE6\x8B\xA9\xE6\x97\xA5\xE6\x9C\x9F"));  // 选择日期
  EXPECT_TRUE(f.shows("\xE4\xB8\x80"));                                      // 一 (Monday)
  f.tap("\xE7\xA1\xAE\xE5\xAE\x9A");                                         // 确定
  EXPECT_EQ(f.date(), (CivilDate{2026, 12, 15}));

  DialogFixture en({"en-GB"});
  en.watch(show_date_picker(*en.home, {.initial_date = CivilDate{2026, 12, 15}, .locale = "zh"}));
  EXPECT_TRUE(en.shows("\xE5\x8F\x96\xE6\xB6\x88"));  // 取消: the given locale wins
  EXPECT_FALSE(en.shows("December 2026"));
}

// ---- colours ----

TEST(HsvColor, RoundTripsThePalette) {
  // Each standard swatch must come back unchanged after conversion to HSV and back.
  for (Color c : standard_swatches()) {
    EXPECT_EQ(HsvColor::from_color(c).to_color(), c) << std::hex << c.argb;
  }
  EXPECT_EQ((HsvColor{0, 1, 1, 255}.to_color()), Color(0xFFFF0000));
  // Hue 240 at half value gives half-intensity blue, and alpha passes through unchanged as 0x80.
  EXPECT_EQ((HsvColor{240, 1, 0.5, 128}.to_color()), Color(0x80000080));
}

// The saturation/value area: the first gradient painted.
Rect area_of(const TestUi& t) {
  // Returns the first command carrying a gradient, or an empty Rect if there is none.
  for (const auto& c : t.platform.commands()) {
    if (c.gradient) return c.rect;
  }
  return {};
}

TEST(ColorPicker, DraggingInTheAreaChangesTheAnsweredColour) {
  DialogFixture f;
  f.watch(show_color_picker(*f.home, {.initial_color = Color(0xFF2196F3)}));
  EXPECT_TRUE(f.shows("#FF2196F3"));
  const Rect area = area_of(f.t);
  ASSERT_GT(area.width(), 200);
  // From the middle to the top right corner and beyond: full saturation and value.
  f.t.pointer(PointerPhase::kDown, centre_of(area), 1);
  f.t.pointer(PointerPhase::kMove, {area.right - 40, area.top + 20}, 1);
  f.t.pointer(PointerPhase::kMove, {area.right + 30, area.top - 30}, 1);
  f.t.pointer(PointerPhase::kUp, {area.right + 30, area.top - 30}, 0);
  f.t.frame();
  const Color picked = HsvColor{HsvColor::from_color(Color(0xFF2196F3)).hue, 1, 1, 255}.to_color();
  EXPECT_TRUE(f.shows([&] {
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%08X", unsigned(picked.argb));
    return std::string(hex);
  }()))
      << f.t.platform.painted_text();
  f.tap("OK");
  EXPECT_EQ(f.color(), picked);

  f.result.reset();
  // The area measured in the first dialog is reused, so this relies on the second dialog laying
  // out the same way.
  f.watch(show_color_picker(*f.home, {.initial_color = Color(0xFF2196F3)}));
  // Dragging past the bottom left corner drives value to 0, which is black whatever the hue; alpha
  // stays at FF.
  f.t.pointer(PointerPhase::kDown, {area.left + 1, area.bottom - 1}, 1);
  f.t.pointer(PointerPhase::kMove, {area.left - 10, area.bottom + 10}, 1);  // black
  f.t.pointer(PointerPhase::kUp, {area.left - 10, area.bottom + 10}, 0);
  f.t.frame();
  EXPECT_TRUE(f.shows("#FF000000"));
  f.tap("Cancel");
  ASSERT_TRUE(f.result.has_value());
  EXPECT_FALSE(f.result->has_value());
}

TEST(ColorPicker, NeverAnswersAFullyTransparentColour) {
  DialogFixture f;
  f.watch(show_color_picker(*f.home, {}));  // transparent, as a new tag starts
  // A transparent initial colour is shown, and answered below, with full alpha.
  EXPECT_TRUE(f.shows("#FF000000"));
  f.tap("OK");
  ASSERT_TRUE(f.color().has_value());
  EXPECT_EQ(f.color()->alpha(), 255);

  // The alpha slider (third gradient) dragged to its left end stops above 0.
  f.result.reset();
  f.watch(show_color_picker(*f.home, {.initial_color = Color(0x00F44336)}));
  std::vector<Rect> gradients;
  for (const auto& c : f.t.platform.commands()) {
    if (c.gradient) gradients.push_back(c.rect);
  }
  ASSERT_GE(gradients.size(), 4u);  // area (2 layers), hue, alpha
  // Index 3 is the alpha slider, after the area's two layers and the hue bar in paint order.
  const Rect alpha = gradients[3];
  f.t.pointer(PointerPhase::kDown, centre_of(alpha), 1);
  f.t.pointer(PointerPhase::kMove, {alpha.left - 50, centre_of(alpha).dy}, 1);
  f.t.pointer(PointerPhase::kUp, {alpha.left - 50, centre_of(alpha).dy}, 0);
  f.t.frame();
  // The drag past the left end clamps alpha to 1 instead of 0.
  EXPECT_TRUE(f.shows("#01F44336"));
  f.tap("OK");
  EXPECT_EQ(f.color(), Color(0x01F44336));
}

TEST(ColorPicker, ASwatchTakesItsColour) {
  DialogFixture f({"zh-CN"});
  f.watch(show_color_picker(*f.home, {.initial_color = Color(0x80123456),
                                      .swatches = {Color(0xFF4CAF50), Color(0xFF607D8B)}}));
  EXPECT_TRUE(f.shows("\xE9\x80\x89\xE6\x8B\xA9\xE9\xA2\x9C\xE8\x89\xB2"));  // 选择颜色
  // The swatches are the last circles painted before the buttons.
  std::vector<Rect> circles;
  for (const auto& c : f.t.platform.commands()) {
    if (c.op == "circle" || c.op == "oval") circles.push_back(c.rect);
  }
  ASSERT_GE(circles.size(), 2u);
  // The last circle is the second swatch; clicking it replaces the whole colour, alpha included,
  // so 0x80 becomes FF.
  f.t.click(centre_of(circles.back()));
  f.t.frame();
  EXPECT_TRUE(f.shows("#FF607D8B"));
  f.tap("\xE7\xA1\xAE\xE5\xAE\x9A");
  EXPECT_EQ(f.color(), Color(0xFF607D8B));
}

}  // namespace
}  // namespace velmora::ui
