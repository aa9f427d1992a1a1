/*
 * Builds and shows the date picker dialog. show_date_picker settles the range, today, the texts
 * and a clamped initial date, then pushes a DialogRoute that builds a DatePickerDialog from a
 * captured copy of those Args. DatePickerState keeps the selected date, the first day of the shown
 * month and whether the year list is open. Taps, month buttons and keys all go through select,
 * show_month and pick_year, and each of these clamps to the range before set_state. OK and Enter
 * pop the navigator with the selected CivilDate; Cancel pops with nothing.
 */
#include "ui/pickers/date_picker.h"

#include <algorithm>
#include <memory>

#include "ui/controls/icon_button.h"
#include "ui/controls/ink_well.h"
#include "ui/pickers/arrow_glyph.h"
#include "ui/pickers/picker_dialog.h"
#include "ui/pickers/toolkit_texts.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_controller.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {

namespace {

constexpr double kWidth = 328;
constexpr double kCell = 40;     // a day's circle and the grid's row height
constexpr double kYearRow = 52;  // a row of three years
// Years per row in the list; toggle_years and years() both divide by it, so the scroll offset math
// and the row layout agree.
constexpr int kYearsPerRow = 3;
constexpr int kGridRows = 6;  // every month gets six rows, so the dialog keeps its height

// std::clamp needs first <= last. show_date_picker swaps reversed bounds before any caller gets
// here, and show_month passes the two bounds' month starts, which keep that order.
CivilDate clamp_date(CivilDate d, const CivilDate& first, const CivilDate& last) {
  return std::clamp(d, first, last);
}

// The widget only carries Args. The navigator in them is the one the route was pushed on, and both
// buttons and Enter pop through it.
class DatePickerDialog : public StatefulWidget {
 public:
  struct Args {
    CivilDate initial, first, last, today;
    ToolkitTexts texts;
    NavigatorState* navigator = nullptr;
  };
  explicit DatePickerDialog(Args a) : StatefulWidget({}), args(a) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

class DatePickerState : public State<DatePickerDialog> {
 public:
  // The initial date arrives already clamped by show_date_picker, so the grid opens on a month
  // inside the range.
  void init_state() override {
    selected_ = widget().args.initial;
    month_ = selected_.first_of_month();
  }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    // The header, a one-pixel divider and the month bar stay fixed; only the last child swaps
    // between the year list and the day grid.
    WidgetPtr content = column(
        {.children = {header(theme), make<Container>({.color = theme.divider_color, .height = 1}),
                      navigation(theme), year_mode_ ? years(theme) : days(theme)},
         .main_axis_size = MainAxisSize::kMin,
         .cross_axis_alignment = CrossAxisAlignment::kStretch});
    // Autofocus gives the picker's own node the keyboard at once, so arrows and Enter work without
    // a click; node_ lives in the state, so the same node survives rebuilds.
    content = make<Focus>({.child = content,
                           .focus_node = &node_,
                           .autofocus = true,
                           .on_key_event = [this](FocusNode&, const KeyEvent& e) { return key(e); },
                           .debug_label = "date picker"});
    NavigatorState* nav = a.navigator;
    // Cancel pops with no value, which completes the result empty; OK goes through answer(), like
    // Enter.
    return picker_dialog(
        context, kWidth, theme.date_picker_radius, content,
        {{a.texts.cancel(), [nav] { nav->pop(); }}, {a.texts.ok(), [this] { answer(); }}});
  }

 private:
  void answer() { widget().args.navigator->pop(selected_); }

  // Every change of day goes through here: the date is clamped to the range and the shown month
  // follows it, so ArrowRight on Jan 31 selects Feb 1 and turns the grid to February.
  void select(CivilDate d) {
    const auto& a = widget().args;
    d = clamp_date(d, a.first, a.last);
    set_state([&] {
      selected_ = d;
      month_ = d.first_of_month();
    });
  }

  // Only browses; the selection stays put. The month is clamped to the range's first and last
  // months, and an unchanged month skips set_state, so PageUp on the first month does nothing.
  void show_month(CivilDate month) {
    const auto& a = widget().args;
    month = clamp_date(month, a.first.first_of_month(), a.last.first_of_month());
    if (month != month_) set_state([&] { month_ = month; });
  }

