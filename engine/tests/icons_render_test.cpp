// The gallery's icon page painted by the real engine under Wine: inside each large sample icon,
// the pixels well inside the glyph's outline carry the icon colour and those well outside it
// the page colour. The outlines come from the same font file the page reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "probe_fixture.h"
#include "ui/gallery/icons_page.h"
#include "ui/icons/icon_font_cache.h"
#include "velmora/engine/engine.h"

namespace {

using namespace velmora;
namespace layout = ui::gallery::icons_page_layout;

class HostWindow {
 public:
  HostWindow(int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraIconsTestHost";
    RegisterClassW(&wc);
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"icons test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                            0, r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance,
                            nullptr);
  }
  ~HostWindow() { DestroyWindow(hwnd_); }
  HWND embed(VelmoraViewControllerRef controller) {
    auto view = static_cast<HWND>(VelmoraViewGetHWND(VelmoraViewControllerGetView(controller)));
    SetWindowLongPtrW(view, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    SetParent(view, hwnd_);
    RECT rc;
    GetClientRect(hwnd_, &rc);
    MoveWindow(view, 0, 0, rc.right, rc.bottom, TRUE);
    ShowWindow(view, SW_SHOW);
    return view;
  }

 private:
  HWND hwnd_ = nullptr;
};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB rows, top first
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The view paints itself into a memory bitmap, as for printing.
Screenshot capture(HWND view) {
  Screenshot s;
  RECT rc;
  GetClientRect(view, &rc);
  s.width = rc.right;
  s.height = rc.bottom;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = s.width;
  bi.bmiHeader.biHeight = -s.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  const auto* px = static_cast<const uint32_t*>(bits);
  s.pixels.assign(px, px + static_cast<size_t>(s.width) * s.height);
  for (auto& p : s.pixels) p |= 0xFF000000u;
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return s;
}

// Keeps the picture for a person to look at (a plain 32-bit BMP).
void saveBmp(const Screenshot& s, const std::string& path) {
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = s.width;
  ih.biHeight = -s.height;
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  const DWORD bytes = static_cast<DWORD>(s.pixels.size() * 4);
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&ih, sizeof ih, 1, f);
    std::fwrite(s.pixels.data(), 1, bytes, f);
    std::fclose(f);
    std::printf("screenshot: %s\n", path.c_str());
  }
}

bool similar(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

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
  probe::TempFolder folder;
  const std::string log = folder.file("report.log");
  const std::string args[] = {"--gallery-report=" + log, "--gallery-page=icons"};
  const char* argv[] = {args[0].c_str(), args[1].c_str()};
  VelmoraEngineProject p{};
  p.struct_size = sizeof p;
  p.assets_path = "data\\assets";
  p.icu_data_path = "data\\icudtl.dat";
  p.app_library_path = "data\\gallery.so";
  p.entry_arguments = argv;
  p.entry_argument_count = 2;
  HostWindow host(560, 600);
  VelmoraViewControllerRef controller = VelmoraViewControllerCreate(560, 600, &p);
  ASSERT_NE(controller, nullptr);
  const HWND view = host.embed(controller);
  // The page's labels are laid out once the first frames have been reported.
  ASSERT_TRUE(probe::pumpUntil([&] {
    bool metrics = false, labels = false;
    for (const auto& l : probe::readLines(log)) {
      metrics = metrics || l == "metrics 560.0 600.0 1.00";
      labels = labels || l.find("Standard icons") != std::string::npos;
    }
    return metrics && labels;
  })) << "no report from the icon page";
  probe::pumpFor(std::chrono::milliseconds(300));
  const Screenshot shot = capture(view);
  VelmoraViewControllerDestroy(controller);
  const std::string out = probe::programFolder() + "test-output";
  CreateDirectoryA(out.c_str(), nullptr);
  saveBmp(shot, out + "\\gallery_icons.bmp");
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
          in_ok += similar(shot.at(x, y), layout::kIconColor, 24);
        } else if (hits == 0) {
          ++out_count;
          out_ok += similar(shot.at(x, y), layout::kBackground, 24);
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
