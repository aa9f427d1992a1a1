#pragma once

#include <functional>
#include <string>

namespace velmora::host::test {

// A fresh folder under the user's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::wstring& path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

bool exists(const std::wstring& path);
bool isDirectory(const std::wstring& path);
void makeDirectory(const std::wstring& path);
void writeFile(const std::wstring& path, const std::string& bytes);
std::string readFile(const std::wstring& path);

// Polls `condition` every 10 ms until it holds or `timeoutMs` passed.
bool waitUntil(const std::function<bool()>& condition, unsigned timeoutMs = 20000);

}  // namespace velmora::host::test
