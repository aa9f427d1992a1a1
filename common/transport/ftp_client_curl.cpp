// libcurl backend of the FTP client (every build but Windows). One easy handle per client, so
// successive operations reuse the logged-in control connection.
#include <curl/curl.h>

#include <cstring>

#include "transport/ftp_client.h"

namespace velmora::transport {
namespace {

// Percent-encodes everything but unreserved characters and "/", so a server path becomes a URL
// path that curl sends back verbatim.
std::string encodePath(const std::string& path) {
  // Each byte outside the kept set becomes % and two uppercase hex digits: "/a b" gives "/a%20b",
  // and the UTF-8 bytes of é give "%C3%A9".
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Server paths are taken relative to the login folder (as an ftp:// URL's path is).
std::string relative(const std::string& path) {
  // Strips every leading slash: "//a/b" gives "a/b", and "/" gives an empty string, which maps to
  // the login folder itself.
  std::size_t i = 0;
  while (i < path.size() && path[i] == '/') ++i;
  return path.substr(i);
}

// Ties a retrieve or list to onWrite: bytes go into *body until body plus the next chunk would
// pass maxBytes (0 means no cap).
struct Download {
  std::string* body = nullptr;
  std::uint64_t maxBytes = 0;
  bool tooLarge = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const size_t bytes = size * count;
  // A zero return aborts the transfer, and tooLarge lets finish report TooLarge rather than a
  // plain write failure. Bytes accepted before the overflowing chunk stay in body.
  if (download->maxBytes != 0 && download->body->size() + bytes > download->maxBytes) {
    download->tooLarge = true;
    return 0;
  }
  download->body->append(data, bytes);
  return bytes;
}

struct Upload {
  const std::string* body = nullptr;
  std::size_t offset = 0;
};

// Copies as much of the remaining body as fits in curl's buffer. Once offset reaches the end it
// returns 0, which tells curl the upload is complete; an empty body ends at once.
size_t onRead(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t room = size * count;
  const size_t left = upload->body->size() - upload->offset;
  const size_t n = left < room ? left : room;
  std::memcpy(buffer, upload->body->data() + upload->offset, n);
  upload->offset += n;
  return n;
}

class CurlFtpClient final : public FtpClient {
 public:
  explicit CurlFtpClient(FtpTarget target) : target_(std::move(target)) {
    curl_ = curl_easy_init();
    const bool v6 = target_.host.find(':') != std::string::npos;
    base_ = "ftp://" + (v6 ? "[" + target_.host + "]" : target_.host) + ":" +
            std::to_string(target_.port) + "/";
  }
  ~CurlFtpClient() override {
    if (curl_ != nullptr) curl_easy_cleanup(curl_);
  }

  FtpResult list(const std::string& folder, std::vector<std::string>& names) override {
    std::string body;
    // Listings are capped at 8 MiB (8 << 20 bytes); a larger one fails as TooLarge.
    Download download{&body, 8u << 20, false};
    std::string path = relative(folder);
    // The trailing slash makes curl treat the URL as a folder and list it, rather than fetch a
    // file.
    if (!path.empty() && path.back() != '/') path += '/';
    prepare(base_ + encodePath(path));
    curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &download);
    FtpResult result = finish(curl_easy_perform(curl_), download.tooLarge);
    // names is emptied even when the call fails, so a caller never sees entries from an earlier
    // call.
    names.clear();
    if (!result.ok()) return result;
    std::size_t start = 0;
    // Splits on newlines, tolerating CRLF and a missing final newline; a line "/pub/x.txt\r"
    // yields "x.txt".
    while (start < body.size()) {
      std::size_t end = body.find('\n', start);
      if (end == std::string::npos) end = body.size();
      std::string line = body.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Some servers answer NLST with paths; only the last component is the name.
      const std::size_t slash = line.find_last_of('/');
      if (slash != std::string::npos) line = line.substr(slash + 1);
      if (!line.empty() && line != "." && line != "..") names.push_back(line);
      start = end + 1;
    }
    return result;
  }

  FtpResult retrieve(const std::string& path, std::uint64_t maxBytes, std::string& body) override {
    body.clear();
    Download download{&body, maxBytes, false};
    prepare(base_ + encodePath(relative(path)));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &download);
    if (maxBytes != 0)
      curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    return finish(curl_easy_perform(curl_), download.tooLarge);
  }

  FtpResult store(const std::string& path, const std::string& body) override {
    Upload upload{&body, 0};
    prepare(base_ + encodePath(relative(path)));
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &onRead);
    curl_easy_setopt(curl_, CURLOPT_READDATA, &upload);
    // The size is announced up front so curl knows the upload length.
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
    return finish(curl_easy_perform(curl_), false);
  }

  FtpResult rename(const std::string& from, const std::string& to) override {
    std::string a, b;
    // Both paths are resolved before any command is sent. The first resolution may itself contact
    // the server to learn the login folder.
    if (FtpResult r = absolute(from, a); !r.ok()) return r;
    if (FtpResult r = absolute(to, b); !r.ok()) return r;
    // RNFR and RNTO go out as one quoted sequence in a single operation, so the pair runs back to
    // back on the same connection.
    return command({"RNFR " + a, "RNTO " + b});
  }

