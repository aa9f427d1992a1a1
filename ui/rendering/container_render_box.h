// Boxes with a list of children, each given parent data of type PD (derived from BoxParentData).
#pragma once

#include <cassert>
#include <span>

#include "ui/foundation/inline_vector.h"
#include "ui/foundation/ui_error.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

template <typename PD>
class ContainerRenderBox : public RenderBox {
 public:
  std::span<const std::unique_ptr<RenderBox>> children() const {
    return {children_.data(), children_.size()};
  }
  std::size_t child_count() const { return children_.size(); }
  RenderBox& child_at(std::size_t i) const { return *children_[i]; }
  // Every child was given a PD when it was adopted.
  static PD& data(const RenderBox& child) {
    assert(dynamic_cast<PD*>(child.parent_data()));
    return static_cast<PD&>(*child.parent_data());
  }

  // Appends and returns the child for further setup.
  RenderBox* add(std::unique_ptr<RenderBox> child) {
    RenderBox* raw = child.get();
    insert_child(std::move(child), children_.empty() ? nullptr : children_.back().get());
    return raw;
  }

  void visit_children(const std::function<void(RenderBox&)>& fn) const override {
    for (const auto& c : children_) fn(*c);
  }
  void insert_child(std::unique_ptr<RenderBox> child, RenderBox* after) override {
    const std::size_t at = after ? find(after) + 1 : 0;
    RenderBox& c = *children_.insert(at, std::move(child));
    adopt_child(c);
  }
  std::unique_ptr<RenderBox> remove_child(RenderBox* child) override {
    std::unique_ptr<RenderBox> out = children_.erase(find(child));
    drop_child(*out);
    return out;
  }
  void reserve_children(std::size_t n) override { children_.reserve(children_.size() + n); }
  void move_child(RenderBox* child, RenderBox* after) override {
    std::unique_ptr<RenderBox> c = children_.erase(find(child));
    const std::size_t at = after ? find(after) + 1 : 0;
    children_.insert(at, std::move(c));
    mark_needs_layout();
  }

 protected:
  // Children are destroyed with the box; each leaves the pipeline owner as it goes, so a tree
  // is torn down in one pass.
  ~ContainerRenderBox() override = default;
  void setup_parent_data(RenderBox& child) const override {
    if (!child.parent_data() || !dynamic_cast<PD*>(child.parent_data()))
      emplace_parent_data<PD>(child);
  }

 private:
  // Searched from the end: children are mounted in order, each after the one before, so this
  // keeps mounting n children linear instead of quadratic.
  std::size_t find(RenderBox* c) const {
    for (std::size_t i = children_.size(); i-- > 0;) {
      if (children_[i].get() == c) return i;
    }
    throw UiError("child is not in this box");
  }
  // Most boxes with a list hold one or two children (a list item: its content and marker); those
  // sit in the box, in the room a std::vector would take.
  InlineVector<std::unique_ptr<RenderBox>, 2> children_;
};

}  // namespace velmora::ui
