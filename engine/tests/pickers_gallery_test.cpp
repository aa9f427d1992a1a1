// The gallery's pickers page in a real window under Wine, driven by real input (SendInput with
// the window in front): a drop-down pick, a tab switch releases the old page, the date picker (in
// Chinese) answers the day clicked once "确定" is pressed, and the colour picker started from
// transparent answers an opaque colour. Screenshots of the tab page and both dialogs are kept in
// test-output.
#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "probe_fixture.h"
#include "velmora/engine/engine.h"

namespace {

using namespace velmora;

constexpr int kWidth = 560, kHeight = 760;
constexpr uint32_t kPrimary = 0xFF68548E;            // the light theme's primary colour
const std::string kOk = "\xE7\xA1\xAE\xE5\xAE\x9A";  // 确定

std::wstring wide(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

// A visible top-level window holding the engine's view as its only child, as the host does.
class HostWindow {
 public:
  HostWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraPickersTestHost";
    RegisterClassW(&wc);
    RECT r{0, 0, kWidth, kHeight};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"pickers test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            0, 0, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                            wc.hInstance, nullptr);
  }
  ~HostWindow() { DestroyWindow(hwnd_); }
  HWND embed(VelmoraViewControllerRef controller) {
    auto view = static_cast<HWND>(VelmoraViewGetHWND(VelmoraViewControllerGetView(controller)));
    SetWindowLongPtrW(view, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    SetParent(view, hwnd_);
    MoveWindow(view, 0, 0, kWidth, kHeight, TRUE);
    ShowWindow(view, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(view);
    return view;
  }

 private:
  HWND hwnd_ = nullptr;
};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB rows, top first
  int count(const std::function<bool(uint32_t)>& match) const {
    int n = 0;
    for (uint32_t p : pixels) n += match(p);
    return n;
  }
};

// The view painted into a memory bitmap, as printing a window does.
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

bool similar(uint32_t a, uint32_t b, int tolerance = 8) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

void savePng(const Screenshot& s, const std::string& name) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* wic = nullptr;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, reinterpret_cast<void**>(&wic))));
  const std::string dir = probe::programFolder() + "test-output";
  CreateDirectoryW(wide(dir).c_str(), nullptr);
  const std::wstring path = wide(dir + "\\" + name);
  const UINT w = static_cast<UINT>(s.width), h = static_cast<UINT>(s.height);
  IWICBitmap* bitmap = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  const bool ok =
      SUCCEEDED(wic->CreateBitmapFromMemory(
          w, h, GUID_WICPixelFormat32bppBGRA, w * 4, static_cast<UINT>(s.pixels.size() * 4),
          reinterpret_cast<BYTE*>(const_cast<uint32_t*>(s.pixels.data())), &bitmap)) &&
      SUCCEEDED(wic->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
      SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(w, h)) &&
      SUCCEEDED(frame->SetPixelFormat(&format)) && SUCCEEDED(frame->WriteSource(bitmap, nullptr)) &&
      SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  for (IUnknown* u : std::initializer_list<IUnknown*>{frame, encoder, stream, bitmap, wic}) {
    if (u) u->Release();
  }
  EXPECT_TRUE(ok) << name;
  std::printf("screenshot: %s\\%s\n", dir.c_str(), name.c_str());
}

struct ParagraphBox {
  double l, t, r, b;
  std::string text;
};

// The gallery program showing its pickers page, with its report read back.
struct PickersGallery {
  probe::TempFolder folder;
  std::string log = folder.file("run.log");
  VelmoraViewControllerRef controller = nullptr;
  HostWindow host;
  HWND view = nullptr;

