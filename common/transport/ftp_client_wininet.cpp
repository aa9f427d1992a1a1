// WinINet backend of the FTP client (Windows): one passive-mode FTP session per client. WinINet
// speaks no FTP over TLS, so an ftps target is refused rather than sent in the clear.
#include <windows.h>
#include <wininet.h>

#include <algorithm>

#include "transport/ftp_client.h"
#include "transport/wininet_common.h"

namespace velmora::transport {
namespace {

using wininet::Handle;
using wininet::widen;

// Converts a null-terminated wide string to UTF-8. The first call measures, and the size includes
// the terminator, so "ab" gives 3 and a 2-byte string. A size of 1 or less (empty text or a failed
// conversion) gives an empty string.
std::string narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// Server paths are taken relative to the login folder (as an ftp:// URL's path is).
std::wstring relative(const std::string& path) {
  std::size_t i = 0;
  while (i < path.size() && path[i] == '/') ++i;
  // Returns the stripped path as a wide string; "/a/b" becomes "a/b".
  return widen(path.substr(i));
}

// Must run right after the failing WinINet call, since it reads GetLastError; what names that call
// in the message.
FtpResult failure(const char* what) {
  const DWORD code = GetLastError();
  FtpResult result;
  result.message = std::string(what) + " failed, code " + std::to_string(code);
  switch (code) {
    case ERROR_INTERNET_TIMEOUT:
      result.error = Error::Timeout;
      break;
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_LOGIN_FAILURE:
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_INTERNET_CONNECTION_ABORTED:
      result.error = Error::Connect;
      break;
    case ERROR_INTERNET_EXTENDED_ERROR: {
      DWORD reply = 0;
      wchar_t text[512] = {};
      // One short of the array, so the text keeps its terminating null.
      DWORD length = 511;
      InternetGetLastResponseInfoW(&reply, text, &length);
      result.message += ": " + narrow(text);
      // WinINet gives no reply code here; the reply text starts with it.
      if (text[0] >= L'1' && text[0] <= L'5') result.reply = _wtoi(text);
      result.error = Error::Failed;
      // A reply text such as "550 No such file" gives reply 550 and marks the target missing.
      result.missing = result.reply == 550;
      break;
    }
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
      result.error = Error::Failed;
      result.missing = true;
      break;
    default:
      result.error = Error::Failed;
  }
  return result;
}

class WinInetFtpClient final : public FtpClient {
 public:
  // Stores only the target; no connection is made until an operation runs.
  explicit WinInetFtpClient(FtpTarget target) : target_(std::move(target)) {}

