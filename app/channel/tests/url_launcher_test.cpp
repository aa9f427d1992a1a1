/*
 * Tests UrlLauncher over FakeHostMessenger. launch sends one "launch" call with the target
 * unchanged and skips an empty target. launchWeb sends only for http or https addresses that name
 * a host.
 */
#include "channel/url_launcher.h"

#include <gtest/gtest.h>

#include "channel/testing/fake_host_messenger.h"

namespace velmora::app {
namespace {

TEST(UrlLauncher, AsksThePlugInAndSwallowsItsMissingAnswer) {
  // The fake answers this unknown channel with empty bytes but still records the call.
  testing::FakeHostMessenger host;  // answers nothing on the launcher's channel
  UrlLauncher launcher(host);
  launcher.launch("https://example.org/a b");
  launcher.launch("");  // nothing to open: no call
  host.pump();
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].channel, kUrlLauncherChannel);
  EXPECT_EQ(host.calls()[0].method, "launch");
  // The target is passed through unchanged, including the space.
  EXPECT_EQ(host.calls()[0].argument, codec::Value("https://example.org/a b"));
}

TEST(UrlLauncher, OpensOnlyWebAddressesFromLinks) {
  struct Case {
    const char* url;
    bool opened;
  };
  // The scheme is matched without regard to case. File and share paths, other schemes, a missing
  // host and a leading space are refused.
  const Case cases[] = {
      {"https://example.org/", true},      {"HTTP://example.org/a?b#c", true},
      {"http://127.0.0.1:8080", true},     {"file:///C:/Windows/notepad.exe", false},
      {"C:\\Windows\\notepad.exe", false}, {"\\\\host\\share\\x", false},
      {"javascript:alert(1)", false},      {"ms-settings:privacy", false},
      {"http:///etc/passwd", false},       {"https://", false},
      {"httpx://example.org", false},      {" https://example.org", false},
  };
  // A new host for each case keeps the count of calls per URL.
  for (const auto& c : cases) {
    testing::FakeHostMessenger host;
    UrlLauncher launcher(host);
    launcher.launchWeb(c.url);
    host.pump();
    EXPECT_EQ(host.calls().size(), c.opened ? 1u : 0u) << c.url;
  }
}

}  // namespace
}  // namespace velmora::app
