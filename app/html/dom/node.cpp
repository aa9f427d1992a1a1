/*
 * Implements node lifetime and sibling linking for the document tree. Nodes have no virtual
 * destructor, so the destroying delete reads type_ to pick the destructor, and it frees memory
 * only for nodes not made in an arena. Each child list runs through next_sibling_, and the first
 * child's prev_sibling_ points at the last child, so every unlink must repair that back link. An
 * element builds its Extra part only when it needs one.
 */
#include "html/dom/node.h"

#include "html/dom/node_arena.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace velmora::html {

Node::~Node() {
  remove_children();
}

void* Node::operator new(std::size_t size) {
  return ::operator new(size);
}

void Node::operator delete(Node* node, std::destroying_delete_t) {
  // Read before the destructor runs, since the object's lifetime ends there.
  const bool pooled = node->pooled_;
  switch (node->type_) {
    case NodeType::kElement:
      static_cast<Element*>(node)->~Element();
      break;
    case NodeType::kText:
    case NodeType::kComment:
      static_cast<Text*>(node)->~Text();
      break;
    case NodeType::kDoctype:
      static_cast<Doctype*>(node)->~Doctype();
      break;
    case NodeType::kDocument:
    case NodeType::kFragment:
      // A plain fragment, such as a template's content, is a bare Node, not an ArenaRoot.
      if (node->arena_root_) {
        static_cast<ArenaRoot*>(node)->~ArenaRoot();
      } else {
        node->~Node();
      }
      break;
  }
  // A pooled node's memory belongs to its arena, so it is only destroyed here.
  if (!pooled) ::operator delete(node);
}

void Node::remove_children() {
  // Children go first to last, each unlinked before it is deleted.
  while (Node* c = first_child_) {
    first_child_ = c->next_sibling_;
    // The new first child inherits the last-child link: for A,B,C, removing A sets B's
    // prev_sibling_ to C.
    if (first_child_ != nullptr) first_child_->prev_sibling_ = c->prev_sibling_;
    c->parent_ = nullptr;
    c->next_sibling_ = c->prev_sibling_ = nullptr;
    delete c;
  }
}

Node* Node::child(std::size_t i) const {
  Node* c = first_child_;
  while (c != nullptr && i-- > 0) c = c->next_sibling_;
  return c;
}

std::size_t Node::index_in_parent() const {
  assert(parent_ != nullptr);
  std::size_t i = 0;
  // Precondition: this node is among its parent's children, or the loop runs off the list.
  for (const Node* c = parent_->first_child_; c != this; c = c->next_sibling_) ++i;
  return i;
}

std::unique_ptr<Node> Node::detach() {
  if (parent_ == nullptr) return nullptr;
  Node* p = parent_;
  if (p->first_child_ == this) {
    p->first_child_ = next_sibling_;
    if (next_sibling_ != nullptr) next_sibling_->prev_sibling_ = prev_sibling_;
  } else {
    prev_sibling_->next_sibling_ = next_sibling_;
    // If this node was last, the first child's back link must now name the new last child:
    // detaching C from A,B,C sets A's prev_sibling_ to B.
    Node* after = next_sibling_ != nullptr ? next_sibling_ : p->first_child_;
    after->prev_sibling_ = prev_sibling_;
  }
  parent_ = nullptr;
  next_sibling_ = prev_sibling_ = nullptr;
  return std::unique_ptr<Node>(this);
}

void Node::move_children_to(Node* target) {
  while (first_child_ != nullptr) target->append(first_child_->detach());
}

Element::Element(Namespace ns, std::string local_name, std::vector<Attribute> attributes)
    : Element(Bare{}, ns, find_known_name(local_name)) {
  // An unknown name lives in Extra; local_name() reads it whenever name_id_ is kNone.
  if (name_id_ == KnownName::kNone) {
    extra().owned_name = std::make_unique<std::string>(std::move(local_name));
  }
  if (!attributes.empty())
    extra().attributes.assign(std::make_move_iterator(attributes.begin()),
                              std::make_move_iterator(attributes.end()));
}

Element::Element(Namespace ns, KnownName name, std::vector<Attribute> attributes)
    : Element(Bare{}, ns, name) {
  if (!attributes.empty())
    extra().attributes.assign(std::make_move_iterator(attributes.begin()),
                              std::make_move_iterator(attributes.end()));
}

Element::~Element() {
  // Arena storage: only destroy it, because the arena takes the memory back.
  if (extra_pooled_) {
    extra_->~Extra();
  } else {
    delete extra_;
  }
}

Element::Extra& Element::extra() {
  // Built lazily on the heap; extra_pooled_ stays false, so the destructor deletes it.
  if (extra_ == nullptr) extra_ = new Extra();
  return *extra_;
}

const std::string* Element::attribute(std::string_view name) const {
  for (const auto& a : attributes()) {
    // Only attributes without a namespace match, by exact bytes.
    if (a.name == name && a.ns == AttrNamespace::kNone) return &a.value;
  }
  return nullptr;
}

void Element::make_template_content() {
  Extra& e = extra();
  if (!e.template_content) e.template_content = std::make_unique<Node>(NodeType::kFragment);
}

Text::Text(NodeType type, std::string_view chars) : Node(type) {
  // Empty text keeps chars_ null and kind_ kExact; data() is then empty.
  if (chars.empty()) return;
  if (chars.size() > UINT32_MAX) throw std::length_error("text node too long");
  char* own = new char[chars.size()];
  std::memcpy(own, chars.data(), chars.size());
  chars_ = own;
  size_ = static_cast<std::uint32_t>(chars.size());
  kind_ = Chars::kOwned;
}

Text::~Text() {
  if (kind_ == Chars::kOwned) delete[] chars_;
}

std::string text_content(const Node& node) {
  std::string out;
  // Iterative walk in document order: the tree can be deep and this must not recurse per level.
  const Node* n = &node;
  for (;;) {
    if (n->type() == NodeType::kText) out += n->as_text()->data();
    if (n->first_child() != nullptr) {
      n = n->first_child();
      continue;
    }
    while (n != &node && n->next_sibling() == nullptr) n = n->parent();
    if (n == &node) return out;
    n = n->next_sibling();
  }
}

}  // namespace velmora::html
