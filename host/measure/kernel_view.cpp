#include "kernel_view.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora::measure {
namespace {

// Wine's default drive for the root of the file system.
const std::wstring kRoot = L"Z:\\proc\\";

std::optional<std::string> readAll(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string narrowAscii(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

bool graphicsDriver(const std::string& name) {
  for (const char* part :
       {"_dri.so", "libLLVM", "libgallium", "libGL", "libglapi", "libEGL", "libdrm", "libz3",
        "libvulkan", "libxcb-glx", "libsensors", "libelf", "libedit", "libtinfo"}) {
    if (contains(name, part)) return true;
  }
  return false;
}

bool font(const std::string& name) {
  for (const char* suffix : {".ttf", ".ttc", ".otf", ".TTF", ".TTC", ".OTF"}) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, suffix) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<int> unixProcessOf(const std::wstring& windowsPath) {
  // The leaf folder and file name are enough to tell the process apart, however Wine spells the
  // drive in the command line.
  const std::filesystem::path path(windowsPath);
  const std::string wanted =
      narrowAscii(path.parent_path().filename().wstring() + L"\\" + path.filename().wstring());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kRoot, error)) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    const std::optional<std::string> line = readAll(kRoot + name + L"\\cmdline");
    if (line && contains(*line, wanted.c_str())) return std::stoi(narrowAscii(name));
  }
  return std::nullopt;
}

std::optional<double> unixCpuMs(int pid) {
  const std::optional<std::string> stat = readAll(kRoot + std::to_wstring(pid) + L"\\stat");
  if (!stat) return std::nullopt;
  // The command name may hold spaces and parentheses: the fields start after its last ')'.
  const size_t end = stat->rfind(')');
  if (end == std::string::npos) return std::nullopt;
  std::istringstream fields(stat->substr(end + 1));
  std::string field;
  uint64_t ticks = 0;
  // After the name: state is field 3, utime 14 and stime 15 (in clock ticks of 10 ms).
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index >= 14) ticks += std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(ticks) * 10.0;
}

ResidentParts classifySmaps(const std::string& smaps, const std::string& ownFolder) {
  enum { kOwn, kDriver, kFonts, kLibraries, kWindowsHeap, kUnixHeap, kCount };
  ResidentParts out;
  out.parts = {{"the program's own binaries"},
               {"graphics driver and its shader compiler (code and data)"},
               {"font files"},
               {"Wine and system libraries, other files"},
               {"anonymous, Windows side (the program's binaries as Wine loads them, heaps of the "
                "program and of Wine's DLLs)"},
               {"anonymous, Unix side (graphics driver's buffers and heaps, stacks)"}};
  std::istringstream lines(smaps);
  std::string line;
  int part = kUnixHeap;
  while (std::getline(lines, line)) {
    if (line.rfind("Rss:", 0) == 0) {
      const double mb = std::strtod(line.c_str() + 4, nullptr) / 1024.0;
      out.parts[part].mb += mb;
      out.totalMb += mb;
      continue;
    }
    // A mapping's header: "start-end perms offset dev inode [name]".
    const size_t dash = line.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 16 ||
        line.find_first_not_of("0123456789abcdef") != dash) {
      continue;
    }
    std::istringstream header(line);
    std::string range, perms, offset, device, inode, name;
    header >> range >> perms >> offset >> device >> inode;
    std::getline(header >> std::ws, name);
    const uint64_t start = std::strtoull(range.c_str(), nullptr, 16);
    if (name.empty()) {
      // Wine places what Windows code allocates from the bottom of the address space; the
      // Unix libraries' mappings and heaps lie at the top, below the stack.
      part = start < 0x7f0000000000ull ? kWindowsHeap : kUnixHeap;
    } else if (name[0] == '[' || name.rfind("/SYSV", 0) == 0 || name.rfind("/memfd:", 0) == 0) {
      part = kUnixHeap;
    } else if (!ownFolder.empty() && contains(name, ownFolder.c_str())) {
      part = kOwn;
    } else if (graphicsDriver(name)) {
      part = kDriver;
    } else if (font(name)) {
      part = kFonts;
    } else {
      part = kLibraries;
    }
  }
  return out;
}

std::optional<ResidentParts> residentParts(int pid, const std::string& ownFolder) {
  const std::optional<std::string> smaps = readAll(kRoot + std::to_wstring(pid) + L"\\smaps");
  if (!smaps || smaps->empty()) return std::nullopt;
  return classifySmaps(*smaps, ownFolder);
}

}  // namespace velmora::measure
