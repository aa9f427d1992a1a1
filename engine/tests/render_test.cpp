// The engine's UI platform table under Wine, in real windows: the gallery program painted by
// Direct2D and DirectWrite (screenshot checked and kept), the table's functions as a program
// sees them, and input messages of the view turned into the program's events.
#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "probe_fixture.h"
#include "view_capture.h"
#include "view_window.h"

namespace {

using namespace velmora;
using probe::capture;
using probe::countColor;
using probe::encodeImage;
using probe::HostWindow;
using probe::paragraphsOf;
using probe::Screenshot;
using probe::similar;
using probe::ViewRun;
using probe::wide;
using ParagraphBox = probe::ReportBox;

constexpr uint32_t kBackground = 0xfff4f1ec;  // the gallery's page colour

// ---- pixels ----

// Pixels clearly darker than the background inside a box: the ink of the text drawn there.
int countInk(const Screenshot& s, uint32_t background, double l, double t, double r, double b) {
  int n = 0;
  for (int y = static_cast<int>(t); y < std::min(static_cast<int>(std::ceil(b)), s.height); ++y) {
    for (int x = static_cast<int>(l); x < std::min(static_cast<int>(std::ceil(r)), s.width); ++x) {
      n += !similar(s.at(x, y), background, 60);
    }
  }
  return n;
}

// ---- images through WIC ----

struct Wic {
  IWICImagingFactory* factory = nullptr;
  Wic() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(&factory));
  }
  ~Wic() {
    if (factory) factory->Release();
  }
};

constexpr uint32_t kImageColor = 0xFF8E24AA;

// Writes sample.{png,jpg,bmp,gif,tiff}: 40 x 20 pixels of kImageColor.
void writeSamples(IWICImagingFactory* wic, const std::string& folder) {
  const std::vector<uint32_t> pixels(40 * 20, kImageColor);
  const std::pair<const char*, GUID> formats[] = {{"png", GUID_ContainerFormatPng},
                                                  {"jpg", GUID_ContainerFormatJpeg},
                                                  {"bmp", GUID_ContainerFormatBmp},
                                                  {"gif", GUID_ContainerFormatGif},
                                                  {"tiff", GUID_ContainerFormatTiff}};
  for (const auto& [ext, guid] : formats) {
    EXPECT_TRUE(encodeImage(wic, guid, wide(folder + "\\sample." + ext), pixels, 40, 20)) << ext;
  }
}

TEST(RenderTest, GalleryPaintsColoursTextAndImageInARealWindow) {
  Wic wic;
  ASSERT_NE(wic.factory, nullptr);
  probe::TempFolder images;
  writeSamples(wic.factory, images.path());
  ViewRun run;
  HostWindow host(560, 760);
  ASSERT_TRUE(run.start(
      "data\\gallery.so",
      {"--gallery-report=" + run.log, "--gallery-image=" + images.path() + "\\sample.png"}, 560,
      760));
  const HWND view = host.embed(run.controller);
  // The image is decoded in the background; wait until a frame has it laid out too.
  ASSERT_TRUE(probe::pumpUntil([&] {
    return run.find("metrics 560.0 760.0") != "" && run.find("frame ") != "" &&
           run.find("frame 1") == "";
  }));
  probe::pumpFor(std::chrono::milliseconds(300));
  const Screenshot shot = capture(view);
  EXPECT_TRUE(probe::savePng(shot, "gallery.png"));

  ASSERT_EQ(shot.width, 560);
  EXPECT_GT(countColor(shot, kBackground), 20000);
  for (uint32_t c : {0xffe53935u, 0xff43a047u, 0xff1e88e5u}) {
    EXPECT_GT(countColor(shot, c), 1500) << std::hex << c;
  }
  EXPECT_GT(countColor(shot, kImageColor), 300) << "the image card";

  const auto paragraphs = paragraphsOf(run.lines());
  ASSERT_FALSE(paragraphs.empty());
  std::map<std::string, const ParagraphBox*> byText;
  for (const auto& p : paragraphs) byText[p.text] = &p;
  // Chinese in the subtitle and in a chip, Latin in the title: each paragraph's box has ink.
  const std::string subtitle = "\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF\xE7\xAE\xA1\xE7\x90\x86";
  const std::string chip = "\xE6\xA0\x87\xE7\xAD\xBE 0";
  int checked = 0;
  for (const auto& p : paragraphs) {
    const bool chinese = p.text.find(subtitle) != std::string::npos || p.text == chip;
    if (!chinese && p.text != "Velmora toolkit gallery") continue;
    ++checked;
    const double area = (p.r - p.l) * (p.b - p.t);
    const int ink = countInk(shot, shot.at(static_cast<int>(p.l) + 1, static_cast<int>(p.t) + 1),
                             p.l, p.t, p.r, p.b);
    EXPECT_GT(ink, area * 0.04) << p.text;
    EXPECT_LT(ink, area * 0.9) << p.text;  // glyphs, not a filled block
  }
  EXPECT_EQ(checked, 3);
  // Wrapping and the one-line ellipsis card.
  bool wrapped = false, cut = false;
  for (const auto& p : paragraphs) {
    wrapped = wrapped || (p.text.rfind("Wrapping text", 0) == 0 && p.lines >= 2);
    cut = cut || (p.text.rfind("One line with an ellipsis", 0) == 0 && p.lines == 1);
  }
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(cut);
}

