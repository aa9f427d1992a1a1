#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "channel/window_channels.h"
#include "ext/preference_keys.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/editing/render_editable.h"
#include "ui/icons/icon_fonts.h"
#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"

namespace velmora::app::testing {

// A settings page in a window of its own over the in-process host: theme, English texts, a
// navigator for its dialogs and the data bridge.
struct PreferenceUi {
  explicit PreferenceUi(SymbolLookup lookup = noStorage())
      : bridge(std::make_unique<DataBridge>(host, std::move(lookup))) {}
  // The view goes first: pages that save on their way out still reach the host.
  ~PreferenceUi() { t.pump(ui::SizedBox::shrink()); }

  static SymbolLookup noStorage() {
    return [](const char*, std::string& error) -> void* {
      error = "no storage here";
      return nullptr;
    };
  }

  ui::testing::TestUi t{{1000, 900}};
  FakeHostMessenger host;
  std::unique_ptr<DataBridge> bridge;

  void show(std::function<ui::WidgetPtr()> page) {
    ui::WidgetPtr root =
        ui::make<ui::Navigator>({.home = [page](ui::BuildContext&) { return page(); }});
    root = ui::make<ui::Directionality>({ui::TextDirection::kLtr, root});
    root = ui::make<AppLocalizationsScope>(
        {.localizations = lookupAppLocalizations("en"), .child = root});
    root = ui::make<ui::IconFonts>({.child = root});
    root = ui::make<ui::Theme>({.data = ui::ThemeData::light(), .child = root});
    t.pump(std::make_shared<const DataBridgeScope>(*bridge, root));
    settle();
  }
  // Takes the page away (it is disposed) and delivers what it sent.
  void close() {
    t.pump(ui::SizedBox::shrink());
    settle();
  }
  // Delivers the host's answers and events, then draws a few frames (menus and dialogs animate).
  void settle(int frames = 30) {
    host.pump();
    for (int i = 0; i < frames; ++i) {
      t.frame();
      host.pump();
    }
  }
  void event(const std::string& text) {
    ASSERT_TRUE(host.sendEvent(std::string(kWindowEventChannel), text)) << text;
    settle();
  }

  int calls(const std::string& method) const {
    int n = 0;
    for (const auto& c : host.windowCalls()) n += c.method == method;
    return n;
  }
  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const auto& c : host.windowCalls()) out.push_back(c.method);
    return out;
  }
  // The map argument of the last call of `method`.
  std::optional<PreferenceMap> sent(const std::string& method) const {
    std::optional<PreferenceMap> out;
    for (const auto& c : host.windowCalls()) {
      if (c.method != method) continue;
      PreferenceMap map;
      if (const auto* m = c.argument.get_map()) {
        for (const auto& [k, v] : *m) {
          if (auto s = v.as_string()) map[std::string(k)] = std::string(*s);
        }
      }
      out = map;
    }
    return out;
  }

  // Painted paragraphs.
  ui::Rect where(const std::string& text) const {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text == text) return c.rect;
    }
    return {};
  }
  bool shows(const std::string& text) const { return where(text) != ui::Rect{}; }
  // Whether some paragraph shows the text, however its lines were broken.
  bool mentions(const std::string& text) const {
    const auto squeeze = [](std::string s) {
      std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
      return s;
    };
    const std::string wanted = squeeze(text);
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (squeeze(c.text) == wanted) return true;
    }
    return false;
  }
  std::optional<ui::headless::Command> paragraph(const std::string& text) const {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text == text) return c;
    }
    return std::nullopt;
  }
  // The colour a text was painted in (0 when it was not painted as one run).
  std::uint32_t colorOf(const std::string& text) const {
    for (const auto& c : t.platform.commands_of("text_run")) {
      if (c.text == text) return c.color;
    }
    return 0;
  }
  static ui::Offset centre(const ui::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void tap(ui::Offset at) {
    t.click(at);
    settle();
  }
  void tapText(const std::string& text) {
    const ui::Rect r = where(text);
    ASSERT_NE(r, ui::Rect{}) << "no text " << text;
    tap(centre(r));
  }
  // The check box of a check line sits just before its label.
  void tapCheck(const std::string& label) {
    const ui::Rect r = where(label);
    ASSERT_NE(r, ui::Rect{}) << "no check line " << label;
    tap({r.left - 20, (r.top + r.bottom) / 2});
  }

  // Widgets of type W in the element tree, in tree order.
  template <typename W>
  std::vector<const W*> widgets() const {
    std::vector<const W*> out;
    std::function<void(ui::Element&)> walk = [&](ui::Element& e) {
      if (auto* w = dynamic_cast<const W*>(&e.widget())) out.push_back(w);
      e.visit_children(walk);
    };
    if (auto* root = t.ui.root_element()) walk(*root);
    return out;
  }

  std::vector<ui::RenderEditable*> fields() {
    return ui::testing::find_boxes<ui::RenderEditable>(t.ui.render_view());
  }
  // Focuses the field (by a tap) and types at its end, key by key.
  void type(ui::RenderEditable& field, const std::string& text) {
    const ui::Offset origin = field.local_to_global({0, 0});
    tap({origin.dx + field.size().width / 2, origin.dy + field.size().height / 2});
    ui::KeyEvent end;
    end.logical = ui::keys::kEnd;
    t.ui.handle_key(end);  // types after what the field holds
    for (char c : text) {
      ui::KeyEvent e;
      e.logical = ui::keys::character(char32_t(c));
      e.character = std::string(1, c);
      t.ui.handle_key(e);
    }
    settle();
  }
};

}  // namespace velmora::app::testing
