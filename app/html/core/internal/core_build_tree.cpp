#include "html/core/internal/core_build_tree.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/flattener.h"

namespace velmora::html {

namespace {

// Most characters are above the space, so one comparison settles them.
bool isHtmlSpace(char c) {
  constexpr std::uint64_t kSpaces =
      (1ull << '\t') | (1ull << '\n') | (1ull << '\f') | (1ull << '\r') | (1ull << ' ');
  const auto u = static_cast<unsigned char>(c);
  return u <= ' ' && ((kSpaces >> u) & 1) != 0;
}

}  // namespace

std::string identityHash(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%x", unsigned(reinterpret_cast<std::uintptr_t>(p) >> 3));
  return buf;
}

CoreBuildTree::CoreBuildTree(BuildArena& arena, const Element& element, ResolversPtr resolvers,
                             CoreBuildTree* parent)
    : BuildBit(parent),
      arena_(&arena),
      element_(&element),
      resolvers_(std::move(resolvers)),
      ops_(arena.opLists().empty()) {
  treeFlags_ = kInline;
  prepareParentOps();
}

const Element& CoreBuildTree::rootElement() {
  static const Element kRoot(Namespace::kHtml, "root");
  return kRoot;
}

namespace {

// The root tree of a document, which keeps the buffers its trees' flattenings share.
class RootBuildTree final : public CoreBuildTree {
 public:
  using CoreBuildTree::CoreBuildTree;
  FlattenBuffers buffers;
};

}  // namespace

CoreBuildTree* CoreBuildTree::root(BuildArena& arena, ResolversPtr resolvers,
                                   WidgetFactory& factory) {
  arena.setFactory(factory);
  auto* root = arena.make<RootBuildTree>(arena, rootElement(), std::move(resolvers), nullptr);
  root->setFlag(kRoot, true);
  return root;
}

FlattenBuffers* CoreBuildTree::flattenBuffers() {
  CoreBuildTree* top = this;
  while (CoreBuildTree* p = top->parentTree()) top = p;
  return top->flag(kRoot) ? &static_cast<RootBuildTree*>(top)->buffers : nullptr;
}

const ChildVisitors* ChildVisitors::make(BuildArena& arena, std::span<const ChildVisitor> outer,
                                         std::size_t more) {
  const std::size_t n = outer.size() + more;
  void* at =
      arena.allocate(sizeof(ChildVisitors) + sizeof(ChildVisitor) * n, alignof(ChildVisitors));
  auto* list = new (at) ChildVisitors(n);
  std::uninitialized_copy(outer.begin(), outer.end(), reinterpret_cast<ChildVisitor*>(list + 1));
  return list;
}

void CoreBuildTree::prepareParentOps() {
  CoreBuildTree* p = parent();
  if (!p) return;
  // Trees are made depth first: the entries after the parent's are of trees whose children
  // are all made, and a tree's children are made between its siblings' sub trees.
  auto& made = arena_->madeChildVisitors();
  // Mostly the last entry: a tree's children are made one after another.
  if (!made.empty() && made.back().parent == p && made.back().ops == p->ops_) {
    parentOps_ = made.back().visitors;
    return;
  }
  for (std::size_t i = made.size(); i-- > 0;) {
    if (made[i].parent != p) continue;
    made.resize(i + 1);
    if (made[i].ops != p->ops_) made[i] = {p, p->ops_, p->makeChildVisitors()};
    parentOps_ = made[i].visitors;
    return;
  }
  // Bounded for trees made out of that order (copies, replacements): a list made again only
  // costs its room.
  constexpr std::size_t kMostKept = 64;
  if (made.size() >= kMostKept) made.clear();
  made.push_back({p, p->ops_, p->makeChildVisitors()});
  parentOps_ = made.back().visitors;
}

const ChildVisitors* CoreBuildTree::makeChildVisitors() {
  const std::size_t own = ops_->visitorCount();
  if (own == 0) return parentOps_;
  const std::span<const ChildVisitor> outer = parentOps();
  const ChildVisitors* list = ChildVisitors::make(*arena_, outer, own);
  // Made just above, in storage of its own.
  auto* at = const_cast<ChildVisitor*>(list->items().data()) + outer.size();
  for (const auto& r : *ops_) {
    if (r.op->onVisitChild) new (at++) ChildVisitor{r.op.get(), this};
  }
  return list;
}

ResolversPtr CoreBuildTree::subResolvers() {
  ownResolvers();
  // Placed in blocks, as the trees are, but kept by views too.
  SharedBlockStorage* storage = arena_->sharedStorage();
  return std::allocate_shared<InheritanceResolvers>(
      SharedBlockAllocator<InheritanceResolvers>(storage), resolvers_);
}

void CoreBuildTree::ownResolvers() {
  // Without a change yet, the new ones resolve as the borrowed ones do for whoever has those.
  if (!flag(kBorrowedResolvers)) return;
  SharedBlockStorage* storage = arena_->sharedStorage();
  resolvers_ = std::allocate_shared<InheritanceResolvers>(
      SharedBlockAllocator<InheritanceResolvers>(storage), std::move(resolvers_));
  setFlag(kBorrowedResolvers, false);
  setFlag(kResolversInStorage, true);
}

CoreBuildTree* CoreBuildTree::sub(const Element* element) {
  // Most trees change nothing that their text inherits (a paragraph, a cell, a list item):
  // a sub tree answers its parent's resolvers until it makes a change or a sub tree of its
  // own. The parent therefore has its own before its child borrows them, so that a change it
  // makes later (a background set while flattening) reaches the child.
  ownResolvers();
  CoreBuildTree* tree = copyWith(this, false, element ? element : element_, resolvers_);
  tree->setFlag(kBorrowedResolvers, true);
  return tree;
}

CoreBuildTree* CoreBuildTree::copyWith(CoreBuildTree* parent, bool copyContents,
                                       const Element* element, ResolversPtr resolvers) const {
  bool borrowed = false;
  if (!resolvers) {
    // Under the parent's own, as a sub tree's (see sub()).
    if (parent) parent->ownResolvers();
    if (flag(kBorrowedResolvers)) {
      // No changes to copy: the copy borrows too, from its own parent.
      resolvers = parent ? parent->resolvers_ : resolvers_;
      borrowed = true;
    } else {
      resolvers = resolvers_->copyWith(parent ? parent->resolvers_ : resolvers_->parent());
    }
  }
  auto* copy = arena_->make<CoreBuildTree>(*arena_, element ? *element : *element_,
                                           std::move(resolvers), parent);
  copy->setFlag(kBorrowedResolvers, borrowed);
  if (copyContents) {
    copy->setNonInheriteds(*this);
    copy->treeFlags_ = std::uint16_t(copy->treeFlags_ | (treeFlags_ & kMarks));
    copy->children_.reserve(*arena_, children_.size());
    for (BuildBit* bit : children_) copy->pushChild(bit->copy(*copy));
    copy->ops_ = ops_;
    for (const auto& r : *ops_) copy->logRegistered(*r.op);
    // Both share the list from now on; whichever changes it first makes its own copy.
    copy->declarations_ = declarations_;
    setFlag(kOwnDeclarations, false);
  }
  return copy;
}

void CoreBuildTree::pushChild(BuildBit* bit) {
  bit->index_ = std::uint32_t(children_.size());
  children_.push_back(*arena_, bit);
}

BuildBit* CoreBuildTree::append(BuildBit* bit) {
  pushChild(bit->parent() == this ? bit : bit->copy(*this));
  return bit;
}

BuildBit* CoreBuildTree::prepend(BuildBit* bit) {
  children_.insert(*arena_, 0, bit->parent() == this ? bit : bit->copy(*this));
  // Rare (a marker or spacer per element): renumbering here keeps next() free of searches.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->index_ = std::uint32_t(i);
  return bit;
}

BuildBit* CoreBuildTree::addText(std::string_view text) {
  return addTextView(arena_->copyText(text));
}

BuildBit* CoreBuildTree::addWhitespace(std::string_view text) {
  return addWhitespaceView(arena_->copyText(text));
}

BuildBit* CoreBuildTree::addTextView(std::string_view text) {
  return append(arena_->make<TextBit>(this, text));
}

BuildBit* CoreBuildTree::addWhitespaceView(std::string_view text) {
  return append(arena_->make<WhitespaceBit>(this, text));
}

void CoreBuildTree::registerOp(const BuildOpPtr& op) {
  const OpList* ops = arena_->opLists().with(ops_, op);
  if (ops == ops_) return;
  ops_ = ops;
  logRegistered(*op);
}

namespace {

// Apart from the check, so that a registration that logs nothing sets up no strings.
[[gnu::noinline]] void logRegistration(const ui::Logger& log, const std::string& tagName,
                                       const BuildOp& op) {
  std::string tag = tagName;
  std::transform(tag.begin(), tag.end(), tag.begin(),
                 [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); });
  log.finest("Registered " + (op.debugLabel.empty() ? "a build op" : op.debugLabel) + " for " +
             tag + " tag");
}

}  // namespace