// Resident memory of this process: Wine reads the kernel's own count of it.
double residentMb() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<double>(counters.WorkingSetSize) / 1048576.0;
}

TEST(RenderTest, ManyFramesTakeNoMoreOfTheDriversMemory) {
  ViewRun run;
  HostWindow host(300, 120);
  ASSERT_TRUE(run.start("data\\render_probe.so", {"--render-log=" + run.log, "--render-fills=500"},
                        300, 120));
  const HWND view = host.embed(run.controller);
  ASSERT_TRUE(run.waitFor("frame 1"));
  auto draw = [&](int frames) {
    for (int i = 0; i < frames; ++i)
      RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  };
  // Wine's Direct3D carves the buffers of draw calls out of 64 MB blocks, made as they are needed.
  draw(10);
  const double before = residentMb();
  ASSERT_GT(before, 0);
  // Some 20 000 draw calls: a target whose frames never gave their buffers back took another
  // block every 8 000 or so.
  draw(40);
  const double after = residentMb();
  EXPECT_LT(after - before, 16.0) << before << " MB before, " << after << " MB after";
}

// The bytes taken in every heap of this process: Wine's DLLs allocate from their own.
uint64_t heapBytes() {
  HANDLE heaps[64];
  const DWORD n = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
  uint64_t busy = 0;
  for (DWORD h = 0; h < n; ++h) {
    if (!HeapLock(heaps[h])) continue;
    PROCESS_HEAP_ENTRY e{};
    while (HeapWalk(heaps[h], &e)) {
      if ((e.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) busy += e.cbData;
    }
    HeapUnlock(heaps[h]);
  }
  return busy;
}

// Icons are paths drawn again unchanged every frame. Wine's Direct2D keeps some of its heap for
// every path geometry built (about 1 KB a frame of the panel's standing frame), so an unchanged
// path is built once and its geometry kept.
TEST(RenderTest, FramesOfUnchangedPathsTakeNoMoreOfTheHeap) {
  ViewRun run;
  HostWindow host(300, 120);
  ASSERT_TRUE(run.start("data\\render_probe.so", {"--render-log=" + run.log, "--render-paths=12"},
                        300, 120));
  const HWND view = host.embed(run.controller);
  ASSERT_TRUE(run.waitFor("frame 1"));
  auto draw = [&](int frames) {
    for (int i = 0; i < frames; ++i)
      RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  };
  draw(20);
  const uint64_t before = heapBytes();
  draw(200);
  const uint64_t after = heapBytes();
  EXPECT_LT(after, before + 16 * 1024) << before << " bytes before, " << after << " after";
}

TEST(RenderTest, TableFunctionsWorkAsTheProgramSeesThem) {
  Wic wic;
  ASSERT_NE(wic.factory, nullptr);
  probe::TempFolder images;
  writeSamples(wic.factory, images.path());
  ViewRun run;
  HostWindow host(300, 120);
  ASSERT_TRUE(run.start("data\\render_probe.so",
                        {"--render-log=" + run.log, "--render-images=" + images.path()}, 300, 120));
  const HWND view = host.embed(run.controller);
  ASSERT_TRUE(run.waitFor("work done worker-thread then-ui"));
  ASSERT_TRUE(run.waitFor("timer once late-enough"));
  ASSERT_TRUE(run.waitFor("timer repeat 3"));
  ASSERT_TRUE(run.waitFor("frame 1"));
  EXPECT_EQ(run.find("timer cancelled"), "");
  EXPECT_EQ(run.find("clipboard"), "clipboard 0 0 same");
  EXPECT_EQ(run.find("set_app"), "set_app ok");
  EXPECT_NE(run.find("metrics 300.0 120.0 1.00 1.00 locales "), "");

  // Paragraphs: one line unbounded, several at 80 px, the ellipsis keeps one line.
  EXPECT_NE(run.find("one_line lines 1 "), "");
  double width = 0, height = 0, maxi = 0, mini = 0;
  std::sscanf(run.find("one_line").c_str(),
              "one_line lines 1 width %lf height %lf maxi %lf mini %lf", &width, &height, &maxi,
              &mini);
  EXPECT_GT(maxi, 150);
  EXPECT_GT(mini, 20);
  EXPECT_LT(mini, maxi);
  EXPECT_NEAR(width, maxi, 0.5);
  EXPECT_GT(height, 14);
  double alphabetic = 0, ideographic = 0;
  std::sscanf(run.find("baselines").c_str(), "baselines %lf %lf", &alphabetic, &ideographic);
  EXPECT_GT(alphabetic, 8);
  EXPECT_GT(ideographic, alphabetic);
  int lines = 0, reported = 0;
  std::sscanf(run.find("wrapped").c_str(), "wrapped lines %d reported %d", &lines, &reported);
  EXPECT_GE(lines, 3);
  EXPECT_EQ(lines, reported);
  EXPECT_EQ(run.find("line_metrics"), "line_metrics consistent");
  EXPECT_NE(run.find("boxes 1 0.0 0.0 "), "");
  const std::string position = run.find("position");
  EXPECT_EQ(position.rfind("position start 0 end ", 0), 0u);
  EXPECT_EQ(run.find("word"), "word 8 13");  // "wraps"
  EXPECT_EQ(run.find("ellipsis"), "ellipsis lines 1 exceeded 1");
  EXPECT_EQ(run.find("placeholders"), "placeholders 1 width 30.0");

  // Images: header sizes, a target width keeping the ratio, bytes, and the errors.
  for (const char* ext : {"png", "jpg", "bmp", "gif", "tiff"}) {
    const std::string e = std::string("image ") + ext;
    EXPECT_EQ(run.find(e + " size"), e + " size 0 40 20");
    EXPECT_EQ(run.find(e + " target"), e + " target 0 20 10");
    EXPECT_EQ(run.find(e + " bytes"), e + " bytes 0 40");
  }
  EXPECT_EQ(run.find("image garbage"), "image garbage -3");
  EXPECT_EQ(run.find("image missing"), "image missing -4");

  // What the frame painted: clipped, translated, gradient, image and text.
  probe::pumpFor(std::chrono::milliseconds(100));
  const Screenshot shot = capture(view);
  EXPECT_TRUE(similar(shot.at(30, 25), 0xFFE53935));
  EXPECT_TRUE(similar(shot.at(75, 25), 0xFF43A047));
  EXPECT_FALSE(similar(shot.at(93, 25), 0xFF43A047)) << "clipped away";
  EXPECT_TRUE(similar(shot.at(130, 25), 0xFF1E88E5));
  const int dark = (shot.at(163, 25) >> 8) & 0xFF, light = (shot.at(217, 25) >> 8) & 0xFF;
  EXPECT_LT(dark, 60);
  EXPECT_GT(light, 190);
  EXPECT_TRUE(similar(shot.at(250, 20), kImageColor));
  EXPECT_GT(countInk(shot, 0xFFFFFFFF, 10, 50, 120, 75), 80) << "the paragraph";
  // Layers drawn offscreen over their own bounds only, composited where they belong.
  EXPECT_TRUE(similar(shot.at(212, 85), 0xFFFB8C00)) << "inside the rounded clip";
  EXPECT_FALSE(similar(shot.at(201, 71), 0xFFFB8C00)) << "its rounded corner";
  EXPECT_FALSE(similar(shot.at(245, 85), 0xFFFB8C00)) << "outside the clip";
  EXPECT_TRUE(similar(shot.at(230, 85), 0xFF1E88E5)) << "the inner layer";
  EXPECT_TRUE(similar(shot.at(222, 85), 0xFFFB8C00)) << "beside the inner layer";
  EXPECT_TRUE(similar(shot.at(262, 85), 0xFF43A047)) << "a later layer of the same size";
  EXPECT_FALSE(similar(shot.at(272, 85), 0xFFFB8C00)) << "nothing of the earlier layer";
  EXPECT_TRUE(probe::savePng(shot, "render_probe.png"));

  // A resized view tells the program its new logical size.
  MoveWindow(view, 0, 0, 250, 100, TRUE);
  EXPECT_TRUE(run.waitFor("metrics_changed 250 100"));
}

// With VELMORA_TRACE_FILE set, each step of a frame is a line of the trace: the target is made
// before the program's first frame, and that frame counts the text layouts it made. The probe's
// first frame lays out one plain paragraph, which takes one layout for its widest line and one
// at its width; a third, the same layout again, was made for inline objects it has none of.
TEST(RenderTest, TheTraceTellsAFramesStepsAndAPlainParagraphTakesTwoTextLayouts) {
  probe::TempFolder folder;
  const std::string trace = folder.file("trace.txt");
  ASSERT_TRUE(SetEnvironmentVariableW(L"VELMORA_TRACE_FILE", wide(trace).c_str()));
  std::vector<std::string> lines;
  {
    ViewRun run;
    HostWindow host(300, 120);
    const bool started = run.start("data\\render_probe.so", {"--render-log=" + run.log}, 300, 120);
    if (started) {
      host.embed(run.controller);
      run.waitFor("frame 1");
    }
    SetEnvironmentVariableW(L"VELMORA_TRACE_FILE", nullptr);
    ASSERT_TRUE(started);
    lines = probe::readLines(trace);
  }
  auto at = [&](const std::string& step) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(step) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  };
  const int created = at("engine: render target created");
  const int frame = at("engine: program's frame done");
  ASSERT_GE(created, 0);
  ASSERT_GT(frame, created);
  EXPECT_NE(lines[frame].find("(paragraphs laid out: 1, text layouts: 2,"), std::string::npos)
      << lines[frame];
  EXPECT_GT(at("engine: draw ended"), frame);
}

