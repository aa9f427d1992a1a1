// An engine view in a visible window for tests, as the host places it, with the report the
// program under test writes and real mouse input.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "probe_fixture.h"
#include "velmora/engine/engine.h"

namespace velmora::probe {

std::wstring wide(const std::string& s);

// A visible top-level window whose client area is `width` by `height`.
class HostWindow {
 public:
  HostWindow(int width, int height);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND hwnd() const { return hwnd_; }
  // Makes the view a child filling the client area, brings the window to the front and gives
  // the view the focus.
  HWND embed(VelmoraViewControllerRef controller);

 private:
  HWND hwnd_ = nullptr;
};

// A box of the program's report: "paragraph l t r b lines N text" or "editable l t r b text".
struct ReportBox {
  double l = 0, t = 0, r = 0, b = 0;
  int lines = 0;
  std::string text;
  POINT centre() const { return {static_cast<LONG>((l + r) / 2), static_cast<LONG>((t + b) / 2)}; }
};
std::vector<ReportBox> paragraphsOf(const std::vector<std::string>& report);
std::vector<ReportBox> editablesOf(const std::vector<std::string>& report);

// One mouse event at a point of the view's client area, through SendInput.
void sendMouse(HWND view, POINT at, DWORD flags, DWORD data = 0);
// Moves there, presses and releases the left button.
void clickAt(HWND view, POINT at);

// A UI program running in an engine view, writing its report into a temporary file.
struct ViewRun {
  TempFolder folder;
  std::string log = folder.file("run.log");
  VelmoraViewControllerRef controller = nullptr;

  ViewRun() = default;
  ViewRun(const ViewRun&) = delete;
  ViewRun& operator=(const ViewRun&) = delete;
  // Prints the report when the test failed, for reading the failure.
  ~ViewRun();

  bool start(const std::string& app, const std::vector<std::string>& args, int width, int height);
  // The gallery program (data\gallery.so) reporting into the log, on `page` when one is named.
  bool startGallery(const std::string& page, int width, int height);

  std::vector<std::string> lines() const { return readLines(log); }
  bool has(const std::string& line) const { return hasLine(lines(), line); }
  bool waitFor(const std::string& line) const;
  bool waitForAll(const std::vector<std::string>& expected) const;
  // The first report line starting with `prefix`, or empty.
  std::string find(const std::string& prefix) const;
  // The first and the last paragraph showing exactly `text`; with `wait`, waiting for a report
  // that has one.
  std::optional<ReportBox> firstParagraph(const std::string& text, bool wait = true) const;
  std::optional<ReportBox> lastParagraph(const std::string& text, bool wait = true) const;
};

}  // namespace velmora::probe
