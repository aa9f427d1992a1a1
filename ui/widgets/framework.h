// Widgets and elements. A widget is an immutable description (shared, compared by type and key);
// an element is its long-lived place in the tree that owns state and render boxes. Rebuilding
// gives elements new widgets; reconciliation keeps an element when the new widget has the same
// type and key, and replaces it (and its state) otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ui/foundation/inline_vector.h"
#include "ui/foundation/key.h"
#include "ui/foundation/pointer_set.h"
#include "ui/foundation/ui_error.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

class Element;
class BuildOwner;
class InheritedElement;
using BuildContext = Element;

class Widget {
 public:
  explicit Widget(Key key = {}) : key(std::move(key)) {}
  virtual ~Widget() = default;
  Key key;
  virtual std::unique_ptr<Element> create_element(std::shared_ptr<const Widget> self) const = 0;
  static bool can_update(const Widget& a, const Widget& b) {
    return typeid(a) == typeid(b) && a.key == b.key;
  }
  // A family of widgets that tells its own members apart from others often (on every build)
  // answers the address of a tag of its own here, a test cheaper than a dynamic_cast.
  virtual const void* family() const { return nullptr; }
};
using WidgetPtr = std::shared_ptr<const Widget>;

// make<W>({.field = ...}): builds a widget from its Args.
template <typename W>
WidgetPtr make(typename W::Args args) {
  return std::make_shared<const W>(std::move(args));
}

class Element {
 public:
  explicit Element(WidgetPtr widget) : widget_(std::move(widget)) {}
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  const Widget& widget() const { return *widget_; }
  const WidgetPtr& widget_ptr() const { return widget_; }
  Element* parent() const { return parent_; }
  BuildOwner* owner() const {
    if (context_ & kOwnerTag) return reinterpret_cast<BuildOwner*>(context_ & ~kOwnerTag);
    return context_ ? reinterpret_cast<const Scope*>(context_)->owner : nullptr;
  }
  int depth() const { return depth_; }
  bool mounted() const { return mounted_; }
  bool dirty() const { return dirty_; }

  virtual void mount(Element* parent, const void* slot);
  virtual void update(WidgetPtr new_widget);
  virtual void unmount();
  // Takes the element's render boxes out of the render tree (before unmounting).
  virtual void detach_render_object() {}
  virtual void visit_children(const std::function<void(Element&)>& fn) const {}

  void mark_needs_build();
  void rebuild();

  // ---- lookups (the element is the build context) ----
  // Registers a dependency: this element rebuilds when that inherited widget notifies.
  template <typename T>
  const T* depend_on_inherited() {
    InheritedElement* e = find_inherited(typeid(T));
    return e ? static_cast<const T*>(&depend_on(*e)) : nullptr;
  }
  // Looks up without a dependency.
  template <typename T>
  const T* get_inherited() const;
  template <typename S>
  S* find_ancestor_state_of_type() const;
  template <typename W>
  const W* find_ancestor_widget_of_type() const {
    for (Element* e = parent_; e; e = e->parent_) {
      if (auto* w = dynamic_cast<const W*>(e->widget_.get())) return w;
    }
    return nullptr;
  }
  // The nearest render box at or below this element.
  RenderBox* find_render_object() const;
  virtual RenderBox* own_render_object() const { return nullptr; }
  const void* slot() const { return slot_; }
  // The element moved among its siblings; `slot` is its new previous sibling.
  virtual void update_slot(const void* slot) { slot_ = slot; }

 protected:
  virtual void perform_rebuild() { dirty_ = false; }
  virtual void did_change_dependencies() { mark_needs_build(); }
  // Reconciles one child: null widget removes it; same type and key updates it in place;
  // otherwise the old child is removed and a new one inflated.
  Element* update_child(std::unique_ptr<Element>& child, const WidgetPtr& widget, const void* slot);
  std::unique_ptr<Element> inflate(const WidgetPtr& widget, const void* slot);
  void remove_child(std::unique_ptr<Element>& child);
  // Most elements with a list of children hold one or two (a list item: its content and
  // marker); those sit in the element, in the room a std::vector would take.
  using ChildList = InlineVector<std::unique_ptr<Element>, 2>;
  // Reconciles a list of children (keys keep elements across reorders).
  void update_children(ChildList& children, const std::vector<WidgetPtr>& widgets);

