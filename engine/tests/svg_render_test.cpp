// SVG pictures painted by the real engine under Wine: the gallery's SVG page, with the product
// logo read from the asset folder, checked pixel by pixel (gradient ends, transparent corners,
// transforms, currentColor).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "probe_fixture.h"
#include "view_capture.h"
#include "view_window.h"

namespace {

using namespace velmora;

// The colours of ui/gallery/svg_page.h.
constexpr uint32_t kBackground = 0xfffafafa;
constexpr uint32_t kLogoTop = 0xff9575cd;
constexpr uint32_t kLogoBottom = 0xff4527a0;
constexpr uint32_t kLogoLine = 0xff673ab7;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kGlowCentre = 0xffffeb3b;
constexpr uint32_t kGlowRim = 0xffe91e63;
constexpr uint32_t kStar = 0xff43a047;
constexpr uint32_t kDiamond = 0xff1e88e5;

constexpr int kSize = 380;

TEST(SvgRenderTest, GalleryPagePaintsTheLogoAndPictures) {
  probe::HostWindow host(kSize, kSize);  // outlives the view it holds
  probe::ViewRun run;
  ASSERT_TRUE(run.startGallery("svg", kSize, kSize));
  const HWND view = host.embed(run.controller);
  ASSERT_TRUE(probe::pumpUntil([&] { return run.has("frame 2") || run.has("frame 3"); }));
  probe::pumpFor(std::chrono::milliseconds(200));
  const probe::Screenshot shot = probe::capture(view);
  ASSERT_EQ(shot.width, kSize);
  EXPECT_TRUE(probe::savePng(shot, "gallery_svg.png"));

  struct Sample {
    const char* what;
    int x, y;
    uint32_t color;
    int tolerance;
  };
  // Picture coordinates times the page's scale (logo 2, glow and diamond 1.6, star 160 / 24)
  // plus the picture's place.
  const Sample samples[] = {
      {"logo corner", 22, 22, kBackground, 4},
      {"logo board near its top", 20 + 2 * 56, 20 + 2 * 13, kLogoTop, 14},
      {"logo board near its bottom", 20 + 2 * 40, 20 + 2 * 71, kLogoBottom, 14},
      {"logo sheet", 20 + 2 * 40, 20 + 2 * 60, kWhite, 4},
      {"logo line", 20 + 2 * 40, 20 + 2 * 42, kLogoLine, 8},
      {"glow corner", 205, 25, kBackground, 4},
      {"glow centre", 280, 100, kGlowCentre, 10},
      {"glow rim", 280 + 74, 100, kGlowRim, 24},
      {"star corner", 25, 205, kBackground, 4},
      {"star middle", 100, 280, kStar, 6},
      {"diamond centre", 280, 280, kDiamond, 4},
      {"diamond near its top vertex", 280, 200 + 32, kDiamond, 4},
      {"beside the diamond's top vertex", 232, 232, kBackground, 4},
      {"above the diamond's top vertex", 280, 219, kBackground, 4},
  };
  for (const Sample& s : samples) {
    const uint32_t got = shot.at(s.x, s.y);
    EXPECT_TRUE(probe::similar(got, s.color, s.tolerance))
        << s.what << " at " << s.x << "," << s.y << ": got " << std::hex << got << " want "
        << s.color;
  }
  // The board's gradient runs from light at the top to dark at the bottom.
  auto luminance = [&](int x, int y) {
    const uint32_t c = shot.at(x, y);
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
  };
  EXPECT_GT(luminance(20 + 2 * 14, 20 + 2 * 30), luminance(20 + 2 * 14, 20 + 2 * 55));
}

}  // namespace