void CoreBuildTree::logRegistered(const BuildOp& op) const {
  const auto& log = factory().loggerBuildTree();
  if (log.is_loggable(ui::LogLevel::kFinest)) logRegistration(log, tagName(), op);
}

const std::vector<css::Declaration>& CoreBuildTree::styles() const {
  static const std::vector<css::Declaration> kNone;
  return declarations_ ? *declarations_ : kNone;
}

std::vector<css::Declaration>& CoreBuildTree::mutableStyles() {
  if (!flag(kOwnDeclarations)) {
    declarations_ = declarations_ ? std::make_shared<std::vector<css::Declaration>>(*declarations_)
                                  : std::make_shared<std::vector<css::Declaration>>();
    setFlag(kOwnDeclarations, true);
  }
  // Made by this tree as a non-const list and shared with no one.
  return const_cast<std::vector<css::Declaration>&>(*declarations_);
}

const css::Declaration* CoreBuildTree::getStyle(std::string_view property) const {
  const auto& declarations = styles();
  for (auto it = declarations.rbegin(); it != declarations.rend(); ++it) {
    if (hasName(*it, property)) return &*it;
  }
  return nullptr;
}

void CoreBuildTree::collectBits(std::vector<BuildBit*>& out) const {
  for (BuildBit* b : children_) {
    if (b->isTree()) {
      static_cast<CoreBuildTree*>(b)->collectBits(out);
    } else {
      out.push_back(b);
    }
  }
}

