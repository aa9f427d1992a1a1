/*
 * Builds the gallery's settings page and records every user action in a shared SettingsState. The
 * state turns two lists of SettingsSection into columns of labelled rows, where each row's control
 * is built by a closure that reads the model. Every handler writes through update(), which calls
 * set_state and then on_change, so the next build shows the new values. The state owns two text
 * controllers and a three-tab controller. Its Navigator-with-Builder home supplies the context
 * that the dialog and the pickers open from. page() puts both columns in one scroll view, side by
 * side when wide and stacked otherwise.
 */
#include "ui/gallery/settings_page.h"

#include <cstdio>

#include "ui/controls/alert_dialog.h"
#include "ui/controls/app_bar.h"
#include "ui/controls/checkbox.h"
#include "ui/controls/chip.h"
#include "ui/controls/circular_progress_indicator.h"
#include "ui/controls/divider.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/page_view.h"
#include "ui/controls/scaffold.h"
#include "ui/controls/tab_bar.h"
#include "ui/controls/text_button.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/icons/icon_fonts.h"
#include "ui/pickers/color_picker.h"
#include "ui/pickers/date_picker.h"
#include "ui/svg/svg_picture.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui::gallery {

// Check lines come in the map's key order, so "Autostart" comes before "Play sound after copy".
// All chips go on one space-separated line, and an empty chip list gives just "settings chips".
std::string SettingsState::describe() const {
  std::string out;
  for (const auto& [label, on] : checks) {
    out += "settings check " + label + " " + (on ? "1" : "0") + "\n";
  }
  out += "settings saves " + std::to_string(saves) + "\n";
  out += "settings manual " + std::to_string(manual) + "\n";
  out += "settings dialog " + std::string(dialog_open ? "1" : "0") + "\n";
  out += "settings dialog_result " + dialog_result + "\n";
  out += "settings chip_selected " + std::string(chip_selected ? "1" : "0") + "\n";
  out += "settings chips";
  for (const auto& c : chips) out += " " + c;
  out += "\nsettings pinned " + std::string(pinned ? "1" : "0") + "\n";
  out += "settings name " + name + "\n";
  out += "settings password_length " + std::to_string(password_length) + "\n";
  out += "settings method " + method + "\n";
  out += "settings tab " + std::to_string(tab) + "\n";
  out += "settings date " + date + "\n";
  out += "settings color " + color + "\n";
  return out;
}

namespace {

// Args carries a key, which the constructor passes on to the base widget, along with the shared
// state.
class SettingsPage : public StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<SettingsState> state;
    Key key;
  };
  explicit SettingsPage(Args a) : StatefulWidget(a.key), state(std::move(a.state)) {}
  std::shared_ptr<SettingsState> state;
  std::unique_ptr<StateBase> create_state() const override;
};

class SettingsPageState : public State<SettingsPage> {
 public:
  // emplace inserts only labels that are missing, so ticks the driver has already set, or that an
  // earlier mount left, are kept. The tab listener then mirrors the controller's index into the
  // model, but only when the index changed.
  void init_state() override {
    model().checks.emplace("Autostart", false);
    model().checks.emplace("Play sound after copy", true);
    tabs_ = std::make_unique<TabController>(*context().owner()->scheduler,
                                            TabController::Args{.length = 3});
    tabs_->add_listener([this] {
      if (model().tab != tabs_->index()) update([&] { model().tab = tabs_->index(); });
    });
  }

  // Drops the controller, and with it the listener that captures this.
  void dispose() override { tabs_.reset(); }

  // page() receives the Builder's context, which lies below the Navigator, and the dialog and
  // pickers open from that context.
  WidgetPtr build(BuildContext&) override {
    return make<Navigator>({.home = [this](BuildContext&) {
      return make<Builder>({[this](BuildContext& c) { return page(c); }});
    }});
  }

 private:
  SettingsState& model() const { return *widget().state; }
  // These controllers keep the fields' text across rebuilds, because each build makes new
  // TextField widgets that point at them.
  TextEditingController name_;
  TextEditingController password_;
  std::unique_ptr<TabController> tabs_;
  // set_state runs with no mounted() test, so the callbacks that can answer late (the dialog and
  // the pickers) check mounted() themselves before calling this.
  void update(const std::function<void()>& fn) {
    set_state(fn);
    if (model().on_change) model().on_change();
  }

  WidgetPtr check_line(const std::string& label) {
    // operator[] inserts false for a label it has not seen, so a check line with a new label shows
    // unticked and also adds that label to checks, and so to describe().
    const bool on = model().checks[label];
    return row({.children = {make<Checkbox>({.value = on,
                                             .on_changed =
                                                 [this, label](bool v) {
                                                   update([&] { model().checks[label] = v; });
                                                 }}),
                             make<SizedBox>({.width = 4}), text(label)},
                .main_axis_size = MainAxisSize::kMin});
  }

