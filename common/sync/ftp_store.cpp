// The FTP backend: the library's FTP client under a root folder of the server.
#include <cctype>
#include <random>

#include "remote_store.h"
#include "transport/ftp_client.h"
#include "webdav_listing.h"

namespace velmora::sync {
namespace {

// Twelve hexadecimal digits from std::random_device, used to name the temporary file of a put.
std::string randomSuffix() {
  std::random_device device;
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 12; ++i) out += kHex[device() & 15];
  return out;
}

// A successful result maps to an empty StoreResult. Connect and Timeout both become Connect. Any
// error not listed becomes Missing when the client flagged the path as absent, else Failed. The
// message is prefixed with `what`.
StoreResult fromFtp(const transport::FtpResult& r, const std::string& what) {
  StoreResult result;
  if (r.ok()) return result;
  switch (r.error) {
    case transport::Error::TooLarge:
      result.error = StoreError::TooLarge;
      break;
    case transport::Error::Connect:
    case transport::Error::Timeout:
      result.error = StoreError::Connect;
      break;
    case transport::Error::BadUrl:
      result.error = StoreError::Address;
      break;
    default:
      result.error = r.missing ? StoreError::Missing : StoreError::Failed;
  }
  result.message = what + ": " + r.message;
  return result;
}

// Turns each store path into an absolute server path under root_ and forwards it to the FTP
// client, translating every result through fromFtp.
class FtpStore final : public RemoteStore {
 public:
  FtpStore(std::unique_ptr<transport::FtpClient> client, std::string root)
      : client_(std::move(client)), root_(std::move(root)) {}

  StoreResult list(const std::string& folder, std::vector<std::string>& names) override {
    return fromFtp(client_->list(at(folder), names), "listing " + folder);
  }
  StoreResult get(const std::string& path, std::uint64_t maxBytes, std::string& body) override {
    return fromFtp(client_->retrieve(at(path), maxBytes, body), "fetching " + path);
  }
  StoreResult put(const std::string& path, const std::string& body) override {
    // The temporary sits beside the target, e.g. "/a/b/x.json.tmp-…". The server rename then stays
    // within the same folder.
    const std::string temp = at(path) + ".tmp-" + randomSuffix();
    if (StoreResult r = fromFtp(client_->store(temp, body), "storing " + path); !r.ok()) return r;
    StoreResult moved = fromFtp(client_->rename(temp, at(path)), "publishing " + path);
    // The cleanup's own result is ignored; the rename failure is what the caller sees.
    if (!moved.ok()) client_->remove(temp);
    return moved;
  }
  StoreResult remove(const std::string& path) override {
    return fromFtp(client_->remove(at(path)), "removing " + path);
  }
  StoreResult makeFolder(const std::string& path) override {
    return fromFtp(client_->makeFolder(at(path)), "making " + path);
  }
  StoreResult makeRoot() override {
    // Creates each prefix of root_ in turn: for "/a/b" it asks for "/a", then "/a/b". Only the
    // last request decides the result, so an earlier prefix that already exists does not fail the
    // call. An empty root_ makes no request and answers success.
    std::size_t next = 1;
    StoreResult last;
    while (next < root_.size()) {
      std::size_t slash = root_.find('/', next);
      if (slash == std::string::npos) slash = root_.size();
      last = fromFtp(client_->makeFolder(root_.substr(0, slash)), "making the root folder");
      next = slash + 1;
    }
    return last;
  }

 private:
  std::string at(const std::string& relative) const {
    // With root_ "/a/b", "x" becomes "/a/b/x". With an empty root_ it becomes "/x", and the empty
    // path becomes "/".
    if (relative.empty()) return root_.empty() ? "/" : root_;
    return root_ + "/" + relative;
  }

  std::unique_ptr<transport::FtpClient> client_;
  std::string root_;  // "" or "/a/b"
};

}  // namespace

std::unique_ptr<RemoteStore> makeFtpStore(const std::string& address, const std::string& user,
                                          const std::string& password, std::string* why) {
  // ftp[s]://host[:port]/path
  transport::FtpTarget target;
  // The scheme is compared case-insensitively. Only "ftps" enables TLS; any other scheme here is
  // plain FTP.
  const std::size_t scheme = address.find("://");
  std::string scheme_name = address.substr(0, scheme);
  for (char& c : scheme_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  target.tls = scheme_name == "ftps";
  // The authority runs up to the first "/" after the scheme, and the path keeps that leading "/".
  std::string rest = address.substr(scheme + 3);
  const std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
  // Credentials come only from the user and password arguments.
  if (authority.find('@') != std::string::npos) {
    if (why != nullptr) *why = "the address must not hold a login; give user and password apart";
    return nullptr;
  }
  target.port = 21;
  // A bracketed IPv6 host is taken from between the brackets. A following ":port" is prefixed with
  // "x" so the colon search below finds the port without overwriting the host. Example:
  // "[::1]:2121" gives host "::1" and port 2121. Anything else after "]" is dropped.
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t end = authority.find(']');
    if (end == std::string::npos) {
      if (why != nullptr) *why = "bad host";
      return nullptr;
    }
    target.host = authority.substr(1, end - 1);
    authority = authority.substr(end + 1);
    if (!authority.empty() && authority[0] == ':')
      authority = "x" + authority;
    else
      authority.clear();
  }
  // The last colon is used, so only the final segment counts as the port.
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    // Length and digits are checked before std::stoi, so stoi only sees up to five digits. 0 and
    // values above 65535 such as "70000" are rejected.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
        std::stoi(port) > 65535) {
      if (why != nullptr) *why = "bad port";
      return nullptr;
    }
    target.port = std::stoi(port);
    if (target.host.empty()) target.host = authority.substr(0, colon);
  } else if (target.host.empty()) {
    target.host = authority;
  }
  if (target.host.empty()) {
    if (why != nullptr) *why = "no host";
    return nullptr;
  }
  target.user = user;
  target.password = password;
  // The path is percent-decoded and its trailing slashes trimmed. "/a/b/" becomes "/a/b", while
  // "/" and "//" become "", the server's top folder.
  path = percentDecode(path);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/") path.clear();
  // Creating the client can fail; its reason is left in `why`.
  auto client = transport::makeFtpClient(target, why);
  if (!client) return nullptr;
  return std::make_unique<FtpStore>(std::move(client), path);
}

}  // namespace velmora::sync
