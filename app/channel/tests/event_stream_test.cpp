/*
 * Tests the pasteboard and window event streams over FakeHostMessenger. Subscribers share one host
 * subscription: the first causes "listen", and the last to cancel causes "cancel". A second cancel
 * does nothing, a subscriber may cancel itself while being notified, and events on one channel
 * never reach the other stream.
 */
#include <gtest/gtest.h>

#include "channel/testing/fake_host_messenger.h"
#include "channel/window_manager.h"

namespace velmora::app {
namespace {

using testing::FakeHostMessenger;

class EventStreamTest : public ::testing::Test {
 protected:
  // Returns the methods called on one channel, in call order.
  std::vector<std::string> methodsOn(std::string_view channel) {
    std::vector<std::string> out;
    for (const auto& c : host.calls()) {
      if (c.channel == channel) out.push_back(c.method);
    }
    return out;
  }

  FakeHostMessenger host;
  // Declared after host and initialized in declaration order, so host exists before channels and
  // wm use it.
  WindowChannels channels{host};
  WindowManager wm{channels};
  const std::string pasteboard{kPasteboardEventChannel};
};

TEST_F(EventStreamTest, EveryPasteboardSubscriberGetsEveryEvent) {
  EXPECT_FALSE(host.sendEvent(pasteboard, "early"));  // no sink yet: dropped
  std::vector<std::string> a, b;
  auto cancelA = wm.listenPasteboard([&](const std::string& e) { a.push_back(e); });
  // A separate WindowManager on the same channels shares the stream, so still only one "listen"
  // goes out.
  auto cancelB =
      WindowManager(channels).listenPasteboard([&](const std::string& e) { b.push_back(e); });
  host.pump();
  EXPECT_EQ(methodsOn(kPasteboardEventChannel), std::vector<std::string>{"listen"});

  // Both events stay queued until pump, so they arrive in send order.
  host.sendEvent(pasteboard, "c1");
  host.sendEvent(pasteboard, "t1:tag");
  host.pump();
  cancelA();
  cancelA();  // a second cancel changes nothing
  host.sendEvent(pasteboard, "c2:card");
  host.pump();
  EXPECT_EQ(a, (std::vector<std::string>{"c1", "t1:tag"}));
  EXPECT_EQ(b, (std::vector<std::string>{"c1", "t1:tag", "c2:card"}));

  // With no subscriber left the host is told, keeps its sink, and the events are lost.
  cancelB();
  // True because cancel leaves the host's sink in place; the event is delivered to nobody.
  EXPECT_TRUE(host.sendEvent(pasteboard, "lost"));
  host.pump();
  EXPECT_EQ(methodsOn(kPasteboardEventChannel), (std::vector<std::string>{"listen", "cancel"}));
  std::vector<std::string> c;
  auto cancelC = wm.listenPasteboard([&](const std::string& e) { c.push_back(e); });
  host.sendEvent(pasteboard, "c3");
  host.pump();
  EXPECT_EQ(c, std::vector<std::string>{"c3"});
  EXPECT_EQ(b.size(), 3u);
}

TEST_F(EventStreamTest, WindowEventsAreSeparateAndSubscribersMayLeaveWhileNotified) {
  std::vector<std::string> got, other;
  EventStream::Cancel cancel;
  // cancel is captured by reference and assigned before any event arrives, so calling it inside
  // the callback is valid.
  cancel = wm.listenWindow([&](const std::string& e) {
    got.push_back(e);
    cancel();
  });
  wm.listenWindow([&](const std::string& e) { other.push_back(e); });
  // The fake host answers a system-preference set with a "preferenceChanged" event on the window
  // event channel.
  wm.setSystemPreference({{"enable_sound", "false"}});  // the host answers with an event
  host.pump();
  host.sendEvent(std::string(kWindowEventChannel), "afterShow");
  // Nothing has listened on the pasteboard channel here, so the host drops this, and window
  // subscribers never get it.
  host.sendEvent(pasteboard, "not for the window stream");
  host.pump();
  EXPECT_EQ(got, std::vector<std::string>{"preferenceChanged"});
  EXPECT_EQ(other, (std::vector<std::string>{"preferenceChanged", "afterShow"}));
  // windowEvents returns the same stream each time.
  EXPECT_EQ(&channels.windowEvents(), &channels.windowEvents());
}

}  // namespace
}  // namespace velmora::app
