// The ops registered on build trees, as lists made once per distinct content: the thousands of
// cells, rows and paragraphs of a document register the same few sequences of ops, so each tree
// points at one shared, unchanging list rather than holding a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "html/core/data/build_op.h"
#include "html/css/declaration.h"
#include "html/dom/block_storage.h"

namespace velmora::html {

// One registration of an op on the tree that holds it.
struct CoreBuildOp {
  BuildOpPtr op;
};

// Ops in the order they run: ascending priority, ties in the order they were registered.
class OpList {
 public:
  const CoreBuildOp* begin() const { return ops_; }
  const CoreBuildOp* end() const { return ops_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const CoreBuildOp& operator[](std::size_t i) const { return ops_[i]; }
  // How many of the ops visit the descendants (have onVisitChild): counted once per list, as
  // every tree that is made asks it of its parent's.
  std::size_t visitorCount() const { return visitors_; }
  // Whether any op renders its tree as a block, and whether any has onParsed: asked of every
  // tree once its content is read.
  bool rendersBlock() const { return rendersBlock_; }
  bool hasOnParsed() const { return hasOnParsed_; }

  // The declarations of an element with no style attribute whose tree has these ops, once
  // noted: when no op chooses its default styles by the element, they follow from the ops
  // alone, and the trees of one kind need not collect and look them up one by one.
  using Declarations = std::shared_ptr<const std::vector<css::Declaration>>;
  const Declarations* unstyledDeclarations() const { return unstyledKnown_ ? &unstyled_ : nullptr; }
  void noteUnstyledDeclarations(Declarations declarations) const {
    unstyled_ = std::move(declarations);
    unstyledKnown_ = true;
  }
  // The list that dispatching the shared declarations `from` on a tree with these ops leads
  // to, once noted: the declarations that only register ops give the same from this list and
  // them alone, and the many cells and paragraphs of one kind need not dispatch them name by
  // name. The others (which register none) are dispatched again on each tree, by index. The
  // last "display" among them comes with it.
  struct Dispatched {
    const OpList* ops = nullptr;
    const css::Declaration* lastDisplay = nullptr;
    std::vector<std::uint32_t> again;
  };
  const Dispatched* dispatched(const Declarations& from) const {
    return from && dispatchedFrom_ == from ? &dispatched_ : nullptr;
  }
  void noteDispatched(Declarations from, const OpList* ops, const css::Declaration* lastDisplay,
                      const std::vector<std::uint32_t>& again) const {
    dispatchedFrom_ = std::move(from);
    dispatched_.ops = ops;
    dispatched_.lastDisplay = lastDisplay;
    dispatched_.again.assign(again.begin(), again.end());
  }

 private:
  friend class OpLists;
  OpList() = default;
  CoreBuildOp* ops_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t visitors_ = 0;
  // The list made before this one, so that all can be destroyed.
  OpList* previous_ = nullptr;
  // The last step looked up from this list: the trees of one kind register the same ops in
  // the same order, so most lookups repeat the one before.
  mutable const BuildOp* lastOp_ = nullptr;
  mutable const OpList* lastNext_ = nullptr;
  mutable Declarations unstyled_;
  mutable bool unstyledKnown_ = false;
  // Held, so that no other list can come to have its address.
  mutable Declarations dispatchedFrom_;
  mutable Dispatched dispatched_;
  bool rendersBlock_ = false;
  bool hasOnParsed_ = false;
};

// The lists of one document, placed in its storage and destroyed with this object.
class OpLists {
 public:
  explicit OpLists(BlockStorage& storage) : storage_(&storage) {}
  OpLists(const OpLists&) = delete;
  OpLists& operator=(const OpLists&) = delete;
  ~OpLists();

  const OpList* empty() const { return &empty_; }
  // `list` with `op` registered after every op of lower or equal priority; `list` itself when
  // it has `op` already.
  const OpList* with(const OpList* list, const BuildOpPtr& op);

 private:
  // A step from a list by an op to the list that results, in a table of open addressing:
  // every registration looks one up, and a document makes a few hundred at most. A slot whose
  // list is null is free (no list is null).
  struct Step {
    const OpList* list = nullptr;
    const BuildOp* op = nullptr;
    const OpList* next = nullptr;
  };
  std::size_t slotOf(const OpList* list, const BuildOp* op) const {
    // Both pointers mixed, and the slot taken from the top bits, where the mixing is best.
    std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(list)) * 0x9E3779B97F4A7C15u;
    h ^= std::uint64_t(reinterpret_cast<std::uintptr_t>(op));
    h *= 0xBF58476D1CE4E5B9u;
    return std::size_t(h >> (64 - bits_));
  }
  void grow();
  // `with` without the list's memo.
  const OpList* step(const OpList* list, const BuildOpPtr& op);
  const OpList* make(const OpList& from, const BuildOpPtr& op);

  BlockStorage* storage_;
  OpList empty_;
  OpList* last_ = nullptr;
  // Every list holds its ops, so an op's address stays its own while a step names it.
  std::vector<Step> steps_;
  std::size_t used_ = 0;
  unsigned bits_ = 0;  // steps_ has 2^bits_ slots (none before the first step)
};

}  // namespace velmora::html
