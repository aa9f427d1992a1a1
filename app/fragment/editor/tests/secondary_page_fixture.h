#pragma once

#include <gtest/gtest.h>

#include <string>

#include "channel/testing/fake_host_messenger.h"
#include "channel/window_channels.h"
#include "entry/secondary_app.h"
#include "fragment/card/library_ext.h"
#include "fragment/tests/library_fixture.h"
#include "hook/data_bridge_scope.h"
#include "ui/services/keyboard_key.h"
#include "ui/tests/test_ui.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app::testing {

// One secondary window: the real router over the in-process host and the real storage library.
class SecondaryPageTest : public LibraryTest {
 protected:
  void show(const std::string& route, SecondaryPages pages) {
    t.pump(std::make_shared<const DataBridgeScope>(
        bridge, ui::make<SecondaryApp>({.route = route, .pages = std::move(pages)})));
    settle();
  }
  // Delivers the host's answers and events, then draws.
  void settle() {
    host.pump();
    t.frame();
  }
  void windowEvent(const std::string& text) {
    ASSERT_TRUE(host.sendEvent(std::string(kWindowEventChannel), text));
    settle();
  }
  void pasteboardEvent(const std::string& text) {
    ASSERT_TRUE(host.sendEvent(std::string(kPasteboardEventChannel), text));
    settle();
  }
  // The host's "close": the router drops the page, which runs its disposal.
  void closeWindow() {
    windowEvent("close");
    t.frame();
  }
  // The program's end: the whole view goes, without a "close" event.
  void quitProgram() {
    t.pump(ui::make<ui::SizedBox>({}));
    host.pump();
  }

  std::vector<FakeHostMessenger::Call> callsOf(const std::string& method) const {
    std::vector<FakeHostMessenger::Call> out;
    for (auto& c : host.windowCalls()) {
      if (c.method == method) out.push_back(c);
    }
    return out;
  }
  std::string painted() const { return t.platform.painted_text(); }
  bool shows(const std::string& s) const {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text == s) return true;
    }
    return false;
  }
  // Where the text `s` was drawn in the last frame.
  ui::Rect where(const std::string& s) const {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text == s) return c.rect;
    }
    ADD_FAILURE() << "no " << s << " in " << painted();
    return {};
  }
  // Where a text holding `part` was drawn.
  ui::Rect whereContaining(const std::string& part) const {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text.find(part) != std::string::npos) return c.rect;
    }
    ADD_FAILURE() << "no " << part << " in " << painted();
    return {};
  }
  void tap(const std::string& s) {
    t.click(where(s).center());
    settle();
  }
  void type(const std::string& s) {
    for (char c : s) {
      ui::KeyEvent e;
      e.logical = ui::keys::character(char32_t(static_cast<unsigned char>(c)));
      e.character = std::string(1, c);
      t.ui.handle_key(e);
    }
    t.frame();
  }
  void press(ui::LogicalKey k, std::uint32_t mods = 0) {
    ui::KeyEvent e;
    e.logical = k;
    e.modifiers = mods;
    t.ui.handle_key(e);
    t.frame();
  }

  // The card as stored, whole.
  std::optional<std::string> storedContent(const std::string& id) {
    std::optional<std::string> out;
    CommonLibraryExt::loadCard(lib, id, [&](const CardModel& c) { out = c.content(); });
    return out;
  }

  // The view goes first: pages that save on their way out still reach the host and the library.
  FakeHostMessenger host;
  DataBridge bridge{host, lookup()};
  ui::testing::TestUi t;
};

}  // namespace velmora::app::testing