// Posts input to the view and returns the log lines it produced.
struct InputRun {
  ViewRun run;
  HostWindow host{300, 120};
  HWND view = nullptr;
  size_t seen = 0;
  bool start(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), "--render-log=" + run.log);
    if (!run.start("data\\render_probe.so", arguments, 300, 120)) return false;
    view = host.embed(run.controller);
    return run.waitFor("frame 1");
  }
  // Lines logged after the previous call, once `last` has arrived.
  std::vector<std::string> newLines(const std::string& lastPrefix) {
    std::vector<std::string> out;
    probe::pumpUntil([&] {
      const auto all = run.lines();
      for (size_t i = seen; i < all.size(); ++i) {
        if (all[i].rfind(lastPrefix, 0) == 0) return true;
      }
      return false;
    });
    const auto all = run.lines();
    for (size_t i = seen; i < all.size(); ++i) {
      if (all[i].rfind("frame", 0) != 0) out.push_back(all[i]);
    }
    seen = all.size();
    return out;
  }
};

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return probe::hasLine(lines, line);
}

// Each layer drawn offscreen takes a target, and every target made anew is a device context for
// which Wine's graphics driver compiles Direct2D's shaders again and keeps much of what it
// compiled. A faded bar sliding out past the frame's edge is a layer of another size every frame;
// after the first frame the targets kept fit it, also after the view lost the focus (as it does
// when its window is hidden).
TEST(RenderTest, LayersOfChangingSizesAndAFocusLossMakeNoNewTargets) {
  probe::TempFolder folder;
  const std::string trace = folder.file("trace.txt");
  ASSERT_TRUE(SetEnvironmentVariableW(L"VELMORA_TRACE_FILE", wide(trace).c_str()));
  std::vector<std::string> lines;
  {
    InputRun run;
    const bool started = run.start({"--render-slide=1"});
    if (started) {
      for (int i = 0; i < 6; ++i)
        RedrawWindow(run.view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      SetFocus(run.host.hwnd());
      run.newLines("focus 0");
      for (int i = 0; i < 6; ++i)
        RedrawWindow(run.view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    SetEnvironmentVariableW(L"VELMORA_TRACE_FILE", nullptr);
    ASSERT_TRUE(started);
    lines = probe::readLines(trace);
  }
  std::vector<int> made;
  for (const std::string& line : lines) {
    const size_t at = line.find("layer targets made: ");
    if (at != std::string::npos) made.push_back(std::atoi(line.c_str() + at + 20));
  }
  ASSERT_GE(made.size(), 13u);
  EXPECT_GT(made[0], 0) << "the first frame makes its targets";
  int later = 0;
  for (size_t i = 1; i < made.size(); ++i) later += made[i];
  EXPECT_EQ(later, 0) << made.size() << " frames";
}

TEST(RenderTest, MouseMessagesBecomePointerEvents) {
  InputRun in;
  ASSERT_TRUE(in.start());
  in.newLines("frame");
  PostMessageW(in.view, WM_MOUSEMOVE, 0, MAKELPARAM(20, 30));
  PostMessageW(in.view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
  PostMessageW(in.view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(25, 35));
  PostMessageW(in.view, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(25, 35));
  PostMessageW(in.view, WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(26, 35));
  PostMessageW(in.view, WM_RBUTTONUP, 0, MAKELPARAM(27, 36));
  POINT screen{40, 50};
  ClientToScreen(in.view, &screen);
  PostMessageW(in.view, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
               MAKELPARAM(screen.x, screen.y));
  const auto lines = in.newLines("pointer 5");
  const std::vector<std::string> expected = {
      "pointer 6 0 20 30 0 0",  // enter
      "pointer 3 0 20 30 0 0",  // hover
      "pointer 0 1 20 30 0 0",  // down, primary
      "pointer 2 1 25 35 0 0",  // move with the button
      "pointer 2 3 25 35 0 0",  // second button: a move with both
      "pointer 2 2 26 35 0 0",  // primary released, secondary still held
      "pointer 1 0 27 36 0 0",  // up
  };
  std::vector<std::string> pointer;
  for (const auto& l : lines) {
    if (l.rfind("pointer ", 0) == 0) pointer.push_back(l);
  }
  ASSERT_GE(pointer.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pointer[i], expected[i]) << i;
  // One notch towards the user scrolls the content up by three lines.
  EXPECT_EQ(pointer.back(), "pointer 5 0 40 50 0 60");
}

LPARAM keyLparam(UINT scan, bool extended, bool up, bool repeat = false) {
  return static_cast<LPARAM>(1 | (scan << 16) | (extended ? 1u << 24 : 0u) |
                             (repeat || up ? 1u << 30 : 0u) | (up ? 1u << 31 : 0u));
}

TEST(RenderTest, KeyMessagesBecomeKeyEventsWithStableIds) {
  InputRun in;
  ASSERT_TRUE(in.start());
  in.newLines("frame");
  struct Case {
    UINT vk, scan;
    bool extended;
    const char* logical;
    const char* physical;
  };
  const Case cases[] = {
      {'A', 0x1E, false, "0x61", "0x1e"},
      {'7', 0x08, false, "0x37", "0x8"},
      {VK_SHIFT, 0x2A, false, "0x10000000f", "0x2a"},
      {VK_SHIFT, 0x36, false, "0x100000010", "0x36"},
      {VK_CONTROL, 0x1D, false, "0x100000011", "0x1d"},
      {VK_CONTROL, 0x1D, true, "0x100000012", "0xe01d"},
      {VK_RETURN, 0x1C, false, "0x100000003", "0x1c"},
      {VK_RETURN, 0x1C, true, "0x10000020f", "0xe01c"},
      {VK_LEFT, 0x4B, true, "0x10000000b", "0xe04b"},
      {VK_F5, 0x3F, false, "0x100000105", "0x3f"},
      {VK_NUMPAD3, 0x51, false, "0x100000203", "0x51"},
  };
  for (const Case& c : cases) {
    PostMessageW(in.view, WM_KEYDOWN, c.vk, keyLparam(c.scan, c.extended, false));
    PostMessageW(in.view, WM_KEYUP, c.vk, keyLparam(c.scan, c.extended, true));
    const auto lines = in.newLines("key 1 ");
    const std::string down = std::string("key 0 ") + c.logical + " " + c.physical + " ";
    const std::string up = std::string("key 1 ") + c.logical + " " + c.physical + " ";
    bool sawDown = false, sawUp = false;
    for (const auto& l : lines) {
      sawDown = sawDown || l.rfind(down, 0) == 0;
      sawUp = sawUp || l.rfind(up, 0) == 0;
    }
    EXPECT_TRUE(sawDown && sawUp) << c.vk << " " << c.logical << " got "
                                  << (lines.empty() ? "" : lines[0]);
  }
  // The character of a press travels with it; a held key repeats.
  PostMessageW(in.view, WM_KEYDOWN, 'A', keyLparam(0x1E, false, false));
  PostMessageW(in.view, WM_CHAR, 'a', keyLparam(0x1E, false, false));
  PostMessageW(in.view, WM_KEYDOWN, 'A', keyLparam(0x1E, false, false, true));
  PostMessageW(in.view, WM_KEYUP, 'A', keyLparam(0x1E, false, true));
  auto lines = in.newLines("key 1 ");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 17), "key 0 0x61 0x1e 0");
  EXPECT_EQ(lines[0].back(), 'a');
  EXPECT_EQ(lines[1].rfind("key 2 0x61 0x1e ", 0), 0u);
  // Held modifiers come from the keyboard state, left and right apart. Wine can sync the key
  // state again from the X server (another program's window taking the focus does) between
  // setting it here and the message's handling, so a press that read no modifiers is tried
  // again, a few times at most.
  unsigned mods = 0;
  for (int attempt = 0; attempt < 3 && (mods & 0xFF) != (2u | 4u); ++attempt) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_RSHIFT] = state[VK_SHIFT] = 0x80;
    state[VK_LCONTROL] = state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    PostMessageW(in.view, WM_KEYDOWN, 'B', keyLparam(0x30, false, false));
    lines = in.newLines("key 0 0x62");
    state[VK_RSHIFT] = state[VK_SHIFT] = state[VK_LCONTROL] = state[VK_CONTROL] = 0;
    SetKeyboardState(state);
    ASSERT_FALSE(lines.empty());
    mods = 0;
    std::sscanf(lines.back().c_str(), "key 0 0x62 0x30 %u", &mods);
  }
  EXPECT_EQ(mods & 0xFF, 2u | 4u);  // right shift, left control
  // A character typed without a key message (another program's input) still arrives.
  PostMessageW(in.view, WM_CHAR, 0x526A, 1);  // 剪
  lines = in.newLines("key 1 0x526a");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("key 0 0x526a ", 0), 0u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "\xE5\x89\xAA");
}

