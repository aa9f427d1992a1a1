// The ops registered on build trees, as lists made once per distinct content: the thousands of
// cells, rows and paragraphs of a document register the same few sequences of ops, so each tree
// points at one shared, unchanging list rather than holding a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "html/core/data/build_op.h"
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

 private:
  friend class OpLists;
  OpList() = default;
  CoreBuildOp* ops_ = nullptr;
  std::uint32_t size_ = 0;
  // The list made before this one, so that all can be destroyed.
  OpList* previous_ = nullptr;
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
  struct Step {
    const OpList* list;
    const BuildOp* op;
    bool operator==(const Step&) const = default;
  };
  struct StepHash {
    std::size_t operator()(const Step& s) const {
      return std::hash<const void*>()(s.list) * 31 + std::hash<const void*>()(s.op);
    }
  };
  const OpList* make(const OpList& from, const BuildOpPtr& op);

  BlockStorage* storage_;
  OpList empty_;
  OpList* last_ = nullptr;
  // Every list holds its ops, so an op's address stays its own while a step names it.
  std::unordered_map<Step, const OpList*, StepHash> steps_;
};

}  // namespace velmora::html