  bool start() {
    const std::string report = "--gallery-report=" + log;
    const char* args[] = {report.c_str(), "--gallery-page=pickers"};
    VelmoraEngineProject p{};
    p.struct_size = sizeof p;
    p.assets_path = "data\\assets";
    p.icu_data_path = "data\\icudtl.dat";
    p.app_library_path = "data\\gallery.so";
    p.entry_arguments = args;
    p.entry_argument_count = 2;
    controller = VelmoraViewControllerCreate(kWidth, kHeight, &p);
    if (controller == nullptr) return false;
    view = host.embed(controller);
    return probe::pumpUntil([&] { return has("pickers unit d"); });
  }
  ~PickersGallery() {
    VelmoraViewControllerDestroy(controller);
    if (testing::Test::HasFailure()) {
      for (const auto& l : lines()) {
        if (l.rfind("pickers ", 0) == 0) std::printf("  report: %s\n", l.c_str());
      }
    }
  }
  std::vector<std::string> lines() const { return probe::readLines(log); }
  bool has(const std::string& line) const { return probe::hasLine(lines(), line); }
  bool waitFor(const std::vector<std::string>& expected) const {
    return probe::pumpUntil([&] {
      const auto now = lines();
      for (const auto& l : expected) {
        if (!probe::hasLine(now, l)) return false;
      }
      return true;
    });
  }
  // How many paragraphs of the latest report show `text`.
  int paragraphs(const std::string& text) const {
    int n = 0;
    for (const auto& line : lines()) {
      const size_t at = line.rfind(" " + text);
      n += line.rfind("paragraph ", 0) == 0 && at != std::string::npos &&
           at + text.size() + 1 == line.size();
    }
    return n;
  }
  // The centre of the paragraph showing `text` in the latest report (waiting until there is one).
  std::optional<POINT> centre(const std::string& text) const {
    std::optional<POINT> found;
    probe::pumpUntil([&] {
      for (const auto& line : lines()) {
        if (line.rfind("paragraph ", 0) != 0) continue;
        std::istringstream in(line.substr(10));
        ParagraphBox p{};
        std::string word;
        int count = 0;
        in >> p.l >> p.t >> p.r >> p.b >> word >> count;
        std::getline(in, p.text);
        if (!p.text.empty() && p.text[0] == ' ') p.text.erase(0, 1);
        if (p.text == text) {
          found = POINT{static_cast<LONG>((p.l + p.r) / 2), static_cast<LONG>((p.t + p.b) / 2)};
        }
      }
      return found.has_value();
    });
    return found;
  }
  void mouse(POINT at, DWORD flags) const {
    POINT screen = at;
    ClientToScreen(view, &screen);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>(screen.x * 65536.0 / GetSystemMetrics(SM_CXSCREEN) + 1);
    in.mi.dy = static_cast<LONG>(screen.y * 65536.0 / GetSystemMetrics(SM_CYSCREEN) + 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    EXPECT_EQ(SendInput(1, &in, sizeof in), 1u);
  }
  bool click(const std::string& text) const {
    const auto at = centre(text);
    EXPECT_TRUE(at.has_value()) << "no paragraph " << text;
    if (!at) return false;
    mouse(*at, 0);
    mouse(*at, MOUSEEVENTF_LEFTDOWN);
    mouse(*at, MOUSEEVENTF_LEFTUP);
    return true;
  }
  // A screenshot once the frames after the last change (ink, the dialog) have settled.
  Screenshot settledShot() const {
    probe::pumpFor(std::chrono::milliseconds(600));
    return capture(view);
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
  const Screenshot tabs = g.settledShot();
  savePng(tabs, "pickers_tabs.png");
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
  const Screenshot date = g.settledShot();
  savePng(date, "pickers_date.png");
  // The selected day's filled circle (40 px across).
  EXPECT_GT(date.count([](uint32_t p) { return similar(p, kPrimary); }), 600);
  ASSERT_TRUE(g.click(kOk));
  EXPECT_TRUE(g.waitFor({"pickers date 2026-12-20", "pickers date_open 0"}));

  // The colour picker from transparent: OK gives an opaque colour.
  ASSERT_TRUE(g.click("Pick a colour"));
  ASSERT_TRUE(g.waitFor({"pickers color_open 1"}));
  ASSERT_TRUE(g.centre("#FF000000").has_value());
  const Screenshot color = g.settledShot();
  savePng(color, "pickers_color.png");
  // The hue slider's pure colours and the black of the preview and the area's bottom.
  EXPECT_GT(color.count([](uint32_t p) { return similar(p, 0xFFFF0000, 40); }), 20);
  EXPECT_GT(color.count([](uint32_t p) { return similar(p, 0xFF00FF00, 40); }), 20);
  EXPECT_GT(color.count([](uint32_t p) { return similar(p, 0xFF000000, 10); }), 1000);
  ASSERT_TRUE(g.click("OK"));
  EXPECT_TRUE(g.waitFor({"pickers color #FF000000", "pickers color_open 0"}));
}

}  // namespace