  WidgetPtr widget_;
  // Only for a root element, which has no parent to take the owner from.
  void set_root_owner(BuildOwner* owner) {
    context_ = reinterpret_cast<std::uintptr_t>(owner) | kOwnerTag;
  }

 private:
  friend class InheritedElement;
  friend class BuildOwner;
  friend class RenderObjectElement;
  // What the elements below an inherited element reach through it: their build owner and the
  // inherited elements in scope, that one included. A scope holds a few, so a short list
  // searched in order beats a hash of the type's name.
  struct Scope {
    BuildOwner* owner = nullptr;
    std::vector<std::pair<const std::type_info*, InheritedElement*>> inherited;
  };
  static constexpr std::uintptr_t kOwnerTag = 1;
  const Scope* scope() const {
    return context_ & kOwnerTag ? nullptr : reinterpret_cast<const Scope*>(context_);
  }
  // Every build reaches its inherited widgets through here, and a type mostly has one type_info
  // object: comparing addresses, in line, finds it without a call or comparing the names of the
  // types passed on the way.
  InheritedElement* find_inherited(const std::type_info& t) const {
    const Scope* s = scope();
    if (!s) return nullptr;
    for (const auto& [type, e] : s->inherited) {
      if (type == &t) return e;
    }
    return find_inherited_by_name(*s, t);
  }
  // A type can have one type_info object per shared object: those compare by name.
  static InheritedElement* find_inherited_by_name(const Scope& s, const std::type_info& t);
  const Widget& depend_on(InheritedElement& e);

  Element* parent_ = nullptr;
  const void* slot_ = nullptr;
  // One word for what every element reaches through its ancestors: the nearest inherited
  // element's scope (which belongs to that element, and it outlives every descendant), or, with
  // no inherited element above, the build owner itself tagged with kOwnerTag.
  std::uintptr_t context_ = 0;
  int depth_ = 0;

 protected:
  bool mounted_ : 1 = false;
  bool dirty_ : 1 = true;
  // What kind of element this is, for the walks up the tree at every mount (cheaper than a
  // dynamic_cast per ancestor).
  bool is_render_object_element_ : 1 = false;
  bool is_parent_data_element_ : 1 = false;
  // A render object element's box is its own while the box is not in the render tree.
  bool owns_render_object_ : 1 = false;
  // The element registered with an inherited element in its scope. It keeps no list of them:
  // each records its dependants, and a scope holds few, so the element leaves all at unmount.
  bool has_dependencies_ : 1 = false;
  // For a stateful element: its state is told of changed dependencies before the next build.
  bool dependencies_changed_ : 1 = false;
};

// ---- components -------------------------------------------------------------------------------

class ComponentElement : public Element {
 public:
  using Element::Element;
  void mount(Element* parent, const void* slot) override;
  void unmount() override;
  void detach_render_object() override {
    if (child_) child_->detach_render_object();
  }
  void visit_children(const std::function<void(Element&)>& fn) const override {
    if (child_) fn(*child_);
  }
  Element* child() const { return child_.get(); }

 protected:
  virtual WidgetPtr build() = 0;
  void perform_rebuild() override;

 public:
  void update_slot(const void* slot) override;

 protected:
  std::unique_ptr<Element> child_;
};

class StatelessWidget : public Widget {
 public:
  using Widget::Widget;
  virtual WidgetPtr build(BuildContext& context) const = 0;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
};

class StatefulWidget;

class StateBase {
 public:
  virtual ~StateBase() = default;
  BuildContext& context() const { return *element_; }
  bool mounted() const { return element_ != nullptr; }
  // Runs `fn` and rebuilds the element.
  void set_state(const std::function<void()>& fn = {});