  FtpResult list(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    Handle session(nullptr), connection(nullptr);
    if (FtpResult r = connect(session, connection); !r.ok()) return r;
    std::wstring pattern = relative(folder);
    if (!pattern.empty() && pattern.back() != L'/') pattern += L'/';
    pattern += L"*";
    WIN32_FIND_DATAW found = {};
    Handle find(FtpFindFirstFileW(connection.value, pattern.c_str(), &found,
                                  INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!find) {
      // The error is captured before the folder check below, which would overwrite GetLastError.
      FtpResult failed = failure("FtpFindFirstFile");
      // An empty folder gives no first entry (with varying error codes, even none): the folder
      // is there when it can be entered.
      if (FtpSetCurrentDirectoryW(connection.value, relative(folder).c_str())) return {};
      // A folder that can be neither searched nor entered counts as missing whenever the failure
      // maps to Failed.
      failed.missing = failed.missing || failed.error == Error::Failed;
      return failed;
    }
    do {
      std::string name = narrow(found.cFileName);
      const std::size_t slash = name.find_last_of('/');
      // An entry returned with a path keeps only its last component, as the libcurl listing does.
      if (slash != std::string::npos) name = name.substr(slash + 1);
      if (!name.empty() && name != "." && name != "..") names.push_back(name);
    } while (InternetFindNextFileW(find.value, &found));
    // The loop ends on the first failed InternetFindNextFileW; only ERROR_NO_MORE_FILES is a
    // normal end.
    if (GetLastError() != ERROR_NO_MORE_FILES) return failure("InternetFindNextFile");
    return {};
  }

  FtpResult retrieve(const std::string& path, std::uint64_t maxBytes, std::string& body) override {
    body.clear();
    Handle session(nullptr), connection(nullptr);
    if (FtpResult r = connect(session, connection); !r.ok()) return r;
    Handle file(FtpOpenFileW(connection.value, relative(path).c_str(), GENERIC_READ,
                             FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 0));
    if (!file) return failure("FtpOpenFile");
    // Reads in 16 KiB steps until InternetReadFile reports 0 bytes, the end of the file.
    char buffer[16384];
    for (;;) {
      DWORD read = 0;
      if (!InternetReadFile(file.value, buffer, sizeof buffer, &read))
        return failure("InternetReadFile");
      if (read == 0) break;
      // The cap is checked before appending, so body never exceeds it but keeps what was already
      // read. With maxBytes 20000, a second 16384-byte read would reach 32768 and fails, leaving
      // 16384 bytes in body.
      if (maxBytes != 0 && body.size() + read > maxBytes) {
        FtpResult result;
        result.error = Error::TooLarge;
        result.message = "the file exceeds the size cap";
        return result;
      }
      body.append(buffer, read);
    }
    return {};
  }

  FtpResult store(const std::string& path, const std::string& body) override {
    Handle session(nullptr), connection(nullptr);
    if (FtpResult r = connect(session, connection); !r.ok()) return r;
    Handle file(FtpOpenFileW(connection.value, relative(path).c_str(), GENERIC_WRITE,
                             FTP_TRANSFER_TYPE_BINARY, 0));
    if (!file) return failure("FtpOpenFile");
    std::size_t offset = 0;
    while (offset < body.size()) {
      // Writes at most 64 KiB per call and advances by what was actually written. A call that
      // writes nothing is treated as a failure, so the loop cannot spin.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(body.size() - offset, 65536));
      DWORD written = 0;
      if (!InternetWriteFile(file.value, body.data() + offset, chunk, &written) || written == 0)
        return failure("InternetWriteFile");
      offset += written;
    }
    return {};
  }

  FtpResult rename(const std::string& from, const std::string& to) override {
    Handle session(nullptr), connection(nullptr);
    if (FtpResult r = connect(session, connection); !r.ok()) return r;
    if (!FtpRenameFileW(connection.value, relative(from).c_str(), relative(to).c_str()))
      return failure("FtpRenameFile");
    return {};
  }

  FtpResult remove(const std::string& path) override {
    Handle session(nullptr), connection(nullptr);
    if (FtpResult r = connect(session, connection); !r.ok()) return r;
    if (!FtpDeleteFileW(connection.value, relative(path).c_str())) return failure("FtpDeleteFile");
    return {};
  }

  FtpResult makeFolder(const std::string& path) override {
    Handle session(nullptr), connection(nullptr);
    if (FtpResult r = connect(session, connection); !r.ok()) return r;
    // Creating the folder ends the call with success; otherwise the folder may already exist.
    if (FtpCreateDirectoryW(connection.value, relative(path).c_str())) return {};
    // It may exist already: entering it tells.
    if (FtpSetCurrentDirectoryW(connection.value, relative(path).c_str())) return {};
    return failure("FtpCreateDirectory");
  }

 private:
  // A fresh session per operation: WinINet's FTP sessions allow one open file at a time and
  // recover badly from a failed transfer, and operations are few per run.
  FtpResult connect(Handle& session, Handle& connection) {
    // Refuses a TLS target before opening anything, so nothing is sent as plain FTP.
    if (target_.tls) {
      FtpResult result;
      result.error = Error::BadUrl;
      result.message = "FTP over TLS is not available on this platform";
      return result;
    }
    session.value = InternetOpenW(L"Velmora", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) return failure("InternetOpen");
    // The timeouts are cast to DWORD milliseconds; totalTimeout serves as both the receive and the
    // send timeout.
    DWORD connectMs = static_cast<DWORD>(target_.connectTimeout.count());
    DWORD totalMs = static_cast<DWORD>(target_.totalTimeout.count());
    InternetSetOptionW(session.value, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs,
                       sizeof connectMs);
    InternetSetOptionW(session.value, INTERNET_OPTION_RECEIVE_TIMEOUT, &totalMs, sizeof totalMs);
    InternetSetOptionW(session.value, INTERNET_OPTION_SEND_TIMEOUT, &totalMs, sizeof totalMs);
    const std::wstring host = widen(target_.host);
    // An empty user logs in as "anonymous", matching the libcurl client.
    const std::wstring user = widen(target_.user.empty() ? "anonymous" : target_.user);
    const std::wstring password = widen(target_.password);
    connection.value = InternetConnectW(
        session.value, host.c_str(), static_cast<INTERNET_PORT>(target_.port), user.c_str(),
        password.c_str(), INTERNET_SERVICE_FTP, INTERNET_FLAG_PASSIVE, 0);
    // The session handle is already stored in the caller's Handle, so a failure here leaves it
    // with the caller.
    if (!connection) return failure("InternetConnect");
    return {};
  }

  FtpTarget target_;
};

}  // namespace

std::unique_ptr<FtpClient> makeFtpClient(const FtpTarget& target, std::string* why) {
  // Refuses a TLS target up front, and reports why through `why` when the caller supplied it.
  if (target.tls) {
    if (why != nullptr) *why = "FTP over TLS is not available on this platform";
    return nullptr;
  }
  return std::make_unique<WinInetFtpClient>(target);
}

}  // namespace velmora::transport
