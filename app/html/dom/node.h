// The document tree the HTML parser builds. Nodes are owned by their parent (the root by the
// caller), so a node's address is its identity for as long as the tree lives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::html {

enum class NodeType { kDocument, kFragment, kDoctype, kElement, kText, kComment };

enum class Namespace { kHtml, kSvg, kMathMl };

// Namespaces an attribute can carry after the foreign-content adjustments.
enum class AttrNamespace { kNone, kXLink, kXml, kXmlns };

struct Attribute {
  std::string name;   // local name; lower case for HTML elements
  std::string value;  // character references already decoded
  AttrNamespace ns = AttrNamespace::kNone;
  std::string prefix;  // "xlink", "xml", "xmlns" or empty
};

class Element;
class Text;

class Node {
 public:
  explicit Node(NodeType type) : type_(type) {}
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeType type() const { return type_; }
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  Node* child(std::size_t i) const { return children_[i].get(); }
  Node* first_child() const { return children_.empty() ? nullptr : children_.front().get(); }
  Node* last_child() const { return children_.empty() ? nullptr : children_.back().get(); }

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
  std::size_t index_in_parent() const;

 private:
  NodeType type_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
};

class Element : public Node {
 public:
  Element(Namespace ns, std::string local_name, std::vector<Attribute> attributes = {})
      : Node(NodeType::kElement),
        ns_(ns),
        local_name_(std::move(local_name)),
        attributes_(std::move(attributes)) {}

  Namespace ns() const { return ns_; }
  const std::string& local_name() const { return local_name_; }
  bool is_html(std::string_view name) const {
    return ns_ == Namespace::kHtml && local_name_ == name;
  }
  // Attributes in source order; a repeated name keeps only its first occurrence.
  const std::vector<Attribute>& attributes() const { return attributes_; }
  std::vector<Attribute>& mutable_attributes() { return attributes_; }
  const std::string* attribute(std::string_view name) const;
  bool has_attribute(std::string_view name) const { return attribute(name) != nullptr; }

  // The children of a template element live in this separate fragment, not among children().
  Node* template_content() const { return template_content_.get(); }
  void make_template_content();

  // The tree builder's classification of the element (scope boundaries, "special"), computed
  // on first use; scope checks run once per open element per tag, so they must be cheap.
  mutable std::uint32_t parser_flags = 0;

 private:
  Namespace ns_;
  std::string local_name_;
  std::vector<Attribute> attributes_;
  std::unique_ptr<Node> template_content_;
};

// Text and comment nodes; adjacent text is merged by the parser, so a run of characters between
// two tags is one node.
class Text : public Node {
 public:
  Text(NodeType type, std::string data) : Node(type), data(std::move(data)) {}
  std::string data;  // UTF-8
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

// The concatenated text of every text node below `node` in document order.
std::string text_content(const Node& node);

}  // namespace velmora::html
