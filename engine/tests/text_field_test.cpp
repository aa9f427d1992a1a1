// Text fields in the real engine under Wine: the gallery's text page typed into with SendInput
// (letters, Backspace, Shift+arrows, Ctrl+A/C/V, Enter), the real clipboard checked, the password
// field refusing to copy, text through the input method, and a screenshot kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <imm.h>
#include <wincodec.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "desktop_helpers.h"
#include "probe_fixture.h"
#include "velmora/engine/engine.h"

namespace {

using namespace velmora;

std::wstring wide(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::optional<std::wstring> clipboardText() {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::wstring> out;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      out = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return out;
}

bool setClipboardText(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(g), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(g);
  const bool ok = SetClipboardData(CF_UNICODETEXT, g) != nullptr;
  CloseClipboard();
  return ok;
}

struct Box {
  double l = 0, t = 0, r = 0, b = 0;
  std::string text;
};

// The gallery's text page in a visible window, driven by real input.
struct TextPage {
  probe::TempFolder folder;
  std::string log = folder.file("run.log");
  VelmoraViewControllerRef controller = nullptr;
  HWND host = nullptr, view = nullptr;

  bool start() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraTextFieldTestHost";
    RegisterClassW(&wc);
    RECT r{0, 0, 480, 520};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    host = CreateWindowExW(0, wc.lpszClassName, L"text fields", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                           0, r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance,
                           nullptr);
    const std::string report = "--gallery-report=" + log;
    const char* args[] = {report.c_str(), "--gallery-page=text"};
    VelmoraEngineProject p{};
    p.struct_size = sizeof p;
    p.assets_path = "data\\assets";
    p.icu_data_path = "data\\icudtl.dat";
    p.app_library_path = "data\\gallery.so";
    p.entry_arguments = args;
    p.entry_argument_count = 2;
    controller = VelmoraViewControllerCreate(480, 520, &p);
    if (controller == nullptr) return false;
    view = static_cast<HWND>(VelmoraViewGetHWND(VelmoraViewControllerGetView(controller)));
    SetWindowLongPtrW(view, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    SetParent(view, host);
    GetClientRect(host, &r);
    MoveWindow(view, 0, 0, r.right, r.bottom, TRUE);
    ShowWindow(view, SW_SHOW);
    SetForegroundWindow(host);
    SetFocus(view);
    return probe::pumpUntil([&] { return has("text focus single") && editables().size() == 3; });
  }
  ~TextPage() {
    if (controller) VelmoraViewControllerDestroy(controller);
    if (host) DestroyWindow(host);
    if (testing::Test::HasFailure()) {
      for (const auto& l : probe::readLines(log)) std::printf("  report: %s\n", l.c_str());
    }
  }

  bool has(const std::string& line) const { return probe::hasLine(probe::readLines(log), line); }
  bool waitFor(const std::string& line) const {
    return probe::pumpUntil([&] { return has(line); });
  }
  // The fields in page order: single line, password, several lines.
  std::vector<Box> editables() const {
    std::vector<Box> out;
    for (const auto& l : probe::readLines(log)) {
      Box b;
      int used = 0;
      if (std::sscanf(l.c_str(), "editable %lf %lf %lf %lf %n", &b.l, &b.t, &b.r, &b.b, &used) ==
          4) {
        b.text = l.substr(static_cast<size_t>(used));
        out.push_back(b);
      }
    }
    return out;
  }
  void click(const Box& b) const {
    POINT at{static_cast<LONG>((b.l + b.r) / 2), static_cast<LONG>(b.t + 8)};
    ClientToScreen(view, &at);
    INPUT in[3] = {};
    for (auto& i : in) {
      i.type = INPUT_MOUSE;
      i.mi.dx = static_cast<LONG>(at.x * 65536.0 / GetSystemMetrics(SM_CXSCREEN) + 1);
      i.mi.dy = static_cast<LONG>(at.y * 65536.0 / GetSystemMetrics(SM_CYSCREEN) + 1);
      i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
  }
  // Keys pressed one after another (each down and up), as typing does.
  static void type(const std::string& keys) {
    for (char c : keys) {
      const SHORT vk = VkKeyScanW(static_cast<wchar_t>(c));
      std::vector<WORD> combo;
      if (vk & 0x100) combo.push_back(VK_SHIFT);
      combo.push_back(static_cast<WORD>(vk & 0xFF));
      probe::pressKeys(combo);
    }
  }
};

TEST(TextFieldTest, TypingSelectionClipboardAndPasswordWithRealInput) {
  TextPage page;
  ASSERT_TRUE(page.start()) << "the text page did not come up";
  const auto fields = page.editables();
  ASSERT_EQ(fields.size(), 3u);
  page.click(fields[0]);
  TextPage::type("hello");
  EXPECT_TRUE(page.waitFor("text single hello"));
  probe::pressKeys({VK_BACK});
  EXPECT_TRUE(page.waitFor("text single hell"));
  probe::pressKeys({VK_SHIFT, VK_LEFT});
  probe::pressKeys({VK_SHIFT, VK_LEFT});
  TextPage::type("x");
  EXPECT_TRUE(page.waitFor("text single hex"));
  probe::pressKeys({VK_CONTROL, 'A'});
  probe::pressKeys({VK_CONTROL, 'C'});
  EXPECT_TRUE(probe::pumpUntil([] { return clipboardText() == L"hex"; }))
      << "Ctrl+C put the selection on the system clipboard";
  probe::pressKeys({VK_END});
  probe::pressKeys({VK_CONTROL, 'V'});
  EXPECT_TRUE(page.waitFor("text single hexhex"));
  probe::pressKeys({VK_RETURN});
  EXPECT_TRUE(page.waitFor("text submitted hexhex"));

  // The password field: typed text shows as bullets and never reaches the clipboard.
  page.click(fields[1]);
  ASSERT_TRUE(page.waitFor("text focus password"));
  TextPage::type("secret");
  ASSERT_TRUE(page.waitFor("text password secret"));
  ASSERT_TRUE(setClipboardText(L"keep"));
  probe::pressKeys({VK_CONTROL, 'A'});
  probe::pressKeys({VK_CONTROL, 'C'});
  probe::pressKeys({VK_CONTROL, 'X'});
  probe::pressKeys({VK_CONTROL, VK_INSERT});
  probe::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"keep"));
  EXPECT_TRUE(page.has("text password secret")) << "Ctrl+X cut nothing";
  probe::pressKeys({VK_END});
  probe::pressKeys({VK_CONTROL, 'V'});
  EXPECT_TRUE(page.waitFor("text password secretkeep")) << "pasting into it works";
  std::string bullets;
  for (int i = 0; i < 10; ++i) bullets += "\xE2\x80\xA2";
  EXPECT_TRUE(probe::pumpUntil([&] {
    const auto f = page.editables();
    return f.size() == 3 && f[1].text == bullets;
  })) << "the password shows as ten bullets";

  // Several lines: Enter breaks the line.
  page.click(fields[2]);
  ASSERT_TRUE(page.waitFor("text focus multi"));
  TextPage::type("one");
  probe::pressKeys({VK_RETURN});
  TextPage::type("two");
  EXPECT_TRUE(page.waitFor("text multi one\\ntwo"));

  // Chinese text through the input method of the view's window: a composition set on its input
  // context shows in the field, and completing it puts the composed text in.
  page.click(fields[0]);
  ASSERT_TRUE(page.waitFor("text focus single"));
  probe::pressKeys({VK_END});
  if (HIMC imc = ImmGetContext(page.view)) {
    std::wstring composed = wide("\xE4\xBD\xA0\xE5\xA5\xBD");  // 你好
    const BOOL set =
        ImmSetCompositionStringW(imc, SCS_SETSTR, composed.data(),
                                 static_cast<DWORD>(composed.size() * sizeof(wchar_t)), nullptr, 0);
    // While composing, the field shows the composition but reports no change yet.
    EXPECT_TRUE(probe::pumpUntil([&] {
      const auto f = page.editables();
      return f.size() == 3 && f[0].text == "hexhex\xE4\xBD\xA0\xE5\xA5\xBD";
    })) << "the composition is not shown";
    EXPECT_TRUE(page.has("text single hexhex"));
    const BOOL done = ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(page.view, imc);
    std::printf("input method: set %d, complete %d\n", set, done);
    EXPECT_TRUE(page.waitFor("text single hexhex\xE4\xBD\xA0\xE5\xA5\xBD"))
        << "the composition did not arrive through the input method";
  } else {
    ADD_FAILURE() << "the view has no input context";
  }

  // A picture of the page with the focused field, kept for a look.
  probe::pumpFor(std::chrono::milliseconds(200));
  RECT rc;
  GetClientRect(page.view, &rc);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = rc.right;
  bi.bmiHeader.biHeight = -rc.bottom;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  SendMessageW(page.view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  std::vector<uint32_t> px(static_cast<const uint32_t*>(bits),
                           static_cast<const uint32_t*>(bits) + rc.right * rc.bottom);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  int primary = 0;  // the focused outline is drawn in the theme's primary colour
  for (auto& p : px) {
    p |= 0xFF000000u;
    const int dr = static_cast<int>((p >> 16) & 0xFF) - 0x68,
              dg = static_cast<int>((p >> 8) & 0xFF) - 0x54, db = static_cast<int>(p & 0xFF) - 0x8E;
    primary += dr * dr + dg * dg + db * db < 40 * 40;
  }
  EXPECT_GT(primary, 200) << "no focused outline on the screen";
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* wic = nullptr;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, reinterpret_cast<void**>(&wic))));
  const std::string dir = probe::programFolder() + "test-output";
  CreateDirectoryW(wide(dir).c_str(), nullptr);
  IWICBitmap* bitmap = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  const bool saved =
      SUCCEEDED(wic->CreateBitmapFromMemory(rc.right, rc.bottom, format, rc.right * 4,
                                            static_cast<UINT>(px.size() * 4),
                                            reinterpret_cast<BYTE*>(px.data()), &bitmap)) &&
      SUCCEEDED(wic->CreateStream(&stream)) &&
      SUCCEEDED(
          stream->InitializeFromFilename(wide(dir + "\\text_fields.png").c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
      SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(rc.right, rc.bottom)) &&
      SUCCEEDED(frame->SetPixelFormat(&format)) && SUCCEEDED(frame->WriteSource(bitmap, nullptr)) &&
      SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  EXPECT_TRUE(saved);
  for (IUnknown* u : std::initializer_list<IUnknown*>{frame, encoder, stream, bitmap, wic})
    if (u) u->Release();
}

}  // namespace
