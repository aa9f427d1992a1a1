// The gallery's icon page painted by the real engine under Wine: inside each large sample icon,
// the pixels well inside the glyph's outline carry the icon colour and those well outside it
// the page colour. The outlines come from the same font file the page reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "probe_fixture.h"
#include "ui/gallery/icons_page.h"
#include "ui/icons/icon_font_cache.h"
#include "view_capture.h"
#include "view_window.h"

namespace {

using namespace velmora;
namespace layout = ui::gallery::icons_page_layout;

// The outline as closed polygons (curves cut into short lines), in design units.
std::vector<std::vector<ui::Offset>> flatten(const ui::IconOutline& o) {
  using Verb = ui::IconOutline::Verb;
  std::vector<std::vector<ui::Offset>> out;
  const auto& p = o.points();
  size_t i = 0;
  ui::Offset cur;
  for (Verb v : o.verbs()) {
    if (v == Verb::kMove) {
      out.push_back({p[i]});
      cur = p[i++];
    } else if (v == Verb::kLine) {
      out.back().push_back(p[i]);
      cur = p[i++];
    } else if (v == Verb::kQuad) {
      for (int k = 1; k <= 8; ++k) {
        const double t = k / 8.0, u = 1 - t;
        out.back().push_back(cur * (u * u) + p[i] * (2 * u * t) + p[i + 1] * (t * t));
      }
      cur = p[i + 1];
      i += 2;
    } else if (v == Verb::kCubic) {
      for (int k = 1; k <= 12; ++k) {
        const double t = k / 12.0, u = 1 - t;
        out.back().push_back(cur * (u * u * u) + p[i] * (3 * u * u * t) +
                             p[i + 1] * (3 * u * t * t) + p[i + 2] * (t * t * t));
      }
      cur = p[i + 2];
      i += 3;
    }
  }
  return out;
}

// Non-zero winding rule, as the icons are filled.
bool inside(const std::vector<std::vector<ui::Offset>>& polygons, ui::Offset q) {
  int winding = 0;
  for (const auto& poly : polygons) {
    for (size_t k = 0; k < poly.size(); ++k) {
      const ui::Offset a = poly[k], b = poly[(k + 1) % poly.size()];
      const double cross = (b.dx - a.dx) * (q.dy - a.dy) - (q.dx - a.dx) * (b.dy - a.dy);
      if (a.dy <= q.dy && b.dy > q.dy && cross > 0) ++winding;
      if (a.dy > q.dy && b.dy <= q.dy && cross < 0) --winding;
    }
  }
  return winding != 0;
}

TEST(IconsRenderTest, SampleIconsArePaintedInTheirColourWhereTheGlyphIs) {
  probe::HostWindow host(560, 600);  // outlives the view it holds
  probe::ViewRun run;
  ASSERT_TRUE(run.startGallery("icons", 560, 600));
  const HWND view = host.embed(run.controller);
  // The page's labels are laid out once the first frames have been reported.
  ASSERT_TRUE(probe::pumpUntil([&] {
    bool metrics = false, labels = false;
    for (const auto& l : run.lines()) {
      metrics = metrics || l == "metrics 560.0 600.0 1.00";
      labels = labels || l.find("Standard icons") != std::string::npos;
    }
    return metrics && labels;
  })) << "no report from the icon page";
  probe::pumpFor(std::chrono::milliseconds(300));
  const probe::Screenshot shot = probe::capture(view);
  EXPECT_TRUE(probe::savePng(shot, "gallery_icons.png"));
  ASSERT_EQ(shot.width, 560);

  // The outlines from the very file the engine's asset folder holds.
  auto fonts = ui::IconFontCache::from_file(
      probe::programFolder() + "data\\assets\\" + ui::IconFontCache::kAssetFile, ui::Logger());
  ASSERT_NE(fonts->standard_font(), nullptr) << fonts->load_error();
  const double size = layout::kSampleSize;
  for (size_t i = 0; i < layout::samples().size(); ++i) {
    const ui::IconData icon = layout::samples()[i];
    const auto outline = fonts->outline(icon);
    ASSERT_TRUE(outline) << i;
    const auto polygons = flatten(*outline);
    const double left = layout::kMargin + static_cast<double>(i) * (size + layout::kSampleGap);
    const double top = layout::kMargin;
    const double unit = outline->em() / size;  // design units per pixel
    int in = 0, in_ok = 0, out_count = 0, out_ok = 0;
    for (int y = static_cast<int>(top); y < static_cast<int>(top + size); ++y) {
      for (int x = static_cast<int>(left); x < static_cast<int>(left + size); ++x) {
        // A pixel counts when it and everything within 1.5 px agree (edges are antialiased).
        int hits = 0, probes = 0;
        for (double dy : {-1.5, 0.0, 1.5}) {
          for (double dx : {-1.5, 0.0, 1.5}) {
            ++probes;
            hits += inside(polygons, {(x + 0.5 + dx - left) * unit, (y + 0.5 + dy - top) * unit});
          }
        }
        if (hits == probes) {
          ++in;
          in_ok += probe::similar(shot.at(x, y), layout::kIconColor, 24);
        } else if (hits == 0) {
          ++out_count;
          out_ok += probe::similar(shot.at(x, y), layout::kBackground, 24);
        }
      }
    }
    EXPECT_GT(in, 600) << i << ": a large sample has a solid part";
    EXPECT_GT(out_count, 1500) << i;
    EXPECT_GE(in_ok, in * 0.98) << i << ": inside the glyph " << in_ok << " of " << in;
    EXPECT_GE(out_ok, out_count * 0.98)
        << i << ": outside the glyph " << out_ok << " of " << out_count;
  }
}

}  // namespace