  void open_dialog(BuildContext& context) {
    // The two actions resolve to the strings "cancel" and "clear", and "Clear" is drawn in the
    // theme's error colour.
    auto result = show_alert_dialog(
        context, {.title = text("Clear history?"),
                  .content = text("Remove card history without category?"),
                  .actions = {dialog_action("Cancel", std::string("cancel")),
                              dialog_action("Clear", std::string("clear"),
                                            Theme::of(context).color_scheme.error)}});
    // dialog_open turns true as soon as the dialog is shown. If the state is unmounted before the
    // answer arrives, it stays true, because the callback returns early.
    update([&] { model().dialog_open = true; });
    result->then([this](const std::any& v) {
      if (!mounted()) return;
      update([&] {
        model().dialog_open = false;
        // A string answer is stored as it is; any other value is recorded as "dismissed".
        const auto* s = std::any_cast<std::string>(&v);
        model().dialog_result = s ? *s : "dismissed";
      });
    });
  }

  void pick_date(BuildContext& context) {
    // A non-date answer or an unmounted state changes nothing here, so date keeps its last value
    // instead of becoming "cancelled".
    show_date_picker(context, {.locale = "zh"})->then([this](const std::any& v) {
      const auto* d = std::any_cast<CivilDate>(&v);
      if (!mounted() || d == nullptr) return;
      char text[32];
      // Zero-padded, so 5 March 2026 gives "2026-03-05".
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", d->year, d->month, d->day);
      update([&] { model().date = text; });
    });
  }

  void pick_color(BuildContext& context) {
    // Opens with default options. #%08X prints argb as eight upper-case hex digits, for example
    // "#FF1565C0".
    show_color_picker(context, {})->then([this](const std::any& v) {
      const auto* c = std::any_cast<Color>(&v);
      if (!mounted() || c == nullptr) return;
      char text[16];
      std::snprintf(text, sizeof text, "#%08X", unsigned(c->argb));
      update([&] { model().color = text; });
    });
  }

  // A tab bar over a 36-high page view, both driven by tabs_, so choosing a tab changes the page
  // shown and model().tab. Each icon is drawn in the colour the bar passes for that tab.
  WidgetPtr tab_strip() {
    auto tab = [](std::string label, IconData icon) {
      return Tab{.text = std::move(label), .icon = [icon](BuildContext&, Color color) {
                   return make<Icon>({.icon = icon, .size = 22, .color = color});
                 }};
    };
    std::vector<WidgetPtr> pages;
    // Text pages for the three tabs, in the same order as the bar's tabs.
    for (const char* page : {"General page", "Hotkey page", "Sync page"}) {
      pages.push_back(make<Align>({.alignment = Alignment::center_left(), .child = text(page)}));
    }
    return column(
        {.children = {make<TabBar>(
                          {.controller = tabs_.get(),
                           .tabs = {tab("Common", Icons::settings), tab("Hotkey", Icons::keyboard),
                                    tab("Sync", Icons::folder)}}),
                      make<SizedBox>({.height = 36,
                                      .child = make<TabBarView>({.controller = tabs_.get(),
                                                                 .children = std::move(pages)})})},
         .main_axis_size = MainAxisSize::kMin});
  }

