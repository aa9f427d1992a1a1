// The build tree of one element: the element, its collected style declarations, the ops
// registered for it, its changes to the inherited properties and its content as bits. A tree
// that renders inline is itself a bit of its parent. All trees and bits of one document live in
// its BuildArena, which also keeps the parsed document alive for as long as views built from it
// exist.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "html/core/data/build_bits.h"
#include "html/core/data/build_op.h"
#include "html/core/data/inherited_properties.h"
#include "html/core/data/non_inherited_properties.h"
#include "html/core/internal/build_arena.h"
#include "html/core/internal/op_lists.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/css/declaration.h"
#include "html/dom/node.h"

namespace velmora::html {

class WidgetFactory;
struct FlattenBuffers;

// A registration whose op visits the descendants of its tree; the op is kept alive by that
// tree's registrations, which live as long as the arena.
struct ChildVisitor {
  const BuildOp* op;
  CoreBuildTree* tree;
};

// Visitors outermost first, in the arena: a count and the visitors right after it.
class ChildVisitors {
 public:
  static const ChildVisitors* make(BuildArena& arena, std::span<const ChildVisitor> outer,
                                   std::size_t more);
  std::span<const ChildVisitor> items() const {
    return {reinterpret_cast<const ChildVisitor*>(this + 1), size_};
  }

 private:
  explicit ChildVisitors(std::size_t size) : size_(size) {}
  alignas(ChildVisitor) std::size_t size_;
};

// A tree's ops at one moment, so that a step can run over them while it registers more: a
// registration gives the tree another list and leaves this one as it is.
class OpsSnapshot {
 public:
  class iterator {
   public:
    explicit iterator(const CoreBuildOp* at) : at_(at) {}
    const BuildOp* operator*() const { return at_->op.get(); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator&) const = default;

   private:
    const CoreBuildOp* at_;
  };

  explicit OpsSnapshot(const OpList& ops) : ops_(&ops) {}
  iterator begin() const { return iterator(ops_->begin()); }
  iterator end() const { return iterator(ops_->end()); }

 private:
  const OpList* ops_;
};

class CoreBuildTree : public BuildBit, public NonInheritedPropertiesOwner<CoreBuildTree> {
 public:
  // The tree's factory is the arena's.
  CoreBuildTree(BuildArena& arena, const Element& element, ResolversPtr resolvers,
                CoreBuildTree* parent);

  // A new root tree: the shared "root" element, the given resolvers and factory (which the
  // arena's trees use from then on).
  static CoreBuildTree* root(BuildArena& arena, ResolversPtr resolvers, WidgetFactory& factory);
  // The synthetic element every root tree uses.
  static const Element& rootElement();

  const Element& element() const { return *element_; }
  const std::string& tagName() const { return element_->local_name(); }
  // A tree that changes nothing and has no sub trees answers its parent's (see sub()).
  const ResolversPtr& inheritanceResolvers() const {
    setFlag(kResolversSeen, true);
    return resolvers_;
  }
  CoreBuildTree* parentTree() const { return parent(); }
  WidgetFactory& factory() const { return arena_->factory(); }
  BuildArena& arena() const { return *arena_; }
  using Children = ArenaList<BuildBit*, 2>;
  const Children& children() const { return children_; }
  const OpList& buildOps() const { return *ops_; }
  // The ops of the ancestors that visit this tree, outermost first.
  std::span<const ChildVisitor> parentOps() const {
    return parentOps_ ? parentOps_->items() : std::span<const ChildVisitor>();
  }
  const std::vector<css::Declaration>& styles() const;
  // The tree's own list to change; until then trees with the same styles share one list.
  std::vector<css::Declaration>& mutableStyles();
  // The list while it is shared (it no longer changes), so that what is parsed from it can be
  // shared too; null while the tree owns its list or has none.
  std::shared_ptr<const std::vector<css::Declaration>> sharedStyles() const {
    return flag(kOwnDeclarations) ? nullptr : declarations_;
  }
  bool isInlineTree() const { return flag(kInline); }
  // True the first time only: the inline step of this tree's ops runs once.
  bool markInlineRendered() {
    const bool first = !flag(kInlineRendered);
    setFlag(kInlineRendered, true);
    return first;
  }
  void setInline(bool v) { setFlag(kInline, v); }
  // What the ops note on a tree for one another; a copy with contents has them too. In the
  // tree's flags: most blocks and cells carry some, and values would cost an entry each.
  enum class Mark : std::uint8_t { kBlock = 1 << 5, kSkipSizing = 1 << 6, kSkipBorder = 1 << 7 };
  bool hasMark(Mark m) const { return (treeFlags_ & std::uint16_t(m)) != 0; }
  void setMark(Mark m) { treeFlags_ = std::uint16_t(treeFlags_ | std::uint16_t(m)); }

