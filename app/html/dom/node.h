// The document tree the HTML parser builds. Nodes are owned by their parent (the root by the
// caller), so a node's address is its identity for as long as the tree lives. The parser makes
// a document's nodes in one NodeArena that its root owns.
#pragma once

#include <cassert>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/dom/block_storage.h"
#include "html/dom/known_names.h"

namespace velmora::html {

enum class NodeType : std::uint8_t { kDocument, kFragment, kDoctype, kElement, kText, kComment };

enum class Namespace : std::uint8_t { kHtml, kSvg, kMathMl };

// Namespaces an attribute can carry after the foreign-content adjustments.
enum class AttrNamespace : std::uint8_t { kNone, kXLink, kXml, kXmlns };

struct Attribute {
  std::string name;   // local name; lower case for HTML elements
  std::string value;  // character references already decoded
  AttrNamespace ns = AttrNamespace::kNone;

  // "xlink", "xml", "xmlns" or empty; the namespace implies it (only "xmlns" itself has none).
  std::string_view prefix() const {
    switch (ns) {
      case AttrNamespace::kXLink:
        return "xlink";
      case AttrNamespace::kXml:
        return "xml";
      case AttrNamespace::kXmlns:
        return name == "xmlns" ? "" : "xmlns";
      case AttrNamespace::kNone:
        break;
    }
    return {};
  }
};

// An element's attributes: in its document's arena for a parsed element (no heap block of its
// own), else on the heap.
using AttributeList = std::vector<Attribute, BlockAllocator<Attribute>>;

class Element;
class Text;
class Node;

// The children of a node in document order, walked through the sibling links. Counting or
// indexing them is linear; walk them instead.
class ChildNodes {
 public:
  class iterator {
   public:
    using value_type = Node*;
    using difference_type = std::ptrdiff_t;
    using reference = Node*;
    using pointer = void;
    using iterator_category = std::forward_iterator_tag;
    iterator() = default;
    explicit iterator(Node* node) : node_(node) {}
    Node* operator*() const { return node_; }
    inline iterator& operator++();
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator&) const = default;

   private:
    Node* node_ = nullptr;
  };

  explicit ChildNodes(Node* first) : first_(first) {}
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(); }
  bool empty() const { return first_ == nullptr; }
  std::size_t size() const { return std::size_t(std::distance(begin(), end())); }

 private:
  Node* first_;
};

class Node {
 public:
  explicit Node(NodeType type) : type_(type) {}
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Deleting a node runs the destructor its type names (nodes carry no virtual table: eight
  // bytes less on every node), so only the classes here and ArenaRoot derive from Node. A node made
  // in a NodeArena is only destroyed; its memory goes with the arena. Other nodes come from the
  // heap, through this pair.
  static void* operator new(std::size_t size);
  void operator delete(Node* node, std::destroying_delete_t);

  NodeType type() const { return type_; }
  Node* parent() const { return parent_; }
  ChildNodes children() const { return ChildNodes(first_child_); }
  // Linear in the number of children.
  std::size_t child_count() const { return children().size(); }
  Node* child(std::size_t i) const;
  Node* first_child() const { return first_child_; }
  Node* last_child() const { return first_child_ ? first_child_->prev_sibling_ : nullptr; }
  Node* next_sibling() const { return next_sibling_; }
  Node* previous_sibling() const {
    return parent_ == nullptr || parent_->first_child_ == this ? nullptr : prev_sibling_;
  }

  bool is_element() const { return type_ == NodeType::kElement; }
  bool is_text() const { return type_ == NodeType::kText; }
  Element* as_element();
  const Element* as_element() const;
  Text* as_text();
  const Text* as_text() const;

  // Tree editing used by the tree builder. `before` must be a child of this node or null (append).
  Node* append(std::unique_ptr<Node> child);
  Node* insert_before(std::unique_ptr<Node> child, Node* before);
  // Detaches this node from its parent and hands ownership to the caller.
  std::unique_ptr<Node> detach();
  // Moves every child of this node to the end of `target`.
  void move_children_to(Node* target);
  // Linear in the number of earlier siblings.
  std::size_t index_in_parent() const;

 protected:
  // Deletes every child (a root owning the arena its nodes live in does this before the arena
  // goes).
  void remove_children();

 private:
  friend class NodeArena;
  friend class ArenaRoot;

  Node* parent_ = nullptr;
  // Children are a list owned through first_child_ and next_sibling_; the first child's
  // prev_sibling_ is the last child, so appending is constant-time.
  Node* first_child_ = nullptr;
  Node* next_sibling_ = nullptr;
  Node* prev_sibling_ = nullptr;
  // Last, so that an element's own small fields fill the padding behind them.
  NodeType type_;
  bool pooled_ = false;
  bool arena_root_ = false;
};

ChildNodes::iterator& ChildNodes::iterator::operator++() {
  node_ = node_->next_sibling();
  return *this;
}

class Element : public Node {
 public:
  Element(Namespace ns, std::string local_name, std::vector<Attribute> attributes = {});
  // The same for a name of the known table, which needs no lookup.
  Element(Namespace ns, KnownName name, std::vector<Attribute> attributes = {});
  ~Element();

