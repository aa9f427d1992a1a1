/*
 * Builds and caches the op lists of one document, each sorted and never changed once made. `with`
 * first checks the list's one-entry memo. On a miss, `step` looks the (list, op) pair up in an
 * open-addressing table that is kept at most half full. Only when that lookup misses too does it
 * scan the list and, if the op is new, call `make`, which copies the list into the document's
 * storage with the op inserted by priority. Each made list is chained through previous_ from
 * last_, which is how the destructor finds every list.
 */
#include "html/core/internal/op_lists.h"

#include <algorithm>
#include <memory>
#include <new>

namespace velmora::html {

// Walks the chain newest first and only runs destructors: nothing is returned to the storage.
// empty_ is a member and is not on the chain.
OpLists::~OpLists() {
  for (OpList* list = last_; list;) {
    OpList* previous = list->previous_;
    std::destroy_n(list->ops_, list->size_);
    list->~OpList();
    list = previous;
  }
}

// The first growth gives 64 slots (bits_ 6), and each later one doubles the table. Every step is
// placed again because slotOf reads the top bits_ bits, so its slots change with the size.
void OpLists::grow() {
  std::vector<Step> old = std::move(steps_);
  bits_ = bits_ == 0 ? 6 : bits_ + 1;
  steps_.assign(std::size_t(1) << bits_, Step{});
  const std::size_t mask = steps_.size() - 1;
  for (const Step& s : old) {
    if (!s.list) continue;
    std::size_t i = slotOf(s.list, s.op);
    while (steps_[i].list) i = (i + 1) & mask;
    steps_[i] = s;
  }
}

// A memo hit needs no hashing. The memo lives in mutable fields, so a const list records it.
const OpList* OpLists::with(const OpList* list, const BuildOpPtr& op) {
  if (list->lastOp_ == op.get()) return list->lastNext_;
  const OpList* next = step(list, op);
  list->lastOp_ = op.get();
  list->lastNext_ = next;
  return next;
}

const OpList* OpLists::step(const OpList* list, const BuildOpPtr& op) {
  // At most half full, so that probes stay short.
  if (2 * (used_ + 1) > steps_.size()) grow();
  const std::size_t mask = steps_.size() - 1;
  std::size_t i = slotOf(list, op.get());
  // Probes linearly to the first free slot; a matching pair found on the way gives its cached
  // result.
  for (; steps_[i].list; i = (i + 1) & mask) {
    if (steps_[i].list == list && steps_[i].op == op.get()) return steps_[i].next;
  }
  // The lookup missed. If the list already holds this op (same pointer), the step leads back to
  // the list itself, so a repeated registration neither grows it nor makes a copy.
  const bool has =
      std::any_of(list->begin(), list->end(), [&](const CoreBuildOp& r) { return r.op == op; });
  const OpList* next = has ? list : make(*list, op);
  steps_[i] = Step{list, op.get(), next};
  ++used_;
  return next;
}

const OpList* OpLists::make(const OpList& from, const BuildOpPtr& op) {
  // Priority alone: a registration goes after every one of equal priority (upper_bound), so
  // ties run in the order they were registered. Ordering ties by address would let the
  // allocator decide and render one document differently from run to run.
  const CoreBuildOp* at =
      std::upper_bound(from.begin(), from.end(), op->priority,
                       [](std::int64_t p, const CoreBuildOp& r) { return p < r.op->priority; });
  // The count of entries with priority at most the op's. For example, with priorities 10, 20, 20,
  // 30 and a new 20, before is 3 and the result is 10, 20, 20, 20 (new), 30.
  const std::size_t before = std::size_t(at - from.begin());
  const std::size_t size = from.size() + 1;
  auto* ops = static_cast<CoreBuildOp*>(
      storage_->allocate(sizeof(CoreBuildOp) * size, alignof(CoreBuildOp)));
  std::uninitialized_copy_n(from.begin(), before, ops);
  new (ops + before) CoreBuildOp{op};
  std::uninitialized_copy(at, from.end(), ops + before + 1);
  auto* list = new (storage_->allocate(sizeof(OpList), alignof(OpList))) OpList();
  list->ops_ = ops;
  list->size_ = std::uint32_t(size);
  // The summaries are carried over from `from` and updated for the one op, so no list is scanned
  // again.
  list->visitors_ = from.visitors_ + (op->onVisitChild ? 1 : 0);
  list->rendersBlock_ = from.rendersBlock_ || op->rendersBlock();
  list->hasOnParsed_ = from.hasOnParsed_ || bool(op->onParsed);
  list->previous_ = last_;
  last_ = list;
  return list;
}

}  // namespace velmora::html
