#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "html/core/internal/op_lists.h"

namespace velmora::html {
namespace {

BuildOpPtr opOf(std::int64_t priority) {
  auto op = std::make_shared<BuildOp>();
  op->priority = priority;
  return op;
}

std::vector<const BuildOp*> opsIn(const OpList& list) {
  std::vector<const BuildOp*> out;
  for (const CoreBuildOp& r : list) out.push_back(r.op.get());
  return out;
}

TEST(OpListsTest, OrdersByPriorityAndTiesByRegistration) {
  BlockStorage storage;
  OpLists lists(storage);
  const BuildOpPtr late = opOf(20), early = opOf(10), tie = opOf(20);
  const OpList* list = lists.with(lists.empty(), late);
  list = lists.with(list, early);
  list = lists.with(list, tie);
  EXPECT_EQ(opsIn(*list), (std::vector<const BuildOp*>{early.get(), late.get(), tie.get()}));
  // An op already there leaves the list as it is.
  EXPECT_EQ(lists.with(list, early), list);
}

// What a list notes of its ops is what its ops say, in whatever order they were registered.
TEST(OpListsTest, NotesVisitorsBlocksAndParsedSteps) {
  auto visitor = std::make_shared<BuildOp>();
  visitor->onVisitChild = [](BuildTree&, BuildTree&) {};
  auto block = std::make_shared<BuildOp>();
  block->onRenderBlock = [](BuildTree&, PlaceholderPtr) { return ui::WidgetPtr(); };
  auto inlineBlock = std::make_shared<BuildOp>(*block);  // a block step that stays inline
  inlineBlock->alwaysRenderBlock = false;
  auto parsed = std::make_shared<BuildOp>();
  parsed->onParsed = [](BuildTree& t) { return &t; };
  auto other = std::make_shared<BuildOp>(*visitor);
  struct Case {
    std::vector<BuildOpPtr> ops;
    std::size_t visitors;
    bool rendersBlock, hasOnParsed;
  } cases[] = {
      {{}, 0, false, false},
      {{visitor, other}, 2, false, false},
      {{inlineBlock}, 0, false, false},
      {{parsed, inlineBlock, block}, 0, true, true},
      {{block, visitor, visitor}, 1, true, false},
      {{other, parsed}, 1, false, true},
  };
  for (const Case& c : cases) {
    BlockStorage storage;
    OpLists lists(storage);
    const OpList* list = lists.empty();
    for (const BuildOpPtr& op : c.ops) list = lists.with(list, op);
    EXPECT_EQ(list->visitorCount(), c.visitors);
    EXPECT_EQ(list->rendersBlock(), c.rendersBlock);
    EXPECT_EQ(list->hasOnParsed(), c.hasOnParsed);
  }
}

TEST(OpListsTest, SharesEveryListItMadeAcrossGrowth) {
  // Enough distinct steps to grow the table of steps several times: each must still lead to
  // the list it led to first, and a list must be made once per distinct content.
  BlockStorage storage;
  OpLists lists(storage);
  std::vector<BuildOpPtr> ops;
  for (int i = 0; i < 300; ++i) ops.push_back(opOf(i % 7));
  std::vector<const OpList*> single, pair;
  for (const auto& op : ops) single.push_back(lists.with(lists.empty(), op));
  for (std::size_t i = 0; i < ops.size(); ++i) {
    pair.push_back(lists.with(single[i], ops[(i + 1) % ops.size()]));
  }
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(lists.with(lists.empty(), ops[i]), single[i]);
    EXPECT_EQ(lists.with(single[i], ops[(i + 1) % ops.size()]), pair[i]);
    EXPECT_EQ(opsIn(*single[i]), std::vector<const BuildOp*>{ops[i].get()});
    EXPECT_EQ(pair[i]->size(), 2u);
    for (std::size_t j = 0; j < i; ++j) ASSERT_NE(single[i], single[j]);
  }
}

}  // namespace
}  // namespace velmora::html
