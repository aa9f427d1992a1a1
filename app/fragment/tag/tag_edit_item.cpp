/*
 * Holds the state of the inline tag editor: a text controller seeded with the tag's name and a
 * field that takes the focus when shown. There are two ways out, Enter through submitted and focus
 * loss through left, and both end in report. Once the state is disposed, report drops everything,
 * so the focus loss that comes while the row removes the editor cannot report a second time.
 */
#include "fragment/tag/tag_edit_item.h"

#include "fragment/tag/tag_chip.h"
#include "l10n/app_localizations.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::app {
namespace {

class TagEditItemState : public ui::State<TagEditItem> {
 public:
  // Runs once, so text typed later is never overwritten by the tag's name on a rebuild.
  void init_state() override {
    const std::string& name = widget().args.tag.name();
    controller_.set_text(name);
    // Typing goes on after the name.
    controller_.set_selection(ui::TextSelection::collapsed(static_cast<int>(name.size())));
  }

  // Checked in report, because the field's focus loss can arrive after the state is disposed.
  void dispose() override { disposed_ = true; }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const ui::ThemeData& theme = ui::Theme::of(context);
    const AppLocalizations* texts = AppLocalizations::of(context);
    ui::TextStyle style = theme.text_theme.label_small;
    std::vector<ui::WidgetPtr> parts;
    // The same dot a tag chip shows, so the editor looks like the chip it replaces.
    if (ui::WidgetPtr dot = tagColorDot(widget().args.tag.color())) parts.push_back(dot);
    // IntrinsicWidth sizes the field to its text instead of letting it fill the row.
    parts.push_back(ui::make<ui::IntrinsicWidth>(
        {.child = ui::make<ui::TextField>(
             {.controller = &controller_,
              .decoration = ui::InputDecoration::collapsed(
                  texts ? std::string(texts->inputCategoryName) : std::string()),
              .style = style,
              .autofocus = true,
              .on_submitted = [this](const std::string& text) { submitted(text); },
              .on_focus_change =
                  [this](bool focused) {
                    // Only losing the focus ends the edit; gaining it when the editor first
                    // appears does nothing.
                    if (!focused) left();
                  }})}));
    ui::BoxDecoration look;
    look.border_radius = ui::BorderRadius::circular(8);
    look.color = theme.color_scheme.primary.with_alpha(25);
    return ui::make<ui::Container>(
        {.child = ui::row({.children = std::move(parts), .main_axis_size = ui::MainAxisSize::kMin}),
         .alignment = ui::Alignment::center(),
         .padding = ui::EdgeInsets::symmetric(10, 0),
         .decoration = look,
         .height = TagChip::kHeight});
  }

 private:
  void submitted(std::string text) {
    // Emptied first, so that the focus loss that follows the editor's close reports nothing new.
    controller_.clear();
    // Enter on an empty field cancels. Unlike left, a text equal to the old name is still reported
    // as a tag.
    if (text.empty()) {
      report(std::nullopt);
    } else {
      report(widget().args.tag.copy({.name = std::move(text)}));
    }
  }
  void left() {
    const std::string text = controller_.text();
    // An empty text, or one still equal to the tag's name, counts as no change, so leaving an
    // untouched rename stores nothing.
    if (text.empty() || text == widget().args.tag.name()) {
      report(std::nullopt);
    } else {
      report(widget().args.tag.copy({.name = text}));
    }
  }
  void report(std::optional<TagModel> tag) {
    // The field loses the focus while the editor is taken away; the row is done with it then.
    if (disposed_) return;
    if (widget().args.onReport) widget().args.onReport(std::move(tag));
  }

  ui::TextEditingController controller_;
  bool disposed_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> TagEditItem::create_state() const {
  return std::make_unique<TagEditItemState>();
}

}  // namespace velmora::app
