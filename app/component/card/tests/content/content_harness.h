#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "channel/url_launcher.h"
#include "entry/root_frame.h"
#include "hook/data_bridge_scope.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/tests/test_ui.h"

namespace velmora::app::testing {

// One window's program over the in-process host: a page inside the shared root settings and the
// data bridge, with lookups of the texts it shows.
struct ContentHarness {
  explicit ContentHarness(ui::Size window = {400, 300}) : t(window) {}

  void show(ui::WidgetPtr page) {
    t.pump(std::make_shared<const DataBridgeScope>(
        bridge, ui::make<RootFrame>({.child = std::move(page)})));
    settle();
  }
  void settle() {
    host.pump();
    t.frame();
  }

  std::vector<ui::RenderParagraph*> paragraphs() {
    return ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view());
  }
  static std::string plain(const ui::RenderParagraph& p) {
    std::string s;
    p.text().collect_plain_text(s);
    return s;
  }
  // The paragraph that shows exactly `text`, or null.
  ui::RenderParagraph* find(const std::string& text) {
    for (auto* p : paragraphs()) {
      if (plain(*p) == text) return p;
    }
    return nullptr;
  }
  bool shows(const std::string& text) { return find(text) != nullptr; }
  // Clicks the middle of the paragraph that shows `text`.
  void tap(const std::string& text) {
    ui::RenderParagraph* p = find(text);
    ASSERT_NE(p, nullptr) << text;
    const ui::Size size = p->size();
    t.click(p->local_to_global({size.width / 2, size.height / 2}));
    settle();
  }
  // What was handed to the launcher plug-in to open, in order: web addresses ("launch") or,
  // with `method` "openPath", local paths.
  std::vector<std::string> launched(const std::string& method = "launch") const {
    std::vector<std::string> out;
    for (const auto& c : host.calls()) {
      if (c.channel == kUrlLauncherChannel && c.method == method) {
        out.emplace_back(*c.argument.as_string());
      }
    }
    return out;
  }

  ui::testing::TestUi t;
  FakeHostMessenger host;
  DataBridge bridge{host};
};

}  // namespace velmora::app::testing
