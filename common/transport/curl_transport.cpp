// libcurl backend of the transport (every build but Windows).
#include <curl/curl.h>

#include "transport/transport.h"

namespace velmora::transport {
namespace {

// State shared between perform and onWrite through CURLOPT_WRITEDATA: the sink, the byte cap (0
// means none), the bytes accepted so far, and which of the two write-side stops happened.
struct Transfer {
  const Sink* sink = nullptr;
  std::uint64_t maxBytes = 0;
  std::uint64_t received = 0;
  bool tooLarge = false;
  bool aborted = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // The cap is checked before the sink sees the chunk, so the sink never gets bytes past it. With
  // maxBytes 100, received 90 and a 20-byte chunk, 110 exceeds 100 and the chunk is dropped.
  if (transfer->maxBytes != 0 && transfer->received + bytes > transfer->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  transfer->received += bytes;
  // A false return from the sink stops the transfer; empty chunks are counted but not passed on.
  if (bytes != 0 && !(*transfer->sink)(data, bytes)) {
    transfer->aborted = true;
    return 0;
  }
  return bytes;
}

class CurlTransport final : public Transport {
 public:
  Response perform(const Request& request, const Sink& sink) override {
    Response response;
    if (!isHttpUrl(request.url)) {
      response.error = Error::BadUrl;
      response.message = "not an http(s) address";
      return response;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
      response.error = Error::Failed;
      response.message = "curl_easy_init failed";
      return response;
    }
    Transfer transfer;
    transfer.sink = &sink;
    transfer.maxBytes = request.maxBytes;

    curl_slist* headers = nullptr;
    for (const auto& header : request.headers)
      headers = curl_slist_append(headers, (header.name + ": " + header.value).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // The first request and every redirect target are both limited to http and https, and at most
    // five redirects are followed.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM: safe in threads
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    // With a cap, curl can also refuse a response whose announced size is larger before any body
    // arrives. That ends as CURLE_FILESIZE_EXCEEDED, which is mapped to TooLarge below.
    if (request.maxBytes != 0)
      curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method != "GET")
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (!request.body.empty()) {
      // curl reads the body from the request's own buffer during curl_easy_perform rather than
      // copying it, so request must stay alive until perform returns.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
    }
    if (!request.user.empty()) {
      curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
      curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    }
    // On failure curl writes a detailed message here; the array lives until perform returns.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Stays 0 when no HTTP response arrived, e.g. on a connection failure.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.received = transfer.received;
    // Prefers curl's detailed text and falls back to the generic text for the result code.
    response.message = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);

    // The cap and sink checks come first because both stop the transfer through a zero return from
    // onWrite. curl reports that as CURLE_WRITE_ERROR, which the switch would map to Failed.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      response.error = Error::TooLarge;
    else if (transfer.aborted)
      response.error = Error::Aborted;
    else
      switch (code) {
        case CURLE_OK:
          response.error = Error::None;
          break;
        case CURLE_OPERATION_TIMEDOUT:
          response.error = Error::Timeout;
          break;
        case CURLE_PARTIAL_FILE:
          response.error = Error::Truncated;
          break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
          response.error = Error::BadUrl;
          break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
          response.error = Error::Connect;
          break;
        default:
          response.error = Error::Failed;
      }
    // Freed only after perform, since curl uses the header list during the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
  }
};

}  // namespace

std::unique_ptr<Transport> makeTransport() {
  return std::make_unique<CurlTransport>();
}

}  // namespace velmora::transport
