#include "html/dom/node_arena.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace velmora::html {

std::unique_ptr<Text> NodeArena::make_text(NodeType type, std::string_view chars) {
  // The characters right behind the node: one piece of storage for both.
  auto* node = static_cast<std::byte*>(storage_.allocate(sizeof(Text) + chars.size(), kAlign));
  char* at = reinterpret_cast<char*>(node + sizeof(Text));
  if (!chars.empty()) std::memcpy(at, chars.data(), chars.size());
  std::unique_ptr<Text> text(::new (node) Text(
      Text::InArena{}, type, std::string_view(at, chars.size()), capacity_of(chars.size())));
  text->pooled_ = true;
  return text;
}

void NodeArena::append_text(Text& text, std::string_view more) {
  if (more.empty()) return;
  const std::size_t size = text.data.size();
  const std::size_t needed = size + more.size();
  char* at = const_cast<char*>(text.data.data());
  if (!text.owns_chars_ && at != nullptr &&
      (needed <= text.capacity_ || storage_.extend(at, text.capacity_, needed))) {
    text.capacity_ = std::max(text.capacity_, capacity_of(needed));
  } else {
    // Twice the size, so that a text that keeps growing is copied a logarithmic number of times.
    const std::size_t capacity = std::max(needed, 2 * size);
    char* moved = static_cast<char*>(storage_.allocate(capacity, 1));
    if (size != 0) std::memcpy(moved, at, size);
    if (text.owns_chars_) delete[] at;
    text.owns_chars_ = false;
    text.capacity_ = capacity_of(capacity);
    at = moved;
  }
  std::memcpy(at + size, more.data(), more.size());
  text.data = {at, needed};
}

std::unique_ptr<Element> NodeArena::make_element(Namespace ns, KnownName id, std::string_view name,
                                                 std::vector<Attribute>&& attributes) {
  std::unique_ptr<Element> e(::new (storage_.allocate(sizeof(Element), kAlign))
                                 Element(Element::Bare{}, ns, id));
  e->pooled_ = true;
  if (id != KnownName::kNone && attributes.empty()) return e;
  e->extra_ = ::new (storage_.allocate(sizeof(Element::Extra), kAlign)) Element::Extra();
  e->extra_pooled_ = true;
  if (attributes.size() == attributes.capacity()) {
    e->extra_->attributes = std::move(attributes);
  } else {
    e->extra_->attributes.assign(std::make_move_iterator(attributes.begin()),
                                 std::make_move_iterator(attributes.end()));
  }
  if (id == KnownName::kNone) e->extra_->owned_name = std::make_unique<std::string>(name);
  return e;
}

ArenaRoot::~ArenaRoot() {
  // The arena takes the nodes' memory back all at once, so nothing is unlinked and only the
  // nodes that hold something else (attributes, owned characters, nodes from the heap) are
  // destroyed: a walk in post-order, without recursion.
  const auto holds_more = [](const Node* n) {
    switch (n->type_) {
      case NodeType::kElement:
        return static_cast<const Element*>(n)->extra_ != nullptr;
      case NodeType::kText:
      case NodeType::kComment:
        return static_cast<const Text*>(n)->owns_chars_;
      default:
        return true;
    }
  };
  Node* n = first_child_;
  first_child_ = nullptr;
  while (n != nullptr) {
    if (n->pooled_ && n->first_child_ != nullptr) {
      n = n->first_child_;
      continue;
    }
    Node* next = n->next_sibling_;
    Node* up = n->parent_;
    if (!n->pooled_ || holds_more(n)) {
      // A leaf now (a heap node takes its own children with it).
      n->parent_ = n->next_sibling_ = n->prev_sibling_ = nullptr;
      delete n;
    }
    if (next != nullptr) {
      n = next;
    } else if (up == this) {
      break;
    } else {
      up->first_child_ = nullptr;  // its children are gone
      n = up;
    }
  }
}

}  // namespace velmora::html
