// Boxes with a list of children, each given parent data of type PD (derived from BoxParentData).
#pragma once

#include <algorithm>
#include <cassert>
#include <vector>

#include "ui/foundation/ui_error.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

template <typename PD>
class ContainerRenderBox : public RenderBox {
 public:
  const std::vector<std::unique_ptr<RenderBox>>& children() const { return children_; }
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
    auto pos = after ? std::next(find(after)) : children_.begin();
    RenderBox& c = **children_.insert(pos, std::move(child));
    adopt_child(c);
  }
  std::unique_ptr<RenderBox> remove_child(RenderBox* child) override {
    auto it = find(child);
    std::unique_ptr<RenderBox> out = std::move(*it);
    children_.erase(it);
    drop_child(*out);
    return out;
  }
  void reserve_children(std::size_t n) override { children_.reserve(children_.size() + n); }
  void move_child(RenderBox* child, RenderBox* after) override {
    auto it = find(child);
    std::unique_ptr<RenderBox> c = std::move(*it);
    children_.erase(it);
    auto pos = after ? std::next(find(after)) : children_.begin();
    children_.insert(pos, std::move(c));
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
  typename std::vector<std::unique_ptr<RenderBox>>::iterator find(RenderBox* c) {
    auto it = std::find_if(children_.rbegin(), children_.rend(),
                           [c](const auto& p) { return p.get() == c; });
    if (it == children_.rend()) throw UiError("child is not in this box");
    return std::prev(it.base());
  }
  std::vector<std::unique_ptr<RenderBox>> children_;
};

}  // namespace velmora::ui