  virtual void init_state() {}
  virtual void did_update_widget(const Widget& old_widget) {}
  virtual void did_change_dependencies() {}
  virtual void dispose() {}
  virtual WidgetPtr build(BuildContext& context) = 0;

 protected:
  const Widget& base_widget() const { return *widget_; }

 private:
  friend class StatefulElement;
  Element* element_ = nullptr;
  WidgetPtr widget_;
};

// State of a StatefulWidget of type W; `widget()` is the current configuration.
template <typename W>
class State : public StateBase {
 public:
  const W& widget() const { return static_cast<const W&>(base_widget()); }
};

class StatefulWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<StateBase> create_state() const = 0;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
};

class StatefulElement : public ComponentElement {
 public:
  explicit StatefulElement(WidgetPtr w);
  void mount(Element* parent, const void* slot) override;
  void update(WidgetPtr new_widget) override;
  void unmount() override;
  StateBase& state() const { return *state_; }

 protected:
  WidgetPtr build() override;
  void did_change_dependencies() override;
  void perform_rebuild() override;

 private:
  std::unique_ptr<StateBase> state_;
};

// ---- proxies: inherited and parent data -----------------------------------------------------

class ProxyWidget : public Widget {
 public:
  ProxyWidget(Key key, WidgetPtr child) : Widget(std::move(key)), child(std::move(child)) {}
  WidgetPtr child;
};

class ProxyElement : public ComponentElement {
 public:
  using ComponentElement::ComponentElement;
  void update(WidgetPtr new_widget) override;

 protected:
  WidgetPtr build() override { return static_cast<const ProxyWidget&>(*widget_).child; }
  virtual void updated(const Widget& old_widget) {}
};

// Shares data with its descendants; those that looked it up with depend_on_inherited rebuild
// when a new widget says update_should_notify.
class InheritedWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  virtual bool update_should_notify(const InheritedWidget& old_widget) const = 0;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
};

class InheritedElement : public ProxyElement {
 public:
  using ProxyElement::ProxyElement;
  ~InheritedElement() override;
  void mount(Element* parent, const void* slot) override;
  void unmount() override;
  void add_dependent(Element* e) { dependents_.insert(e); }
  void remove_dependent(Element* e) { dependents_.erase(e); }
  std::size_t dependent_count() const { return dependents_.size(); }

 protected:
  void updated(const Widget& old_widget) override;

 private:
  PointerSet<Element> dependents_;
  std::unique_ptr<Scope> own_scope_;
};

// Sets layout data (flex factor, position) on the render box of its child for the enclosing
// render box that reads it.
class ParentDataWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  // Writes the data; returns true when something changed (the parent then lays out again).
  virtual bool apply_parent_data(RenderBox& child) const = 0;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
};

class ParentDataElement : public ProxyElement {
 public:
  explicit ParentDataElement(WidgetPtr widget) : ProxyElement(std::move(widget)) {
    is_parent_data_element_ = true;
  }

 protected:
  void updated(const Widget& old_widget) override;
};

// ---- render object widgets ------------------------------------------------------------------

class RenderObjectWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const = 0;
  virtual void update_render_object(BuildContext& context, RenderBox& render_object) const {}
};

class RenderObjectElement : public Element {
 public:
  explicit RenderObjectElement(WidgetPtr widget) : Element(std::move(widget)) {
    is_render_object_element_ = true;
  }
  ~RenderObjectElement() override;
  void mount(Element* parent, const void* slot) override;
  void update(WidgetPtr new_widget) override;
  void unmount() override;
  void detach_render_object() override;
  RenderBox* own_render_object() const override { return render_object_; }
  RenderBox& render_object() const { return *render_object_; }

  // Child render box edits; `slot` is the previous sibling element (null: first).
  virtual void insert_render_object_child(std::unique_ptr<RenderBox> child, const void* slot);
  virtual void move_render_object_child(RenderBox& child, const void* slot);
  virtual std::unique_ptr<RenderBox> remove_render_object_child(RenderBox& child);

 protected:
  void perform_rebuild() override;

 public:
  void update_slot(const void* slot) override;