  FtpResult remove(const std::string& path) override {
    std::string a;
    if (FtpResult r = absolute(path, a); !r.ok()) return r;
    return command({"DELE " + a});
  }

  FtpResult makeFolder(const std::string& path) override {
    std::string a;
    if (FtpResult r = absolute(path, a); !r.ok()) return r;
    // "*" lets the command fail (the folder may exist); a listing then tells whether it is there.
    FtpResult made = command({"*MKD " + a});
    if (!made.ok()) return made;
    std::vector<std::string> names;
    // The listing decides the result. If the folder still cannot be listed, that error is returned
    // with a prefix, with missing set on a not-found or a 550.
    FtpResult listed = list(path, names);
    if (!listed.ok()) listed.message = "could not make the folder: " + listed.message;
    return listed;
  }

 private:
  void prepare(const std::string& url) {
    // Clears every option from the previous operation. curl keeps its open connections across a
    // reset, so the logged-in control connection is reused.
    curl_easy_reset(curl_);
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(target_.connectTimeout.count()));
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, static_cast<long>(target_.totalTimeout.count()));
    curl_easy_setopt(curl_, CURLOPT_FTP_USE_EPSV, 1L);  // passive; PASV when EPSV is refused
    // With tls set, both control and data connections must use TLS, and the operation fails if the
    // server refuses.
    if (target_.tls) curl_easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl_, CURLOPT_USERNAME,
                     target_.user.empty() ? "anonymous" : target_.user.c_str());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, target_.password.c_str());
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText_);
    // Cleared so finish never reports a message left over from an earlier operation.
    errorText_[0] = '\0';
  }

  // Commands are sent in whatever folder the reused connection is in, so they name absolute
  // paths: the login folder (asked once) joined with the path.
  FtpResult absolute(const std::string& path, std::string& out) {
    // Asked once per client. A NOBODY request on the base URL logs in without transferring
    // anything, after which curl exposes the folder the server started the session in.
    if (entry_.empty()) {
      prepare(base_);
      curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
      FtpResult result = finish(curl_easy_perform(curl_), false);
      if (!result.ok()) return result;
      const char* entry = nullptr;
      curl_easy_getinfo(curl_, CURLINFO_FTP_ENTRY_PATH, &entry);
      // A missing or non-absolute entry path falls back to "/"; trailing slashes are trimmed, so
      // "/home/u/" becomes "/home/u".
      entry_ = entry != nullptr && entry[0] == '/' ? entry : "/";
      while (entry_.size() > 1 && entry_.back() == '/') entry_.pop_back();
    }
    // With entry_ "/home/u", "/x/y" gives "/home/u/x/y"; with entry_ "/", it gives "/x/y".
    out = (entry_ == "/" ? "" : entry_) + "/" + relative(path);
    return {};
  }

  FtpResult command(const std::vector<std::string>& commands) {
    curl_slist* quote = nullptr;
    for (const auto& c : commands) quote = curl_slist_append(quote, c.c_str());
    prepare(base_);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    // The quoted commands run after login on the base URL, and NOBODY keeps the operation from
    // transferring any file.
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote);
    FtpResult result = finish(curl_easy_perform(curl_), false);
    // The handle is unhooked from the list before the list is freed, so it never holds a pointer
    // to freed memory.
    curl_easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote);
    return result;
  }

  // Maps curl's result code onto the shared Error values. The reply is read even on failure and
  // stays 0 when the server never answered.
  FtpResult finish(CURLcode code, bool tooLarge) {
    FtpResult result;
    long reply = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply);
    result.reply = static_cast<int>(reply);
    result.message = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.error = Error::TooLarge;
      return result;
    }
    switch (code) {
      case CURLE_OK:
        result.error = Error::None;
        break;
      case CURLE_OPERATION_TIMEDOUT:
        result.error = Error::Timeout;
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_CONNECT:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_USE_SSL_FAILED:
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_LOGIN_DENIED:
        result.error = Error::Connect;
        break;
      case CURLE_PARTIAL_FILE:
        result.error = Error::Truncated;
        break;
      // A not-found code always counts as missing; an access-denied code counts as missing only
      // when the last reply was 550.
      case CURLE_REMOTE_FILE_NOT_FOUND:
      case CURLE_REMOTE_ACCESS_DENIED:
        result.error = Error::Failed;
        result.missing = reply == 550;
        if (code == CURLE_REMOTE_FILE_NOT_FOUND) result.missing = true;
        break;
      default:
        result.error = Error::Failed;
    }
    return result;
  }

  FtpTarget target_;
  std::string base_;
  std::string entry_;  // the login folder, once known
  CURL* curl_ = nullptr;
  char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace

std::unique_ptr<FtpClient> makeFtpClient(const FtpTarget& target, std::string* why) {
  (void)why;  // libcurl serves every target
  return std::make_unique<CurlFtpClient>(target);
}

}  // namespace velmora::transport
