/*
 * Keeps one text controller and one focus node for each field of PreferenceTextFields, and builds
 * the fields as a column of fixed-width, dense text fields with 8 pixels between rows. The
 * controllers are refilled from the saved values when the state is created, and again whenever the
 * read-only flag, the field count or any saved value differs from the previous widget. When
 * editing starts, a post-frame callback moves focus to the autofocus fields. A weak pointer guards
 * that callback, so a state disposed before the frame is never touched.
 */
#include "fragment/preference/preference_text_fields.h"

#include <memory>

#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app {
namespace {

class PreferenceTextFieldsState : public ui::State<PreferenceTextFields> {
 public:
  void init_state() override { refill(); }

  // Typing never changes `saved`, so a rebuild during editing keeps the typed text. Only a new
  // saved value, a different field count or a toggled read-only flag resets all the texts.
  void did_update_widget(const ui::Widget& old) override {
    const auto& was = static_cast<const PreferenceTextFields&>(old).args;
    const auto& now = widget().args;
    bool changed = was.read_only != now.read_only || was.fields.size() != now.fields.size();
    for (std::size_t i = 0; !changed && i < now.fields.size(); ++i) {
      changed = was.fields[i].saved != now.fields[i].saved;
    }
    if (changed) refill();
    // Starting to edit puts the caret into the field that asks for it, once it is enabled.
    if (was.read_only && !now.read_only) {
      // The callback runs after the frame in which the fields become enabled. The weak copy
      // expires once dispose resets `alive_`, so a state removed before that frame requests no
      // focus.
      std::weak_ptr<bool> alive = alive_;
      context().owner()->scheduler->add_post_frame_callback([this, alive] {
        if (!alive.expired()) focusFirst();
      });
    }
  }

  void dispose() override { alive_.reset(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& args = widget().args;
    std::vector<ui::WidgetPtr> rows;
    for (std::size_t i = 0; i < args.fields.size(); ++i) {
      const auto& field = args.fields[i];
      if (i > 0) rows.push_back(ui::make<ui::SizedBox>({.height = 8}));
      rows.push_back(ui::make<ui::SizedBox>(
          {.width = PreferenceTextFields::kFieldWidth,
           .child = ui::make<ui::TextField>({.controller = controllers_[i].get(),
                                             .focus_node = nodes_[i].get(),
                                             .decoration = {.hint_text = field.hint, .dense = true},
                                             .obscure_text = field.obscure,
                                             .enabled = !args.read_only,
                                             .autofocus = field.autofocus,
                                             .on_changed = field.on_changed,
                                             .debug_label = field.debug_label})}));
    }
    return ui::column({.children = std::move(rows),
                       .main_axis_size = ui::MainAxisSize::kMin,
                       .cross_axis_alignment = ui::CrossAxisAlignment::kStart});
  }

  // Requests focus for every field marked autofocus. `nodes_` is indexed like `fields` because
  // refill grows both vectors to the field count before any build.
  void focusFirst() {
    const auto& fields = widget().args.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].autofocus) nodes_[i]->request_focus();
    }
  }

 private:
  // Grows the controllers and nodes to at least the field count and never shrinks them, so entries
  // left over from a longer list are kept but unused. A saved value that is absent shows as empty
  // text.
  void refill() {
    const auto& fields = widget().args.fields;
    while (controllers_.size() < fields.size()) {
      controllers_.push_back(std::make_unique<ui::TextEditingController>());
      nodes_.push_back(std::make_unique<ui::FocusNode>("preference field"));
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      controllers_[i]->set_text(fields[i].saved.value_or(""));
    }
  }

  std::vector<std::unique_ptr<ui::TextEditingController>> controllers_;
  std::vector<std::unique_ptr<ui::FocusNode>> nodes_;
  // Only its lifetime matters: dispose drops it, and that expires the weak copies held by pending
  // focus callbacks.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> PreferenceTextFields::create_state() const {
  return std::make_unique<PreferenceTextFieldsState>();
}

}  // namespace velmora::app
