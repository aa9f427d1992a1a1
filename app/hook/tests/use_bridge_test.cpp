/*
 * Drives pages built with the bridge hooks in a headless UI instance over a fake host messenger.
 * It checks that components share the instance's storage binding and that each keeps its own
 * window client across rebuilds. It also checks that separate instances never share a binding, and
 * that a page without a DataBridgeScope gets an error that names it.
 */
#include "hook/use_bridge.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "channel/testing/fake_host_messenger.h"
#include "ui/headless/headless_platform.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/ui_instance.h"

namespace velmora::app {
namespace {

// What each component got from the hooks on its last build, by component name.
struct Seen {
  std::map<std::string, WindowManager*> managers;
  std::map<std::string, CommonLibrary*> libraries;
  std::string error;
};

// Records the hooks' results under its name, or the UiError text when a hook throws, and always
// builds a text so the frame still draws.
class Page : public ui::HookWidget {
 public:
  // Keyed by its name, so a rebuild with fresh Page objects matches the same element and keeps its
  // hook state.
  Page(std::string name, std::shared_ptr<Seen> seen)
      : HookWidget(ui::Key::value(name)), name(std::move(name)), seen(std::move(seen)) {}
  std::string name;
  std::shared_ptr<Seen> seen;

  ui::WidgetPtr build(ui::BuildContext& context) const override {
    try {
      seen->managers[name] = &useWindowManager(context);
      seen->libraries[name] = &useCommonLibrary(context);
    } catch (const ui::UiError& e) {
      seen->error = e.what();
    }
    return ui::text(name);
  }
};

struct Harness {
  ui::headless::HeadlessPlatform platform;
  ui::UiInstance ui{platform.table()};
  testing::FakeHostMessenger host;
  int lookups = 0;
  // The lookup counts its calls and always fails, so a count of zero shows that no symbol was
  // resolved.
  DataBridge bridge{host, [this](const char*, std::string& error) -> void* {
                      ++lookups;
                      error = "none here";
                      return nullptr;
                    }};
  std::shared_ptr<Seen> seen = std::make_shared<Seen>();

  void show(ui::WidgetPtr app) {
    ui.run_app(std::move(app));
    // Moves the headless clock on by 16000 microseconds (16 ms) before the frame is drawn.
    platform.advance(16000);
    ui.draw_frame(platform.now_us(), platform.begin_recording());
  }
  ui::WidgetPtr pages() {
    return std::make_shared<DataBridgeScope>(
        bridge, ui::column({.children = {std::make_shared<Page>("a", seen),
                                         std::make_shared<Page>("b", seen)}}));
  }
};

TEST(UseBridge, ComponentsShareOneBindingAndEachKeepsItsOwnClient) {
  Harness h;
  EXPECT_FALSE(h.bridge.hasCommonLibrary());
  h.show(h.pages());
  ASSERT_EQ(h.seen->managers.size(), 2u) << h.seen->error;
  WindowManager* a = h.seen->managers["a"];
  WindowManager* b = h.seen->managers["b"];
  // Distinct addresses, because each component's hook holds its own WindowManager copy.
  EXPECT_NE(a, b);
  EXPECT_EQ(h.seen->libraries["a"], &h.bridge.defaultCommonLibrary());
  EXPECT_EQ(h.seen->libraries["b"], &h.bridge.defaultCommonLibrary());
  EXPECT_EQ(h.lookups, 0);  // functions are looked up when called, not when the binding is made

  // A rebuild with new widgets keeps each component's client.
  h.show(h.pages());
  EXPECT_EQ(h.seen->managers["a"], a);
  EXPECT_EQ(h.seen->managers["b"], b);

  // Both clients talk over the instance's channels.
  h.host.zoomed = true;
  auto zoomed = a->isWindowZoomed();
  std::vector<std::string> events;
  auto cancel = b->listenWindow([&](const std::string& e) { events.push_back(e); });
  // Pumps the fake host so the zoom query and the listen request reach it before the event is
  // sent.
  h.host.pump();
  h.host.sendEvent("org.qorbix.velmora/window.event", "afterShow");
  h.host.pump();
  ASSERT_NE(zoomed.value(), nullptr);
  EXPECT_TRUE(*zoomed.value());
  EXPECT_EQ(events, std::vector<std::string>{"afterShow"});
  cancel();
}

TEST(UseBridge, InstancesHaveBindingsOfTheirOwn) {
  Harness first, second;
  first.show(first.pages());
  second.show(second.pages());
  EXPECT_NE(first.seen->libraries["a"], second.seen->libraries["a"]);
}

TEST(UseBridge, AComponentWithoutTheScopeIsToldWhatIsMissing) {
  Harness h;
  h.show(std::make_shared<Page>("alone", h.seen));
  EXPECT_TRUE(h.seen->managers.empty());
  EXPECT_NE(h.seen->error.find("No DataBridgeScope ancestor"), std::string::npos) << h.seen->error;
}

}  // namespace
}  // namespace velmora::app
