/*
 * Implements the in-place title editor. The state copies each new title into its text controller,
 * puts the caret at the end and asks for focus after the next frame. An open_ flag lets Enter,
 * focus loss and Escape end an edit only once. A shared alive flag stops the deferred focus
 * request from touching a disposed state.
 */
#include "component/card/editable_title.h"

#include <memory>

#include "ui/editing/input_decoration.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app {
namespace {

class EditableTitleState : public ui::State<EditableTitle> {
 public:
  void init_state() override { take(widget().args.text); }

  // Only a changed title restarts the edit. A rebuild with the same text leaves open_ and the
  // caret as they are.
  void did_update_widget(const ui::Widget& old) override {
    const auto& was = static_cast<const EditableTitle&>(old).args.text;
    if (was != widget().args.text) take(widget().args.text);
  }

  void dispose() override {
    // Going away is not an answer: the owner decided to end the edit.
    open_ = false;
    *alive_ = false;
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    return ui::make<ui::IntrinsicWidth>(
        {.child = ui::make<ui::TextField>({
             .controller = &controller_,
             .focus_node = &focus_,
             .decoration = ui::InputDecoration::collapsed(a.hint),
             .style = a.style,
             .max_lines = 1,
             .on_submitted = [this](const std::string& t) { submit(t); },
             .on_focus_change =
                 [this](bool has) {
                   // Losing focus submits the current text. If Enter or Escape already ended the
                   // edit, open_ stops a second answer.
                   if (!has) submit(controller_.text());
                 },
             .on_key = [this](const ui::KeyEvent& e) { return key(e); },
             .debug_label = "EditableTitle",
         })});
  }

 private:
  // A new text opens a new edit: the field shows it and takes the focus.
  void take(const std::optional<std::string>& text) {
    const std::string t = text.value_or("");
    controller_.set_text(t);
    // The collapsed selection sits at the text's end, for example offset 5 for "Notes", so typing
    // appends.
    controller_.set_selection(ui::TextSelection::collapsed(static_cast<int>(t.size())));
    open_ = true;
    ui::BuildOwner* owner = context().owner();
    // Without a scheduler the field is still filled and open, but it never asks for focus.
    if (!owner || !owner->scheduler) return;
    // The node joins the focus tree when the field is built; ask once it is there.
    std::weak_ptr<bool> alive = alive_;
    // The callback captures this. The weak copy of alive_ lets it notice dispose, and open_ stops
    // it once the edit has already ended.
    owner->scheduler->add_post_frame_callback([this, alive] {
      if (auto a = alive.lock(); a && *a && open_) focus_.request_focus();
    });
  }

  void submit(const std::string& text) {
    if (!open_) return;
    open_ = false;
    if (widget().args.onSubmit) widget().args.onSubmit(text);
  }

  ui::KeyEventResult key(const ui::KeyEvent& e) {
    if (e.phase == ui::KeyPhase::kDown && e.logical == ui::keys::kEscape && open_) {
      open_ = false;
      if (widget().args.onSubmit) widget().args.onSubmit(std::nullopt);
    }
    // Escape is reported as ignored, so the enclosing views still receive the key.
    return ui::KeyEventResult::kIgnored;
  }

  ui::TextEditingController controller_;
  ui::FocusNode focus_{"EditableTitle"};
  bool open_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> EditableTitle::create_state() const {
  return std::make_unique<EditableTitleState>();
}

}  // namespace velmora::app