std::size_t CoreBuildTree::countBits() const {
  std::size_t n = 0;
  for (BuildBit* b : children_) n += b->isTree() ? static_cast<CoreBuildTree*>(b)->countBits() : 1;
  return n;
}

void CoreBuildTree::bitsInto(std::vector<BuildBit*>& out) const {
  out.clear();
  collectBits(out);
}

std::vector<BuildBit*> CoreBuildTree::bits() const {
  std::vector<BuildBit*> out;
  out.reserve(countBits());
  collectBits(out);
  return out;
}

BuildBit* CoreBuildTree::first() const {
  for (BuildBit* b : children_) {
    if (!b->isTree()) return b;
    if (BuildBit* f = static_cast<CoreBuildTree*>(b)->first()) return f;
  }
  return nullptr;
}

BuildBit* CoreBuildTree::last() const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (!(*it)->isTree()) return *it;
    if (BuildBit* l = static_cast<CoreBuildTree*>(*it)->last()) return l;
  }
  return nullptr;
}

BuildBit* CoreBuildTree::next(const BuildBit& bit) {
  const BuildBit* current = &bit;
  for (CoreBuildTree* p = bit.parent(); p; current = p, p = p->parent()) {
    // A tree still being set up is not yet among its parent's children.
    const std::size_t at = current->index_;
    const auto& siblings = p->children_;
    if (at >= siblings.size() || siblings[at] != current) continue;
    for (std::size_t i = at + 1; i < siblings.size(); ++i) {
      BuildBit* b = siblings[i];
      if (!b->isTree()) return b;
      if (BuildBit* f = static_cast<CoreBuildTree*>(b)->first()) return f;
    }
  }
  return nullptr;
}

// ---- adding nodes ------------------------------------------------------------------------------

namespace {

// The pieces a text node's bits are made of, in order: `piece(text, true)` for text,
// `piece(text, false)` for white space. Text runs across single spaces; every other run of
// white space, and any at either end, is a piece of its own.
template <typename Piece>
void splitNodeText(std::string_view text, Piece piece) {
  std::size_t n = text.size();
  std::size_t a = 0;
  while (a < n && isHtmlSpace(text[a])) ++a;
  std::size_t b = n;
  while (b > a && isHtmlSpace(text[b - 1])) --b;
  if (a >= b) {
    piece(text, false);
    return;
  }
  if (a > 0) piece(text.substr(0, a), false);
  std::size_t pieceStart = a;
  std::size_t i = a;
  while (i < b) {
    if (!isHtmlSpace(text[i])) {
      ++i;
      continue;
    }
    std::size_t runEnd = i;
    while (runEnd < b && isHtmlSpace(text[runEnd])) ++runEnd;
    if (runEnd - i == 1 && text[i] == ' ') {
      i = runEnd;
      continue;
    }
    piece(text.substr(pieceStart, i - pieceStart), true);
    piece(text.substr(i, runEnd - i), false);
    pieceStart = runEnd;
    i = runEnd;
  }
  if (pieceStart < b) piece(text.substr(pieceStart, b - pieceStart), true);
  if (b < n) piece(text.substr(b), false);
}

}  // namespace

