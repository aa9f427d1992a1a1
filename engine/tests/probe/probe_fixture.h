// Helpers for test programs that run the probe UI program.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace velmora::probe {

// Folder of the running test program, with a trailing backslash (UTF-8).
std::string programFolder();

// A fresh folder under the system's temporary folder, removed with its files on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Path of a file in the folder (UTF-8, backslashes).
  std::string file(const std::string& name) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& text);
// The file's lines (without line ends); empty when it does not exist.
std::vector<std::string> readLines(const std::string& path);

// Dispatches the thread's messages until `done` answers true or the timeout passes; answers
// whether `done` came true.
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Dispatches messages for a while (for checks that something does NOT happen).
void pumpFor(std::chrono::milliseconds duration);

// A text as a JSON string, as the probe logs it.
std::string quoteJson(const std::string& text);

// True when some line of the log equals `line`.
bool hasLine(const std::vector<std::string>& lines, const std::string& line);
// Index of the first line equal to `line`, or -1.
int lineIndex(const std::vector<std::string>& lines, const std::string& line);

}  // namespace velmora::probe
