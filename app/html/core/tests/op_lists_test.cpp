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
