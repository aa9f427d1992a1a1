// The gallery's pickers page in a real window under Wine, driven by real input (SendInput with
// the window in front): a drop-down pick, a tab switch releases the old page, the date picker (in
// Chinese) answers the day clicked once "确定" is pressed, and the colour picker started from
// transparent answers an opaque colour. Screenshots of the tab page and both dialogs are kept in
// test-output.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "probe_fixture.h"
#include "view_capture.h"
#include "view_window.h"

namespace {

using namespace velmora;

constexpr int kWidth = 560, kHeight = 760;
constexpr uint32_t kPrimary = 0xFF68548E;            // the light theme's primary colour
const std::string kOk = "\xE7\xA1\xAE\xE5\xAE\x9A";  // 确定

// The gallery program showing its pickers page, with its report read back.
struct PickersGallery {
  probe::HostWindow host{kWidth, kHeight};  // outlives the view it holds
  probe::ViewRun run;
  HWND view = nullptr;

  bool start() {
    if (!run.startGallery("pickers", kWidth, kHeight)) return false;
    view = host.embed(run.controller);
    return run.waitFor("pickers unit d");
  }
  bool waitFor(const std::vector<std::string>& expected) const { return run.waitForAll(expected); }
  // How many paragraphs of the latest report show `text`.
  int paragraphs(const std::string& text) const {
    int n = 0;
    for (const auto& p : probe::paragraphsOf(run.lines())) n += p.text == text;
    return n;
  }
  // The centre of the last paragraph drawn showing `text` (waiting until there is one).
  std::optional<POINT> centre(const std::string& text) const {
    const auto p = run.lastParagraph(text);
    return p ? std::optional<POINT>(p->centre()) : std::nullopt;
  }
  bool click(const std::string& text) const {
    const auto at = centre(text);
    EXPECT_TRUE(at.has_value()) << "no paragraph " << text;
    if (!at) return false;
    probe::clickAt(view, *at);
    return true;
  }
  // A screenshot once the frames after the last change (ink, the dialog) have settled.
  probe::Screenshot settledShot() const {
    probe::pumpFor(std::chrono::milliseconds(600));
    return probe::capture(view);
  }
};

TEST(PickersGallery, TabsAndBothPickersAnswerRealInput) {
  PickersGallery g;
  ASSERT_TRUE(g.start());

  // The drop-down opens over itself; the entry clicked becomes its value.
  ASSERT_TRUE(g.click("Day"));
  ASSERT_TRUE(probe::pumpUntil([&] { return g.paragraphs("Year") == 2; }))
      << "the menu shows its entries beside the button's own";
  ASSERT_TRUE(g.click("Year"));  // the last one drawn: the menu's
  ASSERT_TRUE(g.waitFor({"pickers unit y"}));

  // A tab switch releases the page that leaves.
  ASSERT_TRUE(g.click("Hotkeys"));
  ASSERT_TRUE(g.waitFor({"pickers tab 1", "pickers disposed 1"}));
  ASSERT_TRUE(g.centre("Hotkeys page").has_value());
  const probe::Screenshot tabs = g.settledShot();
  EXPECT_TRUE(probe::savePng(tabs, "pickers_tabs.png"));
  // The selected tab's blue gradient.
  EXPECT_GT(tabs.count([](uint32_t p) {
    const int r = (p >> 16) & 0xFF, b = p & 0xFF;
    return b > 150 && b - r > 80;
  }),
            2000);

  // The date picker, in Chinese: a click on the 20th, then the confirm button.
  ASSERT_TRUE(g.click("Pick a date"));
  ASSERT_TRUE(g.waitFor({"pickers date_open 1"}));
  ASSERT_TRUE(g.centre("2026\xE5\xB9\xB4"
                       "12\xE6\x9C\x88")
                  .has_value());
  ASSERT_TRUE(g.click("20"));
  ASSERT_TRUE(g.centre("12\xE6\x9C\x88"
                       "20\xE6\x97\xA5\xE5\x91\xA8\xE6\x97\xA5")
                  .has_value())
      << "the headline follows the clicked day";
  const probe::Screenshot date = g.settledShot();
  EXPECT_TRUE(probe::savePng(date, "pickers_date.png"));
  // The selected day's filled circle (40 px across).
  EXPECT_GT(date.count([](uint32_t p) { return probe::similar(p, kPrimary, 8); }), 600);
  ASSERT_TRUE(g.click(kOk));
  EXPECT_TRUE(g.waitFor({"pickers date 2026-12-20", "pickers date_open 0"}));

  // The colour picker from transparent: OK gives an opaque colour.
  ASSERT_TRUE(g.click("Pick a colour"));
  ASSERT_TRUE(g.waitFor({"pickers color_open 1"}));
  ASSERT_TRUE(g.centre("#FF000000").has_value());
  const probe::Screenshot color = g.settledShot();
  EXPECT_TRUE(probe::savePng(color, "pickers_color.png"));
  // The hue slider's pure colours and the black of the preview and the area's bottom.
  EXPECT_GT(color.count([](uint32_t p) { return probe::similar(p, 0xFFFF0000, 40); }), 20);
  EXPECT_GT(color.count([](uint32_t p) { return probe::similar(p, 0xFF00FF00, 40); }), 20);
  EXPECT_GT(color.count([](uint32_t p) { return probe::similar(p, 0xFF000000, 10); }), 1000);
  ASSERT_TRUE(g.click("OK"));
  EXPECT_TRUE(g.waitFor({"pickers color #FF000000", "pickers color_open 0"}));
}

}  // namespace