  // Acts on every phase except key-up, so a press counts once. Enter answers in both modes; while
  // the year list is open all other keys are left to other handlers, as is Escape, which this
  // method never handles.
  KeyEventResult key(const KeyEvent& e) {
    if (e.phase == KeyPhase::kUp) return KeyEventResult::kIgnored;
    const LogicalKey k = e.logical;
    if (k == keys::kEnter) {
      answer();
      return KeyEventResult::kHandled;
    }
    if (year_mode_) return KeyEventResult::kIgnored;
    int step = 0;
    if (k == keys::kArrowLeft) step = -1;
    if (k == keys::kArrowRight) step = 1;
    if (k == keys::kArrowUp) step = -7;
    if (k == keys::kArrowDown) step = 7;
    if (step != 0) {
      select(selected_.add_days(step));
      return KeyEventResult::kHandled;
    }
    if (k == keys::kPageUp || k == keys::kPageDown) {
      show_month(month_.add_months(k == keys::kPageUp ? -1 : 1));
      return KeyEventResult::kHandled;
    }
    return KeyEventResult::kIgnored;
  }

  // The headline shows selected_, not month_, so browsing months leaves it unchanged until a day
  // is picked.
  WidgetPtr header(const ThemeData& theme) const {
    const ToolkitTexts& texts = widget().args.texts;
    TextStyle help = theme.text_theme.label_medium;
    help.color = theme.color_scheme.on_surface_variant;
    TextStyle headline = theme.text_theme.headline_small;
    headline.color = theme.color_scheme.on_surface;
    return make<Padding>(
        {EdgeInsets::only(24, 16, 12, 12),
         column({.children = {text(texts.select_date(), help), make<SizedBox>({.height = 12}),
                              text(texts.headline(selected_), headline)},
                 .main_axis_size = MainAxisSize::kMin,
                 .cross_axis_alignment = CrossAxisAlignment::kStart})});
  }

  // A disabled button gets no handler at all. can_request_focus is false so that tapping it does
  // not take focus from node_, where the arrow keys are handled.
  WidgetPtr month_button(ArrowDirection dir, bool enabled, const std::string& tooltip) {
    const int step = dir == ArrowDirection::kLeft ? -1 : 1;
    return make<IconButton>({.icon = make<ArrowGlyph>({.direction = dir}),
                             .on_pressed = enabled ? std::function<void()>([this, step] {
                               show_month(month_.add_months(step));
                             })
                                                   : nullptr,
                             .tooltip = tooltip,
                             .can_request_focus = false});
  }

  WidgetPtr navigation(const ThemeData& theme) {
    const auto& a = widget().args;
    TextStyle title = theme.text_theme.title_small;
    title.color = theme.color_scheme.on_surface_variant;
    // The month title doubles as the year-list switch; its triangle points up while the list is
    // open.
    WidgetPtr switcher = make<InkWell>(
        {.child = make<Padding>(
             {EdgeInsets::symmetric(8, 8),
              row({.children = {text(a.texts.month_year(month_.year, month_.month), title),
                                make<ArrowGlyph>({.direction = year_mode_ ? ArrowDirection::kUp
                                                                          : ArrowDirection::kDown,
                                                  .shape = ArrowShape::kTriangle,
                                                  .size = 18,
                                                  .color = title.color.value_or(colors::kBlack)})},
                   .main_axis_size = MainAxisSize::kMin})}),
         .on_tap = [this] { set_state([&] { toggle_years(); }); },
         .border_radius = BorderRadius::circular(16),
         .can_request_focus = false});
    std::vector<WidgetPtr> children = {switcher, spacer()};
    // The month buttons exist only in day mode; each is enabled while months_between finds a
    // further month between the shown one and that end of the range.
    if (!year_mode_) {
      children.push_back(month_button(ArrowDirection::kLeft,
                                      months_between(a.first.first_of_month(), month_) > 0,
                                      a.texts.previous_month()));
      children.push_back(month_button(ArrowDirection::kRight,
                                      months_between(month_, a.last.first_of_month()) > 0,
                                      a.texts.next_month()));
    }
    return make<Padding>(
        {EdgeInsets::only(16, 4, 12, 4),
         make<SizedBox>({.height = 48, .child = row({.children = std::move(children)})})});
  }

