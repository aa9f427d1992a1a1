// Pieces both WinINet backends (HTTP and FTP) need. Windows only; include after windows.h and
// wininet.h.
#pragma once

#include <string>

namespace velmora::transport::wininet {

// UTF-8 to UTF-16; invalid input gives an empty text.
inline std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                       static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      out.data(), size);
  return out;
}

// Closes an internet handle when it goes out of scope.
struct Handle {
  HINTERNET value = nullptr;
  explicit Handle(HINTERNET h) : value(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (value != nullptr) InternetCloseHandle(value);
  }
  explicit operator bool() const { return value != nullptr; }
};

}  // namespace velmora::transport::wininet
