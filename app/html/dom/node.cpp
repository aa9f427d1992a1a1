#include "html/dom/node.h"

#include <cassert>

namespace velmora::html {

Node::~Node() = default;

Element* Node::as_element() {
  return is_element() ? static_cast<Element*>(this) : nullptr;
}
const Element* Node::as_element() const {
  return is_element() ? static_cast<const Element*>(this) : nullptr;
}
Text* Node::as_text() {
  return type_ == NodeType::kText || type_ == NodeType::kComment ? static_cast<Text*>(this)
                                                                 : nullptr;
}
const Text* Node::as_text() const {
  return const_cast<Node*>(this)->as_text();
}

Node* Node::append(std::unique_ptr<Node> child) {
  return insert_before(std::move(child), nullptr);
}

Node* Node::insert_before(std::unique_ptr<Node> child, Node* before) {
  assert(child && child->parent_ == nullptr);
  child->parent_ = this;
  Node* raw = child.get();
  if (before == nullptr) {
    children_.push_back(std::move(child));
  } else {
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(before->index_in_parent()),
                     std::move(child));
  }
  return raw;
}

std::size_t Node::index_in_parent() const {
  assert(parent_ != nullptr);
  // Searched from the end: the parser inserts before and detaches nodes near the end of their
  // parent (foster parenting, the adoption agency), which keeps those steps constant-time.
  const auto& siblings = parent_->children_;
  for (std::size_t i = siblings.size(); i-- > 0;) {
    if (siblings[i].get() == this) return i;
  }
  return siblings.size();
}

std::unique_ptr<Node> Node::detach() {
  if (parent_ == nullptr) return nullptr;
  auto& siblings = parent_->children_;
  auto it = siblings.begin() + static_cast<std::ptrdiff_t>(index_in_parent());
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::move_children_to(Node* target) {
  for (auto& c : children_) {
    c->parent_ = nullptr;
    target->append(std::move(c));
  }
  children_.clear();
}

const std::string* Element::attribute(std::string_view name) const {
  for (const auto& a : attributes_) {
    if (a.name == name && a.ns == AttrNamespace::kNone) return &a.value;
  }
  return nullptr;
}

void Element::make_template_content() {
  if (!template_content_) template_content_ = std::make_unique<Node>(NodeType::kFragment);
}

std::string text_content(const Node& node) {
  std::string out;
  // Iterative walk: the tree can be deep and this must not recurse per level.
  std::vector<std::pair<const Node*, std::size_t>> stack{{&node, 0}};
  while (!stack.empty()) {
    auto& [n, i] = stack.back();
    if (n->type() == NodeType::kText) out += n->as_text()->data;
    if (i < n->child_count()) {
      const Node* c = n->child(i++);
      stack.emplace_back(c, 0);
    } else {
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace velmora::html