inline BuildBit* CoreBuildTree::makeTextBit(std::string_view piece, bool isText) {
  if (isText) return arena_->make<TextBit>(this, piece);
  return arena_->make<WhitespaceBit>(this, piece);
}

void CoreBuildTree::addBitsFromNodes(ChildNodes nodes) {
  // Room for every bit at once: the sub trees built in between take the arena's next bytes, so
  // a list grown step by step would leave each smaller array behind. An element makes at most
  // one bit here, a text as many as it has pieces, so the texts are split before anything is
  // built. A long text's bits are made then and wait on the arena's list of pending bits for
  // their turn, so that it is read once; a short text is split again at its turn, which costs
  // less than keeping its bits. Either way a bit joins the list in document order.
  constexpr std::size_t kSplitOnce = 4;
  std::vector<BuildBit*>& pending = arena_->pendingBits();
  const std::size_t from = pending.size();
  std::size_t bits = 0;
  for (const Node* n : nodes) {
    if (n->is_text()) {
      const std::string_view text = n->as_text()->data();
      if (text.size() < kSplitOnce) {
        splitNodeText(text, [&](std::string_view, bool) { ++bits; });
      } else {
        splitNodeText(text, [&](std::string_view piece, bool isText) {
          pending.push_back(makeTextBit(piece, isText));
          ++bits;
        });
        pending.push_back(nullptr);  // the end of this text's bits
      }
    } else {
      bits += n->is_element() ? 1 : 0;
    }
  }
  children_.reserve(*arena_, children_.size() + bits);
  // By index: the sub trees use the list past this tree's part and may move it.
  std::size_t next = from;
  for (const Node* n : nodes) {
    if (n->is_text()) {
      const std::string_view text = n->as_text()->data();
      if (text.size() < kSplitOnce) {
        splitNodeText(text, [this](std::string_view piece, bool isText) {
          pushChild(makeTextBit(piece, isText));
        });
      } else {
        while (BuildBit* bit = pending[next++]) pushChild(bit);
      }
    } else if (n->is_element()) {
      addElement(*n->as_element());
    }
  }
  pending.resize(from);
  // Done with the document: the arena, which views keep, keeps no room for more.
  if (!parent()) {
    std::vector<BuildBit*>().swap(pending);
    std::vector<BuildArena::MadeChildVisitors>().swap(arena_->madeChildVisitors());
  }
}

void CoreBuildTree::addElement(const Element& element) {
  CoreBuildTree* subTree = sub(&element);
  subTree->parseEverything();
  subTree->addBitsFromNodes(element.children());

  const bool block = subTree->ops_->rendersBlock();
  subTree->setFlag(kInline, !block);

  CoreBuildTree* tree = subTree;
  if (subTree->ops_->hasOnParsed()) {
    // A snapshot: a callback may register further ops on the tree it returns.
    for (const BuildOp* op : subTree->snapshotOps()) {
      if (!op->onParsed) continue;
      if (CoreBuildTree* replaced = op->onParsed(*tree)) tree = replaced;
    }
  }

  if (block) {
    if (PlaceholderPtr built = tree->build()) append(WidgetBit::block(*this, built));
  } else {
    append(tree);
  }
}

