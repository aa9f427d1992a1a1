/*
 * Runs the update check and the package download as two steps tied together by files in the data
 * directory. runUpdateCheck builds the query address with checkAddress, fetches the manifest
 * through the transport, has evaluateManifest verify and judge it, and records a described update
 * as ".update.manifest" and ".version". runDownload reads that stored manifest back from the
 * target's folder, verifies it again, and only accepts an address listed there for the requested
 * kind. It streams the file to a ".part" name while hashing it, and moves only a complete,
 * matching download (or, for portable packages, its unpacked ".unpack" folder) to the target name.
 */
#include "update_service.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "crypto.h"
#include "manifest.h"
#include "package.h"
#include "text_codec.h"
#include "utf8_path.h"
#include "velmora/update.h"

namespace velmora::update {
namespace fs = std::filesystem;
namespace {

// Writes beside the final name, then renames, so a reader never sees half a file.
bool writeFileAtomically(const fs::path& path, std::string_view content) {
  // The temporary sits in the same directory as the final name, so the rename stays within one
  // filesystem and can replace the file in a single step.
  fs::path temporary = path;
  temporary += ".tmp";
  {
    // The inner scope closes the stream before the rename, so every byte is written and the file
    // handle is released when the file is moved.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

// Reads the whole file into out and answers false when it cannot be opened or holds more than cap
// bytes; out keeps the content even when it is too large.
bool readFile(const fs::path& path, std::string& out, std::uint64_t cap) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return out.size() <= cap;
}

}  // namespace

std::string checkAddress(const CheckRequest& request) {
  std::string url = request.serverUrl;
  url += url.find('?') == std::string::npos ? '?' : '&';
  url += "machine=" + encodeQueryValue(request.machineId);
  url += "&build=" + std::to_string(request.build);
  url += "&platform=" + encodeQueryValue(request.platform);
  url += "&os=" + encodeQueryValue(request.osVersion);
  url += "&arch=" + encodeQueryValue(request.arch);
  url += std::string("&installed=") + (request.installed ? "1" : "0");
  return url;
}

CheckOutcome runUpdateCheck(const CheckRequest& request, transport::Transport& transport,
                            std::string_view publicKeyPem, std::int64_t now) {
  CheckOutcome outcome;
  // These three fields are the only required ones; an empty machineId, osVersion or arch is still
  // sent as an empty query value.
  if (request.serverUrl.empty() || request.dataDirectory.empty() || request.platform.empty()) {
    outcome.code = UPDATE_ERROR_ARGUMENT;
    outcome.message =
        request.serverUrl.empty() ? "no update address configured" : "missing argument";
    return outcome;
  }
  transport::Request get;
  get.url = checkAddress(request);
  // The transport stops at kManifestCap bytes, so the accumulating callback below never grows past
  // 1 MiB; it always returns true and never ends the transfer itself.
  get.maxBytes = kManifestCap;
  get.connectTimeout = std::chrono::seconds(15);
  get.totalTimeout = std::chrono::seconds(60);
  std::string file;
  const auto response = transport.perform(get, [&](const char* data, std::size_t size) {
    file.append(data, size);
    return true;
  });
  if (!response.ok()) {
    outcome.code = UPDATE_ERROR_TRANSFER;
    outcome.message = "manifest: " + std::string(transport::errorName(response.error)) +
                      ", status " + std::to_string(response.status) + ": " + response.message;
    return outcome;
  }
  // evaluateManifest both verifies the signature against publicKeyPem and the clock value now, and
  // decides whether this machine's build, platform, arch and install kind get an update.
  Machine machine{request.build, request.platform, request.arch, request.installed};
  Evaluation evaluation = evaluateManifest(file, request.serverUrl, publicKeyPem, now, machine);
  outcome.code = evaluation.code;
  outcome.message = evaluation.message;
  const fs::path directory = pathFromUtf8(request.dataDirectory);
  std::error_code ec;
  // Nothing newer: the stored files of an earlier check are removed so runDownload can no longer
  // act on an old manifest; errors from remove are collected in ec and ignored.
  if (evaluation.code == UPDATE_CODE_NONE) {
    fs::remove(directory / kVersionFile, ec);
    fs::remove(directory / kManifestFile, ec);
    outcome.message = evaluation.message;
    return outcome;
  }
  // A negative code is a failure, and the stored files of an earlier check stay as they were.
  if (evaluation.code < 0) return outcome;

  const Manifest& m = evaluation.manifest;
  // The stored copy keeps the address that relative package entries are resolved against.
  if (!writeFileAtomically(directory / kManifestFile, request.serverUrl + "\n" + file) ||
      !writeFileAtomically(directory / kVersionFile, m.versionJson)) {
    // The manifest is written before the version file, and the second write is skipped when the
    // first fails.
    outcome.code = UPDATE_ERROR_FILE;
    outcome.message = "cannot write to the data directory";
    return outcome;
  }
  // A positive code comes with the chosen package in the evaluation, and its address, hash and
  // size are what runDownload later matches against.
  outcome.url = evaluation.package->url;
  outcome.sha256 = evaluation.package->sha256;
  outcome.size = evaluation.package->size;
  outcome.versionId = m.versionId;
  outcome.name = m.name;
  outcome.expires = m.expires;
  outcome.build = m.build;
  outcome.message = "update described";
  return outcome;
}

// Returns 1 on success or a negative UPDATE_ERROR_* code, with the reason in *error when error is
// given.
int runDownload(const std::string& url, const std::string& target, bool portable,
                transport::Transport& transport, std::string_view publicKeyPem, std::int64_t now,
                std::string* error, const std::atomic<bool>* cancelled) {
  auto failWith = [&](int code, std::string text) {
    if (error != nullptr) *error = std::move(text);
    return code;
  };
  if (url.empty() || target.empty()) return failWith(UPDATE_ERROR_ARGUMENT, "missing argument");
  const fs::path targetPath = pathFromUtf8(target);
  fs::path partial = targetPath;
  partial += ".part";
  fs::path unpacked = targetPath;
  unpacked += ".unpack";
  std::error_code ec;
  // Whatever an earlier run left there must never be taken for this download.
  fs::remove_all(targetPath, ec);
  fs::remove_all(partial, ec);
  fs::remove_all(unpacked, ec);
  // remove_all on a symlink removes the link itself; symlink_status still reports something only
  // if the removal failed.
  if (fs::exists(fs::symlink_status(targetPath)))
    return failWith(UPDATE_ERROR_FILE, "cannot remove the old download");

  std::string stored;
  // The stored file is the server address, a newline, and the manifest of up to kManifestCap
  // bytes, so the extra 4096 bytes leave room for the address line.
  if (!readFile(targetPath.parent_path() / kManifestFile, stored, kManifestCap + 4096))
    return failWith(UPDATE_ERROR_NOT_IN_MANIFEST, "no verified manifest");
  const std::size_t lineEnd = stored.find('\n');
  if (lineEnd == std::string::npos)
    return failWith(UPDATE_ERROR_NOT_IN_MANIFEST, "damaged manifest");
  // The first line is passed as the base address for relative package entries, and the signature
  // and expiry are checked again against the current clock.
  const ManifestResult read =
      readManifest(std::string_view(stored).substr(lineEnd + 1),
                   std::string_view(stored).substr(0, lineEnd), publicKeyPem, now);
  if (read.code != 0) return failWith(UPDATE_ERROR_NOT_IN_MANIFEST, "manifest: " + read.message);
  const Package* package = nullptr;
  const char* kind = portable ? "portable" : "installer";
  // Both the address and the kind must match; if several entries match, the last one is used.
  for (const Package& p : read.manifest.packages)
    if (p.url == url && p.kind == kind) package = &p;
  if (package == nullptr) return failWith(UPDATE_ERROR_NOT_IN_MANIFEST, "address not listed");

  Sha256 hash;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return failWith(UPDATE_ERROR_FILE, "cannot write the download");
    transport::Request get;
    get.url = url;
    // The transfer is capped at the listed size, and the received count must equal it exactly
    // below, so a longer or shorter file is rejected.
    get.maxBytes = package->size;
    get.connectTimeout = std::chrono::seconds(15);
    get.totalTimeout = std::chrono::minutes(30);
    bool written = true;
    const auto response = transport.perform(get, [&](const char* data, std::size_t size) {
      out.write(data, static_cast<std::streamsize>(size));
      // After the first failed write, the && skips hash.update, and the callback's false answer
      // ends the transfer.
      written = written && out.good() && hash.update(data, size);
      return written && !(cancelled != nullptr && cancelled->load());
    });
    // Cancellation is checked before the transfer result, so a cancelled run reports "download
    // cancelled" even when all bytes arrived.
    if (cancelled != nullptr && cancelled->load()) {
      out.close();
      fs::remove(partial, ec);
      return failWith(UPDATE_ERROR_TRANSFER, "download cancelled");
    }
    out.close();
    if (!response.ok() || !written || response.received != package->size) {
      fs::remove(partial, ec);
      if (!written) return failWith(UPDATE_ERROR_FILE, "cannot write the download");
      // A finished transfer of the wrong length, a file larger than the cap, or a cut-off one
      // counts as an integrity failure; every other transport error is a transfer failure.
      const bool integrity = response.ok() || response.error == transport::Error::TooLarge ||
                             response.error == transport::Error::Truncated;
      return failWith(integrity ? UPDATE_ERROR_INTEGRITY : UPDATE_ERROR_TRANSFER,
                      std::string("download: ") + transport::errorName(response.error) +
                          ", status " + std::to_string(response.status) + ", " +
                          std::to_string(response.received) + " bytes");
    }
  }
  Digest digest{};
  // The hash is compared as hex text with the manifest's sha256 string.
  if (!hash.finish(digest) || hexDigest(digest) != package->sha256) {
    fs::remove(partial, ec);
    return failWith(UPDATE_ERROR_INTEGRITY, "SHA-256 differs from the manifest");
  }
  if (!portable) {
    fs::rename(partial, targetPath, ec);
    if (ec) {
      fs::remove(partial, ec);
      return failWith(UPDATE_ERROR_FILE, "cannot rename the download");
    }
    return 1;
  }
  std::string why;
  // The archive is removed whether or not unpacking succeeds; only the unpacked folder is renamed
  // to the target.
  const bool good = unpackPackage(partial, unpacked, &why);
  fs::remove(partial, ec);
  if (!good) {
    fs::remove_all(unpacked, ec);
    return failWith(UPDATE_ERROR_PACKAGE, why);
  }
  fs::rename(unpacked, targetPath, ec);
  if (ec) {
    fs::remove_all(unpacked, ec);
    return failWith(UPDATE_ERROR_FILE, "cannot rename the unpacked package");
  }
  return 1;
}

}  // namespace velmora::update
