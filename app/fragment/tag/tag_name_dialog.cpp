/*
 * Shows the dialog that names a tag and collects a colour for it. A shared TagDraft holds the
 * name's text controller and the colour; TagNameForm draws a text field and a colour indicator
 * bound to that draft, and showTagEdit wraps the form in an alert dialog. The draft is held by the
 * form, the colour picker's continuation and the dialog's result continuation, so it outlives the
 * form's state and the answer can read the name and colour after the dialog has closed. onAnswer
 * is called only after the Ok action, and only with a non-empty name.
 */
#include "fragment/tag/tag_name_dialog.h"

#include <memory>

#include "l10n/app_localizations.h"
#include "ui/controls/alert_dialog.h"
#include "ui/controls/ink_well.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/pickers/color_picker.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

constexpr int kMaxNameLength = 50;
constexpr double kIndicatorSize = 40;

// What the dialog collects; the answer reads it after the dialog has closed.
struct TagDraft {
  ui::TextEditingController name;
  ArgbColor color;
};

class TagNameForm : public ui::StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<TagDraft> draft;
    ui::Key key;
  };
  explicit TagNameForm(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class TagNameFormState : public ui::State<TagNameForm> {
 public:
  // Only clears the shared flag: a picker answer that arrives after the form is gone still updates
  // the draft but skips set_state on a disposed state.
  void dispose() override { *alive_ = false; }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const AppLocalizations* texts = AppLocalizations::of(context);
    TagDraft& draft = *widget().args.draft;
    ui::InputDecoration decoration;
    // With no localizations in scope, texts is null and the field has no hint.
    if (texts) decoration.hint_text = std::string(texts->inputCategoryName);
    ui::BoxDecoration swatch;
    // The swatch is rebuilt from draft.color on each build, so after pickColor stores a colour and
    // calls set_state the indicator repaints in it.
    swatch.color = ui::Color(draft.color.argb);
    swatch.border_radius = ui::BorderRadius::circular(10);
    ui::WidgetPtr indicator = ui::make<ui::InkWell>(
        {.child = ui::make<ui::Container>(
             {.child = ui::make<ui::Icon>(
                  {.icon = ui::Icons::check, .size = 20, .color = ui::colors::kWhite}),
              .alignment = ui::Alignment::center(),
              .decoration = swatch,
              .width = kIndicatorSize,
              .height = kIndicatorSize}),
         .on_tap = [this] { pickColor(); },
         .border_radius = ui::BorderRadius::circular(10)});
    return ui::row({.children = {ui::expanded(ui::make<ui::TextField>({.controller = &draft.name,
                                                                       .decoration = decoration,
                                                                       .max_length = kMaxNameLength,
                                                                       .autofocus = true})),
                                 ui::make<ui::SizedBox>({.width = 12}), indicator}});
  }

 private:
  void pickColor() {
    // The draft and the alive flag are copied as shared pointers so the continuation can still use
    // them if the form is disposed before the picker answers.
    auto draft = widget().args.draft;
    auto alive = alive_;
    // The picker always starts transparent, not at the draft's current colour.
    ui::show_color_picker(context(), {.initial_color = ui::colors::kTransparent})
        ->then([this, draft, alive](const std::any& value) {
          const auto* picked = std::any_cast<ui::Color>(&value);
          // A dismissed picker, or an answer that is not a ui::Color, leaves the draft's colour as
          // it was.
          if (!picked) return;
          draft->color = ArgbColor{picked->argb};
          if (*alive) set_state();
        });
  }

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<ui::StateBase> TagNameForm::create_state() const {
  return std::make_unique<TagNameFormState>();
}

// Ok is the only action given this value; the result continuation compares against it to tell Ok
// from every other way of closing.
constexpr int kOk = 1;

}  // namespace

ui::RouteResultPtr showTagEdit(ui::BuildContext& context, const std::string& title,
                               TagEditAnswer onAnswer) {
  const AppLocalizations* texts = AppLocalizations::of(context);
  auto draft = std::make_shared<TagDraft>();
  // The draft starts in the theme's divider colour, so a name confirmed without touching the
  // indicator is answered with that colour.
  draft->color = ArgbColor{ui::Theme::of(context).divider_color.argb};
  auto result = ui::show_alert_dialog(
      context,
      {.title = ui::text(title),
       .content = ui::make<TagNameForm>({.draft = draft}),
       .actions = {ui::dialog_action(texts ? std::string(texts->cancel) : std::string()),
                   ui::dialog_action(texts ? std::string(texts->ok) : std::string(), kOk)}});
  result->then([draft, onAnswer = std::move(onAnswer)](const std::any& value) {
    const auto* chosen = std::any_cast<int>(&value);
    // Cancel, or any close that does not yield kOk, ends here without an answer.
    if (!chosen || *chosen != kOk) return;
    const std::string name = draft->name.text();
    // An empty name gives no answer even after Ok; an empty onAnswer is skipped as well.
    if (!name.empty() && onAnswer) onAnswer(name, draft->color);
  });
  return result;
}

}  // namespace velmora::app
