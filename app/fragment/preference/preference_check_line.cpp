/*
 * Builds a check box and its label for one settings flag. The change callback is passed on only
 * while the line is enabled, and a note is added below when the value itself locks the flag.
 */
#include "fragment/preference/preference_check_line.h"

#include "ui/controls/checkbox.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {

ui::WidgetPtr PreferenceCheckLine::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  std::function<void(bool)> onChanged;
  // Left empty when the line is disabled, so the box gets no change handler.
  if (enabled()) onChanged = args.on_changed;
  ui::WidgetPtr line =
      ui::row({.children = {ui::make<ui::Checkbox>({.value = checked(), .on_changed = onChanged}),
                            ui::text(args.label)},
               .main_axis_size = ui::MainAxisSize::kMin});
  // The note appears only for a loaded section whose text is empty. An unloaded section, or one
  // without a note, returns the bare line.
  if (enabled() || !args.available || !args.disable_note) return line;
  ui::TextStyle noteStyle = theme.text_theme.label_small;
  noteStyle.color = theme.color_scheme.error.with_alpha(200);
  return ui::column({.children = {line, ui::text(*args.disable_note, noteStyle)},
                     .main_axis_size = ui::MainAxisSize::kMin,
                     .cross_axis_alignment = ui::CrossAxisAlignment::kStart});
}

}  // namespace velmora::app
