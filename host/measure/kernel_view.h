// The Linux kernel's own figures for a process that runs under Wine, read through the drive that
// Wine maps to the root of the file system. Wine answers GetProcessTimes for another process with
// figures that do not follow that process (a program that sleeps "used" over a second a minute),
// and its working set says nothing of what the memory is; the kernel knows both.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::measure {

// The Linux process whose command line names `windowsPath` (the path Wine started it under).
std::optional<int> unixProcessOf(const std::wstring& windowsPath);

// User plus system CPU time of every thread the process ever had (also the graphics driver's
// threads, which Wine does not know of), in milliseconds; nullopt when unreadable.
std::optional<double> unixCpuMs(int pid);

// Resident memory split by what holds it.
struct ResidentParts {
  struct Part {
    const char* what;
    double mb = 0;
  };
  double totalMb = 0;
  std::vector<Part> parts;
};
std::optional<ResidentParts> residentParts(int pid, const std::string& ownFolder);

// Splits the text of /proc/<pid>/smaps; mappings whose path holds `ownFolder` are the program's.
ResidentParts classifySmaps(const std::string& smaps, const std::string& ownFolder);

}  // namespace velmora::measure
