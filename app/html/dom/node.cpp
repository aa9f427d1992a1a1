#include "html/dom/node.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace velmora::html {
namespace {

// The names every document repeats: HTML's elements and the common foreign ones, in byte order.
constexpr std::array<std::string_view, 165> kKnownNames{{
    "a",        "abbr",
    "address",  "annotation-xml",
    "applet",   "area",
    "article",  "aside",
    "audio",    "b",
    "base",     "basefont",
    "bdi",      "bdo",
    "bgsound",  "big",
    "blink",    "blockquote",
    "body",     "br",
    "button",   "canvas",
    "caption",  "center",
    "circle",   "cite",
    "clipPath", "code",
    "col",      "colgroup",
    "data",     "datalist",
    "dd",       "defs",
    "del",      "desc",
    "details",  "dfn",
    "dialog",   "dir",
    "div",      "dl",
    "dt",       "ellipse",
    "em",       "embed",
    "fieldset", "figcaption",
    "figure",   "font",
    "footer",   "foreignObject",
    "form",     "frame",
    "frameset", "g",
    "h1",       "h2",
    "h3",       "h4",
    "h5",       "h6",
    "head",     "header",
    "hgroup",   "hr",
    "html",     "i",
    "iframe",   "image",
    "img",      "input",
    "ins",      "kbd",
    "keygen",   "label",
    "legend",   "li",
    "line",     "linearGradient",
    "link",     "listing",
    "main",     "malignmark",
    "map",      "mark",
    "marquee",  "math",
    "menu",     "meta",
    "meter",    "mglyph",
    "mi",       "mn",
    "mo",       "ms",
    "mtext",    "nav",
    "nobr",     "noembed",
    "noframes", "noscript",
    "object",   "ol",
    "optgroup", "option",
    "output",   "p",
    "param",    "path",
    "picture",  "plaintext",
    "polygon",  "polyline",
    "pre",      "progress",
    "q",        "radialGradient",
    "rb",       "rect",
    "rp",       "rt",
    "rtc",      "ruby",
    "s",        "samp",
    "script",   "search",
    "section",  "select",
    "slot",     "small",
    "source",   "span",
    "stop",     "strike",
    "strong",   "style",
    "sub",      "summary",
    "sup",      "svg",
    "symbol",   "table",
    "tbody",    "td",
    "template", "text",
    "textarea", "tfoot",
    "th",       "thead",
    "time",     "title",
    "tr",       "track",
    "tspan",    "tt",
    "u",        "ul",
    "use",      "var",
    "video",    "wbr",
    "xmp",
}};

// The shared copies of the known names, in the order of kKnownNames.
const std::vector<std::string>& known_name_strings() {
  static const std::vector<std::string> strings(kKnownNames.begin(), kKnownNames.end());
  return strings;
}

static_assert(std::is_sorted(kKnownNames.begin(), kKnownNames.end()));

const std::string* known_name(std::string_view name) {
  const auto it = std::lower_bound(kKnownNames.begin(), kKnownNames.end(), name);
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
  node->~Node();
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
