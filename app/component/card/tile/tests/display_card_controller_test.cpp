/*
 * Tests DisplayCardController's registry of tile states. Adding and removing are idempotent and
 * notify listeners only on a real change. enableInputHotkey starts recording only on tiles of the
 * given card id that are not already recording. FakeTile stands in for a tile state and can remove
 * itself from its owner inside startRecording, so the registry changes during the call.
 */
#include "component/card/display_card_controller.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::app {
namespace {

struct FakeTile : DisplayCardStateHandle {
  explicit FakeTile(std::string id, DisplayCardController* owner = nullptr)
      : id(std::move(id)), owner(owner) {}
  const std::string& cardId() const override { return id; }
  bool recording() const override { return on; }
  void startRecording() override {
    on = true;
    // A tile may leave the controller while it rebuilds.
    if (owner) owner->removeState(this);
  }
  std::string id;
  DisplayCardController* owner;
  bool on = false;
};

TEST(DisplayCardController, RegistersOnceAndNotifiesOnlyOnChange) {
  DisplayCardController c;
  int notices = 0;
  c.add_listener([&] { ++notices; });
  FakeTile a("a"), b("b");
  c.addState(&a);
  c.addState(&a);
  c.addState(&b);
  EXPECT_EQ(c.states().size(), 2u);
  // One notice per new tile; the second add of a is silent.
  EXPECT_EQ(notices, 2);
  c.removeState(&a);
  c.removeState(&a);
  EXPECT_EQ(c.states().size(), 1u);
  EXPECT_EQ(notices, 3);
}

TEST(DisplayCardController, StartsRecordingOnEveryIdleTileOfTheCard) {
  DisplayCardController c;
  int notices = 0;
  c.add_listener([&] { ++notices; });
  FakeTile a("a", &c), twin("a"), other("b");
  twin.on = true;
  c.addState(&a);
  c.addState(&twin);
  c.addState(&other);
  notices = 0;
  // twin is already recording and other has another id, so only a starts.
  c.enableInputHotkey("a");
  EXPECT_TRUE(a.on);
  EXPECT_FALSE(other.on);
  EXPECT_EQ(notices, 2);  // a left while recording (1), then the change notice (1)
  // a is now recording and "none" matches no tile, so neither call notifies.
  c.enableInputHotkey("a");
  c.enableInputHotkey("none");
  EXPECT_EQ(notices, 2);
}

}  // namespace
}  // namespace velmora::app
