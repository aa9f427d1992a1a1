/*
 * Helpers shared by the sync tests. syncOnce starts a run through the C interface and pumps
 * callbacks on the calling thread, with onProgress collecting each report into a RunOutcome until
 * a final status arrives. SyncStore owns a temporary folder and, for WebDav and Ftp, a loopback
 * server; address() and root() describe the same store, once as the library sees it and once on
 * disk. plant puts files into the store without going through the library, using libcurl WebDAV
 * requests when the backend is WebDav. filesBelow lists a store's files so that two snapshots can
 * be compared.
 */
#include "sync_fixture.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include <curl/curl.h>

#include "velmora/common.h"
#include "velmora/update.h"

namespace velmora::sync::testing {

// Used as the test-name suffix for each backend; anything that is not Folder or WebDav is named
// Ftp.
const char* backendName(Backend backend) {
  switch (backend) {
    case Backend::Folder:
      return "Folder";
    case Backend::WebDav:
      return "WebDav";
    default:
      return "Ftp";
  }
}

Device::Device() = default;

namespace {

// Every report is recorded in order. An item report (text set, type >= 0) is also added to changed
// as "id:type". Run-level reports (no text, or a negative type) with status above 1 add their text
// to errors, and those with status <= 0 end the run. For example, ("ServiceError", -1, 2) lands in
// errors, and (nullptr, -1, 0) sets finalStatus to 0.
void onProgress(const char* text, int32_t type, int32_t status, void* context) {
  auto* outcome = static_cast<RunOutcome*>(context);
  SyncReport report;
  if (text != nullptr) report.text = text;
  report.type = type;
  report.status = status;
  outcome->reports.push_back(report);
  if (text != nullptr && type >= 0)
    outcome->changed.push_back(std::string(text) + ":" + std::to_string(type));
  if (text == nullptr || type < 0) {
    if (status > 1 && text != nullptr) outcome->errors.push_back(text);
    if (status <= 0) outcome->finalStatus = status;
  }
}

}  // namespace

RunOutcome syncOnce(uint64_t db, const std::string& address, const std::string& user,
                    const std::string& password) {
  RunOutcome outcome;
  outcome.started =
      start_sync(db, address.c_str(), user.c_str(), password.c_str(), &outcome, &onProgress);
  // A refused start (0 or a negative code) never calls back, so the outcome is returned with
  // finalStatus still at its sentinel 99.
  if (outcome.started <= 0) return outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Reports are only delivered while this thread pumps. The loop ends on a final report or after
  // 120 s, and a timeout leaves finalStatus at 99.
  while (outcome.finalStatus == 99 && std::chrono::steady_clock::now() < deadline)
    common_pump_callbacks(100);
  return outcome;
}

// The Folder backend needs no server; server_ stays null, which ok() treats as ready.
SyncStore::SyncStore(Backend backend) : backend_(backend) {
  if (backend == Backend::WebDav)
    server_ = std::make_unique<LoopbackServer>(LoopbackServer::Kind::WebDav,
                                               temp_.path() / "served", kUser, kPassword);
  else if (backend == Backend::Ftp)
    server_ = std::make_unique<LoopbackServer>(LoopbackServer::Kind::Ftp, temp_.path() / "served",
                                               kUser, kPassword);
}

std::string SyncStore::address() const {
  if (backend_ == Backend::Folder) return (temp_.path() / "folder").string() + "/Tandrel";
  // The server serves temp/"served", so "/dav/Tandrel" on the server is the same folder that
  // root() names on disk.
  return server_->address() + "/dav/Tandrel";
}

std::filesystem::path SyncStore::root() const {
  if (backend_ == Backend::Folder) return temp_.path() / "folder" / "Tandrel";
  return temp_.path() / "served" / "dav" / "Tandrel";
}

namespace {

// libcurl read callback. It copies at most size * count bytes from the front of the string and
// erases them, so repeated calls walk through the body; returning 0 once the string is empty ends
// the upload. For example, with a 16384-byte buffer a 20000-byte body goes out as 16384, then
// 3616, then 0.
size_t readBody(char* buffer, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = std::min(size * count, body->size());
  std::copy(body->begin(), body->begin() + static_cast<std::ptrdiff_t>(n), buffer);
  body->erase(0, n);
  return n;
}

// Discards response bodies. Returning the full count keeps libcurl from treating the write as
// failed.
size_t dropBody(char*, size_t size, size_t count, void*) {
  return size * count;
}

// The body is taken by value because readBody consumes it while uploading.
void davRequest(const std::string& method, const std::string& url, std::string body) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERNAME, SyncStore::kUser);
  curl_easy_setopt(curl, CURLOPT_PASSWORD, SyncStore::kPassword);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &dropBody);
  // For PUT the size is set up front so the upload has a known length; other methods send no body
  // and only change the request verb.
  if (method == "PUT") {
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readBody);
    curl_easy_setopt(curl, CURLOPT_READDATA, &body);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
}

}  // namespace

void SyncStore::plant(const std::string& relative, const std::string& body) {
  // The Folder and Ftp backends read straight from disk, so writing the file under root() is
  // enough; only WebDav goes through HTTP.
  if (backend_ != Backend::WebDav) {
    const auto path = root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
    return;
  }
  // Sends MKCOL for each prefix that ends at a slash, outermost first. For example,
  // "devices/evil/x.batch" creates "devices/", then "devices/evil/", then PUTs the file. Results
  // are not checked, so folders that already exist do no harm here.
  for (std::size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1))
    davRequest("MKCOL", address() + "/" + relative.substr(0, slash) + "/", "");
  davRequest("PUT", address() + "/" + relative, body);
}

std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // An error, including a folder that does not exist, just stops the walk, leaving whatever was
  // found so far. Paths are sorted so that two calls over the same files compare equal.
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file())
      out.push_back(std::filesystem::relative(it->path(), folder).string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace velmora::sync::testing
