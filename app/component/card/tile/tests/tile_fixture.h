#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "channel/url_launcher.h"
#include "hook/data_bridge.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/services/keyboard_key.h"
#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app::testing {

// A page of the panel on the headless platform, with the English texts, the light theme and the
// data bridge over an in-process host.
struct TileUi {
  ui::testing::TestUi t{{800, 600}};
  FakeHostMessenger host;
  DataBridge bridge{host};

  // Shows `child` in a box of the given size at the top-left corner, as a new tree.
  void show(ui::WidgetPtr child, ui::Size box = {240, 300}) {
    ++generation_;
    t.pump(wrap(std::move(child), box));
    settle();
  }
  // Shows a new configuration of the same tree (elements and states are kept).
  void update(ui::WidgetPtr child, ui::Size box = {240, 300}) {
    t.ui.run_app(wrap(std::move(child), box));
    settle();
  }
  // What was handed to the launcher plug-in, in order.
  std::vector<std::string> launched() const {
    std::vector<std::string> out;
    for (const auto& c : host.calls()) {
      if (c.channel == kUrlLauncherChannel && c.method == "launch")
        out.emplace_back(*c.argument.as_string());
    }
    return out;
  }
  // Runs background work and draws until nothing more changes.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      t.platform.run_pending_work();
      host.pump();
      t.frame();
    }
  }
  bool key(ui::LogicalKey k, std::uint32_t mods = 0, std::string character = {}) {
    ui::KeyEvent e;
    e.phase = ui::KeyPhase::kDown;
    e.logical = k;
    e.modifiers = mods;
    e.character = std::move(character);
    const bool handled = t.ui.handle_key(e);
    e.phase = ui::KeyPhase::kUp;
    e.character.clear();
    t.ui.handle_key(e);
    t.frame();
    return handled;
  }
  void click(ui::Offset at, std::uint32_t buttons = 1) {
    t.click(at, buttons);
    t.frame();
  }
  // A click that is not the first half of a double click.
  void singleClick(ui::Offset at) {
    click(at);
    t.wait_us(400'000);
    t.frame();
  }
  // Clicks the middle of the first paragraph that shows exactly `text`; false when none does.
  bool tap(const std::string& text) {
    for (auto* p : ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view())) {
      std::string plain;
      p->text().collect_plain_text(plain);
      if (plain != text) continue;
      click(p->local_to_global({p->size().width / 2, p->size().height / 2}));
      settle();
      return true;
    }
    return false;
  }
  std::string text() const { return t.platform.painted_text(); }
  bool shows(const std::string& s) const { return text().find(s) != std::string::npos; }

 private:
  ui::WidgetPtr wrap(ui::WidgetPtr child, ui::Size box) {
    auto page = ui::make<AppLocalizationsScope>(
        {.localizations = std::make_shared<AppLocalizationsEn>(),
         .child = ui::make<ui::Theme>(
             {.data = ui::ThemeData::light(),
              .child = ui::make<ui::Align>(
                  {.alignment = ui::Alignment::top_left(),
                   .child = ui::make<ui::SizedBox>({.width = box.width,
                                                    .height = box.height,
                                                    .child = std::move(child),
                                                    .key = ui::Key::value(generation_)})})})});
    return std::make_shared<const DataBridgeScope>(bridge, page);
  }
  int generation_ = 0;
};

}  // namespace velmora::app::testing
