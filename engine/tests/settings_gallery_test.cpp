// The toolkit's controls in a real window under the engine: the gallery's settings page driven
// by real mouse input (SendInput with the window in front), each step checked through the
// page's report, with screenshots of the page and of its alert dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop_helpers.h"
#include "probe_fixture.h"
#include "view_capture.h"
#include "view_window.h"

namespace {

using namespace velmora;

constexpr int kWidth = 1100, kHeight = 900;  // wide enough for the page's two columns
constexpr uint32_t kPrimary = 0xFF68548E;    // the light theme's primary colour (filled buttons)
constexpr uint32_t kSurface = 0xFFFEF7FF;    // page and dialog background
constexpr uint32_t kError = 0xFFBA1A1A;      // the "Remove all" button

using Paragraph = probe::ReportBox;

struct SettingsGallery {
  probe::HostWindow host{kWidth, kHeight};  // outlives the view it holds
  probe::ViewRun run;
  HWND view = nullptr;

  bool start() {
    if (!run.startGallery("settings", kWidth, kHeight)) return false;
    view = host.embed(run.controller);
    return run.waitFor("settings saves 0");
  }
  bool has(const std::string& line) const { return run.has(line); }
  std::string settingsLines() const {
    std::string s;
    for (const auto& l : run.lines()) {
      if (l.rfind("settings ", 0) == 0) s += "  " + l + "\n";
    }
    return s;
  }
  // The text field at `index` in page order, waiting for a report that has it.
  Paragraph editable(std::size_t index) const {
    std::optional<Paragraph> found;
    probe::pumpUntil([&] {
      const auto all = probe::editablesOf(run.lines());
      if (index < all.size()) found = all[index];
      return found.has_value();
    });
    EXPECT_TRUE(found.has_value()) << "no text field " << index;
    return found.value_or(Paragraph{});
  }
  std::optional<Paragraph> find(const std::string& text) const {
    return run.firstParagraph(text, false);
  }
  // The paragraph showing `text`, waiting for a report that has it.
  Paragraph paragraph(const std::string& text) const {
    const auto p = run.firstParagraph(text);
    EXPECT_TRUE(p.has_value()) << "no paragraph " << text;
    return p.value_or(Paragraph{});
  }
  void mouse(POINT at, DWORD flags) const { probe::sendMouse(view, at, flags); }
  void click(POINT at) const { probe::clickAt(view, at); }
};

TEST(SettingsGalleryTest, ControlsAnswerRealMouseInputAndShowTheirLook) {
  SettingsGallery g;
  ASSERT_TRUE(g.start()) << "the settings page did not report";

  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  probe::Screenshot page, dialog;
  const Step steps[] = {
      {"clicking the box before \"Autostart\" ticks it",
       [&] {
         const Paragraph label = g.paragraph("Autostart");
         g.click({static_cast<LONG>(label.l - 24), label.centre().y});
       },
       {"settings check Autostart 1"}},
      {"clicking \"Save\" presses the filled button",
       [&] { g.click(g.paragraph("Save").centre()); },
       {"settings saves 1"}},
      {"clicking the pin icon button toggles it",
       [&] { g.click(g.paragraph("P").centre()); },
       {"settings pinned 1"}},
      {"\"Remove all\" opens the alert dialog",
       [&] {
         page = probe::capture(g.view);
         g.click(g.paragraph("Remove all").centre());
       },
       {"settings dialog 1"}},
      {"\"Clear\" closes the dialog with its result",
       [&] {
         const Paragraph clear = g.paragraph("Clear");
         probe::pumpFor(std::chrono::milliseconds(200));  // the dialog's first frames
         dialog = probe::capture(g.view);
         g.click(clear.centre());
       },
       {"settings dialog 0", "settings dialog_result clear"}},
      {"typing into the name field fills it",
       [&] {
         g.click(g.editable(0).centre());
         probe::pumpFor(std::chrono::milliseconds(100));
         for (WORD key : {WORD('W'), WORD('O'), WORD('R'), WORD('K')}) probe::pressKeys({key});
       },
       {"settings name work"}},
      {"typing into the password field counts its letters only",
       [&] {
         g.click(g.editable(1).centre());
         probe::pumpFor(std::chrono::milliseconds(100));
         for (WORD key : {WORD('S'), WORD('E'), WORD('C')}) probe::pressKeys({key});
       },
       {"settings password_length 3", "settings name work"}},
      {"clicking the \"Sync\" tab shows its page",
       [&] { g.click(g.paragraph("Sync").centre()); },
       {"settings tab 2"}},
  };
  for (const Step& step : steps) {
    step.act();
    const bool reached = probe::pumpUntil([&] {
      for (const auto& line : step.expected) {
        if (!g.has(line)) return false;
      }
      return true;
    });
    EXPECT_TRUE(reached) << step.name << "; the report says:\n" << g.settingsLines();
    if (!reached) break;  // later steps build on this one
  }

  // Resting on the icon button shows its tooltip below it; leaving takes it away.
  const Paragraph pin = g.paragraph("P");
  g.mouse(pin.centre(), 0);
  ASSERT_TRUE(probe::pumpUntil([&] { return g.find("Unpin").has_value(); }))
      << "no tooltip after resting on the icon button";
  EXPECT_GT(g.find("Unpin")->t, pin.b) << "below the button";
  g.mouse({10, 700}, 0);
  EXPECT_TRUE(probe::pumpUntil([&] { return !g.find("Unpin").has_value(); }))
      << "the tooltip stays after the pointer left";

  ASSERT_FALSE(page.pixels.empty());
  ASSERT_FALSE(dialog.pixels.empty());
  EXPECT_TRUE(probe::savePng(page, "settings_page.png"));
  EXPECT_TRUE(probe::savePng(dialog, "settings_dialog.png"));
  // The page: its background, the filled "Save" button and the red "Remove all" one.
  EXPECT_GT(probe::countColor(page, kSurface), kWidth * kHeight / 2);
  EXPECT_GT(probe::countColor(page, kPrimary), 60 * 20);
  EXPECT_GT(probe::countColor(page, kError), 60 * 20);
  // The dialog: the page darkened by the barrier around a dialog of the background colour.
  const int dialogArea = probe::countColor(dialog, kSurface);
  EXPECT_GT(dialogArea, 280 * 100);
  EXPECT_LT(dialogArea, kWidth * kHeight / 3);
}

}  // namespace
