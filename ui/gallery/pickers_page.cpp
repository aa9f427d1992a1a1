/*
 * Builds the gallery's pickers page and copies every user action into a shared PickersState, which
 * describe() turns into text lines. The page state owns a three-tab controller that drives both
 * the tab bar and the page view. It wraps its content in a Navigator whose home is a Builder, so
 * page() receives a context that lies inside that Navigator, and the picker buttons open their
 * pickers from that context. Every change goes through update(), which rebuilds and then calls
 * on_change. Each tab page is a TabPage whose state increments disposed_pages when it is disposed.
 */
#include "ui/gallery/pickers_page.h"

#include <cstdio>

#include "ui/controls/dropdown.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/page_view.h"
#include "ui/controls/tab_bar.h"
#include "ui/pickers/arrow_glyph.h"
#include "ui/pickers/color_picker.h"
#include "ui/pickers/date_picker.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui::gallery {

// Writes seven "pickers <name> <value>" lines in a fixed order, with booleans as 0 or 1 and
// strings as they are, so an empty unit gives "pickers unit " with a trailing space.
std::string PickersState::describe() const {
  std::string out;
  out += "pickers unit " + unit + "\n";
  out += "pickers tab " + std::to_string(tab) + "\n";
  out += "pickers disposed " + std::to_string(disposed_pages) + "\n";
  out += "pickers date_open " + std::to_string(date_open ? 1 : 0) + "\n";
  out += "pickers color_open " + std::to_string(color_open ? 1 : 0) + "\n";
  out += "pickers date " + date + "\n";
  out += "pickers color " + color + "\n";
  return out;
}

namespace {

// Callers that pass only a size get the default dark ARGB colour.
TextStyle style(double size, std::uint32_t color = 0xff212121) {
  TextStyle s;
  s.font_size = size;
  s.color = Color(color);
  return s;
}

// A tab page that tells the state when the page view releases it.
class TabPage : public StatefulWidget {
 public:
  TabPage(std::string title, std::function<void()> on_dispose)
      : title(std::move(title)), on_dispose(std::move(on_dispose)) {}
  std::string title;
  std::function<void()> on_dispose;
  std::unique_ptr<StateBase> create_state() const override;
};

class TabPageState : public State<TabPage> {
 public:
  // Runs the callback captured when the widget was made, and does nothing if that callback is
  // empty.
  void dispose() override {
    if (widget().on_dispose) widget().on_dispose();
  }
  // Shows the title centred in a lavender box with rounded corners and symmetric margins of 20 and
  // 8.
  WidgetPtr build(BuildContext&) override {
    BoxDecoration d;
    d.color = Color(0xFFEDE7F6);
    d.border_radius = BorderRadius::circular(8);
    return make<Container>({.child = center(text(widget().title, style(16, 0xff4527a0))),
                            .decoration = d,
                            .margin = EdgeInsets::symmetric(20, 8)});
  }
};

std::unique_ptr<StateBase> TabPage::create_state() const {
  return std::make_unique<TabPageState>();
}

class PickersPage : public StatefulWidget {
 public:
  explicit PickersPage(std::shared_ptr<PickersState> state) : state(std::move(state)) {}
  std::shared_ptr<PickersState> state;
  std::unique_ptr<StateBase> create_state() const override;
};

class PickersPageState : public State<PickersPage> {
 public:
  // The controller is built from the owner's scheduler, which is reachable only through the
  // state's context. Its listener writes the index only when it differs from the model, so a
  // repeated notification for the same index causes no rebuild and no on_change.
  void init_state() override {
    tabs_ = std::make_unique<TabController>(*context().owner()->scheduler,
                                            TabController::Args{.length = 3});
    tabs_->add_listener([this] {
      if (model().tab != tabs_->index()) update([&] { model().tab = tabs_->index(); });
    });
  }
  // Drops the controller, and with it the listener that captures this.
  void dispose() override { tabs_.reset(); }

  // The Builder's context lies below the Navigator, and page() hands that context to
  // show_date_picker and show_color_picker.
  WidgetPtr build(BuildContext&) override {
    return make<Navigator>({.home = [this](BuildContext&) {
      return make<Builder>({[this](BuildContext& c) { return page(c); }});
    }});
  }

 private:
  // The model is held through a shared_ptr from the widget, so the driving program can still read
  // it after this state goes.
  PickersState& model() const { return *widget().state; }
  void changed() const {
    if (model().on_change) model().on_change();
  }
  // When the state is unmounted, fn is never run, so the model keeps its old values, yet on_change
  // still fires.
  void update(const std::function<void()>& fn) {
    if (mounted()) set_state(fn);
    changed();
  }

