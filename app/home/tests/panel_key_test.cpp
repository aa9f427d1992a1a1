/*
 * Checks how toolkit logical keys map to the ids and labels kept in the settings. Named keys take
 * fixed stored ids and labels, and keys without a name still get ids of their own that no label is
 * known for.
 */
#include <gtest/gtest.h>

#include <set>

#include "ext/key_ext.h"
#include "home/panel_key.h"

namespace velmora::app {
namespace {

TEST(PanelKey, ToolkitKeysTakeTheirStoredIds) {
  struct Case {
    ui::LogicalKey toolkit;
    int64_t stored;
    const char* label;
  };
  const Case cases[] = {
      {ui::keys::character(U'Q'), keys::keyQ, "Q"},
      {ui::keys::character(U'`'), keys::backquote, "`"},
      {ui::keys::character(U'5'), keys::digit(5), "5"},
      {ui::keys::kEscape, keys::escape, "Escape"},
      {ui::keys::kEnter, keys::enter, "Enter"},
      {ui::keys::kArrowLeft, keys::arrowLeft, "Arrow Left"},
      {ui::keys::kArrowUp, keys::arrowUp, "Arrow Up"},
      {ui::keys::kF1 + 4, keys::f1 + 4, "F5"},
      {ui::keys::kControlLeft, keys::controlLeft, "Control Left"},
      {ui::keys::kAltRight, keys::altRight, "Alt Right"},
      {ui::keys::kShift, keys::shift, "Shift"},
  };
  // Each case must give both the stored id and the label, and the label also tags a failed id
  // check.
  for (const Case& c : cases) {
    const InputKey key = inputKeyOf(c.toolkit);
    EXPECT_EQ(key.keyId, c.stored) << c.label;
    EXPECT_EQ(key.keyLabel, c.label);
  }
  // Both Control keys become the one the settings store.
  EXPECT_EQ(KeyExt::unikey(inputKeyOf(ui::keys::kControlRight)).keyId, keys::control);
}

TEST(PanelKey, UnnamedKeysStayApart) {
  std::set<int64_t> ids;
  for (ui::LogicalKey k : {ui::keys::kPlane + 0x20005, ui::keys::kPlane + 0x20006,
                           ui::keys::kPlane + 0x10001, ui::keys::kModifierPlane + 0x200}) {
    ids.insert(inputKeyOf(k).keyId);
  }
  // Four distinct ids prove that no two of the unnamed keys collapsed into one.
  EXPECT_EQ(ids.size(), 4u);
  for (int64_t id : ids) EXPECT_FALSE(knownKeyLabel(id)) << id;
}

}  // namespace
}  // namespace velmora::app
