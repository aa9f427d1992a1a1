// A lazily built view: a child (or nothing) and a list of builders applied in order when the
// view is built. The pipeline hands these around instead of views so that later ops can still
// wrap an element's content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "html/dom/known_names.h"
#include "ui/rendering/render_flex.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class Element;
class WidgetPlaceholder;
using PlaceholderPtr = std::shared_ptr<WidgetPlaceholder>;

// The shared empty box (zero by zero) that stands for "nothing built".
const ui::WidgetPtr& widget0();
bool isWidget0(const ui::WidgetPtr& w);

// A placeholder's name, read only by logs and debug output. Most are an element's name and a fixed
// suffix ("div--paddingBlock"); those keep the parts and join them only when the text is asked
// for, so that naming costs no allocation per element. Other text is held behind a pointer: a
// label sits in every placeholder and is almost never read.
class PlaceholderLabel {
 public:
  PlaceholderLabel() = default;
  // Implicit both ways, so that any text passes as a label and a label reads as its text.
  PlaceholderLabel(std::string text) {
    if (!text.empty()) setText(std::move(text));
  }
  // A literal is kept as it is, without a copy: it lasts as long as the program. Other text
  // passes as a string.
  template <std::size_t N>
  PlaceholderLabel(const char (&literal)[N]) {
    at_.suffix = literal;
  }
  PlaceholderLabel(const PlaceholderLabel& other) : at_(other.at_), tag_(other.tag_) {
    if (other.ownsText_) setText(*other.at_.text);
  }
  PlaceholderLabel(PlaceholderLabel&& other) noexcept
      : at_(std::exchange(other.at_, {})),
        tag_(other.tag_),
        ownsText_(std::exchange(other.ownsText_, false)) {}
  PlaceholderLabel& operator=(const PlaceholderLabel& other) {
    if (this != &other) *this = PlaceholderLabel(other);
    return *this;
  }
  PlaceholderLabel& operator=(PlaceholderLabel&& other) noexcept {
    if (this != &other) {
      release();
      at_ = std::exchange(other.at_, {});
      tag_ = other.tag_;
      ownsText_ = std::exchange(other.ownsText_, false);
    }
    return *this;
  }
  ~PlaceholderLabel() { release(); }
  // The element's name followed by `suffix`, which must outlive the label (a literal).
  static PlaceholderLabel of(const Element& element, const char* suffix);

  bool empty() const {
    if (ownsText_) return false;  // held text is never empty
    return at_.suffix == nullptr || (tag().empty() && *at_.suffix == '\0');
  }
  std::string str() const {
    if (ownsText_) return *at_.text;
    return at_.suffix != nullptr ? tag() + at_.suffix : std::string();
  }
  operator std::string() const { return str(); }

 private:
  const std::string& tag() const {
    static const std::string kNoTag;
    return tag_ == KnownName::kNone ? kNoTag : known_name_string(tag_);
  }
  void setText(std::string text) {
    at_.text = new std::string(std::move(text));
    ownsText_ = true;
  }
  void release() {
    if (ownsText_) delete at_.text;
  }

  // Either text of its own or the parts: a suffix after the element's name from the shared
  // table (none for a literal alone). One pointer for both, as a label sits in every
  // placeholder and is almost never read.
  union At {
    std::string* text;
    const char* suffix = nullptr;
  } at_;
  KnownName tag_ = KnownName::kNone;
  bool ownsText_ = false;
};

