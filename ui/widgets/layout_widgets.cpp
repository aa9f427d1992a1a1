/*
 * Builds and updates the render boxes for flex, stack and wrap layouts, reading the ambient
 * Directionality where a box needs a text direction. Flexible and Positioned write their values
 * into the child's parent data and ask the parent box for a new layout when something changed.
 * LayoutBuilder's element hands its build to the render box. The box calls back with the
 * constraints during layout, and only then does the element build its child.
 */
#include "ui/widgets/layout_widgets.h"

#include "ui/widgets/build_owner.h"
#include "ui/widgets/inherited_widgets.h"

namespace velmora::ui {

std::unique_ptr<RenderBox> Flex::create_render_object(BuildContext& context) const {
  auto r = std::make_unique<RenderFlex>(args.direction);
  update_render_object(context, *r);
  return r;
}

void Flex::update_render_object(BuildContext& context, RenderBox& rb) const {
  auto& r = static_cast<RenderFlex&>(rb);
  r.set_direction(args.direction);
  r.set_main_axis_alignment(args.main_axis_alignment);
  r.set_main_axis_size(args.main_axis_size);
  r.set_cross_axis_alignment(args.cross_axis_alignment);
  // An explicit text_direction wins. Otherwise the nearest Directionality is used, or
  // left-to-right when there is none.
  r.set_text_direction(args.text_direction.value_or(Directionality::maybe_of(context)));
  r.set_vertical_direction(args.vertical_direction);
  r.set_text_baseline(args.text_baseline);
  r.set_clip(args.clip);
}

WidgetPtr row(Flex::Args a) {
  // The direction is forced whatever the caller put in Args.
  a.direction = Axis::kHorizontal;
  return make<Flex>(std::move(a));
}

WidgetPtr column(Flex::Args a) {
  a.direction = Axis::kVertical;
  return make<Flex>(std::move(a));
}

bool Flexible::apply_parent_data(RenderBox& child) const {
  auto* pd = dynamic_cast<FlexParentData*>(child.parent_data());
  // Parent data of another kind, or flex and fit already equal, writes nothing and returns false,
  // so no layout is requested.
  if (!pd || (pd->flex == flex && pd->fit == fit)) return false;
  pd->flex = flex;
  pd->fit = fit;
  // The parent is marked rather than the child, because the flex values are read by the parent's
  // layout.
  if (child.parent()) child.parent()->mark_needs_layout();
  return true;
}

WidgetPtr expanded(WidgetPtr child, int flex, Key key) {
  return make<Flexible>({flex, FlexFit::kTight, std::move(child), std::move(key)});
}

WidgetPtr spacer(int flex) {
  // A 0 by 0 box, which the tight fit of expanded stretches to fill its share.
  return expanded(SizedBox::shrink(), flex);
}

std::unique_ptr<RenderBox> Stack::create_render_object(BuildContext& context) const {
  auto r = std::make_unique<RenderStack>(alignment, fit);
  update_render_object(context, *r);
  return r;
}

void Stack::update_render_object(BuildContext& context, RenderBox& rb) const {
  auto& r = static_cast<RenderStack&>(rb);
  r.set_alignment(alignment);
  r.set_fit(fit);
  r.set_clip(clip);
  // A Stack has no direction argument, so it always takes the ambient one.
  r.set_text_direction(Directionality::maybe_of(context));
}

bool Positioned::apply_parent_data(RenderBox& child) const {
  auto* pd = dynamic_cast<StackParentData*>(child.parent_data());
  if (!pd) return false;
  // Unlike Flexible, all six values are always written; a new layout is requested only when at
  // least one differed.
  bool changed = pd->left != args.left || pd->top != args.top || pd->right != args.right ||
                 pd->bottom != args.bottom || pd->width != args.width || pd->height != args.height;
  pd->left = args.left;
  pd->top = args.top;
  pd->right = args.right;
  pd->bottom = args.bottom;
  pd->width = args.width;
  pd->height = args.height;
  if (changed && child.parent()) child.parent()->mark_needs_layout();
  return changed;
}

std::unique_ptr<RenderBox> Wrap::create_render_object(BuildContext& context) const {
  auto r = std::make_unique<RenderWrap>(args.direction);
  update_render_object(context, *r);
  return r;
}

void Wrap::update_render_object(BuildContext&, RenderBox& rb) const {
  auto& r = static_cast<RenderWrap&>(rb);
  r.set_direction(args.direction);
  r.set_spacing(args.spacing);
  r.set_run_spacing(args.run_spacing);
  r.set_alignment(args.alignment);
  r.set_run_alignment(args.run_alignment);
  r.set_cross_alignment(args.cross_axis_alignment);
}

WidgetPtr center(WidgetPtr child, Key key) {
  return make<Align>(
      {Alignment::center(), std::nullopt, std::nullopt, std::move(child), std::move(key)});
}

namespace {

// Builds the child inside the box's layout; a rebuild of the element (new widget or changed
// dependency) only asks the box to call the builder again at its next layout.
class LayoutBuilderElement : public RenderObjectElement {
 public:
  using RenderObjectElement::RenderObjectElement;

  void mount(Element* parent, const void* slot) override {
    RenderObjectElement::mount(parent, slot);
    // The callback captures this, so unmount clears it before the element goes away.
    box().callback = [this](const BoxConstraints& c) { build_for(c); };
    // Marking here makes the first layout call the builder.
    box().mark_needs_build();
  }
  void update(WidgetPtr w) override {
    RenderObjectElement::update(std::move(w));
    // A new widget may bring a new builder, so the next layout builds again.
    box().mark_needs_build();
  }
  void unmount() override {
    box().callback = nullptr;
    // The child subtree is unmounted before the base unmount runs.
    if (child_) {
      child_->unmount();
      child_.reset();
    }
    RenderObjectElement::unmount();
  }
  void visit_children(const std::function<void(Element&)>& fn) const override {
    if (child_) fn(*child_);
  }

 protected:
  void perform_rebuild() override {
    box().mark_needs_build();
    RenderObjectElement::perform_rebuild();
  }
  void did_change_dependencies() override { box().mark_needs_build(); }

 private:
  RenderLayoutBuilderBox& box() { return static_cast<RenderLayoutBuilderBox&>(render_object()); }
  void build_for(const BoxConstraints& c) {
    // The builder receives this element as its context, so inherited lookups start from the
    // LayoutBuilder's position.
    WidgetPtr built = static_cast<const LayoutBuilder&>(*widget_).builder(*this, c);
    update_child(child_, built, nullptr);
    // Elements that the builder's subtree marked dirty during this build are built now too.
    if (owner()) owner()->build_scope();
  }
  std::unique_ptr<Element> child_;
};

}  // namespace

std::unique_ptr<Element> LayoutBuilder::create_element(WidgetPtr self) const {
  return std::make_unique<LayoutBuilderElement>(std::move(self));
}

}  // namespace velmora::ui
