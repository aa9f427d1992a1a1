// The toolkit's controls in a real window under the engine: the gallery's settings page driven
// by real mouse input (SendInput with the window in front), each step checked through the
// page's report, with screenshots of the page and of its alert dialog.
#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_helpers.h"
#include "probe_fixture.h"
#include "velmora/engine/engine.h"

namespace {

using namespace velmora;

constexpr int kWidth = 1100, kHeight = 900;  // wide enough for the page's two columns
constexpr uint32_t kPrimary = 0xFF68548E;    // the light theme's primary colour (filled buttons)
constexpr uint32_t kSurface = 0xFFFEF7FF;    // page and dialog background
constexpr uint32_t kError = 0xFFBA1A1A;      // the "Remove all" button

std::wstring wide(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

// A visible top-level window holding the engine's view, as the host places it.
class HostWindow {
 public:
  HostWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraSettingsGalleryHost";
    RegisterClassW(&wc);
    RECT r{0, 0, kWidth, kHeight};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"settings gallery",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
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
    SetForegroundWindow(hwnd_);
    SetFocus(view);
    return view;
  }
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

struct Paragraph {
  double l = 0, t = 0, r = 0, b = 0;
  std::string text;
  POINT centre() const { return {static_cast<LONG>((l + r) / 2), static_cast<LONG>((t + b) / 2)}; }
};

struct SettingsGallery {
  probe::TempFolder folder;
  std::string log = folder.file("report.txt");
  VelmoraViewControllerRef controller = nullptr;
  HostWindow host;
  HWND view = nullptr;

  ~SettingsGallery() { VelmoraViewControllerDestroy(controller); }

  bool start() {
    const std::string report = "--gallery-report=" + log;
    const char* args[] = {report.c_str(), "--gallery-page=settings"};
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
    SetForegroundWindow(host.hwnd());
    return probe::pumpUntil([&] { return has("settings saves 0"); });
  }
  std::vector<std::string> lines() const { return probe::readLines(log); }
  bool has(const std::string& line) const { return probe::hasLine(lines(), line); }
  std::string settingsLines() const {
    std::string s;
    for (const auto& l : lines()) {
      if (l.rfind("settings ", 0) == 0) s += "  " + l + "\n";
    }
    return s;
  }
  // The text field at `index` in page order, waiting for a report that has it.
  Paragraph editable(std::size_t index) const {
    std::optional<Paragraph> found;
    probe::pumpUntil([&] {
      std::vector<Paragraph> all;
      for (const auto& line : lines()) {
        Paragraph p;
        if (std::sscanf(line.c_str(), "editable %lf %lf %lf %lf", &p.l, &p.t, &p.r, &p.b) == 4) {
          all.push_back(p);
        }
      }
      if (index < all.size()) found = all[index];
      return found.has_value();
    });
    EXPECT_TRUE(found.has_value()) << "no text field " << index;
    return found.value_or(Paragraph{});
  }
  std::optional<Paragraph> find(const std::string& text) const {
    for (const auto& line : lines()) {
      if (line.rfind("paragraph ", 0) != 0) continue;
      std::istringstream in(line.substr(10));
      Paragraph p;
      std::string word;
      int count = 0;
      in >> p.l >> p.t >> p.r >> p.b >> word >> count;
      std::getline(in, p.text);
      if (!p.text.empty() && p.text[0] == ' ') p.text.erase(0, 1);
      if (p.text == text) return p;
    }
    return std::nullopt;
  }
  // The paragraph showing `text`, waiting for a report that has it.
  Paragraph paragraph(const std::string& text) const {
    std::optional<Paragraph> p;
    probe::pumpUntil([&] { return (p = find(text)).has_value(); });
    EXPECT_TRUE(p.has_value()) << "no paragraph " << text;
    return p.value_or(Paragraph{});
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
  void click(POINT at) const {
    mouse(at, 0);
    mouse(at, MOUSEEVENTF_LEFTDOWN);
    mouse(at, MOUSEEVENTF_LEFTUP);
  }
};

// ---- pixels ----

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top first
};

// The view's pixels, painted into a memory bitmap as printing a window does.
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

int countColor(const Screenshot& s, uint32_t color, int tolerance = 6) {
  int n = 0;
  for (uint32_t p : s.pixels) {
    bool same = true;
    for (int shift = 0; shift < 24; shift += 8) {
      same = same && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                              static_cast<int>((color >> shift) & 0xFF)) <= tolerance;
    }
    n += same;
  }
  return n;
}

void savePng(const Screenshot& s, const std::string& name) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* wic = nullptr;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, reinterpret_cast<void**>(&wic))));
  const std::string dir = probe::programFolder() + "test-output";
  CreateDirectoryW(wide(dir).c_str(), nullptr);
  const std::string path = dir + "\\" + name;
  IWICBitmap* bitmap = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  const auto w = static_cast<UINT>(s.width), h = static_cast<UINT>(s.height);
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  const bool ok =
      SUCCEEDED(wic->CreateBitmapFromMemory(
          w, h, GUID_WICPixelFormat32bppBGRA, w * 4, static_cast<UINT>(s.pixels.size() * 4),
          reinterpret_cast<BYTE*>(const_cast<uint32_t*>(s.pixels.data())), &bitmap)) &&
      SUCCEEDED(wic->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromFilename(wide(path).c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
      SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(w, h)) &&
      SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat32bppBGRA &&
      SUCCEEDED(frame->WriteSource(bitmap, nullptr)) && SUCCEEDED(frame->Commit()) &&
      SUCCEEDED(encoder->Commit());
  for (IUnknown* u : std::initializer_list<IUnknown*>{frame, encoder, stream, bitmap, wic}) {
    if (u) u->Release();
  }
  EXPECT_TRUE(ok) << path;
  std::printf("screenshot: %s\n", path.c_str());
}

TEST(SettingsGalleryTest, ControlsAnswerRealMouseInputAndShowTheirLook) {
  SettingsGallery g;
  ASSERT_TRUE(g.start()) << "the settings page did not report";

  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  Screenshot page, dialog;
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
         page = capture(g.view);
         g.click(g.paragraph("Remove all").centre());
       },
       {"settings dialog 1"}},
      {"\"Clear\" closes the dialog with its result",
       [&] {
         const Paragraph clear = g.paragraph("Clear");
         probe::pumpFor(std::chrono::milliseconds(200));  // the dialog's first frames
         dialog = capture(g.view);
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
  savePng(page, "settings_page.png");
  savePng(dialog, "settings_dialog.png");
  // The page: its background, the filled "Save" button and the red "Remove all" one.
  EXPECT_GT(countColor(page, kSurface), kWidth * kHeight / 2);
  EXPECT_GT(countColor(page, kPrimary), 60 * 20);
  EXPECT_GT(countColor(page, kError), 60 * 20);
  // The dialog: the page darkened by the barrier around a dialog of the background colour.
  const int dialogArea = countColor(dialog, kSurface);
  EXPECT_GT(dialogArea, 280 * 100);
  EXPECT_LT(dialogArea, kWidth * kHeight / 3);
}

}  // namespace
