/*
 * Tests Completer and Pending. The first completion wins, and later complete or fail calls are
 * ignored. Continuations run in the order they were added, and one added after completion runs at
 * once with the stored value. map and chain pass errors through without running their
 * continuations.
 */
#include "channel/pending.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(Pending, CompletesOnceAndRunsContinuationsInOrder) {
  Completer<int> c;
  std::vector<std::string> seen;
  c.pending().then([&](int v) { seen.push_back("a" + std::to_string(v)); });
  c.pending().then([&](int v) { seen.push_back("b" + std::to_string(v)); });
  EXPECT_FALSE(c.pending().isDone());
  c.complete(1);
  // Only the first completion counts, so the value stays 1.
  c.complete(2);  // ignored
  c.fail({"X", std::nullopt});
  // Added after completion, so it runs immediately.
  c.pending().then([&](int v) { seen.push_back("late" + std::to_string(v)); });
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "late1"}));
  EXPECT_EQ(*c.pending().value(), 1);
}

TEST(Pending, MapAndChainPassErrorsThrough) {
  Completer<int> first;
  Completer<std::string> second;
  // chain waits for the Pending that its function returns, so chained is done only when second
  // completes.
  auto chained = first.pending().map([](int v) { return v * 2; }).chain([&](int v) {
    EXPECT_EQ(v, 42);
    return second.pending();
  });
  first.complete(21);
  // first is done, yet chained still waits on second.
  EXPECT_FALSE(chained.isDone());
  second.complete("done");
  ASSERT_TRUE(chained.value());
  EXPECT_EQ(*chained.value(), "done");

  Completer<int> failing;
  bool called = false;
  // On failure the continuation is skipped and the same error is passed on.
  auto after = failing.pending().chain([&](int) {
    called = true;
    return Pending<int>::completed(0);
  });
  failing.fail({"UNAVAILABLE", "getX"});
  EXPECT_FALSE(called);
  ASSERT_TRUE(after.error());
  EXPECT_EQ(*after.error(), (ChannelError{"UNAVAILABLE", "getX"}));
}

}  // namespace
}  // namespace velmora::app
