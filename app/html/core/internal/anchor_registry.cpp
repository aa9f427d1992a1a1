/*
 * Maps anchor ids to global keys and scrolls to them. registerAnchor stores the key, and a later
 * anchor with the same id replaces the earlier one in the lookup. ensureVisible follows the key to
 * its render box, the enclosing vertical scroll view's controller and its viewport, then animates
 * the scroll.
 */
#include "html/core/internal/anchor_registry.h"

#include "ui/rendering/render_viewport.h"
#include "ui/widgets/scroll_view.h"

namespace velmora::html {

void AnchorRegistry::registerAnchor(const std::string& id, const ui::GlobalKey& key) {
  keys_.push_back(key);
  byId_.insert_or_assign(id, key);
}

bool AnchorRegistry::ensureVisible(const std::string& id, std::int64_t durationUs) {
  logger_->info("Trying to make #" + id + " visible...");
  auto it = byId_.find(id);
  if (it == byId_.end()) {
    logger_->warning("Could not ensure #" + id + " visible: no anchor");
    return false;
  }
  ui::Element* element = it->second.current_element();
  if (!element || !element->mounted()) {
    logger_->warning("Could not ensure #" + id + " visible: no body items");
    return false;
  }
  logger_->info("Scrolling to " + it->second.to_string() + "...");
  ui::RenderBox* target = element->find_render_object();
  if (!target || !context_) return false;
  // The nearest scroll view around the renderer, when the page gave it a controller.
  const ui::ScrollView* view = context_->find_ancestor_widget_of_type<ui::ScrollView>();
  if (!view || !view->args.controller || view->args.axis != ui::Axis::kVertical) return false;
  ui::RenderBox* viewport = target->parent();
  while (viewport && !dynamic_cast<ui::RenderScrollViewport*>(viewport))
    viewport = viewport->parent();
  if (!viewport) return false;
  ui::ScrollController& controller = *view->args.controller;
  // The target's top inside the viewport plus the current offset is its scroll position: a target
  // 300 below the viewport's top at offset 200 gives 500.
  double y = target->local_to_global({}, viewport).dy + controller.offset();
  controller.animate_to(y, durationUs, ui::curves::ease_in);
  return true;
}

}  // namespace velmora::html
