/*
 * Tests WindowManager over FakeHostMessenger. It checks the exact method names and argument
 * encodings and that results arrive only after pump. It checks how null replies read for each
 * query, that error and wrong-type replies fail the result, and which hideWindow calls the fake
 * host counts as forced. MethodChannel is also tested with a messenger that answers every message
 * with empty bytes.
 */
#include "channel/window_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "channel/testing/fake_host_messenger.h"

namespace velmora::app {
namespace {

using codec::Value;
using testing::FakeHostMessenger;

// Builds a map Value from entries, for writing expected arguments.
Value map(std::initializer_list<codec::Map::Entry> entries) {
  return Value(codec::Map(entries));
}
Value list(std::initializer_list<Value> values) {
  return Value(codec::List(values));
}

// host is declared first so it exists before channels and wm use it.
class WindowManagerTest : public ::testing::Test {
 protected:
  FakeHostMessenger host;
  WindowChannels channels{host};
  WindowManager wm{channels};
};

TEST_F(WindowManagerTest, SendsExactMethodsAndArguments) {
  struct Case {
    std::function<void(const WindowManager&)> call;
    std::string method;
    Value argument;
  };
  // Each case must add exactly one window-channel call with the given method and argument.
  const Case cases[] = {
      {[](auto& w) { w.isWindowZoomed(); }, "isWindowZoomed", Value()},
      {[](auto& w) { w.zoomWindow(true); }, "zoomWindow", Value(true)},
      {[](auto& w) { w.hideWindow(); }, "hideWindow", Value()},
      {[](auto& w) { w.hideWindow(true); }, "hideWindow", Value(true)},
      {[](auto& w) { w.getCardDataPath(); }, "getCardDataPath", Value()},
      {[](auto& w) {
         w.setSyncPreference({{"sync_url", "u"}});
       },
       "setSyncPreference", map({{"sync_url", "u"}})},
      {[](auto& w) { w.autoHideWindow(false); }, "autoHideWindow", Value(false)},
      {[](auto& w) { w.openCardCreateWindow(); }, "openCardCreateWindow", Value()},
      {[](auto& w) { w.openCardCreateWindow("t1"); }, "openCardCreateWindow", Value("t1")},
      {[](auto& w) { w.openCardEditWindow("c1"); }, "openCardEditWindow", Value("c1")},
      {[](auto& w) {
         // The positional arguments go to the anchor, cardId, editable (true), openable (false)
         // and pixelRatio (1.25), as the expected map shows.
         w.openCardContextMenu({1.5, 2.5}, "c1", true, false, 1.25);
       },
       "openCardContextMenu",
       map({{"cardId", "c1"},
            {"anchorX", 1.5},
            {"anchorY", 2.5},
            {"pixelRatio", 1.25},
            {"openable", false},
            {"editable", true}})},
      {[](auto& w) { w.notifyDataChanged("c1"); }, "notifyDataChanged",
       map({{"id", "c1"}, {"type", Value::int32(0)}, {"action", Value::int32(0)}})},
      {[](auto& w) { w.notifyDataChanged("t1", {.type = 1, .action = -1}); }, "notifyDataChanged",
       map({{"id", "t1"}, {"type", Value::int32(1)}, {"action", Value::int32(-1)}})},
      {[](auto& w) { w.reloadTag(); }, "reloadTag", map({{"updated", {}}, {"removed", {}}})},
      {[](auto& w) { w.reloadTag({.removed = std::vector<std::string>{"t2"}}); }, "reloadTag",
       map({{"updated", {}}, {"removed", list({"t2"})}})},
      {[](auto& w) { w.reloadCardHotkey("c1"); }, "reloadCardHotkey", map({{"id", "c1"}})},
      {[](auto& w) { w.pasteCard("c1"); }, "pasteCard",
       map({{"id", "c1"}, {"plainText", false}, {"apply", true}, {"send", false}})},
      {[](auto& w) { w.pasteCard("c1", {.plainText = true, .apply = false}); }, "pasteCard",
       map({{"id", "c1"}, {"plainText", true}, {"apply", false}, {"send", false}})},
      {[](auto& w) {
         w.pasteMultipleCard({"a", "b"});
       },
       "pasteMultipleCard", map({{"ids", list({"a", "b"})}})},
      {[](auto& w) { w.cleanUntagCard(); }, "cleanUntagCard", Value()},
      {[](auto& w) { w.removeSyncState(); }, "removeSyncState", Value()},
      {[](auto& w) { w.startSync(); }, "startSync", Value()},
      {[](auto& w) { w.checkUpdate(); }, "checkUpdate", Value()},
      {[](auto& w) { w.restartApp(); }, "restartApp", Value()},
  };
  for (const Case& c : cases) {
    // Counting before each call means earlier cases do not affect the check.
    const size_t before = host.windowCalls().size();
    c.call(wm);
    const auto calls = host.windowCalls();
    ASSERT_EQ(calls.size(), before + 1) << c.method;
    EXPECT_EQ(calls.back().method, c.method);
    EXPECT_EQ(calls.back().argument, c.argument) << c.method;
  }
  // Drains the replies queued by all the cases.
  host.pump();
}

TEST_F(WindowManagerTest, ResultsArriveWithTheReply) {
  host.sections["hotkey"] = {{"open_close", "`/96"}};
  // Results are held back until pump delivers the queued replies.
  auto section = wm.getHotkeyPreference();
  auto path = wm.getCardDataPath();
  EXPECT_FALSE(section.isDone());
  host.pump();
  // The value is an optional map, so both layers are checked.
  ASSERT_TRUE(section.value() && *section.value());
  EXPECT_EQ(**section.value(), (PreferenceMap{{"open_close", "`/96"}}));
  // Comes from the fake's default cardsDirectory.
  EXPECT_EQ(*path.value(), std::optional<std::string>("C:/data/cards"));
}

TEST_F(WindowManagerTest, NullRepliesReadAsFalseOnlyForTheBoolQueries) {
  // Each override makes the host answer with a null success.
  host.answer("isWindowAutoHideEnabled", Value());
  host.answer("isWindowZoomed", Value());
  host.answer("getSyncPreference", Value());
  host.answer("checkUpdateStatus", Value());
  auto autoHide = wm.isWindowAutoHideEnabled();
  auto zoomed = wm.isWindowZoomed();
  auto sync = wm.getSyncPreference();
  auto status = wm.checkUpdateStatus();
  host.pump();
  // The bool queries read null as false, while the map and status queries give nullopt.
  EXPECT_EQ(*autoHide.value(), false);
  EXPECT_EQ(*zoomed.value(), false);
  EXPECT_EQ(*sync.value(), std::nullopt);
  EXPECT_EQ(*status.value(), std::nullopt);
}

TEST_F(WindowManagerTest, ErrorRepliesFailTheResult) {
  host.answerError("restartApp", "UNAVAILABLE", "restartApp");
  // A string where a bool is expected.
  host.answer("isWindowZoomed", Value("yes"));
  auto restart = wm.restartApp();
  auto zoomed = wm.isWindowZoomed();
  host.pump();
  ASSERT_TRUE(restart.error());
  EXPECT_EQ(*restart.error(), (ChannelError{"UNAVAILABLE", "restartApp"}));
  ASSERT_TRUE(zoomed.error());
  // A reply of the wrong type fails with INVALID_REPLY, not as a host error.
  EXPECT_EQ(zoomed.error()->code, "INVALID_REPLY");
}

TEST_F(WindowManagerTest, HideWindowWithoutArgumentIsForced) {
  wm.hideWindow();
  host.pump();
  // hideWindow() sends a null argument, which the fake host treats as forced.
  EXPECT_EQ(host.lastHideForced, true);
  wm.hideWindow(true);
  host.pump();
  // true is the one argument the fake does not treat as forced.
  EXPECT_EQ(host.lastHideForced, false);
}

// A messenger with nobody on the other side answers every message with nothing.
class SilentMessenger : public BinaryMessenger {
 public:
  // Answers at once, so results fail without any pump.
  void send(std::string_view, Bytes, ReplyHandler onReply) override { onReply({}); }
  void setMessageHandler(std::string_view, MessageHandler) override {}
};

TEST(MethodChannel, UnansweredCallFails) {
  SilentMessenger silent;
  auto result = MethodChannel(silent, "nobody").invokeMethod("ping");
  ASSERT_TRUE(result.error());
  // An empty reply reads as no handler on the other side.
  EXPECT_EQ(result.error()->code, "MISSING_HANDLER");
}

}  // namespace
}  // namespace velmora::app