  WidgetPtr page(BuildContext& home) {
    const ThemeData& theme = Theme::of(home);
    // The value is read from the model, and a new choice is written back through update(), so the
    // next build shows the chosen item.
    WidgetPtr units = make<DropdownButton>(
        {.items = {{"d", text("Day")}, {"m", text("Month")}, {"y", text("Year")}},
         .value = model().unit,
         .on_changed = [this](const std::string& v) { update([&] { model().unit = v; }); },
         .hint = text("Unit")});
    // Has no on_changed, so its value stays "ftp".
    WidgetPtr disabled = make<DropdownButton>(
        {.items = {{"webdav", text("WebDav")}, {"ftp", text("FTP")}}, .value = "ftp"});

    // The settings screen's look: a rounded gradient behind the selected tab, its label white.
    BoxDecoration selected;
    selected.gradient = Gradient::linear(Alignment::top_left(), Alignment::bottom_right(),
                                         {Color(0xFF42A5F5), Color(0xFF1565C0)});
    selected.border_radius = BorderRadius::circular(6);
    // Returns a builder that draws a 34-pixel triangle in whatever colour the tab bar passes, so
    // each glyph follows its label between the selected and unselected colours.
    auto icon = [](ArrowDirection d) {
      return [d](BuildContext&, Color c) {
        return make<ArrowGlyph>(
            {.direction = d, .shape = ArrowShape::kTriangle, .size = 34.0, .color = c});
      };
    };
    // The bar and the page view below share tabs_, so tapping a tab moves the pages, and every
    // index change reaches the listener set in init_state.
    WidgetPtr bar = make<TabBar>({.controller = tabs_.get(),
                                  .tabs = {{"General", icon(ArrowDirection::kRight)},
                                           {"Hotkeys", icon(ArrowDirection::kDown)},
                                           {"Sync", icon(ArrowDirection::kUp)}},
                                  .selected_color = colors::kWhite,
                                  .unselected_color = theme.hint_color.with_alpha(100),
                                  .indicator = selected,
                                  .indicator_padding = EdgeInsets::symmetric(8, 4)});
    // Only counted and reported: a page also goes while this page itself is torn down.
    auto state = widget().state;
    // Captures the shared_ptr rather than this, so it stays usable when a TabPage is disposed
    // after this state has gone. It skips update(), so it causes no rebuild.
    auto gone = [state] {
      ++state->disposed_pages;
      if (state->on_change) state->on_change();
    };
    WidgetPtr pages = make<SizedBox>(
        {.height = 120,
         .child = make<TabBarView>({.controller = tabs_.get(),
                                    .children = {std::make_shared<TabPage>("General page", gone),
                                                 std::make_shared<TabPage>("Hotkeys page", gone),
                                                 std::make_shared<TabPage>("Sync page", gone)}})});

    // The button callbacks outlive this call, so they keep a pointer to the home context rather
    // than the reference parameter.
    BuildContext* context = &home;
    WidgetPtr date_button = make<FilledButton>(
        {.child = text("Pick a date"), .on_pressed = [this, context] {
           // Opens the picker on 15 December 2026, with 3 December 2026 as the current date, in
           // the "zh" locale.
           auto r = show_date_picker(*context, {.initial_date = CivilDate{2026, 12, 15},
                                                .current_date = CivilDate{2026, 12, 3},
                                                .locale = "zh"});
           // date_open turns true as soon as the picker is shown, before any answer arrives.
           update([&] { model().date_open = true; });
           // Every answer first sets "cancelled". Only a CivilDate replaces it, for example
           // 2026-12-15.
           r->then([this](const std::any& v) {
             update([&] {
               model().date_open = false;
               model().date = "cancelled";
               if (const auto* d = std::any_cast<CivilDate>(&v)) {
                 char s[32];
                 // %04d and %02d pad with zeros, so year 987, month 3, day 5 gives "0987-03-05".
                 std::snprintf(s, sizeof s, "%04d-%02d-%02d", d->year, d->month, d->day);
                 model().date = s;
               }
             });
           });
         }});
    WidgetPtr color_button = make<FilledButton>(
        {.child = text("Pick a colour"), .on_pressed = [this, context] {
           // From transparent, as the tag dialog starts.
           auto r =
               show_color_picker(*context, {.initial_color = colors::kTransparent, .locale = "en"});
           update([&] { model().color_open = true; });
           // Same flow as the date button, except that a Color answer is stored as text.
           r->then([this](const std::any& v) {
             update([&] {
               model().color_open = false;
               model().color = "cancelled";
               if (const auto* c = std::any_cast<Color>(&v)) {
                 char s[16];
                 // Prints argb as eight upper-case hex digits, so 0xFF1565C0 gives "#FF1565C0", 9
                 // characters within the 16-byte buffer.
                 std::snprintf(s, sizeof s, "#%08X", unsigned(c->argb));
                 model().color = s;
               }
             });
           });
         }});

    // gap is a box 16 tall with no width, used between rows of the column; space is 16 wide, used
    // between items within a row.
    auto gap = [] { return make<SizedBox>({std::nullopt, 16}); };
    auto space = [] { return make<SizedBox>({16}); };
    WidgetPtr content =
        column({.children = {text("Pickers gallery", style(20, 0xff3e2723)), gap(),
                             row({.children = {text("Unit", style(14)), space(), units, space(),
                                               disabled}}),
                             gap(), bar, pages, gap(),
                             row({.children = {date_button, space(), color_button}}), gap(),
                             text("date: " + model().date, style(14)),
                             text("colour: " + model().color, style(14))},
                .main_axis_size = MainAxisSize::kMin,
                .cross_axis_alignment = CrossAxisAlignment::kStretch});
    // The content is painted over the theme's scaffold background, held to the top-left and padded
    // 16 on every side.
    BoxDecoration bg;
    bg.color = theme.scaffold_background;
    return make<DecoratedBox>(
        {bg, DecorationPosition::kBackground,
         make<Align>({.alignment = Alignment::top_left(),
                      .child = make<Padding>({EdgeInsets::all(16), content})})});
  }

  std::unique_ptr<TabController> tabs_;
};

std::unique_ptr<StateBase> PickersPage::create_state() const {
  return std::make_unique<PickersPageState>();
}

}  // namespace

// Sets left-to-right text direction above the page.
WidgetPtr pickers_page(std::shared_ptr<PickersState> state) {
  return make<Directionality>(
      {TextDirection::kLtr, std::make_shared<PickersPage>(std::move(state))});
}

}  // namespace velmora::ui::gallery
