// Storage for the nodes of one parsed document: a parse makes tens of thousands of small nodes
// that all live exactly as long as the document, so they are placed in a few large blocks
// instead of one heap allocation each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "html/dom/block_storage.h"
#include "html/dom/node.h"

namespace velmora::html {

class NodeArena {
 public:
  NodeArena() = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  // Makes a node in the arena. Deleting it (through its unique_ptr or its parent) runs its
  // destructor only; the memory goes with the arena, which must outlive every node it made.
  template <class T, class... Args>
  std::unique_ptr<T> make(Args&&... args) {
    static_assert(alignof(T) <= kAlign);
    T* node = ::new (storage_.allocate(sizeof(T), kAlign)) T(std::forward<Args>(args)...);
    node->pooled_ = true;
    return std::unique_ptr<T>(node);
  }

  // Makes an element with its extra part (attributes, a name outside the known table) in the
  // arena too, the attributes in arena storage of their exact size. They are moved out of
  // `attributes`, whose own storage stays with the caller (a token's, for the next tag).
  std::unique_ptr<Element> make_element(Namespace ns, KnownName id, std::string_view name,
                                        std::span<Attribute> attributes = {}) {
    // Inline for the usual element, a known name without attributes: the node alone.
    if (id == KnownName::kNone || !attributes.empty()) {
      return make_element_with_extra(ns, id, name, attributes);
    }
    std::unique_ptr<Element> e(::new (storage_.allocate(sizeof(Element), kAlign))
                                   Element(Element::Bare{}, ns, id));
    e->pooled_ = true;
    return e;
  }
  // A new element of the same name and attributes, without children.
  std::unique_ptr<Element> make_clone(const Element& e);
  // Makes a text or comment node whose characters lie in the arena too (inline: a parse makes
  // one for every run of text).
  std::unique_ptr<Text> make_text(NodeType type, std::string_view chars) {
    const std::uint32_t size = text_size(chars.size());
    // The characters right behind the node: one piece of storage for both.
    auto* node = static_cast<std::byte*>(storage_.allocate(sizeof(Text) + size, kAlign));
    char* at = reinterpret_cast<char*>(node + sizeof(Text));
    if (size != 0) std::memcpy(at, chars.data(), size);
    std::unique_ptr<Text> text(::new (node) Text(Text::InArena{}, type, at, size));
    text->pooled_ = true;
    return text;
  }
  // Appends to a text node's characters, in place when the arena has room behind them.
  void append_text(Text& text, std::string_view more);

 private:
  // Nodes hold pointers and strings only; a finer step than the heap's 16 bytes packs them.
  static constexpr std::size_t kAlign = alignof(void*);

  // Texts count their characters in 32 bits.
  static std::uint32_t text_size(std::size_t bytes) {
    if (bytes > UINT32_MAX) text_too_long();
    return static_cast<std::uint32_t>(bytes);
  }
  [[noreturn]] static void text_too_long();

  std::unique_ptr<Element> make_element_with_extra(Namespace ns, KnownName id,
                                                   std::string_view name,
                                                   std::span<Attribute> attributes);
  // The element and, when it needs one, its extra part, with room for its attributes.
  std::unique_ptr<Element> make_bare_element(Namespace ns, KnownName id, std::string_view name,
                                             std::size_t attribute_count);

  BlockStorage storage_;
};

// A root that owns the arena its tree's nodes were made in (what the parser hands out).
class ArenaRoot : public Node {
 public:
  explicit ArenaRoot(NodeType type) : Node(type) { arena_root_ = true; }
  ~ArenaRoot();  // while the arena is still there
  ArenaRoot(const ArenaRoot&) = delete;
  ArenaRoot& operator=(const ArenaRoot&) = delete;

  std::unique_ptr<NodeArena> arena;
};

}  // namespace velmora::html
