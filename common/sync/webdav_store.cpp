// The WebDAV backend: PROPFIND lists, GET fetches, PUT to a temporary name and MOVE publish,
// DELETE removes, MKCOL makes folders. Runs on the library's HTTP transport.
#include <random>

#include "remote_store.h"
#include "transport/transport.h"
#include "webdav_listing.h"

namespace velmora::sync {
namespace {

using transport::Request;
using transport::Response;

// Twelve lowercase hex characters, each taken from the low 4 bits of one random_device draw. This
// gives each upload its own temporary name.
std::string randomSuffix() {
  std::random_device device;
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 12; ++i) out += kHex[device() & 15];
  return out;
}

// The transport error is checked first; the HTTP status counts only when the transport reports
// None. 401 and 403 are mapped to Connect, the same as an unreachable server. Any 2xx, such as 204
// or 207, succeeds, while 301 gives Failed. A message is built only on failure.
StoreResult fromResponse(const Response& response, const std::string& what) {
  StoreResult result;
  if (response.error == transport::Error::TooLarge) {
    result.error = StoreError::TooLarge;
  } else if (response.error == transport::Error::Connect ||
             response.error == transport::Error::Timeout ||
             response.error == transport::Error::BadUrl) {
    result.error = StoreError::Connect;
  } else if (response.error != transport::Error::None) {
    result.error = StoreError::Failed;
  } else if (response.status == 404) {
    result.error = StoreError::Missing;
  } else if (response.status == 401 || response.status == 403) {
    result.error = StoreError::Connect;
  } else if (response.status < 200 || response.status >= 300) {
    result.error = StoreError::Failed;
  }
  if (!result.ok())
    result.message = what + ": HTTP " + std::to_string(response.status) + " " +
                     transport::errorName(response.error) + " " + response.message;
  return result;
}

class WebDavStore final : public RemoteStore {
 public:
  // The root is encoded once and trailing slashes are removed, so url() can append "/" + relative
  // without producing "//".
  WebDavStore(std::string rootUrl, std::string user, std::string password)
      : root_(encodeUrlPath(std::move(rootUrl))),
        user_(std::move(user)),
        password_(std::move(password)),
        transport_(transport::makeTransport()) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  }

  // names is cleared first, so it stays empty after any failure. The body is capped at 16 << 20 =
  // 16,777,216 bytes. Only status 207 counts as a listing; any other 2xx gives "not a WebDAV
  // folder".
  StoreResult list(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    Request request = base("PROPFIND", url(folder) + "/");
    request.headers.push_back({"Depth", "1"});
    request.headers.push_back({"Content-Type", "application/xml; charset=utf-8"});
    request.body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/></d:prop></d:propfind>";
    request.maxBytes = 16u << 20;
    std::string body;
    const Response response = perform(request, body);
    StoreResult result = fromResponse(response, "listing " + folder);
    if (!result.ok()) return result;
    if (response.status != 207) {
      result.error = StoreError::Failed;
      result.message = "listing " + folder + ": not a WebDAV folder";
      return result;
    }
    // The folder's own decoded path comes from the same URL that was requested, so davEntryNames
    // can drop the folder's own entry.
    names = davEntryNames(body, urlPath(url(folder)));
    return {};
  }

  // Uses a 300,000 ms (5 minute) total timeout instead of base's 60 s. When maxBytes is exceeded,
  // the transport reports TooLarge, which becomes StoreError::TooLarge.
  StoreResult get(const std::string& path, std::uint64_t maxBytes, std::string& body) override {
    Request request = base("GET", url(path));
    request.maxBytes = maxBytes;
    request.totalTimeout = std::chrono::milliseconds(300000);
    return fromResponse(perform(request, body), "fetching " + path);
  }

  // Uploads to "<path>.tmp-<12 hex>" and then MOVEs that over the target with Overwrite T, so the
  // final name never holds a partial body. A failed PUT stops here. A failed MOVE is followed by a
  // DELETE of the temporary file, whose result is ignored, and the MOVE result is returned.
  StoreResult put(const std::string& path, const std::string& body) override {
    const std::string temp = url(path) + ".tmp-" + randomSuffix();
    Request request = base("PUT", temp);
    request.body = body;
    request.headers.push_back({"Content-Type", "application/octet-stream"});
    request.totalTimeout = std::chrono::milliseconds(300000);
    std::string ignored;
    if (StoreResult r = fromResponse(perform(request, ignored), "storing " + path); !r.ok())
      return r;
    Request move = base("MOVE", temp);
    move.headers.push_back({"Destination", url(path)});
    move.headers.push_back({"Overwrite", "T"});
    StoreResult moved = fromResponse(perform(move, ignored), "publishing " + path);
    if (!moved.ok()) {
      Request cleanup = base("DELETE", temp);
      perform(cleanup, ignored);
    }
    return moved;
  }

  StoreResult remove(const std::string& path) override {
    std::string ignored;
    return fromResponse(perform(base("DELETE", url(path)), ignored), "removing " + path);
  }

  StoreResult makeFolder(const std::string& path) override { return mkcol(url(path)); }

  StoreResult makeRoot() override {
    // Every folder on the way down from the server's root; those that exist or that the server
    // does not let us make (its own root) are fine as long as the last one is there.
    const std::size_t schemeEnd = root_.find("://");
    const std::size_t pathStart =
        schemeEnd == std::string::npos ? std::string::npos : root_.find('/', schemeEnd + 3);
    if (pathStart == std::string::npos) return {};
    std::size_t next = pathStart + 1;
    while (next < root_.size()) {
      std::size_t slash = root_.find('/', next);
      if (slash == std::string::npos) slash = root_.size();
      mkcol(root_.substr(0, slash));
      next = slash + 1;
    }
    std::vector<std::string> names;
    return list("", names);
  }

 private:
  // Sent with a trailing "/". A 405 answer counts as success only when the transport itself
  // reported no error.
  StoreResult mkcol(const std::string& target) {
    std::string ignored;
    const Response response = perform(base("MKCOL", target + "/"), ignored);
    // 405: the folder exists already.
    if (response.error == transport::Error::None && response.status == 405) return {};
    return fromResponse(response, "making a folder");
  }

  // Every request carries the credentials, a 15 s connect timeout and a 60 s total timeout; get
  // and put raise the total timeout afterwards.
  Request base(const char* method, const std::string& target) const {
    Request request;
    request.method = method;
    request.url = target;
    request.user = user_;
    request.password = password_;
    request.connectTimeout = std::chrono::milliseconds(15000);
    request.totalTimeout = std::chrono::milliseconds(60000);
    return request;
  }

  // Clears body, then appends each chunk the transport delivers. The callback always returns true.
  Response perform(const Request& request, std::string& body) {
    body.clear();
    return transport_->perform(request, [&](const char* data, std::size_t size) {
      body.append(data, size);
      return true;
    });
  }

  // An empty relative means the root itself; "a/b" gives root_ + "/a/b". relative is appended as
  // it is.
  std::string url(const std::string& relative) const {
    return relative.empty() ? root_ : root_ + "/" + relative;
  }

  std::string root_;
  std::string user_;
  std::string password_;
  std::unique_ptr<transport::Transport> transport_;
};

}  // namespace

std::unique_ptr<RemoteStore> makeWebDavStore(const std::string& rootUrl, const std::string& user,
                                             const std::string& password) {
  return std::make_unique<WebDavStore>(rootUrl, user, password);
}

}  // namespace velmora::sync