void CoreBuildTree::parseEverything() {
  factory().parse(*this);
  for (const ChildVisitor& v : parentOps()) v.op->onVisitChild(*v.tree, *this);
  // Ops registered from here on contribute no default styles. An empty style attribute keys
  // the same declarations as none.
  const std::string* style = element_->attribute("style");
  const bool styled = style && !style->empty();
  std::shared_ptr<const std::vector<css::Declaration>> own;
  if (const auto* known = styled ? nullptr : ops_->unstyledDeclarations()) {
    own = *known;
  } else {
    // The lists are the arena's, made once for all elements (nothing here builds another
    // element meanwhile).
    std::vector<StyleMap>& made = arena_->madeDefaultStyles();
    std::vector<const StyleMap*>& defaults = arena_->defaultStyles();
    made.clear();
    defaults.clear();
    made.reserve(ops_->size());  // so that the pointers into it stay valid
    bool byElement = false;
    for (const auto& r : *ops_) {
      if (!r.op->fixedDefaultStyles.empty()) defaults.push_back(&r.op->fixedDefaultStyles);
      if (r.op->chosenDefaultStyles) {
        byElement = true;
        const StyleMap* chosen = r.op->chosenDefaultStyles(*element_);
        if (chosen && !chosen->empty()) defaults.push_back(chosen);
      }
      if (!r.op->defaultStyles) continue;
      byElement = true;
      StyleMap map = r.op->defaultStyles(*element_);
      if (map.empty()) continue;
      made.push_back(std::move(map));
      defaults.push_back(&made.back());
    }
    own = factory().elementDeclarations(defaults, *element_);
    made.clear();
    defaults.clear();
    if (!styled && !byElement) ops_->noteUnstyledDeclarations(own);
  }
  if (declarations_ && !declarations_->empty()) {
    // What the parent's ops put first (a row's declarations on its cells) stays first.
    auto merged = std::make_shared<std::vector<css::Declaration>>(*declarations_);
    if (own) merged->insert(merged->end(), own->begin(), own->end());
    declarations_ = std::move(merged);
  } else {
    declarations_ = std::move(own);
  }
  // Dispatch a snapshot: an op may change the list while it is being walked (and then
  // changes a copy).
  setFlag(kOwnDeclarations, false);
  // The last "display" is noted on the way, for the list in place after the dispatch: the
  // same list unless an op changed it.
  const css::Declaration* lastDisplay = nullptr;
  const auto decls = declarations_;
  // A registration that is remembered is not logged again.
  const bool logged = factory().loggerBuildTree().is_loggable(ui::LogLevel::kFinest);
  if (const OpList::Dispatched* known = logged ? nullptr : ops_->dispatched(decls)) {
    ops_ = known->ops;
    lastDisplay = known->lastDisplay;
    for (const std::uint32_t i : known->again) factory().parseStyle(*this, (*decls)[i]);
  } else if (decls) {
    const OpList* before = ops_;
    // Only when no declaration that changes more than the ops registers one: then the ops do
    // not depend on the order of the two kinds.
    bool apart = true;
    std::vector<std::uint32_t>& again = arena_->dispatchedAgain();
    again.clear();
    for (std::size_t i = 0; i < decls->size(); ++i) {
      const css::Declaration& d = (*decls)[i];
      if (hasName(d, "display")) lastDisplay = &d;
      const OpList* opsBefore = ops_;
      if (factory().parseStyle(*this, d)) continue;
      if (ops_ != opsBefore) apart = false;
      again.push_back(std::uint32_t(i));
    }
    if (apart && !logged && declarations_ == decls) {
      before->noteDispatched(decls, ops_, lastDisplay, again);
    }
    again.clear();
  }
  const css::Declaration* d = declarations_ == decls ? lastDisplay : getStyle("display");
  std::optional<std::string_view> display;
  if (d && d->value.size() == 1 && d->value[0].kind == css::TermKind::kIdent) {
    display = d->value[0].text;
  }
  factory().parseStyleDisplay(*this, display);
}

// ---- building ----------------------------------------------------------------------------------

PlaceholderPtr CoreBuildTree::build() {
  // The ops read the list in place; when none answers, the column takes it over.
  std::vector<PlaceholderPtr> children = Flattener(factory(), *this).output();
  const OpsSnapshot ops = snapshotOps();
  PlaceholderPtr placeholder;
  bool answered = false;
  for (const BuildOp* op : ops) {
    if (!op->onRenderedChildren) continue;
    if (PlaceholderPtr p = op->onRenderedChildren(*this, children)) {
      placeholder = std::move(p);
      answered = true;
      break;
    }
  }
  if (!answered) placeholder = factory().buildColumnPlaceholder(*this, std::move(children));
  if (!placeholder) placeholder = WidgetPlaceholder::defaultPlaceholder();

  for (const BuildOp* op : ops) {
    if (!op->onRenderBlock) continue;
    ui::WidgetPtr result = op->onRenderBlock(*this, placeholder);
    if (!result) continue;
    if (auto p = placeholderCast(result)) {
      placeholder = std::const_pointer_cast<WidgetPlaceholder>(p);
    } else {
      placeholder = WidgetPlaceholder::make(
          result, tagName() + "--" + (op->debugLabel.empty() ? "lazy" : op->debugLabel));
    }
  }
  if (placeholder->isEmpty()) return nullptr;
  for (const BuildOp* op : ops) {
    if (op->onRenderedBlock) op->onRenderedBlock(*this, placeholder);
  }
  return placeholder;
}

