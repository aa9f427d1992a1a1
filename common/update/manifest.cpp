/*
 * Checks a fetched update manifest and picks the package for this copy of the program.
 * readManifest splits off the Base64 signature line and verifies it over the remaining bytes. It
 * then parses that body as JSON and validates each member strictly, returning on the first problem
 * with a code and a message. evaluateManifest runs readManifest, then compares the result with the
 * Machine (platform, build, arch, installed) to choose at most one package. resolveUrl turns
 * package addresses into absolute HTTP ones, and readManifest treats its empty result as an
 * invalid entry.
 */
#include "manifest.h"

#include <nlohmann/json.hpp>

#include "crypto.h"
#include "text_codec.h"
#include "transport/transport.h"
#include "velmora/update.h"

namespace velmora::update {
namespace {

using nlohmann::json;

// Builds a failed result with a default manifest, so callers never see a partly read manifest.
ManifestResult fail(int code, std::string message) {
  ManifestResult result;
  result.code = code;
  result.message = std::move(message);
  return result;
}

// Accepts exactly 64 lower-case hex digits; an upper-case digest of the same value is refused.
bool isSha256Hex(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Members that the UI's version reader accepts, each a text when present.
constexpr const char* kReleaseTexts[] = {"name",    "title",      "description",
                                         "summary", "createTime", "modifyTime"};

}  // namespace

std::string resolveUrl(std::string_view base, std::string_view reference) {
  if (reference.find("://") != std::string_view::npos)
    return transport::isHttpUrl(std::string(reference)) ? std::string(reference) : std::string();
  // The query and fragment are cut first, so a '/' inside them cannot be taken as the last path
  // separator.
  const std::string baseText(base.substr(0, base.find_first_of("?#")));
  const std::size_t schemeEnd = baseText.find("://");
  if (schemeEnd == std::string::npos || reference.empty()) return {};
  if (reference.substr(0, 2) == "//") return {};  // scheme-relative: not ours to guess
  // Searching past "://" skips the scheme's slashes. An npos here means the base has no path, and
  // substr(0, npos) then keeps the whole base as the origin.
  const std::size_t pathStart = baseText.find('/', schemeEnd + 3);
  const std::string origin = baseText.substr(0, pathStart);
  if (reference.front() == '/') return origin + std::string(reference);
  if (pathStart == std::string::npos) return origin + "/" + std::string(reference);
  // A path-relative reference replaces the base's last segment: a base path "/a/b/m.txt?x=1" with
  // "p.tar" loses "?x=1", keeps up to "/a/b/", and gives "/a/b/p.tar".
  return baseText.substr(0, baseText.rfind('/') + 1) + std::string(reference);
}

ManifestResult readManifest(std::string_view file, std::string_view manifestUrl,
                            std::string_view publicKeyPem, std::int64_t now) {
  // Everything after the first '\n' is the signed body; a file without any newline is a format
  // error, not a signature error.
  const std::size_t lineEnd = file.find('\n');
  if (lineEnd == std::string_view::npos) return fail(UPDATE_ERROR_FORMAT, "no signature line");
  const auto signature = decodeBase64(file.substr(0, lineEnd));
  if (!signature || signature->empty()) return fail(UPDATE_ERROR_FORMAT, "signature not Base64");
  const std::string_view body = file.substr(lineEnd + 1);
  // The signature is checked before any parsing, so an altered or unsigned body never reaches the
  // JSON reader.
  if (!verifySignature(publicKeyPem, body, *signature))
    return fail(UPDATE_ERROR_SIGNATURE, "signature does not verify");

  // With exceptions disabled, a syntax error yields a discarded value instead of throwing.
  const json doc = json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail(UPDATE_ERROR_FORMAT, "not a JSON object");
  auto isInt = [](const json& v) { return v.is_number_integer(); };
  // Each member's type is checked before any get<>, so the conversions below cannot throw a type
  // error.
  if (!doc.contains("platform") || !doc["platform"].is_string() || !doc.contains("build") ||
      !isInt(doc["build"]) || !doc.contains("code") || !isInt(doc["code"]) ||
      !doc.contains("expires") || !isInt(doc["expires"]) || !doc.contains("release") ||
      !doc["release"].is_object() || !doc.contains("packages") || !doc["packages"].is_array())
    return fail(UPDATE_ERROR_FORMAT, "missing or mistyped member");

  ManifestResult result;
  Manifest& m = result.manifest;
  m.platform = doc["platform"].get<std::string>();
  const auto build = doc["build"].get<std::int64_t>();
  const auto code = doc["code"].get<std::int64_t>();
  // A code of 0 is refused, which keeps 0 free to mean "nothing newer" in an Evaluation.
  if (build <= 0 || build > INT32_MAX || code < 1 || code > INT32_MAX)
    return fail(UPDATE_ERROR_FORMAT, "build or code out of range");
  m.build = static_cast<int>(build);
  m.code = static_cast<int>(code);
  m.expires = doc["expires"].get<std::int64_t>();
  // An expiry equal to now already counts as expired.
  if (m.expires <= now) return fail(UPDATE_ERROR_EXPIRED, "manifest expired");

  const json& release = doc["release"];
  if (!release.contains("id") || !release["id"].is_string())
    return fail(UPDATE_ERROR_FORMAT, "release without id");
  // The version text is rebuilt from id, the build (stored as "code") and the listed text members
  // only; any other release member is dropped.
  json version = json::object();
  version["id"] = release["id"];
  version["code"] = m.build;
  for (const char* key : kReleaseTexts) {
    // A null member counts as absent; any other non-text value stops the whole read.
    if (!release.contains(key) || release[key].is_null()) continue;
    if (!release[key].is_string()) return fail(UPDATE_ERROR_FORMAT, std::string("mistyped ") + key);
    version[key] = release[key];
  }
  m.versionId = release["id"].get<std::string>();
  if (version.contains("name")) m.name = version["name"].get<std::string>();
  m.versionJson = version.dump();

  // The size must be an unsigned JSON integer, so -1 already fails the type check. A relative url
  // is resolved against manifestUrl before it is validated.
  for (const json& entry : doc["packages"]) {
    if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string() ||
        !entry.contains("arch") || !entry["arch"].is_string() || !entry.contains("url") ||
        !entry["url"].is_string() || !entry.contains("size") ||
        !entry["size"].is_number_unsigned() || !entry.contains("sha256") ||
        !entry["sha256"].is_string())
      return fail(UPDATE_ERROR_FORMAT, "mistyped package");
    Package package;
    package.kind = entry["kind"].get<std::string>();
    package.arch = entry["arch"].get<std::string>();
    package.url = resolveUrl(manifestUrl, entry["url"].get<std::string>());
    package.size = entry["size"].get<std::uint64_t>();
    package.sha256 = entry["sha256"].get<std::string>();
    // A single bad entry rejects the whole manifest. An empty packages array is accepted and
    // leaves no package to choose.
    if ((package.kind != "installer" && package.kind != "portable") || package.url.empty() ||
        package.size == 0 || !isSha256Hex(package.sha256))
      return fail(UPDATE_ERROR_FORMAT, "invalid package entry");
    m.packages.push_back(std::move(package));
  }
  return result;
}

Evaluation evaluateManifest(std::string_view file, std::string_view manifestUrl,
                            std::string_view publicKeyPem, std::int64_t now,
                            const Machine& machine) {
  ManifestResult read = readManifest(file, manifestUrl, publicKeyPem, now);
  Evaluation evaluation;
  evaluation.code = read.code;
  evaluation.message = std::move(read.message);
  evaluation.manifest = std::move(read.manifest);
  // On a read failure, its error code and the default manifest pass through unchanged.
  if (evaluation.code != 0) return evaluation;
  const Manifest& m = evaluation.manifest;
  if (m.platform != machine.platform) {
    evaluation.code = UPDATE_ERROR_PLATFORM;
    evaluation.message = "manifest for another platform";
    return evaluation;
  }
  // A build equal to or older than this copy's gives UPDATE_CODE_NONE and no package.
  if (m.build <= machine.build) {
    evaluation.code = UPDATE_CODE_NONE;
    evaluation.message = "no newer build";
    return evaluation;
  }
  const std::string kind = machine.installed ? "installer" : "portable";
  const Package* chosen = nullptr;
  // An exact arch match wins and ends the search. Otherwise the first "any" entry of the right
  // kind is kept as the fallback.
  for (const Package& package : m.packages) {
    if (package.kind != kind) continue;
    if (package.arch == machine.arch) {
      chosen = &package;
      break;
    }
    if (package.arch == "any" && chosen == nullptr) chosen = &package;
  }
  if (chosen == nullptr) {
    evaluation.code = UPDATE_CODE_NONE;
    evaluation.message = "no package for this copy";
    return evaluation;
  }
  evaluation.package = *chosen;
  // After readManifest the code is at least 1, so a package is set exactly when the code is
  // positive.
  evaluation.code = m.code;
  return evaluation;
}

}  // namespace velmora::update
