// The signed update manifest: how a fetched manifest file is verified and read, and which of its
// packages fits this copy of the program.
//
// File layout: the first line is the Base64 RSA PKCS#1 v1.5 SHA-256 signature of every byte that
// follows that line's "\n"; the rest is the manifest JSON (see the README's update section).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::update {

struct Package {
  std::string kind;  // "installer" or "portable"
  std::string arch;  // "x64", "x86", "arm64", ... or "any"
  std::string url;   // absolute: relative entries are resolved against the manifest's address
  std::uint64_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

struct Manifest {
  std::string platform;
  int build = 0;
  int code = 0;
  std::int64_t expires = 0;  // Unix seconds
  std::string versionJson;   // the ".version" text: the release description with "code"
  std::string versionId;
  std::string name;
  std::vector<Package> packages;
};

// What the check knows of this copy of the program.
struct Machine {
  int build = 0;
  std::string platform;
  std::string arch;
  bool installed = false;
};

struct ManifestResult {
  int code = 0;  // an UPDATE_ERROR_* value, or 0 when the manifest is genuine and current
  std::string message;
  Manifest manifest;
};

// Verifies the signature with `publicKeyPem`, reads the JSON strictly, and rejects a manifest
// whose expiry is not after `now`.
ManifestResult readManifest(std::string_view file, std::string_view manifestUrl,
                            std::string_view publicKeyPem, std::int64_t now);

struct Evaluation {
  int code = 0;  // UPDATE_CODE_* (0: nothing newer for this copy) or UPDATE_ERROR_*
  std::string message;
  Manifest manifest;
  std::optional<Package> package;  // set when code > 0
};

// readManifest, then: the platform must match; a build not above `machine.build` or no package
// of the right kind for the architecture gives UPDATE_CODE_NONE; otherwise the manifest's code.
Evaluation evaluateManifest(std::string_view file, std::string_view manifestUrl,
                            std::string_view publicKeyPem, std::int64_t now,
                            const Machine& machine);

// `reference` resolved against the manifest address `base` ("" when it cannot be).
std::string resolveUrl(std::string_view base, std::string_view reference);

}  // namespace velmora::update
