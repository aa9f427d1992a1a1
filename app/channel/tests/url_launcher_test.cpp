#include "channel/url_launcher.h"

#include <gtest/gtest.h>

#include "channel/testing/fake_host_messenger.h"

namespace velmora::app {
namespace {

TEST(UrlLauncher, AsksThePlugInAndSwallowsItsMissingAnswer) {
  testing::FakeHostMessenger host;  // answers nothing on the launcher's channel
  UrlLauncher launcher(host);
  launcher.launch("https://example.org/a b");
  launcher.launch("");  // nothing to open: no call
  host.pump();
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].channel, kUrlLauncherChannel);
  EXPECT_EQ(host.calls()[0].method, "launch");
  EXPECT_EQ(host.calls()[0].argument, codec::Value("https://example.org/a b"));
}

}  // namespace
}  // namespace velmora::app
