/*
 * Keeps a details element's open state in HtmlDetailsState and publishes it through an
 * HtmlDetailsScope. The summary, contents and marker each read the nearest scope, so a toggle
 * rebuilds them. The summary's tap calls back into the state, which also marks it as toggled by
 * the user.
 */
#include "html/core/widgets/html_details.h"

#include "html/core/widgets/html_list_marker.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {

namespace {

class HtmlDetailsState : public ui::State<HtmlDetails> {
 public:
  void init_state() override { isOpen_ = widget().open; }
  void did_update_widget(const ui::Widget&) override {
    // The markup's state holds only until the user has toggled it.
    if (!toggled_) isOpen_ = widget().open;
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return std::make_shared<HtmlDetailsScope>(
        isOpen_, [this](bool open) { setOpen(open); }, widget().child);
  }

 private:
  void setOpen(bool open) {
    // The rebuilt scope differs in isOpen, so every dependent rebuilds.
    set_state([&] {
      isOpen_ = open;
      toggled_ = true;
    });
  }
  bool isOpen_ = false;
  bool toggled_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> HtmlDetails::create_state() const {
  return std::make_unique<HtmlDetailsState>();
}

ui::WidgetPtr HtmlSummary::build(ui::BuildContext& context) const {
  const auto* scope = context.depend_on_inherited<HtmlDetailsScope>();
  // Outside a details the summary is plain content.
  if (!scope) return child;
  return ui::make<ui::GestureDetector>(
      {.child = child, .on_tap = [open = scope->isOpen, set = scope->setOpen] { set(!open); }});
}

ui::WidgetPtr HtmlDetailsContents::build(ui::BuildContext& context) const {
  const auto* scope = context.depend_on_inherited<HtmlDetailsScope>();
  if (!scope || scope->isOpen) return child;
  // A closed details keeps its contents but lays out an empty box instead.
  return ui::SizedBox::shrink();
}

ui::WidgetPtr HtmlDetailsMarker::build(ui::BuildContext& context) const {
  const auto* scope = context.depend_on_inherited<HtmlDetailsScope>();
  // No marker without a details above.
  if (!scope) return ui::SizedBox::shrink();
  return ui::make<HtmlListMarker>(
      {scope->isOpen ? HtmlListMarkerType::kDisclosureOpen : HtmlListMarkerType::kDisclosureClosed,
       style});
}

}  // namespace velmora::html