 protected:
  void attach_render_object(const void* slot);
  // Called on the nearest render object element above a box that joins its box, once the parent
  // data elements between them have described it; `child` is this element's child on the way
  // down to the box. An element whose children's widgets describe their boxes without an element
  // of their own (a table's cells) does so here.
  virtual void describe_child_render_object(const Element& child, RenderBox& box) {}
  // The root element's box belongs to the pipeline owner.
  void adopt_existing_render_object(RenderBox* box) { render_object_ = box; }
  static RenderBox* after_for(const void* slot);

 private:
  RenderObjectElement* ancestor_render_object_element() const;
  void delete_owned_render_object();
  // Owned here (owns_render_object_) until it is inserted into the ancestor's box and again
  // once it is taken out of it. The ancestor is looked up when needed rather than kept: the
  // walk passes only component elements and saves a pointer in tens of thousands of elements.
  RenderBox* render_object_ = nullptr;
};

class LeafRenderObjectWidget : public RenderObjectWidget {
 public:
  using RenderObjectWidget::RenderObjectWidget;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
};

class SingleChildRenderObjectWidget : public RenderObjectWidget {
 public:
  SingleChildRenderObjectWidget(Key key, WidgetPtr child)
      : RenderObjectWidget(std::move(key)), child(std::move(child)) {}
  WidgetPtr child;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
};

class SingleChildRenderObjectElement : public RenderObjectElement {
 public:
  using RenderObjectElement::RenderObjectElement;
  void mount(Element* parent, const void* slot) override;
  void update(WidgetPtr new_widget) override;
  void unmount() override;
  void visit_children(const std::function<void(Element&)>& fn) const override {
    if (child_) fn(*child_);
  }

 protected:
  std::unique_ptr<Element> child_;
};

class MultiChildRenderObjectWidget : public RenderObjectWidget {
 public:
  MultiChildRenderObjectWidget(Key key, std::vector<WidgetPtr> children)
      : RenderObjectWidget(std::move(key)), children(std::move(children)) {}
  std::vector<WidgetPtr> children;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
};

class MultiChildRenderObjectElement : public RenderObjectElement {
 public:
  using RenderObjectElement::RenderObjectElement;
  void mount(Element* parent, const void* slot) override;
  void update(WidgetPtr new_widget) override;
  void unmount() override;
  void visit_children(const std::function<void(Element&)>& fn) const override {
    for (const auto& c : children_) fn(*c);
  }
  std::span<const std::unique_ptr<Element>> children() const {
    return {children_.data(), children_.size()};
  }

 private:
  ChildList children_;
};

// ---- lookups that must succeed ----------------------------------------------------------------

// The nearest T above `context` (with a dependency); throws UiError naming `class_name` when
// there is none.
template <typename T>
const T& inherited_of(BuildContext& context, std::string_view class_name) {
  const T* w = context.depend_on_inherited<T>();
  if (!w) {
    throw UiError("No " + std::string(class_name) +
                  " ancestor could be found starting from the context that was passed to " +
                  std::string(class_name) + ".of()");
  }
  return *w;
}

template <typename S>
S& state_of(const BuildContext& context, std::string_view class_name) {
  S* s = context.find_ancestor_state_of_type<S>();
  if (!s) {
    throw UiError("No " + std::string(class_name) +
                  " ancestor could be found starting from the context that was passed to " +
                  std::string(class_name) + ".of()");
  }
  return *s;
}

// ---- template bodies --------------------------------------------------------------------------

template <typename T>
const T* Element::get_inherited() const {
  InheritedElement* e = find_inherited(typeid(T));
  return e ? static_cast<const T*>(&e->widget()) : nullptr;
}

template <typename S>
S* Element::find_ancestor_state_of_type() const {
  for (Element* e = parent_; e; e = e->parent_) {
    if (auto* se = dynamic_cast<StatefulElement*>(e)) {
      if (auto* s = dynamic_cast<S*>(&se->state())) return s;
    }
  }
  return nullptr;
}

}  // namespace velmora::ui
