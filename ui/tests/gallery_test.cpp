/*
 * Builds the gallery page on an 800 by 1000 test surface and checks what it painted: no log
 * messages, a fill in each colour the page lists as used, the expected title, label, ellipsis and
 * width strings in both scripts, and at least one shadow, layer and circle command.
 */
#include <gtest/gtest.h>

#include <set>

#include "test_ui.h"
#include "ui/gallery/gallery.h"

namespace velmora::ui {
namespace {

TEST(GalleryTest, PaintsItsColoursAndTextsInBothScripts) {
  testing::TestUi t({800, 1000});
  t.pump(gallery::gallery_page());
  ASSERT_TRUE(t.platform.logs.empty()) << t.platform.logs.front().message;
  std::set<std::uint32_t> fills;
  for (const auto& c : t.platform.commands()) {
    // Only filled rectangles count, so a stroked outline in one of these colours cannot stand in
    // for a fill.
    if ((c.op == "rect" || c.op == "rrect") && !c.stroke) fills.insert(c.color);
  }
  // Each listed page colour must appear as at least one fill.
  for (std::uint32_t want :
       {gallery::colors_used::kBackground, gallery::colors_used::kRed, gallery::colors_used::kGreen,
        gallery::colors_used::kBlue, gallery::colors_used::kCard}) {
    EXPECT_TRUE(fills.count(want)) << std::hex << want;
  }
  std::string text = t.platform.painted_text();
  EXPECT_NE(text.find("Velmora toolkit gallery"), std::string::npos);
  EXPECT_NE(text.find("\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF"), std::string::npos);  // 剪贴板
  EXPECT_NE(text.find("\xE2\x80\xA6"), std::string::npos);  // the ellipsis line
  EXPECT_NE(text.find("layout width 768"), std::string::npos);
  EXPECT_FALSE(t.platform.commands_of("shadow").empty());
  EXPECT_FALSE(t.platform.commands_of("save_layer").empty());
  EXPECT_FALSE(t.platform.commands_of("circle").empty());  // the badge
}

}  // namespace
}  // namespace velmora::ui
