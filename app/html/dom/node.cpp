#include "html/dom/node.h"

#include "html/dom/node_arena.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace velmora::html {
namespace {

// The names every document repeats: HTML's elements and the common foreign ones, shortest first
// and then in byte order, so that a search mostly compares lengths.
constexpr std::array<std::string_view, 165> kKnownNames{{
    "a",
    "b",
    "g",
    "i",
    "p",
    "q",
    "s",
    "u",
    "br",
    "dd",
    "dl",
    "dt",
    "em",
    "h1",
    "h2",
    "h3",
    "h4",
    "h5",
    "h6",
    "hr",
    "li",
    "mi",
    "mn",
    "mo",
    "ms",
    "ol",
    "rb",
    "rp",
    "rt",
    "td",
    "th",
    "tr",
    "tt",
    "ul",
    "bdi",
    "bdo",
    "big",
    "col",
    "del",
    "dfn",
    "dir",
    "div",
    "img",
    "ins",
    "kbd",
    "map",
    "nav",
    "pre",
    "rtc",
    "sub",
    "sup",
    "svg",
    "use",
    "var",
    "wbr",
    "xmp",
    "abbr",
    "area",
    "base",
    "body",
    "cite",
    "code",
    "data",
    "defs",
    "desc",
    "font",
    "form",
    "head",
    "html",
    "line",
    "link",
    "main",
    "mark",
    "math",
    "menu",
    "meta",
    "nobr",
    "path",
    "rect",
    "ruby",
    "samp",
    "slot",
    "span",
    "stop",
    "text",
    "time",
    "aside",
    "audio",
    "blink",
    "embed",
    "frame",
    "image",
    "input",
    "label",
    "meter",
    "mtext",
    "param",
    "small",
    "style",
    "table",
    "tbody",
    "tfoot",
    "thead",
    "title",
    "track",
    "tspan",
    "video",
    "applet",
    "button",
    "canvas",
    "center",
    "circle",
    "dialog",
    "figure",
    "footer",
    "header",
    "hgroup",
    "iframe",
    "keygen",
    "legend",
    "mglyph",
    "object",
    "option",
    "output",
    "script",
    "search",
    "select",
    "source",
    "strike",
    "strong",
    "symbol",
    "address",
    "article",
    "bgsound",
    "caption",
    "details",
    "ellipse",
    "listing",
    "marquee",
    "noembed",
    "picture",
    "polygon",
    "section",
    "summary",
    "basefont",
    "clipPath",
    "colgroup",
    "datalist",
    "fieldset",
    "frameset",
    "noframes",
    "noscript",
    "optgroup",
    "polyline",
    "progress",
    "template",
    "textarea",
    "plaintext",
    "blockquote",
    "figcaption",
    "malignmark",
    "foreignObject",
    "annotation-xml",
    "linearGradient",
    "radialGradient",
}};

// The shared copies of the known names, in the order of kKnownNames.
const std::vector<std::string>& known_name_strings() {
  static const std::vector<std::string> strings(kKnownNames.begin(), kKnownNames.end());
  return strings;
}

constexpr bool shorter_first(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}
static_assert(std::is_sorted(kKnownNames.begin(), kKnownNames.end(), shorter_first));

const std::string* known_name(std::string_view name) {
  const auto it = std::lower_bound(kKnownNames.begin(), kKnownNames.end(), name, shorter_first);
  if (it == kKnownNames.end() || *it != name) return nullptr;
  return &known_name_strings()[std::size_t(it - kKnownNames.begin())];
}

}  // namespace

Node::~Node() {
  remove_children();
}

void* Node::operator new(std::size_t size) {
  return ::operator new(size);
}

void Node::operator delete(Node* node, std::destroying_delete_t) {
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
      if (node->arena_root_) {
        static_cast<ArenaRoot*>(node)->~ArenaRoot();
      } else {
        node->~Node();
      }
      break;
  }
  if (!pooled) ::operator delete(node);
}

void Node::remove_children() {
  // Children go first to last, each unlinked before it is deleted.
  while (Node* c = first_child_) {
    first_child_ = c->next_sibling_;
    if (first_child_ != nullptr) first_child_->prev_sibling_ = c->prev_sibling_;
    c->parent_ = nullptr;
    c->next_sibling_ = c->prev_sibling_ = nullptr;
    delete c;
  }
}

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

Node* Node::child(std::size_t i) const {
  Node* c = first_child_;
  while (c != nullptr && i-- > 0) c = c->next_sibling_;
  return c;
}

Node* Node::append(std::unique_ptr<Node> child) {
  return insert_before(std::move(child), nullptr);
}

Node* Node::insert_before(std::unique_ptr<Node> child, Node* before) {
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

std::size_t Node::index_in_parent() const {
  assert(parent_ != nullptr);
  std::size_t i = 0;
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
    : Node(NodeType::kElement), ns_(ns), attributes_(std::move(attributes)) {
  local_name_ = known_name(local_name);
  if (local_name_ == nullptr) {
    local_name_ = new std::string(std::move(local_name));
    owns_name_ = true;
  }
}

Element::~Element() {
  if (owns_name_) delete local_name_;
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
  // Iterative walk in document order: the tree can be deep and this must not recurse per level.
  const Node* n = &node;
  for (;;) {
    if (n->type() == NodeType::kText) out += n->as_text()->data;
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