  Namespace ns() const { return ns_; }
  const std::string& local_name() const {
    return name_id_ != KnownName::kNone ? known_name_string(name_id_) : *extra_->owned_name;
  }
  // The name's index in the known table; kNone for any other name.
  KnownName name_id() const { return name_id_; }
  bool is_html(std::string_view name) const {
    return ns_ == Namespace::kHtml && local_name() == name;
  }
  bool is_html(KnownName name) const { return ns_ == Namespace::kHtml && name_id_ == name; }
  // Attributes in source order; a repeated name keeps only its first occurrence.
  std::span<const Attribute> attributes() const {
    return extra_ != nullptr ? std::span<const Attribute>(extra_->attributes)
                             : std::span<const Attribute>();
  }
  AttributeList& mutable_attributes() { return extra().attributes; }
  const std::string* attribute(std::string_view name) const;
  bool has_attribute(std::string_view name) const { return attribute(name) != nullptr; }

  // The children of a template element live in this separate fragment, not among children().
  Node* template_content() const {
    return extra_ != nullptr ? extra_->template_content.get() : nullptr;
  }
  void make_template_content();

  // The tree builder's classification of the element (scope boundaries, "special"), computed
  // on first use; scope checks run once per open element per tag, so they must be cheap.
  mutable std::uint8_t parser_flags = 0;

 private:
  friend class NodeArena;
  friend class ArenaRoot;

  // What most elements lack: attributes, template contents and a name outside the table. Kept
  // apart, so that an element without them is a node and one pointer.
  struct Extra {
    AttributeList attributes;
    std::unique_ptr<Node> template_content;
    std::unique_ptr<std::string> owned_name;
  };

  // Without the extra part, which the caller adds (a NodeArena does from its own storage).
  struct Bare {};
  Element(Bare, Namespace ns, KnownName name) : Node(NodeType::kElement), ns_(ns), name_id_(name) {}
  Extra& extra();

  Namespace ns_;
  bool extra_pooled_ = false;  // extra_ lies in the arena the element was made in
  KnownName name_id_;
  Extra* extra_ = nullptr;
};

// Text and comment nodes; adjacent text is merged by the parser, so a run of characters between
// two tags is one node.
class Text : public Node {
 public:
  // Keeps a copy of the characters.
  Text(NodeType type, std::string_view chars);
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // The characters, UTF-8. They belong to the node, or lie in the arena it was made in (for a
  // parsed document, one run after another instead of a heap string each).
  std::string_view data() const { return {chars_, size_}; }

 private:
  friend class NodeArena;
  friend class ArenaRoot;

  // Where the characters lie, and so how far they may grow in place.
  enum class Chars : std::uint8_t {
    kExact,  // in the arena, with no room behind them
    kGrown,  // in the arena, in a piece of std::bit_ceil(size) bytes
    kOwned,  // this node's own heap copy
  };
  struct InArena {};
  Text(InArena, NodeType type, const char* chars, std::uint32_t size)
      : Node(type), size_(size), chars_(chars) {}

  // The first two fill the padding behind the node's fields: a text node takes 48 bytes.
  Chars kind_ = Chars::kExact;
  std::uint32_t size_ = 0;
  const char* chars_ = nullptr;
};

class Doctype : public Node {
 public:
  Doctype(std::string name, std::string public_id, std::string system_id)
      : Node(NodeType::kDoctype),
        name(std::move(name)),
        public_id(std::move(public_id)),
        system_id(std::move(system_id)) {}
  std::string name, public_id, system_id;
};

// Inline: the tree builder inserts every node it makes through these.
inline Node* Node::append(std::unique_ptr<Node> child) {
  return insert_before(std::move(child), nullptr);
}

inline Node* Node::insert_before(std::unique_ptr<Node> child, Node* before) {
  assert(child && child->parent_ == nullptr);
  assert(before == nullptr || before->parent_ == this);
  Node* raw = child.release();
  raw->parent_ = this;
  if (first_child_ == nullptr) {
    first_child_ = raw;
    raw->prev_sibling_ = raw;
    raw->next_sibling_ = nullptr;
  } else if (before == nullptr) {
    Node* last = first_child_->prev_sibling_;
    last->next_sibling_ = raw;
    raw->prev_sibling_ = last;
    raw->next_sibling_ = nullptr;
    first_child_->prev_sibling_ = raw;
  } else {
    raw->next_sibling_ = before;
    raw->prev_sibling_ = before->prev_sibling_;
    if (before == first_child_) {
      first_child_ = raw;
    } else {
      before->prev_sibling_->next_sibling_ = raw;
    }
    before->prev_sibling_ = raw;
  }
  return raw;
}

// Inline: the tree builder and every reader of the tree ask this of most nodes they visit.
inline Element* Node::as_element() {
  return is_element() ? static_cast<Element*>(this) : nullptr;
}
inline const Element* Node::as_element() const {
  return is_element() ? static_cast<const Element*>(this) : nullptr;
}
inline Text* Node::as_text() {
  return type_ == NodeType::kText || type_ == NodeType::kComment ? static_cast<Text*>(this)
                                                                 : nullptr;
}
inline const Text* Node::as_text() const {
  return const_cast<Node*>(this)->as_text();
}

// The concatenated text of every text node below `node` in document order.
std::string text_content(const Node& node);

}  // namespace velmora::html