TEST(RenderTest, FocusChangesReachTheProgram) {
  InputRun in;
  ASSERT_TRUE(in.start());
  SetFocus(in.host.hwnd());
  EXPECT_TRUE(contains(in.newLines("focus 0"), "focus 0"));
  SetFocus(in.view);
  EXPECT_TRUE(contains(in.newLines("focus 1"), "focus 1"));
}

}  // namespace

namespace {

// The gallery's interactive page driven by real mouse and keyboard input (SendInput, with the
// window in front), each step checked through the page's report.
struct InteractiveGallery {
  ViewRun run;
  HostWindow host{560, 760};
  HWND view = nullptr;

  bool start() {
    if (!run.start("data\\gallery.so",
                   {"--gallery-report=" + run.log, "--gallery-page=interactive"}, 560, 760)) {
      return false;
    }
    view = host.embed(run.controller);
    SetForegroundWindow(host.hwnd());
    return probe::pumpUntil([&] { return !run.find("interactive order").empty(); });
  }
  std::vector<std::string> interactiveLines() const {
    std::vector<std::string> out;
    for (const auto& l : run.lines()) {
      if (l.rfind("interactive ", 0) == 0) out.push_back(l);
    }
    return out;
  }
  bool reportHas(const std::string& line) const { return probe::hasLine(run.lines(), line); }
  // The box of the paragraph showing `text` in the latest report, waiting until there is one.
  std::optional<ParagraphBox> paragraph(const std::string& text) const {
    return run.lastParagraph(text);
  }
  POINT centre(const std::string& text) const {
    const auto p = paragraph(text);
    EXPECT_TRUE(p.has_value()) << "no paragraph " << text;
    return p ? p->centre() : POINT{0, 0};
  }
  // Real input through the system's queue, as a user's mouse and keyboard give it.
  void mouse(POINT at, DWORD flags, DWORD data = 0) const {
    probe::sendMouse(view, at, flags, data);
  }
  void click(POINT at) const {
    mouse(at, 0);
    mouse(at, MOUSEEVENTF_LEFTDOWN);
    mouse(at, MOUSEEVENTF_LEFTUP);
  }
  void wheel(POINT at, int notches) const {
    mouse(at, 0);
    mouse(at, MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA));
  }
  // Presses at `from`, moves to `to` in steps and releases once `ready` holds there (the frame
  // showing the lifted item has been laid out).
  void drag(POINT from, POINT to, const std::function<bool()>& ready) const {
    mouse(from, 0);
    mouse(from, MOUSEEVENTF_LEFTDOWN);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      mouse({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps}, 0);
    }
    EXPECT_TRUE(probe::pumpUntil(ready)) << "the drag did not follow the pointer";
    mouse(to, MOUSEEVENTF_LEFTUP);
  }
  void key(WORD vk, WORD scan) const {
    INPUT in[2] = {};
    for (auto& i : in) {
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = vk;
      i.ki.wScan = scan;
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    EXPECT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
  }
  // True when the paragraph `text` is drawn with its centre within `slack` of `at`.
  bool shownAt(const std::string& text, POINT at, double slack) const {
    for (const auto& p : paragraphsOf(run.lines())) {
      if (p.text == text && std::abs((p.t + p.b) / 2 - at.y) < slack &&
          std::abs((p.l + p.r) / 2 - at.x) < slack * 4) {
        return true;
      }
    }
    return false;
  }
};