  // Each opening creates a fresh controller, so the list always starts at the shown year rather
  // than where it was left. Example: first year 2000, shown year 2026: row 26/3 = 8, list height
  // 40*7 = 280, offset 8*52 - (280-52)/2 = 416 - 114 = 302. Years near the start would give a
  // negative offset, which is held at 0.
  void toggle_years() {
    year_mode_ = !year_mode_;
    if (!year_mode_) return;
    // Open the list with the shown year in its middle.
    const auto& a = widget().args;
    const int row_index = (month_.year - a.first.year) / kYearsPerRow;
    const double height = kCell * (kGridRows + 1);
    year_scroll_ = std::make_unique<ScrollController>(
        std::max(0.0, row_index * kYearRow - (height - kYearRow) / 2));
  }

  WidgetPtr days(const ThemeData& theme) {
    const auto& a = widget().args;
    TextStyle head = theme.text_theme.body_small;
    head.color = theme.color_scheme.on_surface_variant;
    std::vector<WidgetPtr> rows;
    std::vector<WidgetPtr> heads;
    for (int wd = 0; wd < 7; ++wd) {
      heads.push_back(expanded(center(text(a.texts.weekday_letter(wd), head))));
    }
    rows.push_back(make<SizedBox>({.height = kCell, .child = row({.children = std::move(heads)})}));

    // lead is the weekday of the 1st (0 = Sunday, matching weekday_letter), and each cell's day is
    // its index minus lead plus one. With lead 6 and 31 days, the 31st lands at index 36, row 5
    // column 1, which is why six rows are kept. Indices outside 1..count get empty cells.
    const int lead = month_.weekday();
    const int count = days_in_month(month_.year, month_.month);
    for (int r = 0; r < kGridRows; ++r) {
      std::vector<WidgetPtr> cells;
      for (int c = 0; c < 7; ++c) {
        const int day = r * 7 + c - lead + 1;
        if (day < 1 || day > count) {
          cells.push_back(expanded(SizedBox::shrink()));
          continue;
        }
        cells.push_back(expanded(center(day_cell(theme, {month_.year, month_.month, day}))));
      }
      rows.push_back(
          make<SizedBox>({.height = kCell, .child = row({.children = std::move(cells)})}));
    }
    return make<Padding>(
        {EdgeInsets::only(12, 0, 12, 8),
         column({.children = std::move(rows), .main_axis_size = MainAxisSize::kMin})});
  }

  // Out-of-range days are greyed and returned without an InkWell, so they cannot be tapped. Colour
  // precedence is disabled, then selected, then today; the today ring is drawn whenever today is
  // not the selected day, even when it is greyed.
  WidgetPtr day_cell(const ThemeData& theme, CivilDate date) {
    const auto& a = widget().args;
    const bool enabled = date >= a.first && date <= a.last;
    const bool selected = date == selected_;
    const bool today = date == a.today;
    TextStyle style = theme.text_theme.body_medium;
    BoxDecoration d;
    d.shape = BoxShape::kCircle;
    if (!enabled) {
      style.color = theme.disabled_color;
    } else if (selected) {
      style.color = theme.color_scheme.on_primary;
      d.color = theme.color_scheme.primary;
    } else if (today) {
      style.color = theme.color_scheme.primary;
    } else {
      style.color = theme.color_scheme.on_surface;
    }
    if (today && !selected) d.border = Border::all(theme.color_scheme.primary, 1);
    WidgetPtr cell = make<Container>({.child = text(std::to_string(date.day), style),
                                      .alignment = Alignment::center(),
                                      .decoration = d,
                                      .width = kCell,
                                      .height = kCell});
    if (!enabled) return cell;
    return make<InkWell>({.child = cell,
                          .on_tap = [this, date] { select(date); },
                          .shape = InkShape::kCircle,
                          .can_request_focus = false});
  }