// ---- bit behaviour -----------------------------------------------------------------------------

void CoreBuildTree::flatten(Flattener&) const {
  // A sub tree never flattens itself: the flattener walks its non-tree bits.
}

BuildBit* CoreBuildTree::copy(CoreBuildTree& parent) const {
  return copyWith(&parent);
}

std::string CoreBuildTree::toString() const {
  std::string out;
  std::vector<const CoreBuildTree*> seen;
  toStringInto(out, 0, seen);
  return out;
}

void CoreBuildTree::toStringInto(std::string& out, int indent,
                                 std::vector<const CoreBuildTree*>& seen) const {
  if (std::find(seen.begin(), seen.end(), this) != seen.end()) {
    out += "BuildTree#" + identityHash(this) + " (circular)";
    return;
  }
  seen.push_back(this);
  out +=
      "BuildTree#" + identityHash(this) + " inheritanceResolvers#" + identityHash(resolvers_.get());
  if (resolvers_->parent()) out += "(parent=#" + identityHash(resolvers_->parent().get()) + ")";
  out += ":";
  for (BuildBit* b : children_) {
    out += '\n';
    out.append(std::size_t(indent + 2), ' ');
    if (b->isTree()) {
      static_cast<CoreBuildTree*>(b)->toStringInto(out, indent + 2, seen);
    } else {
      out += b->toString();
    }
  }
  seen.pop_back();
}

// ---- bits --------------------------------------------------------------------------------------

BuildBit* TextBit::copy(CoreBuildTree& parent) const {
  return parent.arena().make<TextBit>(&parent, data);
}

BuildBit* WhitespaceBit::copy(CoreBuildTree& parent) const {
  return parent.arena().make<WhitespaceBit>(&parent, data);
}

std::string WhitespaceBit::toString() const {
  std::string out = "Whitespace[";
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += " ";
    out += std::to_string(int(static_cast<unsigned char>(data[i])));
  }
  return out + "]#" + identityHash(this);
}

namespace {

// The view itself when it is a placeholder (most are), else a placeholder labelled for the logs.
PlaceholderPtr placeholderOf(const CoreBuildTree& parent, const ui::WidgetPtr& child,
                             const char* label) {
  if (auto p = placeholderCast(child)) {
    return std::const_pointer_cast<WidgetPlaceholder>(p);
  }
  return WidgetPlaceholder::make(child, PlaceholderLabel::of(parent.element(), label));
}

}  // namespace

WidgetBit* WidgetBit::block(CoreBuildTree& parent, const ui::WidgetPtr& child) {
  PlaceholderPtr p = placeholderOf(parent, child, "--WidgetBit.block");
  return parent.arena().make<WidgetBit>(&parent, std::move(p), true,
                                        ui::PlaceholderAlignment::kBaseline);
}

WidgetBit* WidgetBit::inline_(CoreBuildTree& parent, const ui::WidgetPtr& child,
                              ui::PlaceholderAlignment alignment) {
  PlaceholderPtr p = placeholderOf(parent, child, "--WidgetBit.inline");
  return parent.arena().make<WidgetBit>(&parent, std::move(p), false, alignment);
}

BuildBit* WidgetBit::copy(CoreBuildTree& parent) const {
  auto* bit = parent.arena().make<WidgetBit>(&parent, child, isBlock, alignment);
  bit->baseline = baseline;
  return bit;
}

std::string WidgetBit::toString() const {
  return std::string(isBlock ? "WidgetBit.block#" : "WidgetBit.inline#") + identityHash(this) +
         " " + child->toString();
}

BuildBit* TagBrBit::copy(CoreBuildTree& parent) const {
  return parent.arena().make<TagBrBit>(&parent);
}

}  // namespace velmora::html
