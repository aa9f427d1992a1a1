#include "hook/use_bridge.h"

#include <gtest/gtest.h>

#include "channel/testing/fake_host_messenger.h"

namespace velmora::app {
namespace {

TEST(UseBridge, OneBindingPerInstanceMadeAtFirstUse) {
  testing::FakeHostMessenger host;
  int lookups = 0;
  DataBridge bridge(host, [&](const char*, std::string& error) -> void* {
    ++lookups;
    error = "none here";
    return nullptr;
  });
  EXPECT_FALSE(bridge.hasCommonLibrary());
  CommonLibrary& first = useCommonLibrary(bridge);
  EXPECT_EQ(&useCommonLibrary(bridge), &first);
  EXPECT_EQ(lookups, 0);  // functions are looked up when called, not when the binding is made
  EXPECT_EQ(first.database(), std::nullopt);
  EXPECT_EQ(lookups, 1);

  // A second instance has a binding of its own.
  DataBridge other(host, [](const char*, std::string&) -> void* { return nullptr; });
  EXPECT_NE(&useCommonLibrary(other), &first);
}

TEST(UseBridge, WindowManagersShareTheInstanceChannels) {
  testing::FakeHostMessenger host;
  DataBridge bridge(host);
  std::vector<std::string> a, b;
  auto cancelA =
      useWindowManager(bridge).listenWindow([&](const std::string& e) { a.push_back(e); });
  auto cancelB =
      useWindowManager(bridge).listenWindow([&](const std::string& e) { b.push_back(e); });
  auto zoomed = useWindowManager(bridge).isWindowZoomed();
  host.pump();
  host.sendEvent("org.qorbix.velmora/window.event", "afterShow");
  host.pump();
  EXPECT_EQ(a, std::vector<std::string>{"afterShow"});
  EXPECT_EQ(b, std::vector<std::string>{"afterShow"});
  EXPECT_EQ(zoomed.value() ? *zoomed.value() : true, false);
  cancelA();
  cancelB();
}

}  // namespace
}  // namespace velmora::app
