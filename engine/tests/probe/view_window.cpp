/*
 * Hosts an engine view in a top-level test window, reads the gallery's report lines into boxes,
 * sends synthetic mouse input, and drives a view through ViewRun. ViewRun creates the controller
 * in start or startGallery, waits for lines in its report, and destroys the controller in its
 * destructor, printing the report when the test has failed. Every wait goes through pumpUntil, so
 * windows on this thread keep handling messages while the test waits.
 */
#include "view_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace velmora::probe {

std::wstring wide(const std::string& s) {
  // There is no early return for empty input; both calls then fail and return 0, which still gives
  // an empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

HostWindow::HostWindow(int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VelmoraTestHost";
  RegisterClassW(&wc);  // fails harmlessly once the class exists
  RECT r{0, 0, width, height};
  // Grows the rectangle by the frame size so that the client area is exactly width x height.
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  hwnd_ =
      CreateWindowExW(0, wc.lpszClassName, L"velmora test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
}

HostWindow::~HostWindow() {
  DestroyWindow(hwnd_);
}

// The style is changed to a child before SetParent. The view then fills the host's client area and
// gets keyboard focus.
HWND HostWindow::embed(VelmoraViewControllerRef controller) {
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

std::vector<ReportBox> paragraphsOf(const std::vector<std::string>& report) {
  std::vector<ReportBox> out;
  for (const auto& line : report) {
    if (line.rfind("paragraph ", 0) != 0) continue;
    std::istringstream in(line.substr(10));
    ReportBox p;
    std::string word;
    in >> p.l >> p.t >> p.r >> p.b >> word >> p.lines;
    std::getline(in, p.text);
    // Removes only the one space that separates the text; any further leading spaces are kept.
    if (!p.text.empty() && p.text[0] == ' ') p.text.erase(0, 1);
    out.push_back(p);
  }
  return out;
}

std::vector<ReportBox> editablesOf(const std::vector<std::string>& report) {
  std::vector<ReportBox> out;
  for (const auto& line : report) {
    ReportBox b;
    int used = 0;
    // %n is not counted, so 4 means all four numbers were read. The space before %n also skips
    // blanks, and the text starts after them.
    if (std::sscanf(line.c_str(), "editable %lf %lf %lf %lf %n", &b.l, &b.t, &b.r, &b.b, &used) ==
        4) {
      b.text = line.substr(static_cast<size_t>(used));
      out.push_back(b);
    }
  }
  return out;
}

void sendMouse(HWND view, POINT at, DWORD flags, DWORD data) {
  POINT screen = at;
  ClientToScreen(view, &screen);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Absolute input uses 0..65535 across the primary screen. For example, x 960 on a 1920-pixel
  // screen gives 32768 + 1 = 32769.
  in.mi.dx = static_cast<LONG>(screen.x * 65536.0 / GetSystemMetrics(SM_CXSCREEN) + 1);
  in.mi.dy = static_cast<LONG>(screen.y * 65536.0 / GetSystemMetrics(SM_CYSCREEN) + 1);
  // Adding MOVE makes each event carry its position, so presses land on the given point.
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in.mi.mouseData = data;
  // A count other than 1 means the input was not inserted, which is recorded as a test failure.
  EXPECT_EQ(SendInput(1, &in, sizeof in), 1u);
}

void clickAt(HWND view, POINT at) {
  // The pointer moves to the point first, then the button is pressed and released there.
  sendMouse(view, at, 0);
  sendMouse(view, at, MOUSEEVENTF_LEFTDOWN);
  sendMouse(view, at, MOUSEEVENTF_LEFTUP);
}

ViewRun::~ViewRun() {
  if (controller) VelmoraViewControllerDestroy(controller);
  if (testing::Test::HasFailure()) {
    for (const auto& l : lines()) std::printf("  report: %s\n", l.c_str());
  }
}

bool ViewRun::start(const std::string& app, const std::vector<std::string>& args, int width,
                    int height) {
  std::vector<const char*> ptrs;
  // ptrs points into args and is only valid while args lives.
  for (const auto& a : args) ptrs.push_back(a.c_str());
  VelmoraEngineProject p{};
  p.struct_size = sizeof p;
  p.assets_path = "data\\assets";
  p.icu_data_path = "data\\icudtl.dat";
  p.app_library_path = app.c_str();
  p.entry_arguments = ptrs.data();
  p.entry_argument_count = ptrs.size();
  controller = VelmoraViewControllerCreate(width, height, &p);
  return controller != nullptr;
}

bool ViewRun::startGallery(const std::string& page, int width, int height) {
  // The report goes to log. An empty page leaves out the page option.
  std::vector<std::string> args = {"--gallery-report=" + log};
  if (!page.empty()) args.push_back("--gallery-page=" + page);
  return start("data\\gallery.so", args, width, height);
}

bool ViewRun::waitFor(const std::string& line) const {
  return pumpUntil([&] { return has(line); });
}

// All expected lines must be present in the same check, in any order.
bool ViewRun::waitForAll(const std::vector<std::string>& expected) const {
  return pumpUntil([&] {
    const auto now = lines();
    for (const auto& l : expected) {
      if (!hasLine(now, l)) return false;
    }
    return true;
  });
}

// Returns the first report line that starts with prefix, or an empty string when none does.
std::string ViewRun::find(const std::string& prefix) const {
  for (const auto& l : lines()) {
    if (l.rfind(prefix, 0) == 0) return l;
  }
  return {};
}

std::optional<ReportBox> ViewRun::firstParagraph(const std::string& text, bool wait) const {
  std::optional<ReportBox> found;
  const auto look = [&] {
    for (const auto& p : paragraphsOf(lines())) {
      if (p.text == text) {
        found = p;
        return true;
      }
    }
    return false;
  };
  // Checks once at once; it pumps only when nothing was found and wait is set. The result stays
  // empty on timeout.
  if (!look() && wait) pumpUntil(look);
  return found;
}

std::optional<ReportBox> ViewRun::lastParagraph(const std::string& text, bool wait) const {
  std::optional<ReportBox> found;
  const auto look = [&] {
    for (const auto& p : paragraphsOf(lines())) {
      if (p.text == text) found = p;
    }
    return found.has_value();
  };
  // The wait stops as soon as any match exists, so a matching paragraph reported later is not
  // waited for.
  if (!look() && wait) pumpUntil(look);
  return found;
}

}  // namespace velmora::probe
