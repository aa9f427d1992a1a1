/*
 * Implements the element lifecycle that turns widgets into a live tree: mounting, updating,
 * rebuilding and unmounting elements, reconciling single children and child lists, and keeping
 * render boxes in place. Each element reaches its build owner and inherited widgets through one
 * context word copied from its parent at mount. That word points to the nearest inherited
 * element's scope, or holds the owner tagged with kOwnerTag. Component elements build a child
 * widget; inherited and parent data elements also notify dependants or set layout data when
 * updated. Render object elements hand their box to the nearest ancestor render object element's
 * box. A removed subtree is detached from the render tree before it is unmounted, and unmounted
 * before it is freed.
 */
#include "ui/widgets/framework.h"

#include <algorithm>
#include <unordered_map>

#include "ui/widgets/build_owner.h"

namespace velmora::ui {

// ---- Element ----------------------------------------------------------------------------------

Element::~Element() {
  // Unmounting forgot the element, and once unmounted it is never scheduled again.
  if (mounted_) {
    if (BuildOwner* o = owner()) o->forget(this);
  }
}

void Element::mount(Element* parent, const void* slot) {
  parent_ = parent;
  slot_ = slot;
  if (parent) {
    // A root has no parent, so it keeps the context set_root_owner gave it and a depth of 0.
    context_ = parent->context_;
    depth_ = parent->depth_ + 1;
  }
  mounted_ = true;
  // An element mounted later with the same global key overwrites this registration.
  if (GlobalKeyData* g = widget_->key.global_data()) g->element = this;
}

void Element::update(WidgetPtr new_widget) {
  GlobalKeyData* old_g = widget_->key.global_data();
  widget_ = std::move(new_widget);
  // With the same global key data, the registration made at mount still stands.
  if (GlobalKeyData* g = widget_->key.global_data(); g && g != old_g) g->element = this;
}

void Element::unmount() {
  if (has_dependencies_) {
    if (const Scope* s = scope()) {
      // Each inherited element in scope is left, since the element records no list of those it
      // joined.
      for (const auto& [type, e] : s->inherited) e->remove_dependent(this);
    }
    has_dependencies_ = false;
  }
  // The entry is cleared only if it still points here, so an element that took the key since keeps
  // it.
  if (GlobalKeyData* g = widget_->key.global_data(); g && g->element == this) g->element = nullptr;
  if (BuildOwner* o = owner()) o->forget(this);
  mounted_ = false;
}

void Element::mark_needs_build() {
  // The dirty flag keeps an element scheduled at most once until a rebuild clears it.
  if (!mounted_ || dirty_) return;
  dirty_ = true;
  if (BuildOwner* o = owner()) o->schedule_build_for(this);
}

void Element::rebuild() {
  if (!mounted_ || !dirty_) return;
  perform_rebuild();
}

InheritedElement* Element::find_inherited_by_name(const Scope& s, const std::type_info& t) {
  // This uses type_info equality rather than address identity, for types with several type_info
  // objects.
  for (const auto& [type, e] : s.inherited) {
    if (*type == t) return e;
  }
  return nullptr;
}

const Widget& Element::depend_on(InheritedElement& e) {
  e.add_dependent(this);
  has_dependencies_ = true;
  return e.widget();
}

RenderBox* Element::find_render_object() const {
  if (RenderBox* r = own_render_object()) return r;
  RenderBox* found = nullptr;
  // visit_children cannot stop early, so later children are skipped by the check on `found`; the
  // first box in visit order wins.
  visit_children([&found](Element& c) {
    if (!found) found = c.find_render_object();
  });
  return found;
}

std::unique_ptr<Element> Element::inflate(const WidgetPtr& widget, const void* slot) {
  std::unique_ptr<Element> e = widget->create_element(widget);
  try {
    // Mounting may build the whole subtree below, so a failure can come from any depth.
    e->mount(this, slot);
  } catch (...) {
    // A build below failed: what was mounted so far must leave every registry (dependants,
    // global keys, the build owner) and its box the tree before the element is freed.
    e->detach_render_object();
    e->unmount();
    throw;
  }
  return e;
}

void Element::remove_child(std::unique_ptr<Element>& child) {
  if (!child) return;
  // Detaching first hands the box back to the element, so unmount deletes it; unmounting first
  // would leave the box inside the ancestor's box.
  child->detach_render_object();
  child->unmount();
  child.reset();
}

Element* Element::update_child(std::unique_ptr<Element>& child, const WidgetPtr& widget,
                               const void* slot) {
  if (!widget) {
    remove_child(child);
    return nullptr;
  }
  if (child) {
    // Identical widget pointer: nothing to update and no rebuild, only a possible move.
    if (child->widget_ == widget) {
      if (child->slot_ != slot) child->update_slot(slot);
      return child.get();
    }
    if (Widget::can_update(*child->widget_, *widget)) {
      // The slot moves before the update, so the box sits in its new place before the children
      // rebuild.
      if (child->slot_ != slot) child->update_slot(slot);
      child->update(widget);
      return child.get();
    }
    remove_child(child);
  }
  // No usable child: either none existed or the old one was just removed.
  child = inflate(widget, slot);
  return child.get();
}

// Example with keys: old [a,b,c], new [a,c,b]. The head loop updates a. The tail loop stops
// because c cannot update to b. b and c go into `keyed`, then c and b are found there and updated
// in the new order, with previous a then c.
void Element::update_children(ChildList& old, const std::vector<WidgetPtr>& widgets) {
  // The list becomes `list` (the entries left in it were all taken out or removed).
  auto replace = [&old](std::vector<std::unique_ptr<Element>>& list) {
    old.clear();
    old.reserve(list.size());
    for (auto& c : list) old.insert(old.size(), std::move(c));
  };
  // Each index of result is filled exactly once, by the head, middle or tail pass.
  std::vector<std::unique_ptr<Element>> result(widgets.size());
  std::unordered_map<Key, std::unique_ptr<Element>, KeyHash> keyed;
  try {
    std::size_t new_top = 0, old_top = 0;
    std::ptrdiff_t new_bottom = std::ptrdiff_t(widgets.size()) - 1,
                   old_bottom = std::ptrdiff_t(old.size()) - 1;
    // The slot handed to each child is the sibling element before it; null means first.
    const void* previous = nullptr;

    // Matching heads are updated in place.
    while (std::ptrdiff_t(old_top) <= old_bottom && std::ptrdiff_t(new_top) <= new_bottom &&
           Widget::can_update(*old[old_top]->widget_, *widgets[new_top])) {
      result[new_top] = std::move(old[old_top]);
      // Heads are updated immediately because their previous siblings are already final.
      update_child(result[new_top], widgets[new_top], previous);
      previous = result[new_top].get();
      ++new_top;
      ++old_top;
    }
    // Matching tails are kept for the end.
    while (std::ptrdiff_t(old_top) <= old_bottom && std::ptrdiff_t(new_top) <= new_bottom &&
           Widget::can_update(*old[std::size_t(old_bottom)]->widget_,
                              *widgets[std::size_t(new_bottom)])) {
      // Tail elements stay in `old` and are updated last, because their slot depends on the middle
      // elements built before them.
      --old_bottom;
      --new_bottom;
    }
    // The middle: keyed old children can move; unkeyed ones are dropped.
    for (std::ptrdiff_t i = std::ptrdiff_t(old_top); i <= old_bottom; ++i) {
      auto& c = old[std::size_t(i)];
      if (!c->widget_->key.is_null()) {
        keyed[c->widget_->key] = std::move(c);
      } else {
        // An unkeyed middle child has no way to be matched, so it is removed at once.
        remove_child(c);
      }
    }
    for (std::ptrdiff_t i = std::ptrdiff_t(new_top); i <= new_bottom; ++i) {
      const WidgetPtr& w = widgets[std::size_t(i)];
      std::unique_ptr<Element> c;
      if (!w->key.is_null()) {
        auto it = keyed.find(w->key);
        // A key match of another type is not reused; it stays in `keyed` and is removed below.
        if (it != keyed.end() && Widget::can_update(*it->second->widget_, *w)) {
          c = std::move(it->second);
          keyed.erase(it);
        }
      }
      // With c null, update_child inflates a new element.
      update_child(c, w, previous);
      previous = c.get();
      result[std::size_t(i)] = std::move(c);
    }
    // Keyed children that found no place go before the tail is placed, so their boxes leave.
    for (auto& [k, c] : keyed) remove_child(c);
    // Both bounds fell by the same count, so the tails pair one to one. Example: old size 5, new
    // size 4, tail of 2 gives old_bottom 2 and new_bottom 1, so old 3 and 4 go to new 2 and 3.
    std::size_t tail_old = std::size_t(old_bottom + 1);
    for (std::size_t i = std::size_t(new_bottom + 1); i < widgets.size(); ++i, ++tail_old) {
      result[i] = std::move(old[tail_old]);
      update_child(result[i], widgets[i], previous);
      previous = result[i].get();
    }
  } catch (...) {
    // A child failed to build: the children already taken out stay owned here, still mounted,
    // so none of them is freed while registered; the next update sorts them out.
    std::vector<std::unique_ptr<Element>> kept;
    // Order kept: rebuilt results, then unmatched keyed children, then untouched old entries; null
    // entries are skipped.
    for (auto& c : result) {
      if (c) kept.push_back(std::move(c));
    }
    for (auto& [k, c] : keyed) {
      if (c) kept.push_back(std::move(c));
    }
    for (auto& c : old) {
      if (c) kept.push_back(std::move(c));
    }
    replace(kept);
    throw;
  }
  replace(result);
}

// ---- components -------------------------------------------------------------------------------

void ComponentElement::mount(Element* parent, const void* slot) {
  Element::mount(parent, slot);
  // The first build runs at mount rather than waiting for the build owner.
  dirty_ = true;
  rebuild();
}

void ComponentElement::perform_rebuild() {
  WidgetPtr built = build();
  // Cleared only once build() returns, so a build that throws leaves the element dirty.
  dirty_ = false;
  // A component has no box of its own, so its child's box takes the component's place and slot.
  update_child(child_, built, slot());
}

void ComponentElement::update_slot(const void* slot) {
  Element::update_slot(slot);
  // The slot goes down for the same reason, so the descendant box moves.
  if (child_) child_->update_slot(slot);
}

void ComponentElement::unmount() {
  if (child_) {
    // The child is unmounted without detaching; callers detach the subtree first, as remove_child
    // and inflate do.
    child_->unmount();
    child_.reset();
  }
  Element::unmount();
}

namespace {
class StatelessElement : public ComponentElement {
 public:
  using ComponentElement::ComponentElement;
  void update(WidgetPtr w) override {
    ComponentElement::update(std::move(w));
    // The build depends only on the widget, so each new widget rebuilds.
    dirty_ = true;
    rebuild();
  }