class WidgetPlaceholder : public ui::StatelessWidget,
                          public std::enable_shared_from_this<WidgetPlaceholder> {
 public:
  // The kinds that the pipeline looks for among built views.
  enum class Kind : std::uint8_t { kPlain, kColumn, kHeight };

  using Builder = std::function<ui::WidgetPtr(ui::BuildContext&, ui::WidgetPtr)>;

  // The builders after the first, behind one pointer: few placeholders have any, and those
  // mostly one more, so each is a node of its own (as small as a list of one). Copies are deep,
  // as a copied placeholder (a merged gap) builds on its own.
  class MoreBuilders {
   public:
    MoreBuilders() = default;
    MoreBuilders(const MoreBuilders& other) {
      for (const Node* n = other.head_.get(); n != nullptr; n = n->next.get())
        push_back(n->builder);
    }
    MoreBuilders(MoreBuilders&&) noexcept = default;
    MoreBuilders& operator=(const MoreBuilders& other) {
      if (this != &other) *this = MoreBuilders(other);
      return *this;
    }
    MoreBuilders& operator=(MoreBuilders&&) noexcept = default;
    ~MoreBuilders() {
      // Unlinked one by one, so that a long chain never recurses deeply.
      while (head_) head_ = std::move(head_->next);
    }
    void push_back(Builder b) {
      std::unique_ptr<Node>* at = &head_;
      while (*at) at = &(*at)->next;
      *at = std::make_unique<Node>(Node{std::move(b), nullptr});
    }
    template <typename F>
    void forEach(F&& f) const {
      for (const Node* n = head_.get(); n != nullptr; n = n->next.get()) f(n->builder);
    }

   private:
    struct Node {
      Builder builder;
      std::unique_ptr<Node> next;
    };
    std::unique_ptr<Node> head_;
  };

  explicit WidgetPlaceholder(ui::WidgetPtr child = nullptr, PlaceholderLabel debugLabel = {},
                             Builder builder = {});
  static PlaceholderPtr make(ui::WidgetPtr child, PlaceholderLabel debugLabel,
                             Builder builder = {}) {
    return std::make_shared<WidgetPlaceholder>(std::move(child), std::move(debugLabel),
                                               std::move(builder));
  }
  // The shared constant empty placeholder; wrapping it answers a new placeholder.
  static const PlaceholderPtr& defaultPlaceholder();
  // The view itself when it is a placeholder, else a new placeholder around it.
  static PlaceholderPtr lazy(const ui::WidgetPtr& view, PlaceholderLabel debugLabel = {});
  // Builds `view` when it is a placeholder, else answers it.
  static ui::WidgetPtr unwrap(ui::BuildContext& context, const ui::WidgetPtr& view);

  // The flags after the label fill its padding, so that a label of parts costs no room.
  [[no_unique_address]] PlaceholderLabel debugLabel;
  bool isSummary = false;  // set by the details op on a summary's block

 protected:
  bool isDefault_ = false;
  Kind kind_ = Kind::kPlain;

 public:
  virtual bool isEmpty() const { return !child_ && !first_; }
  const ui::WidgetPtr& child() const { return child_; }

  // Adds the builder at the end; answers this placeholder (a new one for the shared empty one).
  virtual PlaceholderPtr wrapWith(Builder builder);
  // Wraps with the document's body builder; a column takes it as its body mark instead.
  virtual PlaceholderPtr wrapWithBody(Builder bodyBuilder) {
    return wrapWith(std::move(bodyBuilder));
  }
  // Builds the view now: the child (built first when it is a placeholder), then each builder.
  virtual ui::WidgetPtr buildNow(ui::BuildContext& context) const;
  ui::WidgetPtr build(ui::BuildContext& context) const override { return buildNow(context); }
  virtual std::string toString() const;

  static const void* familyTag() { return &kFamily; }
  const void* family() const override { return familyTag(); }
  Kind kind() const { return kind_; }

 protected:
  ui::WidgetPtr applyBuilders(ui::BuildContext& context, ui::WidgetPtr view) const;

  ui::WidgetPtr child_;
  // The first builder is held in place (most placeholders have one), the others after it.
  Builder first_;
  MoreBuilders more_;

 private:
  static const char kFamily;
};

// The widget as a placeholder of kind P (WidgetPlaceholder: any kind), or null.
template <typename P = WidgetPlaceholder>
const P* placeholderCast(const ui::Widget* w) {
  if (w == nullptr || w->family() != WidgetPlaceholder::familyTag()) return nullptr;
  auto* p = static_cast<const WidgetPlaceholder*>(w);
  if constexpr (!std::is_same_v<P, WidgetPlaceholder>) {
    if (p->kind() != P::kKind) return nullptr;
  }
  return static_cast<const P*>(p);
}

template <typename P = WidgetPlaceholder>
std::shared_ptr<const P> placeholderCast(const ui::WidgetPtr& w) {
  const P* p = placeholderCast<P>(w.get());
  return p != nullptr ? std::shared_ptr<const P>(w, p) : nullptr;
}

}  // namespace velmora::html
