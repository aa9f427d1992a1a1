#include "fragment/card/tests/card_list_fixture.h"

namespace velmora::app {
namespace {

using testing::CardListTest;

TEST_F(CardListTest, Probe) {
  auto ids = captureMany(3);
  show();
  EXPECT_EQ(listed(), ids);
  auto c = stored(ids[1]);
  ASSERT_TRUE(c);
  std::cout << "status " << c->status() << " sort " << c->sort() << " update "
            << (c->updateTime() ? toUnixMillis(*c->updateTime()) : -1) << " create "
            << toUnixMillis(c->createTime()) << "\n";
  CommonLibraryExt::updateCardDescription(lib, ids[1], "t");
  c = stored(ids[1]);
  std::cout << "after rename update " << (c->updateTime() ? toUnixMillis(*c->updateTime()) : -1)
            << "\n";
  CommonLibraryExt::markCardRemoved(lib, ids[1]);
  c = stored(ids[1]);
  std::cout << "removed " << (c ? c->status() : 999) << "\n";
}

}  // namespace
}  // namespace velmora::app