  std::vector<SettingsSection> more_sections(BuildContext& home) {
    // The picker row closures keep this pointer, and the buttons they build call pick_date and
    // pick_color through it after this function has returned.
    BuildContext* context = &home;
    std::vector<SettingsSection> out;
    out.push_back(
        {"Text",
         {{"Name",
           [this](BuildContext&) {
             return make<SizedBox>(
                 {.width = 260,
                  .child = make<TextField>(
                      {.controller = &name_,
                       .decoration = {.hint_text = "Input category name", .dense = true},
                       .max_length = 50,
                       .on_changed =
                           [this](const std::string& v) { update([&] { model().name = v; }); },
                       .debug_label = "name field"})});
           }},
          {"Password", [this](BuildContext&) {
             return make<SizedBox>(
                 {.width = 260,
                  .child =
                      make<TextField>({.controller = &password_,
                                       .decoration = {.hint_text = "Input password", .dense = true},
                                       .obscure_text = true,
                                       .on_changed =
                                           [this](const std::string& v) {
                                             // Only the byte count reaches the model, so an
                                             // eight-letter ASCII password reports 8, and its text
                                             // never leaves the field's controller.
                                             update([&] { model().password_length = v.size(); });
                                           },
                                       .debug_label = "password field"})});
           }}}});
    out.push_back({"Choice",
                   {{"Sync method",
                     [this](BuildContext&) {
                       std::vector<DropdownItem> items;
                       // Each item's label is the same string as its value, and the selection is
                       // read from and written to model().method.
                       for (const char* m : {"webdav", "ftp", "file", "none"}) {
                         items.push_back({.value = m, .child = text(m)});
                       }
                       return make<DropdownButton>({.items = std::move(items),
                                                    .value = model().method,
                                                    .on_changed = [this](const std::string& v) {
                                                      update([&] { model().method = v; });
                                                    }});
                     }},
                    {"Locked", [](BuildContext&) {
                       // A single item and enabled set to false, so it shows "ftp" and cannot
                       // change.
                       return make<DropdownButton>(
                           {.items = {{.value = "ftp", .child = text("ftp")}},
                            .value = "ftp",
                            .enabled = false});
                     }}}});
    // The row builds the tab strip, so the tab bar and its pages sit in this column.
    out.push_back({"Tabs", {{"Pages", [this](BuildContext&) { return tab_strip(); }}}});
    out.push_back(
        {"Pickers",
         {{"Target date",
           [this, context](BuildContext&) {
             return make<TextButton>({.child = text("Pick date"),
                                      .on_pressed = [this, context] { pick_date(*context); }});
           }},
          {"Tag colour", [this, context](BuildContext&) {
             return make<TextButton>({.child = text("Pick colour"),
                                      .on_pressed = [this, context] { pick_color(*context); }});
           }}}});
    out.push_back(
        {"Look", {{"Icons and logo", [](BuildContext& c) {
                     const Color primary = Theme::of(c).color_scheme.primary;
                     std::vector<WidgetPtr> icons;
                     // Each of the six icons is followed by an 8-wide gap, then comes a 48 by 48
                     // SVG from the asset path.
                     for (IconData icon : {Icons::settings, Icons::keyboard, Icons::folder,
                                           Icons::cloud_done, AppIcons::pin, AppIcons::search}) {
                       icons.push_back(make<Icon>({.icon = icon, .size = 28, .color = primary}));
                       icons.push_back(make<SizedBox>({.width = 8}));
                     }
                     icons.push_back(
                         svg::SvgPicture::asset("assets/icon.svg", {.width = 48, .height = 48}));
                     return row(
                         {.children = std::move(icons), .main_axis_size = MainAxisSize::kMin});
                   }}}});
    return out;
  }

  std::vector<SettingsSection> sections(BuildContext& home) {
    // Kept as a pointer for the Dialog row's button, whose callback runs after this build.
    BuildContext* context = &home;
    std::vector<SettingsSection> out;
    out.push_back(
        {"Integration",
         {{"Start", [this](BuildContext&) { return check_line("Autostart"); }},
          {"Other", [this](BuildContext&) { return check_line("Play sound after copy"); }}}});
    out.push_back(
        {"Buttons",
         {{"Text",
           [this](BuildContext&) {
             // Each press increments manual and notifies the driver through update().
             return make<TextButton>({.child = text("Manual"),
                                      .on_pressed = [this] { update([&] { ++model().manual; }); }});
           }},
          {"Filled",
           [this](BuildContext&) {
             // "Save" counts presses in saves; "Disabled" has no on_pressed.
             return row(
                 {.children = {make<FilledButton>(
                                   {.child = text("Save"),
                                    .on_pressed = [this] { update([&] { ++model().saves; }); }}),
                               make<SizedBox>({.width = 12}),
                               make<FilledButton>({.child = text("Disabled")})},
                  .main_axis_size = MainAxisSize::kMin});
           }},
          {"Dialog", [this, context](BuildContext& c) {
             // The button uses the error colour of the context it is built in, and it opens the
             // dialog through the home context held in the pointer.
             return make<FilledButton>({.child = text("Remove all"),
                                        .on_pressed = [this, context] { open_dialog(*context); },
                                        .background_color = Theme::of(c).color_scheme.error});
           }}}});
    out.push_back(
        {"Chips",
         {{"Tags", [this](BuildContext&) {
             std::vector<WidgetPtr> chips;
             // Only the first chip is selectable; every later chip gets a delete action instead.
             // Deleting "Home" from {Work, Home, Travel} leaves {Work, Travel}. Each chip is keyed
             // by its name.
             for (const std::string& name : model().chips) {
               const bool first = chips.empty();
               Chip::Args a{.label = text(name), .key = Key::value(name)};
               if (first) {
                 a.selected = model().chip_selected;
                 a.on_pressed = [this] {
                   update([&] { model().chip_selected = !model().chip_selected; });
                 };
               } else {
                 // std::erase removes every entry equal to name, so any duplicates go together.
                 a.on_deleted = [this, name] { update([&] { std::erase(model().chips, name); }); };
               }
               chips.push_back(make<Chip>(std::move(a)));
             }
             return make<Wrap>({.children = std::move(chips), .spacing = 8, .run_spacing = 8});
           }}}});
    out.push_back(
        {"Progress", {{"Busy", [](BuildContext&) {
                         // One indicator has no value, the other is set at 0.6.
                         return row({.children = {make<CircularProgressIndicator>({}),
                                                  make<SizedBox>({.width = 16}),
                                                  make<CircularProgressIndicator>({.value = 0.6})},
                                     .main_axis_size = MainAxisSize::kMin});
                       }}}});
    return out;
  }

