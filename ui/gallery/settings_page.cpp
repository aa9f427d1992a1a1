#include "ui/gallery/settings_page.h"

#include "ui/controls/alert_dialog.h"
#include "ui/controls/app_bar.h"
#include "ui/controls/checkbox.h"
#include "ui/controls/chip.h"
#include "ui/controls/circular_progress_indicator.h"
#include "ui/controls/divider.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/scaffold.h"
#include "ui/controls/text_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui::gallery {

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
  return out;
}

namespace {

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
  void init_state() override {
    model().checks.emplace("Autostart", false);
    model().checks.emplace("Play sound after copy", true);
  }

  WidgetPtr build(BuildContext&) override {
    return make<Navigator>({.home = [this](BuildContext&) {
      return make<Builder>({[this](BuildContext& c) { return page(c); }});
    }});
  }

 private:
  SettingsState& model() const { return *widget().state; }
  void update(const std::function<void()>& fn) {
    set_state(fn);
    if (model().on_change) model().on_change();
  }

  WidgetPtr check_line(const std::string& label) {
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
    auto result = show_alert_dialog(
        context, {.title = text("Clear history?"),
                  .content = text("Remove card history without category?"),
                  .actions = {dialog_action("Cancel", std::string("cancel")),
                              dialog_action("Clear", std::string("clear"),
                                            Theme::of(context).color_scheme.error)}});
    update([&] { model().dialog_open = true; });
    result->then([this](const std::any& v) {
      if (!mounted()) return;
      update([&] {
        model().dialog_open = false;
        const auto* s = std::any_cast<std::string>(&v);
        model().dialog_result = s ? *s : "dismissed";
      });
    });
  }

  std::vector<SettingsSection> sections(BuildContext& home) {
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
             return make<TextButton>({.child = text("Manual"),
                                      .on_pressed = [this] { update([&] { ++model().manual; }); }});
           }},
          {"Filled",
           [this](BuildContext&) {
             return row(
                 {.children = {make<FilledButton>(
                                   {.child = text("Save"),
                                    .on_pressed = [this] { update([&] { ++model().saves; }); }}),
                               make<SizedBox>({.width = 12}),
                               make<FilledButton>({.child = text("Disabled")})},
                  .main_axis_size = MainAxisSize::kMin});
           }},
          {"Dialog", [this, context](BuildContext& c) {
             return make<FilledButton>({.child = text("Remove all"),
                                        .on_pressed = [this, context] { open_dialog(*context); },
                                        .background_color = Theme::of(c).color_scheme.error});
           }}}});
    out.push_back(
        {"Chips",
         {{"Tags", [this](BuildContext&) {
             std::vector<WidgetPtr> chips;
             for (const std::string& name : model().chips) {
               const bool first = chips.empty();
               Chip::Args a{.label = text(name), .key = Key::value(name)};
               if (first) {
                 a.selected = model().chip_selected;
                 a.on_pressed = [this] {
                   update([&] { model().chip_selected = !model().chip_selected; });
                 };
               } else {
                 a.on_deleted = [this, name] { update([&] { std::erase(model().chips, name); }); };
               }
               chips.push_back(make<Chip>(std::move(a)));
             }
             return make<Wrap>({.children = std::move(chips), .spacing = 8, .run_spacing = 8});
           }}}});
    out.push_back(
        {"Progress", {{"Busy", [](BuildContext&) {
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
    return make<IconButton>(
        {.icon = text("P"),
         .on_pressed = [this] { update([&] { model().pinned = !model().pinned; }); },
         .tooltip = model().pinned ? "Unpin" : "Pin",
         .color = model().pinned ? theme.color_scheme.primary : theme.disabled_color});
  }

  WidgetPtr page(BuildContext& home) {
    const ThemeData& theme = Theme::of(home);
    std::vector<WidgetPtr> children;
    for (const SettingsSection& section : sections(home)) {
      if (!children.empty()) children.push_back(make<Divider>({.extent = 24}));
      TextStyle head = theme.text_theme.title_medium;
      head.color = theme.color_scheme.primary;
      children.push_back(make<Padding>({EdgeInsets::only(0, 0, 0, 8), text(section.title, head)}));
      for (const SettingsRow& r : section.rows) {
        TextStyle label = theme.text_theme.body_medium;
        label.color = theme.hint_color;
        children.push_back(make<Padding>(
            {EdgeInsets::symmetric(0, 4),
             row({.children = {make<SizedBox>({.width = 120, .child = text(r.label, label)}),
                               expanded(make<Align>({.alignment = Alignment::center_left(),
                                                     .child = r.build(home)}))}})}));
      }
    }
    WidgetPtr body = single_child_scroll_view(
        {.child = make<Padding>({EdgeInsets::symmetric(24, 16),
                                 column({.children = std::move(children),
                                         .main_axis_size = MainAxisSize::kMin,
                                         .cross_axis_alignment = CrossAxisAlignment::kStretch})})});
    return make<Scaffold>(
        {.app_bar = make<AppBar>({.title = text("Settings"), .actions = {pin_button(home)}}),
         .body = body});
  }
};

std::unique_ptr<StateBase> SettingsPage::create_state() const {
  return std::make_unique<SettingsPageState>();
}

}  // namespace

WidgetPtr settings_page(std::shared_ptr<SettingsState> state) {
  return make<Directionality>(
      {TextDirection::kLtr,
       make<Theme>({.data = ThemeData::light(), .child = make<SettingsPage>({std::move(state)})})});
}

}  // namespace velmora::ui::gallery
