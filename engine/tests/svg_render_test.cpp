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
#include "velmora/engine/engine.h"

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

class HostWindow {
 public:
  HostWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraSvgTestHost";
    RegisterClassW(&wc);
    RECT r{0, 0, kSize, kSize};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"svg test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                            0, r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance,
                            nullptr);
  }
  ~HostWindow() { DestroyWindow(hwnd_); }
  HWND embed(VelmoraViewControllerRef controller) {
    auto view = static_cast<HWND>(VelmoraViewGetHWND(VelmoraViewControllerGetView(controller)));
    SetWindowLongPtrW(view, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    SetParent(view, hwnd_);
    MoveWindow(view, 0, 0, kSize, kSize, TRUE);
    ShowWindow(view, SW_SHOW);
    return view;
  }

 private:
  HWND hwnd_ = nullptr;
};

// The view's pixels (0xAARRGGBB rows), painted into a memory bitmap as printing does.
std::vector<uint32_t> capture(HWND view) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kSize;
  bi.bmiHeader.biHeight = -kSize;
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
  std::vector<uint32_t> out(px, px + kSize * kSize);
  for (auto& p : out) p |= 0xFF000000u;
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return out;
}

int distance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
  }
  return worst;
}

TEST(SvgRenderTest, GalleryPagePaintsTheLogoAndPictures) {
  probe::TempFolder folder;
  const std::string log = folder.file("run.log");
  const std::string report = "--gallery-report=" + log;
  const char* args[] = {report.c_str(), "--gallery-page=svg"};
  VelmoraEngineProject p{};
  p.struct_size = sizeof p;
  p.assets_path = "data\\assets";
  p.icu_data_path = "data\\icudtl.dat";
  p.app_library_path = "data\\gallery.so";
  p.entry_arguments = args;
  p.entry_argument_count = 2;
  HostWindow host;
  VelmoraViewControllerRef controller = VelmoraViewControllerCreate(kSize, kSize, &p);
  ASSERT_NE(controller, nullptr);
  const HWND view = host.embed(controller);
  ASSERT_TRUE(probe::pumpUntil([&] {
    return probe::hasLine(probe::readLines(log), "frame 2") ||
           probe::hasLine(probe::readLines(log), "frame 3");
  }));
  probe::pumpFor(std::chrono::milliseconds(200));
  const std::vector<uint32_t> shot = capture(view);
  VelmoraViewControllerDestroy(controller);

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
    const uint32_t got = shot[static_cast<size_t>(s.y) * kSize + s.x];
    EXPECT_LE(distance(got, s.color), s.tolerance)
        << s.what << " at " << s.x << "," << s.y << ": got " << std::hex << got << " want "
        << s.color;
  }
  // The board's gradient runs from light at the top to dark at the bottom.
  auto luminance = [&](int x, int y) {
    const uint32_t c = shot[static_cast<size_t>(y) * kSize + x];
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
  };
  EXPECT_GT(luminance(20 + 2 * 14, 20 + 2 * 30), luminance(20 + 2 * 14, 20 + 2 * 55));
}

}  // namespace