  // Pinned shows in the primary colour, unpinned in the disabled one; it works in both.
  WidgetPtr pin_button(BuildContext& context) {
    const ThemeData& theme = Theme::of(context);
    // The tooltip and colour are read from pinned at build time, and toggling rebuilds, so both
    // follow each press.
    return make<IconButton>(
        {.icon = text("P"),
         .on_pressed = [this] { update([&] { model().pinned = !model().pinned; }); },
         .tooltip = model().pinned ? "Unpin" : "Pin",
         .color = model().pinned ? theme.color_scheme.primary : theme.disabled_color});
  }

  // One column of sections with their labelled rows.
  WidgetPtr section_column(BuildContext& home, const std::vector<SettingsSection>& sections) {
    const ThemeData& theme = Theme::of(home);
    std::vector<WidgetPtr> children;
    // A 24-extent divider goes between sections but not before the first. Each title is
    // title_medium in the primary colour.
    for (const SettingsSection& section : sections) {
      if (!children.empty()) children.push_back(make<Divider>({.extent = 24}));
      TextStyle head = theme.text_theme.title_medium;
      head.color = theme.color_scheme.primary;
      children.push_back(make<Padding>({EdgeInsets::only(0, 0, 0, 8), text(section.title, head)}));
      for (const SettingsRow& r : section.rows) {
        TextStyle label = theme.text_theme.body_medium;
        label.color = theme.hint_color;
        // Each row has a 120-wide label in the hint colour, with the control expanded to the right
        // and held to the left edge.
        children.push_back(make<Padding>(
            {EdgeInsets::symmetric(0, 4),
             row({.children = {make<SizedBox>({.width = 120, .child = text(r.label, label)}),
                               expanded(make<Align>({.alignment = Alignment::center_left(),
                                                     .child = r.build(home)}))}})}));
      }
    }
    return column({.children = std::move(children),
                   .main_axis_size = MainAxisSize::kMin,
                   .cross_axis_alignment = CrossAxisAlignment::kStretch});
  }

  // The controls in two columns side by side on a wide window, one under the other otherwise.
  WidgetPtr page(BuildContext& home) {
    // Both columns are built once per page build, and the layout closure only arranges them, so a
    // change of width does not rebuild the rows.
    WidgetPtr first = section_column(home, sections(home));
    WidgetPtr second = section_column(home, more_sections(home));
    auto layout = [first, second](BuildContext&, const BoxConstraints& c) {
      // A max_width of 1200 gives two expanded columns with a 40 gap between them; a max_width of
      // 800 stacks the columns with a divider between them.
      if (c.max_width >= kTwoColumnWidth) {
        return row({.children = {expanded(first), make<SizedBox>({.width = 40}), expanded(second)},
                    .cross_axis_alignment = CrossAxisAlignment::kStart});
      }
      return column({.children = {first, make<Divider>({.extent = 24}), second},
                     .main_axis_size = MainAxisSize::kMin,
                     .cross_axis_alignment = CrossAxisAlignment::kStretch});
    };
    // Pads the layout by 24 and 16 and lets it scroll when the content is taller than the window.
    WidgetPtr body = single_child_scroll_view(
        {.child = make<Padding>(
             {EdgeInsets::symmetric(24, 16), make<LayoutBuilder>({.builder = layout})})});
    // The pin button goes in the app bar's actions, next to the title.
    return make<Scaffold>(
        {.app_bar = make<AppBar>({.title = text("Settings"), .actions = {pin_button(home)}}),
         .body = body});
  }
  static constexpr double kTwoColumnWidth = 1000;
};

std::unique_ptr<StateBase> SettingsPage::create_state() const {
  return std::make_unique<SettingsPageState>();
}

}  // namespace

WidgetPtr settings_page(std::shared_ptr<SettingsState> state) {
  // Wraps the page in left-to-right text direction, the light theme and the icon fonts, so the
  // Theme::of calls inside read ThemeData::light().
  return make<Directionality>(
      {TextDirection::kLtr,
       make<Theme>({.data = ThemeData::light(),
                    .child = make<IconFonts>({.child = make<SettingsPage>({std::move(state)})})})});
}

}  // namespace velmora::ui::gallery
