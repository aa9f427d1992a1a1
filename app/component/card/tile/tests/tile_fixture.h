#pragma once

#include <memory>
#include <string>

#include "l10n/app_localizations.h"
#include "ui/services/keyboard_key.h"
#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app::testing {

// A page of the panel on the headless platform, with the English texts and the light theme.
struct TileUi {
  ui::testing::TestUi t{{800, 600}};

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
  // Runs background work and draws until nothing more changes.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      t.platform.run_pending_work();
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
  std::string text() const { return t.platform.painted_text(); }
  bool shows(const std::string& s) const { return text().find(s) != std::string::npos; }

 private:
  ui::WidgetPtr wrap(ui::WidgetPtr child, ui::Size box) const {
    return ui::make<AppLocalizationsScope>(
        {.localizations = std::make_shared<AppLocalizationsEn>(),
         .child = ui::make<ui::Theme>(
             {.data = ui::ThemeData::light(),
              .child = ui::make<ui::Align>(
                  {.alignment = ui::Alignment::top_left(),
                   .child = ui::make<ui::SizedBox>({.width = box.width,
                                                    .height = box.height,
                                                    .child = std::move(child),
                                                    .key = ui::Key::value(generation_)})})})});
  }
  int generation_ = 0;
};

}  // namespace velmora::app::testing
