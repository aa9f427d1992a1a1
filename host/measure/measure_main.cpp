// Measures the real velmora.exe with its shipped data\app.so as a user meets it under Wine: cold
// start to the tray icon, the open-close hotkey to the panel's first frame on the screen, resident
// memory after start, after the first show and after 50 show/hide cycles, and CPU time over 60 idle
// seconds. Prints the figures; it is a measurement, not a test, and fails only when it cannot run.
// Run by tools/measure-wine.sh.
//
// Options, for taking the growth apart (the defaults are the figures above):
//   --cycles=N    N show/hide cycles after the first instead of 50
//   --every=K     print the resident memory's parts after every K cycles
//   --redraws=N   afterwards, show the panel and have it draw N more frames while it stands
//                 (no show or hide between them), with the memory before and after
//   --no-idle     skip the idle minute
//   --first-show  stop after the first show and hide (about 15 s instead of minutes)
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/text_util.h"
#include "desktop_helpers.h"
#include "kernel_view.h"
#include "probe_fixture.h"
#include "velmora/engine/trace.h"
#include "view_capture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using velmora::host::utf8ToUtf16;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A portable copy of the installed layout beside this program's folder, with a user.data that is
// past the first run and binds the open-close hotkey to Ctrl+Alt+O.
struct Installation {
  velmora::probe::TempFolder folder;
  std::wstring exe;

  Installation() {
    namespace fs = std::filesystem;
    const fs::path from =
        fs::path(utf8ToUtf16(velmora::probe::programFolder())).parent_path().parent_path();
    const fs::path to(utf8ToUtf16(folder.path()));
    for (const wchar_t* file : {L"velmora.exe", L"common.dll", L"engine.dll"})
      fs::copy_file(from / file, to / file);
    fs::copy(from / L"data", to / L"data", fs::copy_options::recursive);
    fs::create_directory(to / L"user.data");
    velmora::probe::writeFile(folder.file("user.data\\.flag"), "");
    velmora::probe::writeFile(folder.file("user.data\\settings.ini"),
                              "[hotkey]\r\nopen_close=Control/17, Alt/18, O/79\r\n");
    exe = (to / L"velmora.exe").wstring();
  }
};

struct Memory {
  double resident_mb = 0, private_mb = 0;
};

Memory memoryOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  Memory m;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof counters)) {
    m.resident_mb = counters.WorkingSetSize / 1048576.0;
    m.private_mb = counters.PrivateUsage / 1048576.0;
  }
  return m;
}

double cpuMs(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  auto value = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4;
  };
  return value(kernel) + value(user);
}

// The panel's first frame on the screen: its first visible pixels. The panel slides up from the
// strip's bottom edge, so its first frame shows in the strip's bottom rows, in the panel's light
// background; a window that has not drawn it yet shows black (nothing painted) or the view's
// plain white. Only those rows are read: a capture of the whole strip takes tens of
// milliseconds under Wine, which would blur the figure.
bool panelShows(HWND window) {
  if (!IsWindowVisible(window)) return false;
  RECT area = velmora::probe::shownArea(window);
  if (area.right - area.left < 200 || area.bottom - area.top < 50) return false;
  area.top = area.bottom - 8;
  const velmora::probe::Screenshot s = velmora::probe::captureScreen(area);
  const int panel = s.count([](uint32_t p) {
    p &= 0xFFFFFF;
    return p != 0xFFFFFF && ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 &&
           (p & 0xFF) >= 0xE0;
  });
  return panel > static_cast<int>(s.pixels.size() / 2);
}

void openClose() {
  velmora::probe::pressKeys({VK_CONTROL, VK_MENU, 'O'});
}

void printParts(const char* when, const std::optional<velmora::measure::ResidentParts>& parts) {
  if (!parts) return;
  std::printf("  %s, %.1f MB resident by the kernel's count:\n", when, parts->totalMb);
  for (const auto& part : parts->parts) std::printf("    %6.1f MB  %s\n", part.mb, part.what);
}