  // ---- tree operations ----
  CoreBuildTree* sub(const Element* element = nullptr);
  // Resolvers under this tree's, for what inherits from this tree without being a tree.
  ResolversPtr subResolvers();
  CoreBuildTree* copyWith(CoreBuildTree* parent, bool copyContents = true,
                          const Element* element = nullptr, ResolversPtr resolvers = nullptr) const;
  BuildBit* append(BuildBit* bit);
  BuildBit* prepend(BuildBit* bit);
  void clearChildren() {
    for (BuildBit* b : children_) b->index_ = BuildBit::kNoIndex;
    children_.clear();
  }
  // The ops registered so far, for a step that may register more while it runs.
  OpsSnapshot snapshotOps() const { return OpsSnapshot(*ops_); }
  // The text is copied into the arena.
  BuildBit* addText(std::string_view text);
  BuildBit* addWhitespace(std::string_view text);
  void registerOp(const BuildOpPtr& op);
  template <typename F>
  void inherit(F&& change, ChangeKey key = {}) {
    // Whoever was handed the borrowed resolvers would miss the change.
    assert(!(flag(kBorrowedResolvers) && flag(kResolversSeen)) &&
           "a tree changed what it inherits after handing it out");
    ownResolvers();
    // Only resolvers that keep the storage alive may keep their changes in it.
    resolvers_->enqueue(std::forward<F>(change), key,
                        flag(kResolversInStorage) ? valueStorage() : nullptr);
  }
  // The last declaration of that name (a star-hack one is named with the asterisk), or null.
  const css::Declaration* getStyle(std::string_view property) const;

  // Every non-tree bit at any depth, in document order.
  std::vector<BuildBit*> bits() const;
  // The same into `out`, which is emptied first (a reused vector keeps its room).
  void bitsInto(std::vector<BuildBit*>& out) const;
  // The buffers the flattenings of this tree's document share, kept by its root tree; null
  // when the topmost ancestor is not a document's root (a detached copy).
  FlattenBuffers* flattenBuffers();
  BuildBit* first() const;
  BuildBit* last() const;
  bool isEmpty() const { return first() == nullptr; }
  // The next non-tree bit after `bit` in document order, or null at the end.
  static BuildBit* next(const BuildBit& bit);

  // ---- pipeline ----
  // The nodes are the arena's document's: their texts are not copied.
  void addBitsFromNodes(ChildNodes nodes);
  PlaceholderPtr build();

  // ---- BuildBit ----
  std::optional<bool> isInline() const override { return flag(kInline); }
  bool isTree() const override { return true; }
  void flatten(Flattener& f) const override;
  BuildBit* copy(CoreBuildTree& parent) const override;
  std::string toString() const override;

 private:
  friend class NonInheritedPropertiesOwner<CoreBuildTree>;
  // Where the tree's values lie: views may keep what they hold after the trees are gone.
  SharedBlockStorage* valueStorage() const { return arena_->sharedStorage(); }
  // The element's tree, built and added as this tree's next bit (or as the bit of its view).
  void addElement(const Element& element);
  // A bit of one of the pieces a node's text splits into, not yet in the list.
  BuildBit* makeTextBit(std::string_view piece, bool isText);
  BuildBit* addTextView(std::string_view text);
  BuildBit* addWhitespaceView(std::string_view text);
  void parseEverything();
  void prepareParentOps();
  // Resolvers of its own from now on, under those it answered so far.
  void ownResolvers();
  // The visitors for children of this tree as its ops are now.
  const ChildVisitors* makeChildVisitors();
  void toStringInto(std::string& out, int indent, std::vector<const CoreBuildTree*>& seen) const;
  void collectBits(std::vector<BuildBit*>& out) const;
  std::size_t countBits() const;
  void pushChild(BuildBit* bit);
  void logRegistered(const BuildOp& op) const;

  BuildArena* arena_;
  const Element* element_;
  ResolversPtr resolvers_;
  Children children_;
  // Shared with the trees that registered the same ops (see OpLists).
  const OpList* ops_;
  // Shared with the factory's cache and with copies of this tree (none: no declarations);
  // owned once mutableStyles() has made it this tree's own.
  mutable std::shared_ptr<const std::vector<css::Declaration>> declarations_;
  // In the arena, shared by the trees whose ancestors have the same visitors.
  const ChildVisitors* parentOps_ = nullptr;
  // Kept in BuildBit's room for them.
  enum Flag : std::uint16_t {
    kOwnDeclarations = 1 << 0,
    kResolversInStorage = 1 << 1,  // made by subResolvers(), in the value storage
    kInline = 1 << 2,
    kInlineRendered = 1 << 3,
    kRoot = 1 << 4,  // made by root(), with the document's flatten buffers
    // The bits above are the marks (see Mark).
    kMarks = std::uint16_t(Mark::kBlock) | std::uint16_t(Mark::kSkipSizing) |
             std::uint16_t(Mark::kSkipBorder),
    // The resolvers are its parent's (or those of a copy's source): it has changed nothing
    // and made no sub tree yet.
    kBorrowedResolvers = 1 << 8,
    kResolversSeen = 1 << 9,  // handed out: a change from now on would come too late
  };
  bool flag(Flag f) const { return (treeFlags_ & f) != 0; }
  // Const: whether the list is its own changes when a copy starts to share it.
  void setFlag(Flag f, bool on) const {
    treeFlags_ = std::uint16_t(on ? treeFlags_ | f : treeFlags_ & ~f);
  }
};

}  // namespace velmora::html