 protected:
  // The cast holds because only StatelessWidget::create_element creates this element.
  WidgetPtr build() override { return static_cast<const StatelessWidget&>(*widget_).build(*this); }
};
}  // namespace

std::unique_ptr<Element> StatelessWidget::create_element(WidgetPtr self) const {
  return std::make_unique<StatelessElement>(std::move(self));
}

void StateBase::set_state(const std::function<void()>& fn) {
  // element_ is null before mount and after unmount, so both cases throw.
  if (!element_) throw UiError("set_state() called on a state that is not mounted");
  if (fn) fn();
  element_->mark_needs_build();
}

std::unique_ptr<Element> StatefulWidget::create_element(WidgetPtr self) const {
  return std::make_unique<StatefulElement>(std::move(self));
}

StatefulElement::StatefulElement(WidgetPtr w)
    : ComponentElement(w), state_(static_cast<const StatefulWidget&>(*w).create_state()) {
  // The widget is set here so that init_state can already read it.
  state_->widget_ = widget_;
}

void StatefulElement::mount(Element* parent, const void* slot) {
  Element::mount(parent, slot);
  // element_ is set before init_state so that context() and set_state work inside it.
  state_->element_ = this;
  state_->init_state();
  state_->did_change_dependencies();
  dirty_ = true;
  rebuild();
}

void StatefulElement::update(WidgetPtr new_widget) {
  // The old widget is held, since update may drop its last reference before did_update_widget
  // reads it.
  WidgetPtr old = widget_;
  ComponentElement::update(new_widget);
  state_->widget_ = widget_;
  state_->did_update_widget(*old);
  dirty_ = true;
  rebuild();
}

void StatefulElement::did_change_dependencies() {
  // The flag puts off the state's callback to the next build, so several notifications give one
  // call.
  dependencies_changed_ = true;
  mark_needs_build();
}

void StatefulElement::perform_rebuild() {
  if (dependencies_changed_) {
    dependencies_changed_ = false;
    state_->did_change_dependencies();
  }
  ComponentElement::perform_rebuild();
}

WidgetPtr StatefulElement::build() {
  return state_->build(*this);
}

void StatefulElement::unmount() {
  ComponentElement::unmount();
  // Dispose runs after the subtree is gone; clearing element_ afterwards lets dispose still use
  // context and makes later set_state calls throw.
  state_->dispose();
  state_->element_ = nullptr;
}

// ---- proxies ----------------------------------------------------------------------------------

void ProxyElement::update(WidgetPtr new_widget) {
  WidgetPtr old = widget_;
  ComponentElement::update(std::move(new_widget));
  // updated sees the old widget before the rebuild, so dependants are marked and parent data is
  // applied first.
  updated(*old);
  dirty_ = true;
  rebuild();
}

std::unique_ptr<Element> InheritedWidget::create_element(WidgetPtr self) const {
  return std::make_unique<InheritedElement>(std::move(self));
}

InheritedElement::~InheritedElement() {
  // Descendants still mounted read the scope as they go; this element, last, reads the owner.
  child_.reset();
  const std::uintptr_t owner = reinterpret_cast<std::uintptr_t>(this->owner());
  // The destructor body runs before own_scope_ is destroyed. The tagged owner replaces the scope
  // pointer so that ~Element reads no freed scope; a null owner becomes 0 rather than a bare tag.
  context_ = owner ? owner | kOwnerTag : 0;
}

void InheritedElement::mount(Element* parent, const void* slot) {
  Element::mount(parent, slot);
  // Descendants see this element in place of any outer one of the same type.
  own_scope_ = std::make_unique<Scope>();
  own_scope_->owner = owner();
  // The outer list is copied, so a lookup searches one scope. Example: outer [Theme→X]; a Theme
  // element here gives [Theme→this], a Locale element gives [Theme→X, Locale→this].
  if (const Scope* outer = scope()) own_scope_->inherited = outer->inherited;
  // The dynamic type is the key, matching the T that depend_on_inherited<T> asks for.
  const std::type_info& type = typeid(*widget_);
  auto same = std::find_if(own_scope_->inherited.begin(), own_scope_->inherited.end(),
                           [&type](const auto& entry) { return *entry.first == type; });
  if (same != own_scope_->inherited.end()) {
    same->second = this;
  } else {
    own_scope_->inherited.emplace_back(&type, this);
  }
  // owner() was read above while context_ still held the parent's value.
  context_ = reinterpret_cast<std::uintptr_t>(own_scope_.get());
  dirty_ = true;
  // The child builds only after the scope is set, so descendants mount with it.
  rebuild();
}

void InheritedElement::updated(const Widget& old_widget) {
  if (!static_cast<const InheritedWidget&>(*widget_).update_should_notify(
          static_cast<const InheritedWidget&>(old_widget))) {
    return;
  }
  // Dependants only mark themselves, and rebuild later through the build owner.
  dependents_.for_each([](Element* d) { d->did_change_dependencies(); });
}

void InheritedElement::unmount() {
  // The dependants unmount below; leaving a set already cleared does nothing.
  dependents_.clear();
  ProxyElement::unmount();
}

std::unique_ptr<Element> ParentDataWidget::create_element(WidgetPtr self) const {
  return std::make_unique<ParentDataElement>(std::move(self));
}

void ParentDataElement::updated(const Widget&) {
  RenderBox* r = find_render_object();
  // A box with no render parent yet is skipped; attach_render_object applies the data when the box
  // is inserted.
  if (r && r->parent() && static_cast<const ParentDataWidget&>(*widget_).apply_parent_data(*r)) {
    r->parent()->mark_needs_layout();
  }
}

// ---- render object elements -------------------------------------------------------------------

RenderObjectElement* RenderObjectElement::ancestor_render_object_element() const {
  for (Element* e = parent(); e; e = e->parent()) {
    // The flag replaces a dynamic_cast on each ancestor.
    if (e->is_render_object_element_) return static_cast<RenderObjectElement*>(e);
  }
  return nullptr;
}

RenderBox* RenderObjectElement::after_for(const void* slot) {
  // The box to insert after is the nearest box of the previous sibling element; no slot means
  // first.
  auto* prev = static_cast<const Element*>(slot);
  return prev ? prev->find_render_object() : nullptr;
}

RenderObjectElement::~RenderObjectElement() {
  delete_owned_render_object();
}

void RenderObjectElement::delete_owned_render_object() {
  // A box in the tree belongs to the ancestor's box and is left alone.
  if (owns_render_object_) delete render_object_;
  owns_render_object_ = false;
}

void RenderObjectElement::mount(Element* parent, const void* slot) {
  Element::mount(parent, slot);
  // A box given by adopt_existing_render_object is kept; it is not owned, so it is not attached
  // below.
  if (!render_object_) {
    render_object_ =
        static_cast<const RenderObjectWidget&>(*widget_).create_render_object(*this).release();
    owns_render_object_ = render_object_ != nullptr;
  }
  attach_render_object(slot);
  // Render object elements do not build at mount; children are handled by subclasses.
  dirty_ = false;
}

void RenderObjectElement::attach_render_object(const void* slot) {
  // An adopted box, or one already inserted, is skipped.
  if (!owns_render_object_) return;
  // One walk up finds the ancestor, the element below it on the way, and whether a parent data
  // element lies between (few do): only then is the way walked again.
  const Element* below = this;
  bool parent_data = false;
  Element* up = parent();
  for (; up && !up->is_render_object_element_; up = up->parent()) {
    parent_data = parent_data || up->is_parent_data_element_;
    below = up;
  }
  // With no ancestor render element, the box stays owned here and is deleted at unmount.
  if (!up) return;
  auto* ancestor = static_cast<RenderObjectElement*>(up);
  // Ownership passes with the box; the raw pointer stays for later edits and lookups.
  owns_render_object_ = false;
  ancestor->insert_render_object_child(std::unique_ptr<RenderBox>(render_object_), slot);
  // Parent data widgets between us and that ancestor describe our box, then the ancestor.
  if (parent_data) {
    // This second walk runs only when the first walk found a parent data element.
    for (Element* e = parent(); e != ancestor; e = e->parent()) {
      if (e->is_parent_data_element_)
        static_cast<const ParentDataWidget&>(e->widget()).apply_parent_data(*render_object_);
    }
  }
  ancestor->describe_child_render_object(*below, *render_object_);
}

void RenderObjectElement::detach_render_object() {
  if (owns_render_object_ || !render_object_) return;
  RenderObjectElement* ancestor = ancestor_render_object_element();
  if (!ancestor) return;
  // If the ancestor returns nothing, the element still does not own the box.
  if (std::unique_ptr<RenderBox> box = ancestor->remove_render_object_child(*render_object_)) {
    render_object_ = box.release();
    owns_render_object_ = true;
  }
}

void RenderObjectElement::update(WidgetPtr new_widget) {
  Element::update(std::move(new_widget));
  // The existing box is updated in place with the new configuration.
  static_cast<const RenderObjectWidget&>(*widget_).update_render_object(*this, *render_object_);
  dirty_ = false;
}

void RenderObjectElement::perform_rebuild() {
  static_cast<const RenderObjectWidget&>(*widget_).update_render_object(*this, *render_object_);
  dirty_ = false;
}

void RenderObjectElement::update_slot(const void* slot) {
  Element::update_slot(slot);
  // A box not in the tree has no place to move.
  if (owns_render_object_ || !render_object_) return;
  if (RenderObjectElement* ancestor = ancestor_render_object_element())
    ancestor->move_render_object_child(*render_object_, slot);
}

void RenderObjectElement::unmount() {
  Element::unmount();
  // A box still owned here (detached, or never inserted) goes with the element.
  delete_owned_render_object();
  render_object_ = nullptr;
}

void RenderObjectElement::insert_render_object_child(std::unique_ptr<RenderBox> child,
                                                     const void* slot) {
  render_object_->insert_child(std::move(child), after_for(slot));
}

void RenderObjectElement::move_render_object_child(RenderBox& child, const void* slot) {
  render_object_->move_child(&child, after_for(slot));
}

std::unique_ptr<RenderBox> RenderObjectElement::remove_render_object_child(RenderBox& child) {
  return render_object_->remove_child(&child);
}

std::unique_ptr<Element> LeafRenderObjectWidget::create_element(WidgetPtr self) const {
  return std::make_unique<RenderObjectElement>(std::move(self));
}

std::unique_ptr<Element> SingleChildRenderObjectWidget::create_element(WidgetPtr self) const {
  return std::make_unique<SingleChildRenderObjectElement>(std::move(self));
}

void SingleChildRenderObjectElement::mount(Element* parent, const void* slot) {
  RenderObjectElement::mount(parent, slot);
  // The box is the only child here, so the child's slot is null and its box goes first.
  update_child(child_, static_cast<const SingleChildRenderObjectWidget&>(*widget_).child, nullptr);
}

void SingleChildRenderObjectElement::update(WidgetPtr new_widget) {
  RenderObjectElement::update(std::move(new_widget));
  // A null child widget removes the existing child.
  update_child(child_, static_cast<const SingleChildRenderObjectWidget&>(*widget_).child, nullptr);
}

void SingleChildRenderObjectElement::unmount() {
  if (child_) {
    child_->unmount();
    child_.reset();
  }
  RenderObjectElement::unmount();
}

std::unique_ptr<Element> MultiChildRenderObjectWidget::create_element(WidgetPtr self) const {
  return std::make_unique<MultiChildRenderObjectElement>(std::move(self));
}

void MultiChildRenderObjectElement::mount(Element* parent, const void* slot) {
  RenderObjectElement::mount(parent, slot);
  const auto& widgets = static_cast<const MultiChildRenderObjectWidget&>(*widget_).children;
  const void* previous = nullptr;
  children_.reserve(widgets.size());
  // Reserving for the whole list avoids regrowing the list as each child is inserted.
  render_object().reserve_children(widgets.size());
  for (const auto& w : widgets) {
    // The check runs before inflating; children inflated before a null one remain mounted in
    // children_.
    if (!w) throw UiError("a child widget is null");
    // Each child gets the previous sibling element as its slot, so the boxes keep the list order.
    children_.insert(children_.size(), inflate(w, previous));
    previous = children_.back().get();
  }
}

void MultiChildRenderObjectElement::update(WidgetPtr new_widget) {
  RenderObjectElement::update(std::move(new_widget));
  const auto& widgets = static_cast<const MultiChildRenderObjectWidget&>(*widget_).children;
  // Every widget is checked before reconciling, so a null one fails before any child changes.
  for (const auto& w : widgets) {
    if (!w) throw UiError("a child widget is null");
  }
  update_children(children_, widgets);
}

void MultiChildRenderObjectElement::unmount() {
  // Children are unmounted without detaching, as in ComponentElement::unmount.
  for (auto& c : children_) c->unmount();
  children_.clear();
  RenderObjectElement::unmount();
}

}  // namespace velmora::ui