struct Options {
  int cycles = 50;
  int every = 0;
  int redraws = 0;
  bool idle = true;
};

Options optionsOf(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto number = [&](const char* name, int& out) {
      const std::string prefix = std::string(name) + "=";
      if (a.rfind(prefix, 0) != 0) return false;
      out = std::max(0, std::atoi(a.c_str() + prefix.size()));
      return true;
    };
    if (number("--cycles", o.cycles) || number("--every", o.every) ||
        number("--redraws", o.redraws)) {
      continue;
    }
    if (a == "--no-idle") {
      o.idle = false;
    } else if (a == "--first-show") {
      o.cycles = 0;
      o.idle = false;
    } else {
      std::printf("unknown option %s\n", a.c_str());
    }
  }
  return o;
}

// The panel's drawing surface: the engine's view inside the primary window.
HWND viewOf(HWND primary) {
  HWND found = nullptr;
  EnumChildWindows(
      primary,
      [](HWND child, LPARAM out) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::wstring(name) != L"VELMORA_ENGINE_VIEW") return TRUE;
        *reinterpret_cast<HWND*>(out) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

struct Sorted {
  std::vector<double> v;
  double at(double q) const {
    if (v.empty()) return -1;
    return v[static_cast<size_t>(q * (v.size() - 1))];
  }
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = optionsOf(argc, argv);
  Installation app;
  const Clock::time_point started = Clock::now();
  std::wstring line = L"\"" + app.exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(app.exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::printf("cannot start %ls\n", app.exe.c_str());
    return 2;
  }
  // The primary window adds the tray icon as it is created and takes the program's path as its
  // title; its engine view is the second stage of the start.
  HWND primary = nullptr;
  velmora::probe::pumpUntil(
      [&] {
        primary = FindWindowW(L"ENGINE_HOST_WINDOW", app.exe.c_str());
        return primary != nullptr;
      },
      60s);
  const double to_tray = msSince(started);
  int status = 0;
  if (primary == nullptr) {
    std::printf("no primary window after 60 s\n");
    status = 2;
  } else {
    velmora::probe::pumpFor(5s);  // start-up work settles
    const Memory at_start = memoryOf(process.hProcess);
    const std::optional<int> unix = velmora::measure::unixProcessOf(app.exe);
    const std::string own = std::filesystem::path(app.exe).parent_path().filename().string();
    auto parts = [&] {
      return unix ? velmora::measure::residentParts(*unix, own)
                  : std::optional<velmora::measure::ResidentParts>{};
    };
    const auto parts_at_start = parts();

    auto show = [&](double& ms) {
      const Clock::time_point pressed = Clock::now();
      velmora::trace::mark("measure: pressing the hotkey");
      openClose();
      const bool drawn = velmora::probe::pumpUntil([&] { return panelShows(primary); }, 10s);
      ms = msSince(pressed);
      velmora::trace::mark("measure: the panel's first frame seen");
      // The slide runs on after its first frame; the hide comes once it stands.
      velmora::probe::pumpFor(400ms);
      return drawn;
    };
    auto hide = [&] {
      openClose();
      return velmora::probe::pumpUntil([&] { return !IsWindowVisible(primary); }, 10s);
    };
    double first_show = 0;
    const bool shown = show(first_show);
    if (!shown) {
      // What the screen showed instead, for a person to look at.
      const RECT area = velmora::probe::shownArea(primary);
      std::printf("panel visible %d, area %ldx%ld; picture in test-output\\measure_panel.png\n",
                  IsWindowVisible(primary) ? 1 : 0, area.right - area.left, area.bottom - area.top);
      velmora::probe::savePng(velmora::probe::captureScreen(area), "measure_panel.png");
    }
    velmora::probe::pumpFor(2s);
    const bool hidden = shown && hide();
    velmora::probe::pumpFor(3s);
    const Memory after_first = memoryOf(process.hProcess);
    const auto parts_after_first = parts();

    Sorted shows;
    int failed = 0;
    for (int i = 0; i < options.cycles && hidden; ++i) {
      double ms = 0;
      if (!show(ms) || !hide()) {
        ++failed;
        continue;
      }
      shows.v.push_back(ms);
      velmora::probe::pumpFor(100ms);
      if (options.every > 0 && (i + 1) % options.every == 0) {
        const std::string when = "after " + std::to_string(i + 1) + " more cycles";
        printParts(when.c_str(), parts());
        std::fflush(stdout);
      }
    }
    std::sort(shows.v.begin(), shows.v.end());
    velmora::probe::pumpFor(3s);
    const Memory after_cycles = memoryOf(process.hProcess);
    const auto parts_after_cycles = parts();

    if (options.redraws > 0 && hidden) {
      double ms = 0;
      const HWND view = viewOf(primary);
      if (view != nullptr && show(ms)) {
        velmora::probe::pumpFor(1s);
        printParts("shown, before the redraws", parts());
        const Clock::time_point started_redraws = Clock::now();
        // Each call paints the view once, in its own thread, before it returns.
        for (int i = 0; i < options.redraws; ++i)
          RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const double redraws_ms = msSince(started_redraws);
        velmora::probe::pumpFor(1s);
        const std::string when = "after " + std::to_string(options.redraws) + " redraws (" +
                                 std::to_string(static_cast<int>(redraws_ms)) + " ms)";
        printParts(when.c_str(), parts());
        hide();
      } else {
        std::printf("no view to redraw\n");
      }
    }

    // The kernel's count covers every thread of the process; Wine's answer for another process
    // is printed beside it for comparison only.
    const double wine_before = cpuMs(process.hProcess);
    const std::optional<double> unix_before = unix ? velmora::measure::unixCpuMs(*unix) : 0;
    if (options.idle) velmora::probe::pumpFor(60s);
    const double wine_idle = cpuMs(process.hProcess) - wine_before;
    const std::optional<double> unix_after = unix ? velmora::measure::unixCpuMs(*unix) : 0;
    const double idle_cpu = unix_before && unix_after ? *unix_after - *unix_before : -1;

    std::printf("cold start to the tray icon (primary window):  %.0f ms\n", to_tray);
    std::printf("hotkey to the panel's first frame, first show:  %s%.0f ms\n",
                shown ? "" : "NOT SHOWN after ", first_show);
    std::printf(
        "hotkey to the first frame, shows 2-51:          median %.0f ms, p95 %.0f ms,"
        " max %.0f ms (%d failed)\n",
        shows.at(0.5), shows.at(0.95), shows.at(1.0), failed);
    std::printf("resident memory after start:                   %.1f MB (private %.1f MB)\n",
                at_start.resident_mb, at_start.private_mb);
    std::printf("resident memory after the first show and hide: %.1f MB (private %.1f MB)\n",
                after_first.resident_mb, after_first.private_mb);
    std::printf(
        "resident memory after %d more show/hide cycles: %.1f MB (private %.1f MB),"
        " growth %+.1f MB\n",
        options.cycles, after_cycles.resident_mb, after_cycles.private_mb,
        after_cycles.resident_mb - after_first.resident_mb);
    printParts("after start", parts_at_start);
    printParts("after the first show and hide", parts_after_first);
    printParts("after the show/hide cycles", parts_after_cycles);
    if (!options.idle) {
      std::printf("CPU time over 60 idle seconds:                 not measured (--no-idle)\n");
    } else if (unix) {
      std::printf(
          "CPU time over 60 idle seconds:                 %.0f ms (kernel, 10 ms steps;"
          " Wine's GetProcessTimes said %.0f ms)\n",
          idle_cpu, wine_idle);
    } else {
      std::printf("CPU time over 60 idle seconds:                 %.0f ms (Wine's count)\n",
                  wine_idle);
    }
    if (!shown || failed) status = 1;
    PostMessageW(primary, WM_COMMAND, 410, 0);  // the tray menu's exit
  }
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 99);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::fflush(stdout);
  return status;
}
