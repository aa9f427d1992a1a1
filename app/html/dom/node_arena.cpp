#include "html/dom/node_arena.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace velmora::html {

void NodeArena::text_too_long() {
  throw std::length_error("text node too long");
}

void NodeArena::append_text(Text& text, std::string_view more) {
  if (more.empty()) return;
  const std::size_t size = text.size_;
  const std::uint32_t needed = text_size(size + more.size());
  char* at = const_cast<char*>(text.chars_);
  const std::size_t capacity = text.kind_ == Text::Chars::kGrown ? std::bit_ceil(size) : size;
  if (text.kind_ != Text::Chars::kOwned && at != nullptr && needed <= capacity) {
    // Room left in the piece the characters were moved to.
  } else if (text.kind_ != Text::Chars::kOwned && at != nullptr &&
             storage_.extend(at, capacity, needed)) {
    text.kind_ = Text::Chars::kExact;
  } else {
    // A power of two, at least the size needed, so that a text that keeps growing is copied a
    // logarithmic number of times; the size alone then tells the room behind it.
    const std::size_t room = std::bit_ceil(std::size_t{needed});
    char* moved = static_cast<char*>(storage_.allocate(room, 1));
    if (size != 0) std::memcpy(moved, at, size);
    if (text.kind_ == Text::Chars::kOwned) delete[] at;
    text.kind_ = Text::Chars::kGrown;
    at = moved;
  }
  std::memcpy(at + size, more.data(), more.size());
  text.chars_ = at;
  text.size_ = needed;
}

std::unique_ptr<Element> NodeArena::make_bare_element(Namespace ns, KnownName id,
                                                      std::string_view name,
                                                      std::size_t attribute_count) {
  std::unique_ptr<Element> e(::new (storage_.allocate(sizeof(Element), kAlign))
                                 Element(Element::Bare{}, ns, id));
  e->pooled_ = true;
  if (id != KnownName::kNone && attribute_count == 0) return e;
  e->extra_ = ::new (storage_.allocate(sizeof(Element::Extra), kAlign))
      Element::Extra{AttributeList(BlockAllocator<Attribute>(&storage_)), nullptr, nullptr};
  e->extra_pooled_ = true;
  e->extra_->attributes.reserve(attribute_count);
  if (id == KnownName::kNone) e->extra_->owned_name = std::make_unique<std::string>(name);
  return e;
}

std::unique_ptr<Element> NodeArena::make_element_with_extra(Namespace ns, KnownName id,
                                                            std::string_view name,
                                                            std::span<Attribute> attributes) {
  // The list is made from the moved attributes at once, in storage of their exact size: no
  // reserve, and no test for room before each one.
  std::unique_ptr<Element> e(::new (storage_.allocate(sizeof(Element), kAlign))
                                 Element(Element::Bare{}, ns, id));
  e->pooled_ = true;
  const auto moved = [](Attribute* a) { return std::make_move_iterator(a); };
  e->extra_ = ::new (storage_.allocate(sizeof(Element::Extra), kAlign)) Element::Extra{
      AttributeList(moved(attributes.data()), moved(attributes.data() + attributes.size()),
                    BlockAllocator<Attribute>(&storage_)),
      nullptr, nullptr};
  e->extra_pooled_ = true;
  if (id == KnownName::kNone) e->extra_->owned_name = std::make_unique<std::string>(name);
  return e;
}

std::unique_ptr<Element> NodeArena::make_clone(const Element& from) {
  const std::span<const Attribute> attributes = from.attributes();
  std::unique_ptr<Element> e =
      make_bare_element(from.ns(), from.name_id(), from.local_name(), attributes.size());
  for (const Attribute& a : attributes) e->extra_->attributes.push_back(a);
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
        return static_cast<const Text*>(n)->kind_ == Text::Chars::kOwned;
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
