// WinINet backend of the transport (Windows).
#include <windows.h>
#include <wininet.h>

#include <chrono>

#include "transport/transport.h"
#include "transport/wininet_common.h"

namespace velmora::transport {
namespace {

using wininet::Handle;
using wininet::widen;

// Reset and aborted connections count as Truncated because a body was underway. Codes not listed
// here fall back to Failed.
Error errorFromCode(DWORD code) {
  switch (code) {
    case ERROR_INTERNET_TIMEOUT:
      return Error::Timeout;
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
      return Error::Connect;
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_INTERNET_CONNECTION_ABORTED:
      return Error::Truncated;
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
    case ERROR_INTERNET_INVALID_URL:
      return Error::BadUrl;
    default:
      return Error::Failed;
  }
}

// The default argument calls GetLastError at the call site. Callers pass 0 when no WinINet call
// failed.
Response failure(Error error, const char* what, DWORD code = GetLastError()) {
  Response response;
  response.error = error;
  response.message = std::string(what) + " failed, code " + std::to_string(code);
  return response;
}

// Some WinINet versions report an expired receive timeout as an aborted connection: a failure
// once the time budget is spent counts as a timeout.
bool timedOut(std::chrono::steady_clock::time_point started, const Request& request) {
  return std::chrono::steady_clock::now() - started >= request.totalTimeout;
}

class WinInetTransport final : public Transport {
 public:
  Response perform(const Request& request, const Sink& sink) override {
    // `widen` gives an empty text for invalid UTF-8, which is why an empty result is reported as
    // BadUrl.
    if (!isHttpUrl(request.url)) return failure(Error::BadUrl, "scheme check", 0);
    const std::wstring url = widen(request.url);
    if (url.empty()) return failure(Error::BadUrl, "url conversion", 0);

    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    wchar_t host[256] = {};
    // The path and extra-info buffers get one more slot than the whole URL, so either part always
    // fits. The host buffer holds 256 characters.
    std::wstring path(url.size() + 1, L'\0');
    std::wstring extra(url.size() + 1, L'\0');
    parts.lpszHostName = host;
    parts.dwHostNameLength = 256;
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
    if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
      return failure(Error::BadUrl, "InternetCrackUrlW");
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    // The path and the query are joined to form the request target, e.g. "/small" + "?x=1" gives
    // "/small?x=1". An empty target becomes "/".
    std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
    object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (object.empty()) object = L"/";

    Handle session(InternetOpenW(L"Velmora", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return failure(Error::Failed, "InternetOpenW");
    DWORD connectMs = static_cast<DWORD>(request.connectTimeout.count());
    // One blocked read never outlasts the whole transfer's budget.
    DWORD receiveMs = static_cast<DWORD>(request.totalTimeout.count());
    InternetSetOptionW(session.value, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs,
                       sizeof(connectMs));
    InternetSetOptionW(session.value, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveMs,
                       sizeof(receiveMs));
    // The send timeout reuses the total budget, so one blocked send also cannot outlast the
    // transfer.
    InternetSetOptionW(session.value, INTERNET_OPTION_SEND_TIMEOUT, &receiveMs, sizeof(receiveMs));

    Handle connection(InternetConnectW(session.value, host, parts.nPort, nullptr, nullptr,
                                       INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return failure(Error::Connect, "InternetConnectW");

    const std::wstring verb = widen(request.method);
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                  INTERNET_FLAG_NO_UI | INTERNET_FLAG_PRAGMA_NOCACHE;
    if (secure) flags |= INTERNET_FLAG_SECURE;
    Handle http(HttpOpenRequestW(connection.value, verb.c_str(), object.c_str(), nullptr, nullptr,
                                 nullptr, flags, 0));
    if (!http) return failure(Error::Failed, "HttpOpenRequestW");
    // The timeouts are set again on the request handle itself, besides the session.
    InternetSetOptionW(http.value, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveMs, sizeof(receiveMs));
    InternetSetOptionW(http.value, INTERNET_OPTION_SEND_TIMEOUT, &receiveMs, sizeof(receiveMs));
    if (!request.user.empty()) {
      const std::wstring user = widen(request.user);
      const std::wstring password = widen(request.password);
      InternetSetOptionW(http.value, INTERNET_OPTION_USERNAME, const_cast<wchar_t*>(user.c_str()),
                         static_cast<DWORD>(user.size()));
      InternetSetOptionW(http.value, INTERNET_OPTION_PASSWORD,
                         const_cast<wchar_t*>(password.c_str()),
                         static_cast<DWORD>(password.size()));
    }
    std::wstring headers;
    for (const auto& header : request.headers)
      headers += widen(header.name) + L": " + widen(header.value) + L"\r\n";

    const auto started = std::chrono::steady_clock::now();
    // Headers go as "Name: value\r\n" lines, with their length in characters. An empty body is
    // sent as no body at all.
    if (!HttpSendRequestW(http.value, headers.empty() ? nullptr : headers.c_str(),
                          static_cast<DWORD>(headers.size()),
                          request.body.empty() ? nullptr : const_cast<char*>(request.body.data()),
                          static_cast<DWORD>(request.body.size()))) {
      const DWORD code = GetLastError();
      // Once the time budget is spent, a failure counts as Timeout whatever code WinINet gave.
      return failure(timedOut(started, request) ? Error::Timeout : errorFromCode(code),
                     "HttpSendRequestW", code);
    }

    Response response;
    DWORD status = 0;
    DWORD size = sizeof(status);
    // If the status query fails, `status` stays 0, meaning no response arrived.
    if (HttpQueryInfoW(http.value, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                       nullptr))
      response.status = static_cast<int>(status);
    // The announced length, to tell a cut connection from a complete body.
    std::uint64_t announced = 0;
    bool hasLength = false;
    wchar_t lengthText[32] = {};
    // The size is in bytes. The header is parsed in base 10, and a missing header leaves
    // `hasLength` false.
    size = sizeof(lengthText);
    if (HttpQueryInfoW(http.value, HTTP_QUERY_CONTENT_LENGTH, lengthText, &size, nullptr)) {
      announced = std::wcstoull(lengthText, nullptr, 10);
      hasLength = true;
    }
    // An announced length above the cap fails before any body byte is read. For example, 100000
    // announced with a cap of 99999 gives TooLarge.
    if (request.maxBytes != 0 && hasLength && announced > request.maxBytes) {
      response.error = Error::TooLarge;
      response.message = "announced length above the cap";
      return response;
    }

    char buffer[16384];
    for (;;) {
      // The total budget is checked before each read. A single read is bounded by the receive
      // timeout set above.
      if (std::chrono::steady_clock::now() - started > request.totalTimeout) {
        response.error = Error::Timeout;
        response.message = "total timeout";
        return response;
      }
      DWORD read = 0;
      if (!InternetReadFile(http.value, buffer, sizeof(buffer), &read)) {
        const DWORD code = GetLastError();
        response.error = errorFromCode(code);
        // A read failure without its own mapping counts as Truncated, since the body had started.
        // A spent budget overrides both with Timeout.
        if (response.error == Error::Failed) response.error = Error::Truncated;
        if (timedOut(started, request)) response.error = Error::Timeout;
        response.message = "InternetReadFile failed, code " + std::to_string(code);
        return response;
      }
      // A successful read of zero bytes marks the end of the body.
      if (read == 0) break;
      // The cap is checked before the sink sees the piece, so no byte beyond the cap is ever
      // delivered. With a cap of 99999, a 100000-byte body fails on the piece that crosses it.
      if (request.maxBytes != 0 && response.received + read > request.maxBytes) {
        response.error = Error::TooLarge;
        response.message = "body above the cap";
        return response;
      }
      response.received += read;
      if (!sink(buffer, read)) {
        response.error = Error::Aborted;
        response.message = "sink refused data";
        return response;
      }
    }
    // Any mismatch with the announced length fails, e.g. 9 bytes received against 5000 announced.
    // Without a Content-Length header, no check is made.
    if (hasLength && response.received != announced) {
      response.error = Error::Truncated;
      response.message = "body shorter than its announced length";
    }
    return response;
  }
};

}  // namespace

// The factory builds the WinINet backend here, so callers depend only on the interface.
std::unique_ptr<Transport> makeTransport() {
  return std::make_unique<WinInetTransport>();
}

}  // namespace velmora::transport