  // Lists every year from first to last, three per row. Example: 2000..2027 is 28 years, and
  // (28+2)/3 = 10 rows, the last holding 2027 and two empty cells. The fixed item_extent of
  // kYearRow is what toggle_years's offset assumes, and year_scroll_ is created there before year
  // mode builds this.
  WidgetPtr years(const ThemeData& theme) {
    const auto& a = widget().args;
    const int first = a.first.year;
    const int total = a.last.year - first + 1;
    const int row_count = (total + kYearsPerRow - 1) / kYearsPerRow;
    // Rows are built during layout, so they keep their own copy of the look.
    auto th = std::make_shared<const ThemeData>(theme);
    // Row r holds the year indices r*kYearsPerRow onward; indices at or past total become empty
    // cells.
    auto build_row = [this, th, first, total](BuildContext&, int r) {
      std::vector<WidgetPtr> cells;
      for (int k = 0; k < kYearsPerRow; ++k) {
        const int i = r * kYearsPerRow + k;
        cells.push_back(
            expanded(i < total ? center(year_cell(*th, first + i)) : SizedBox::shrink()));
      }
      return row({.children = std::move(cells)});
    };
    return make<SizedBox>({.height = kCell * (kGridRows + 1),
                           .child = list_view_builder({.controller = year_scroll_.get(),
                                                       .item_builder = build_row,
                                                       .item_count = row_count,
                                                       .item_extent = kYearRow})});
  }

  // Highlights month_'s year, the year being browsed, which can differ from the selected date's
  // year.
  WidgetPtr year_cell(const ThemeData& theme, int year) {
    const bool selected = year == month_.year;
    TextStyle style = theme.text_theme.body_large;
    style.color = selected ? theme.color_scheme.on_primary : theme.color_scheme.on_surface;
    BoxDecoration d;
    if (selected) d.color = theme.color_scheme.primary;
    d.border_radius = BorderRadius::circular(18);
    WidgetPtr cell = make<Container>({.child = text(widget().args.texts.year(year), style),
                                      .alignment = Alignment::center(),
                                      .decoration = d,
                                      .width = 80,
                                      .height = 36});
    return make<InkWell>({.child = cell,
                          .on_tap = [this, year] { pick_year(year); },
                          .border_radius = BorderRadius::circular(18),
                          .can_request_focus = false});
  }

  // The same day and month in the picked year (cut to the month's length and the range).
  void pick_year(int year) {
    // Example: 2024-02-29 with 2025 picked gives min(29, 28) = 28, so 2025-02-28. The result is
    // then clamped to the range, and the list closes onto its month.
    const auto& a = widget().args;
    CivilDate d{year, selected_.month,
                std::min(selected_.day, days_in_month(year, selected_.month))};
    d = clamp_date(d, a.first, a.last);
    set_state([&] {
      selected_ = d;
      month_ = d.first_of_month();
      year_mode_ = false;
    });
  }

  // The date that OK and Enter answer; it is kept inside the range.
  CivilDate selected_;
  CivilDate month_;
  bool year_mode_ = false;
  // Replaced on each opening of the year list; only that list uses it.
  std::unique_ptr<ScrollController> year_scroll_;
  FocusNode node_{"date picker"};
};

std::unique_ptr<StateBase> DatePickerDialog::create_state() const {
  return std::make_unique<DatePickerState>();
}

}  // namespace

// Reversed bounds are swapped so that clamping is valid. Today defaults to the clock and the
// initial date to today; the initial date is then clamped, so an out-of-range today still opens on
// a day in range. The route's builder captures the Args by value, so every rebuild makes the
// dialog from the same copy.
RouteResultPtr show_date_picker(BuildContext& context, DatePickerArgs args) {
  NavigatorState& nav = Navigator::of(context);
  CivilDate first = args.first_date, last = args.last_date;
  if (last < first) std::swap(first, last);
  const CivilDate today = args.current_date.value_or(CivilDate::today());
  const ToolkitTexts texts =
      args.locale.empty() ? ToolkitTexts::of(context) : ToolkitTexts::for_locale(args.locale);
  DatePickerDialog::Args dialog{
      clamp_date(args.initial_date.value_or(today), first, last), first, last, today, texts, &nav};
  return nav.push(std::make_shared<DialogRoute>(DialogRoute::Args{
      .builder = [dialog](BuildContext&) { return make<DatePickerDialog>(dialog); }}));
}

}  // namespace velmora::ui