TEST(RenderTest, InteractiveGalleryFollowsMouseAndKeyboard) {
  Wic wic;
  ASSERT_NE(wic.factory, nullptr);
  InteractiveGallery g;
  ASSERT_TRUE(g.start());
  ASSERT_TRUE(probe::pumpUntil([&] { return g.reportHas("interactive focus first"); }))
      << "the first field takes the focus by itself";
  Screenshot menuShot;

  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  const Step steps[] = {
      {"wheel over the list scrolls it by three rows of text",
       [&] { g.wheel(g.centre("row 0"), -1); },
       {"interactive scroll 60.0"}},
      {"dragging the first item below the last reorders the list",
       [&] {
         const POINT from = g.centre("Alpha"), last = g.centre("Gamma");
         const POINT to{from.x, last.y + 22};
         g.drag(from, to, [&] { return g.shownAt("Alpha", to, 12); });
       },
       {"interactive order Beta Gamma Alpha"}},
      {"the chip dropped on the target is accepted",
       [&] {
         const POINT to = g.centre("drop here 0");
         g.drag(g.centre("chip"), to, [&] { return g.shownAt("moving", to, 30); });
       },
       {"interactive drops 1"}},
      {"Tab moves the focus to the second field",
       [&] { g.key(VK_TAB, 0x0F); },
       {"interactive focus second", "interactive primary second"}},
      {"clicking the first field focuses it again",
       [&] { g.click(g.centre("first")); },
       {"interactive focus first", "interactive primary first"}},
      {"the dialog button opens a dialog",
       [&] { g.click(g.centre("Dialog")); },
       {"interactive dialog 1"}},
      {"Escape closes the dialog", [&] { g.key(VK_ESCAPE, 0x01); }, {"interactive dialog 0"}},
      {"the menu button opens a popup menu",
       [&] { g.click(g.centre("Menu")); },
       {"interactive menu 1"}},
      {"picking an item closes the menu with it",
       [&] {
         const POINT copy = g.centre("Copy");
         menuShot = capture(g.view);
         g.click(copy);
       },
       {"interactive menu 0", "interactive choice Copy"}},
  };
  for (const Step& step : steps) {
    step.act();
    const bool reached = probe::pumpUntil([&] {
      for (const auto& line : step.expected) {
        if (!g.reportHas(line)) return false;
      }
      return true;
    });
    EXPECT_TRUE(reached) << step.name << "; the report says:\n"
                         << [&] {
                              std::string s;
                              for (const auto& l : g.interactiveLines()) s += "  " + l + "\n";
                              return s;
                            }();
    if (!reached) break;  // later steps build on this one
  }
  ASSERT_FALSE(menuShot.pixels.empty());
  EXPECT_TRUE(probe::savePng(menuShot, "gallery_interactive.png"));
  // The open menu (white) and the accepted drop (green target) are on the screen.
  EXPECT_GT(countColor(menuShot, 0xffffffff), 140 * 60);
  EXPECT_GT(countColor(menuShot, 0xff43a047), 140 * 40);
}

}  // namespace
